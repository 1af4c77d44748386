// Background music from the folder named in the settings, piece after piece.
#pragma once

#include <string>
#include <vector>

namespace rw {

class Platform;

class BgMusic {
public:
    explicit BgMusic(Platform& p);  // reads the setting
    void StartMusic();
    void TestMusic();
    void StopMusic();
    bool musicOn() const { return musicOn_; }

private:
    void PlayMusicFile(const std::string& file);
    std::string nextName();
    Platform& p_;
    std::string musicPath_;
    bool musicOn_ = false;
    std::vector<std::string> listing_;
    size_t pos_ = 0;
};

}  // namespace rw
