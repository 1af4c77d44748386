// The scripted platform: no window, a virtual millisecond clock that every pump
// advances, a timed script of input events, in-memory settings and files, and a
// record of every sound and music call. Tests and headless play run the real game
// loops on it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rw {

struct ScriptEvent {
    enum Type { KeyDown, KeyUp, MouseMove, Char, LoseDisplay, RegainDisplay, LoseFocus, GainFocus };
    uint32_t time;
    Type type;
    int a = 0, b = 0;  // vk code / char code / x, y
};

struct SoundCall {
    std::string op;  // "open", "load", "dup", "release", "play", "loop", "stop", "setvol"
    int buffer = 0;
    int32_t value = 0;
};

class ScriptedPlatform : public Platform {
public:
    explicit ScriptedPlatform(PixelFormat fmt = PixelFormat::rgb565());

    // --- the script ---
    // Events are applied by the pump whose clock reaches their time.
    void at(uint32_t time, ScriptEvent::Type type, int a = 0, int b = 0);
    void keyDown(uint32_t time, int vk) { at(time, ScriptEvent::KeyDown, vk); }
    void keyUp(uint32_t time, int vk) { at(time, ScriptEvent::KeyUp, vk); }
    void tap(uint32_t time, int vk, uint32_t holdMs = 30);  // down, then up
    void mouseMove(uint32_t time, int x, int y) { at(time, ScriptEvent::MouseMove, x, y); }
    void click(uint32_t time, int x, int y, uint32_t holdMs = 30);  // move, press, release
    void typeChar(uint32_t time, int code) { at(time, ScriptEvent::Char, code); }
    void typeText(uint32_t time, const std::string& text, uint32_t gapMs = 40);
    // Runs first in every pump, before the clock moves; it may add events at now().
    // Returning true holds the clock still for this pump.
    std::function<bool()> onPump;
    // Ends the program (ProgramEnded{99}) when the clock passes this, so a test
    // that waits for something that never comes fails instead of hanging.
    uint32_t deadline = 600000;

    uint32_t now() const { return clock_; }
    void setClock(uint32_t t) { clock_ = t; }
    uint64_t pumps() const { return pumps_; }
    bool scriptDone() const { return script_.empty(); }

    // --- in-memory world ---
    MemorySettings memSettings;
    SettingsStore* settingsOverride = nullptr;  // e.g. a FileSettings for a test
    // path -> bytes. A path whose bytes are exactly kFolderMark is a folder: it is
    // not listed and cannot be read, like a folder named "x.rwl" on disk.
    std::map<std::string, std::string> files;
    static constexpr const char* kFolderMark = "\x01DIR";
    std::map<int, std::string> strings;  // replaces the built-in strings when set
    bool useBuiltinStrings = true;
    std::map<std::string, std::string> resources;  // replaces built-in data by name
    std::string folder = "/game";
    std::string dataFolder = "/home/player/.local/share/rauchweg";
    std::vector<std::pair<std::string, std::string>> messages;  // caption, text
    // Runs while a message box is up: what the player types or clicks then.
    std::function<void()> whileBoxUp;
    int beeps = 0;
    bool failDisplay = false, refuseMode = false, noSoundDevice = false;
    std::string displayWhy;  // what displayProblem reports after a failure
    uint32_t timeOfDay = 0;

    // --- recorded sound and music ---
    std::vector<SoundCall> soundCalls;
    std::map<int, int32_t> volumes;
    std::map<int, bool> soundPlaying;     // buffer -> sounding now
    std::vector<std::string> musicCalls;  // "play <path>", "stop", "vol <v>"
    // Fake media: path -> duration in seconds (absent: cannot be rendered). A
    // piece plays on the virtual clock from the tick it was started at.
    std::map<std::string, double> musicFiles;
    int32_t musicVolume = 0;
    int effectsLevel = 100, musicLevel = 100;  // the last setLevels

    // --- Platform ---
    DisplayResult initDisplay() override;
    Surface& primary() override { return primary_; }
    PixelFormat pixelFormat() const override { return fmt_; }
    int displayLost() override { return lost_ ? 1 : 0; }
    void restoreSurfaces() override;
    void releaseDisplay() override { released = true; }
    std::string displayProblem() override { return displayWhy; }
    bool released = false;
    int restores = 0;

    uint32_t tickCount() override { return clock_; }
    void nextDue(uint32_t tick) override { due_ = tick, hasDue_ = true; }

    void pointerPos(int32_t& x, int32_t& y) override { x = mx_, y = my_; }
    void pumpEvents() override;
    bool setClipboardText(const std::string& text) override {
        clipboard = text;
        return true;
    }
    std::string clipboard;
    bool focused = true;

    void messageBox(const std::string& caption, const std::string& text) override;
    void beep() override { ++beeps; }
    [[noreturn]] void endProgram(int status) override { throw ProgramEnded{status}; }

    SettingsStore& settings() override;
    bool loadString(int id, std::string& out) override;
    bool loadResource(const std::string& name, std::string& out) override;
    std::string programFolder() override { return folder; }
    // The environment the game sees, none of the test process's own: German,
    // the language the tests read the game's texts in unless they choose another.
    std::map<std::string, std::string> env = {{"LANG", "de_DE.UTF-8"}};
    std::string environment(const char* name) override {
        auto it = env.find(name);
        return it == env.end() ? std::string() : it->second;
    }
    std::string userDataFolder() override { return dataFolder; }
    std::vector<std::string> listFolder(const std::string& dir,
                                        const std::string& pattern) override;
    bool readFile(const std::string& path, std::string& out, std::string& why,
                  size_t limit = SIZE_MAX) override;
    // Into `files`; a path listed in failWrites is refused, as a full disk would.
    bool writeFile(const std::string& path, const std::string& bytes, std::string& why) override;
    bool makeFolder(const std::string& path, std::string& why) override;
    bool removeFile(const std::string& path, std::string& why) override;
    std::string settingsFolder() override { return configFolder; }
    std::string configFolder = "/home/player/.config/rauchweg";
    std::vector<std::string> failWrites;
    std::vector<std::string> folders;  // made by makeFolder
    uint32_t secondsSinceMidnight() override { return timeOfDay; }

    bool soundOpen() override;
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

private:
    void apply(const ScriptEvent& e);
    PixelFormat fmt_;
    Surface primary_;
    uint32_t clock_ = 0;
    uint32_t due_ = 0;
    bool hasDue_ = false;
    uint64_t pumps_ = 0;
    std::deque<ScriptEvent> script_;  // kept sorted by time, stable
    std::set<int> held_;              // keys down now, so a second down is a repeat
    int32_t mx_ = 0, my_ = 0;
    bool lost_ = false;
    int nextBuffer_ = 1;
    bool musicOk_ = false;  // a playable piece was started and not stopped
    double musicLength_ = 0;
    uint32_t musicStart_ = 0;
};

}  // namespace rw
