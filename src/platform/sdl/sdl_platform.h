// The SDL platform: a full-screen window showing the 640 x 480 primary surface,
// the keyboard and mouse as polled key states, typed characters in Windows-1252,
// per-user files, and a pump that sleeps while nothing is due. This header keeps
// SDL's own headers out, so main.cpp can include it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace rw {

class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // --- screen ---
    DisplayResult initDisplay() override;
    Surface& primary() override { return primary_; }
    PixelFormat pixelFormat() const override { return fmt_; }
    int displayLost() override;
    void restoreSurfaces() override;
    void releaseDisplay() override;
    std::string displayProblem() override { return problem_; }
    bool fullscreen() const { return fullscreen_; }
    // The next initDisplay opens in this mode; Remembered is the one the player
    // last chose with F11 or Alt+Enter (full screen when never chosen).
    enum class StartMode { Remembered, Window, FullScreen };
    void setStartMode(StartMode m) { startMode_ = m; }
    // Switches, and remembers the new mode in the settings for the next start.
    void toggleFullscreen();
    void setIcon();

    // --- time and input ---
    uint32_t tickCount() override;
    void nextDue(uint32_t tick) override { due_ = tick, hasDue_ = true; }
    void pointerPos(int32_t& x, int32_t& y) override { x = mx_, y = my_; }
    void pumpEvents() override;
    bool setClipboardText(const std::string& text) override;
    std::string pageAddress() override;
    // How many times the primary surface reached the screen.
    uint64_t presents() const { return presents_; }
    // How many pictures were not presented because they equalled the one shown.
    uint64_t skipped() const { return skipped_; }
    // True when the picture goes into the window's framebuffer (no renderer:
    // no graphics hardware, or RAUCHWEG_RENDERER=software).
    bool framebufferShown() const { return framebuffer_; }
    // How many pumps waited for something to be due.
    uint64_t sleeps() const { return sleeps_; }
    SDL_Window* window() const { return window_; }

    // --- dialogs and ending ---
    void messageBox(const std::string& caption, const std::string& text) override;
    void beep() override;
    [[noreturn]] void endProgram(int status) override;
#ifdef __EMSCRIPTEN__
    bool canQuit() override {
        return false;
    }
    // Written to the browser's storage too, or a reload forgets the file.
    bool writeFile(const std::string& path, const std::string& bytes, std::string& why) override;
    bool removeFile(const std::string& path, std::string& why) override;
#endif

    // --- settings and folders ---
    SettingsStore& settings() override {
        return settings_;
    }
    std::string programFolder() override;
    std::string userDataFolder() override;
    uint32_t secondsSinceMidnight() override;

    // --- sound and music: defined in sdl_audio.cpp ---
    bool soundOpen() override;
    int mixRate();  // the rate the sound device is asked for
    int soundLoad(const std::string& wavBytes) override;
    int soundDuplicate(int buffer) override;
    void soundRelease(int buffer) override;
    void soundPlay(int buffer, bool looping) override;
    void soundStop(int buffer) override;
    void soundFadeOut(int buffer, int ms) override;
    bool soundGetVolume(int buffer, int32_t& vol) override;
    void soundSetVolume(int buffer, int32_t vol) override;
    bool musicPlay(const std::string& path) override;
    void musicStop() override;
    bool musicDuration(double& d) override;
    bool musicPosition(double& p) override;
    bool musicPlaying() override;
    void musicSetVolume(int32_t vol) override;
    bool musicPlayBuiltin(const std::string& name, int fadeInMs) override;
    void musicFadeOut(int ms) override;
    void setLevels(int effects, int music) override;

protected:
    // The millisecond clock behind tickCount and the present pacing; a test
    // may hold it still.
    virtual uint32_t ticks();

private:
    // The audio file's own state and hooks (sdl_audio.cpp). The deleter lives
    // there too, so this file never needs to see what Audio holds.
    struct Audio;
    struct AudioDeleter {
        void operator()(Audio* a) const;
    };
    std::unique_ptr<Audio, AudioDeleter> audio_;
    void shutdownAudio();
    // A short tone when the audio device is open; false when it is not.
    bool audioBeep();

    void handleEvents();
    void handle(const SDL_Event& e);
    void queue(InputEvent::Kind kind, int key, bool repeat = false);
    void padAxis(uint8_t axis, int16_t value);
    bool smoothScaling();
    // The window's size into the settings, for the next start in a window.
    void rememberWindowSize();
    void letGoOfPad();
    void typed(int16_t code);
    bool createTexture();
    void presentIfDue(uint32_t now);
    bool presenting() const {
        return renderer_ || framebuffer_;
    }
    // The rectangles of the picture that differ from the one last shown.
    void changedBands(std::vector<Rect>& out) const;
    // Where the picture goes in the window's framebuffer, at what scale.
    void placePicture();
    bool presentToFramebuffer(std::vector<Rect>& changed);
    void toPicture(int32_t wx, int32_t wy, int32_t& px, int32_t& py);
    void updateCursorOutside();
    void updateScaling();
    void windowedSize(int& w, int& h);
    void applyLevels();

    PixelFormat fmt_ = PixelFormat::rgb565();
    Surface primary_;
    FileSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool rendererChosen_ = false;
    bool useRenderer_ = false;        // graphics hardware draws the accelerated renderer
    bool framebuffer_ = false;        // no renderer: the window's framebuffer shows the picture
    SDL_Surface* staging_ = nullptr;  // the picture converted, when it is scaled
    const SDL_Surface* surfaceSeen_ = nullptr;  // the framebuffer placePicture measured
    int placeX_ = 0, placeY_ = 0, placeW_ = 0, placeH_ = 0;  // the picture's place in it
    int scale_ = 1;  // whole steps; 0 for a fractional or smooth scale
    std::vector<Rect> changed_;
    bool sdlUp_ = false;
    bool fullscreen_ = true;
    StartMode startMode_ = StartMode::Remembered;
    std::string problem_;
    int effectsLevel_ = 100, musicLevel_ = 100;
    int32_t musicVol_ = 0;
    bool textureLost_ = false;
    bool resetPending_ = false;  // a renderer reset not yet reported as a display loss
    uint32_t frameMs_ = 16;
    uint32_t lastPresent_ = 0;
    uint64_t shownVersion_ = ~uint64_t(0);
    std::vector<uint16_t> shown_;  // the pixels last presented
    uint64_t presents_ = 0;
    uint64_t skipped_ = 0;
    uint64_t sleeps_ = 0;
    uint64_t queued_ = 0;  // input events queued so far: a wait ends at the next one
    uint32_t due_ = 0;
    bool hasDue_ = false;
    bool mouseOutside_ = false;
    bool sizeChanged_ = false;  // the player resized the window since it was remembered
    std::map<int32_t, SDL_GameController*> pads_;                       // by joystick instance
    int stickX_ = 0, stickY_ = 0, triggerLeft_ = 0, triggerRight_ = 0;  // -1, 0, 1
    int32_t mx_ = 0, my_ = 0;
};

// Windows-1252 conversions for typed text and for messages shown by the system.
namespace cp1252 {
// Characters without a Windows-1252 code, and broken UTF-8, are dropped.
std::string fromUtf8(const std::string& utf8);
std::string toUtf8(const std::string& text);
bool validUtf8(const std::string& s);
}  // namespace cp1252

}  // namespace rw
