// The scripted platform: the virtual clock and its pump, the input script, the
// in-memory files and settings, and the recorded sound and music calls.
#include "platform/scripted/scripted_platform.h"

#include <fnmatch.h>

#include <algorithm>
#include <cerrno>

#include "platform/fileio.h"
#include "platform/resources.h"

namespace rw {

// Time, input, files and sound are simulated here, so a run follows from its script. pumpEvents
// moves clock_ forward and passes the script events that have come due to apply, which updates
// pointer, held keys, focus and display state and queues input or calls onKeyPress. The pump looks
// only at the front of script_, so it relies on the time order that at keeps. Music positions are
// worked out from the same clock_. Files, resources and volumes are look-ups in maps, and fields
// such as failWrites and noSoundDevice make calls fail on request.
ScriptedPlatform::ScriptedPlatform(PixelFormat fmt) : fmt_(fmt) {}

// ---------------------------------------------------------------- the script

void ScriptedPlatform::at(uint32_t time, ScriptEvent::Type type, int a, int b) {
    // A time already past is allowed: the event sorts ahead of later ones and is applied by the
    // next pump.
    ScriptEvent e{time, type, a, b};
    // After every event of the same time, so events given in one order apply in it.
    auto pos = std::upper_bound(
        script_.begin(), script_.end(), e,
        [](const ScriptEvent& x, const ScriptEvent& y) { return x.time < y.time; });
    script_.insert(pos, e);
}

void ScriptedPlatform::tap(uint32_t time, int vk, uint32_t holdMs) {
    keyDown(time, vk);
    keyUp(time + holdMs, vk);
}

// The move goes in first because apply stamps a button event with mx_ and my_ as they stand; at
// equal times, a press placed before the move would carry the old position.
void ScriptedPlatform::click(uint32_t time, int x, int y, uint32_t holdMs) {
    mouseMove(time, x, y);
    keyDown(time, kMouseLeft);
    keyUp(time + holdMs, kMouseLeft);
}

void ScriptedPlatform::typeText(uint32_t time, const std::string& text, uint32_t gapMs) {
    // Each byte is its own character, made unsigned so that 0xE4 goes in as 228 and not as a
    // negative number. With time 1000 and gapMs 50, "abc" falls at 1000, 1050 and 1100.
    for (size_t i = 0; i < text.size(); ++i) typeChar(time + uint32_t(i) * gapMs, uint8_t(text[i]));
}

void ScriptedPlatform::apply(const ScriptEvent& e) {
    switch (e.type) {
        case ScriptEvent::KeyDown:
        case ScriptEvent::KeyUp: {
            const bool down = e.type == ScriptEvent::KeyDown;
            const bool button = e.a == kMouseLeft || e.a == kMouseRight;
            InputEvent in;
            in.kind = button ? (down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp)
                             : (down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp);
            in.key = e.a;
            in.x = mx_, in.y = my_;
            // The clock, not e.time: an event scripted for a moment already past carries the time
            // at which the pump applied it.
            in.ms = clock_;
            // Must be read before held_ changes below; a second down with no up between counts as
            // a repeat, the first does not.
            in.repeat = down && held_.count(e.a) != 0;
            if (down)
                held_.insert(e.a);
            else
                held_.erase(e.a);
            queueInput(in);
            break;
        }
        case ScriptEvent::MouseMove: {
            mx_ = std::clamp(e.a, 0, 639);
            my_ = std::clamp(e.b, 0, 479);
            InputEvent in;
            in.kind = InputEvent::Kind::Motion;
            in.x = mx_, in.y = my_;
            in.ms = clock_;
            queueInput(in);
            break;
        }
        case ScriptEvent::Char:
            // Characters skip the input queue and reach the handler during the pump itself.
            if (onKeyPress) onKeyPress(int16_t(e.a));
            break;
        case ScriptEvent::LoseDisplay:
            lost_ = true;
            break;
        case ScriptEvent::RegainDisplay:
            lost_ = false;
            break;
        case ScriptEvent::LoseFocus:
            // Only the change from focused to unfocused queues an event; losing the focus twice
            // reports it once.
            if (focused) {
                InputEvent in;
                in.kind = InputEvent::Kind::FocusLost;
                in.ms = clock_;
                queueInput(in);
            }
            focused = false;
            // Held keys are forgotten without KeyUp events, so the next down of such a key is a
            // new press, not a repeat.
            held_.clear();
            break;
        case ScriptEvent::GainFocus:
            focused = true;
            break;
    }
}

void ScriptedPlatform::pumpEvents() {
    ++pumps_;
    // When onPump returns true the clock stands still for this pump, but events already due are
    // still applied below.
    bool hold = onPump && onPump();
    if (!hold) {
        uint64_t target = hasDue_ ? due_ : uint64_t(clock_) + 10;
        // At least one millisecond forward, so a due tick that has passed cannot leave the game
        // looping at one time. Clock 100, due 150, next event at 120: the clock goes to 120.
        target = std::max<uint64_t>(target, uint64_t(clock_) + 1);
        // Never jump over a scripted event: the game sees it at its own time.
        if (!script_.empty()) target = std::min<uint64_t>(target, script_.front().time);
        // An event scripted for the past would pull the target back: clock 100 and event 80 give
        // 80, raised to 100 here, so time never runs backwards.
        target = std::max<uint64_t>(target, clock_);
        clock_ = uint32_t(target);
    }
    // A handler run by an event may add events of its own; take them one by one.
    while (!script_.empty() && script_.front().time <= clock_) {
        // Copied and taken out before apply, since a handler may insert into script_ and move or
        // displace its front.
        ScriptEvent e = script_.front();
        script_.pop_front();
        apply(e);
    }
    hasDue_ = false;
    // Ends a run that would otherwise go on for ever; the events of this pump have been applied by
    // then.
    if (clock_ > deadline) throw ProgramEnded{99};
}

// ---------------------------------------------------------------- screen, dialogs

DisplayResult ScriptedPlatform::initDisplay() {
    if (failDisplay) return DisplayResult::NoLibrary;
    if (refuseMode) return DisplayResult::ModeRefused;
    primary_ = Surface(640, 480, fmt_);
    return DisplayResult::Ok;
}

void ScriptedPlatform::restoreSurfaces() {
    primary_.restore();
    ++restores;
}

void ScriptedPlatform::messageBox(const std::string& caption, const std::string& text) {
    messages.emplace_back(caption, text);
    // Runs after the message is recorded, so the callback already finds it in messages.
    if (whileBoxUp) whileBoxUp();
}

// ---------------------------------------------------------------- settings, resources, files

SettingsStore& ScriptedPlatform::settings() {
    return settingsOverride ? *settingsOverride : memSettings;
}

bool ScriptedPlatform::loadString(int id, std::string& out) {
    // A single entry in strings replaces the whole built-in set: a number missing from it fails,
    // whatever useBuiltinStrings says.
    if (!strings.empty()) {
        auto it = strings.find(id);
        if (it == strings.end()) return false;
        out = it->second;
        return true;
    }
    return useBuiltinStrings && builtinString(id, out);
}

bool ScriptedPlatform::loadResource(const std::string& name, std::string& out) {
    // Unlike strings, these entries override name by name; other names still come from the
    // built-in data.
    auto it = resources.find(name);
    if (it != resources.end()) {
        out = it->second;
        return true;
    }
    return builtinData(name, out);
}

std::vector<std::string> ScriptedPlatform::listFolder(const std::string& dir,
                                                      const std::string& pattern) {
    std::vector<std::string> names;
    // The closing slash keeps folder "lv" from matching "lv2/a".
    const std::string prefix = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
    for (auto it = files.lower_bound(prefix); it != files.end(); ++it) {
        const std::string& path = it->first;
        // Paths sharing a prefix lie side by side in the sorted map, so the first one without it
        // ends the search.
        if (path.compare(0, prefix.size(), prefix) != 0) break;
        std::string name = path.substr(prefix.size());
        // Only the folder's own entries, and hidden names are not listed on disk either.
        if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') continue;
        if (it->second == kFolderMark) continue;
        if (fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
        names.push_back(name);
    }
    return names;  // the map keeps them in name order
}

bool ScriptedPlatform::readFile(const std::string& path, std::string& out, std::string& why,
                                size_t limit) {
    auto it = files.find(path);
    if (it == files.end()) {
        why = errorWords(ENOENT);
        return false;
    }
    if (it->second == kFolderMark) {
        why = "is a folder";
        return false;
    }
    // The cut lets readWhole notice an oversized file: with a cap of 4 it asks for 5 bytes, and
    // getting 5 means too long.
    out = it->second.substr(0, limit);
    return true;
}

bool ScriptedPlatform::writeFile(const std::string& path, const std::string& bytes,
                                 std::string& why) {
    // Checked before files is touched, so a failed write leaves the old content in place.
    if (std::find(failWrites.begin(), failWrites.end(), path) != failWrites.end()) {
        why = "No space left on device";
        return false;
    }
    auto it = files.find(path);
    if (it != files.end() && it->second == kFolderMark) {
        why = "is a folder";
        return false;
    }
    files[path] = bytes;
    return true;
}

bool ScriptedPlatform::removeFile(const std::string& path, std::string& why) {
    auto it = files.find(path);
    if (it != files.end() && it->second == kFolderMark) {
        why = "is a folder";
        return false;
    }
    if (it != files.end()) files.erase(it);
    return true;
}

bool ScriptedPlatform::makeFolder(const std::string& path, std::string& why) {
    auto it = files.find(path);
    if (it != files.end() && it->second != kFolderMark) {
        why = path + " is not a folder";
        return false;
    }
    // Only noted in folders; files gets no folder mark, and parent folders are not looked at.
    folders.push_back(path);
    return true;
}

// ---------------------------------------------------------------- sound

bool ScriptedPlatform::soundOpen() {
    // The attempt is recorded even when it fails, with 0 as its last value.
    soundCalls.push_back({"open", 0, noSoundDevice ? 0 : 1});
    return !noSoundDevice;
}

int ScriptedPlatform::soundLoad(const std::string& wavBytes) {
    int h = nextBuffer_++;
    // The bytes are not parsed; only their count is kept, so any content gets a handle.
    soundCalls.push_back({"load", h, int32_t(wavBytes.size())});
    volumes[h] = 0;
    soundPlaying[h] = false;
    return h;
}

int ScriptedPlatform::soundDuplicate(int buffer) {
    int h = nextBuffer_++;
    soundCalls.push_back({"dup", buffer, h});
    // The volume is copied once and then separate. Looking with count first avoids creating an
    // entry for an unknown buffer, which soundGetVolume would then report as existing.
    volumes[h] = volumes.count(buffer) ? volumes[buffer] : 0;
    soundPlaying[h] = false;
    return h;
}

void ScriptedPlatform::soundRelease(int buffer) {
    soundCalls.push_back({"release", buffer, 0});
    soundPlaying.erase(buffer);
    volumes.erase(buffer);
}

void ScriptedPlatform::soundPlay(int buffer, bool looping) {
    soundCalls.push_back({looping ? "loop" : "play", buffer, 0});
    soundPlaying[buffer] = true;
}

void ScriptedPlatform::soundStop(int buffer) {
    soundCalls.push_back({"stop", buffer, 0});
    soundPlaying[buffer] = false;
}

// A fade is over at once here.
void ScriptedPlatform::soundFadeOut(int buffer, int ms) {
    soundCalls.push_back({"fade", buffer, ms});
    soundPlaying[buffer] = false;
}

bool ScriptedPlatform::soundGetVolume(int buffer, int32_t& vol) {
    auto it = volumes.find(buffer);
    if (it == volumes.end()) return false;
    vol = it->second;
    return true;
}

void ScriptedPlatform::soundSetVolume(int buffer, int32_t vol) {
    soundCalls.push_back({"setvol", buffer, vol});
    volumes[buffer] = vol;
}

// ---------------------------------------------------------------- music

bool ScriptedPlatform::musicPlay(const std::string& path) {
    musicCalls.push_back("play " + path);
    auto it = musicFiles.find(path);
    // An unknown path also ends the piece before it, since musicOk_ covers whichever was started
    // last.
    musicOk_ = it != musicFiles.end();
    musicLength_ = musicOk_ ? it->second : 0;
    musicStart_ = clock_;
    return musicOk_;
}

void ScriptedPlatform::musicStop() {
    musicCalls.push_back("stop");
    musicOk_ = false;
}

bool ScriptedPlatform::musicDuration(double& d) {
    if (!musicOk_) return false;
    d = musicLength_;
    return true;
}

bool ScriptedPlatform::musicPosition(double& p) {
    if (!musicOk_) return false;
    // Milliseconds to seconds, held at the end: started at 2000, clock 5500, length 3 gives 3.0
    // rather than 3.5.
    p = std::min((clock_ - musicStart_) / 1000.0, musicLength_);
    return true;
}

bool ScriptedPlatform::musicPlaying() {
    double p;
    // A piece that has run out still has a position, equal to its length, but no longer counts as
    // playing.
    return musicPosition(p) && p < musicLength_;
}

// A built-in piece plays for ever; a fade ends it at once.
bool ScriptedPlatform::musicPlayBuiltin(const std::string& name, int fadeInMs) {
    musicCalls.push_back("builtin " + name + " " + std::to_string(fadeInMs));
    std::string bytes;
    musicOk_ = loadResource(name, bytes);
    // Longer than the 32-bit millisecond clock can count (about 4.3 million seconds), so the
    // position never reaches it.
    musicLength_ = musicOk_ ? 1e9 : 0;
    musicStart_ = clock_;
    return musicOk_;
}

void ScriptedPlatform::musicFadeOut(int ms) {
    musicCalls.push_back("fade " + std::to_string(ms));
    musicOk_ = false;
}

void ScriptedPlatform::musicSetVolume(int32_t vol) {
    musicCalls.push_back("vol " + std::to_string(vol));
    musicVolume = vol;
}

void ScriptedPlatform::setLevels(int effects, int music) {
    effectsLevel = effects;
    musicLevel = music;
}

}  // namespace rw
