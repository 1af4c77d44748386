// Background music from the folder named in the settings, piece after piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

class Platform;

class BackgroundMusic {
public:
    explicit BackgroundMusic(Platform& p);  // reads the setting
    void startMusic();
    void watchMusic();
    void stopMusic();
    bool musicOn() const { return musicOn_; }
    const std::string& musicPath() const { return musicPath_; }

    // After this many milliseconds a folder in which nothing would play is tried again.
    static constexpr uint32_t kRetryMs = 5000;

private:
    void playMusicFile(const std::string& file);
    std::string nextName();
    Platform& p_;
    std::string musicPath_;
    bool musicOn_ = false;
    std::vector<std::string> listing_;
    size_t pos_ = 0;
    bool started_ = false;      // startMusic ran
    bool seenPlaying_ = false;  // the current piece was found sounding at least once
    bool hasLength_ = false;    // the current piece rendered and told a length above 0
    size_t failsInRow_ = 0;     // pieces in a row that never sounded
    bool resting_ = false;      // a whole round failed: wait until restUntil_
    uint32_t restUntil_ = 0;
};

}  // namespace rw
