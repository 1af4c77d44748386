// The one seam to the outside world: screen, clock, input, settings, resources,
// files, randomness, sound and music. The game above it never sees SDL; the SDL
// platform (sdl/) runs the game, the scripted one (scripted/) runs the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/surface.h"

namespace rw {

// The codes of the keys and buttons the game reads.
enum : int {
    kMouseLeft = 1,
    kMouseRight = 2,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyPause = 19,
    kKeyEscape = 27,
    kKeySpace = 32,  // lays or takes back at the cell cursor
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyA = 65,  // W A S D (and the keypad's 8 4 2 6) move the cell cursor
    kKeyD = 68,
    kKeyE = 69,  // Q and E choose the arrow type
    kKeyH = 72,  // a hint from where the round stands
    kKeyL = 76,  // the solution shown (letters have their capital's code)
    kKeyM = 77,  // music on and off
    kKeyN = 78,  // effects on and off
    kKeyQ = 81,
    kKeyR = 82,  // the level afresh
    kKeyS = 83,
    kKeyW = 87,
    kKeyF1 = 112,
    kKeyF2 = 113,  // the other language, in the menu
    kKeyF5 = 116,
    kKeyF6 = 117,
    // A gamepad's controls, by their place on a standard pad.
    kPadUp = 200,
    kPadDown,
    kPadLeft,
    kPadRight,
    kPadA,  // the lower face button
    kPadB,  // the right one
    kPadX,  // the left one
    kPadY,  // the upper one
    kPadLeftShoulder,
    kPadRightShoulder,
    kPadLeftTrigger,
    kPadRightTrigger,
    kPadStart,
    kPadBack,
};

// One thing the player did, as it happened: where the pointer was at a button,
// and when. The round takes its clicks and keys from these, so a click counts
// where it was made however late the frame that reads it.
struct InputEvent {
    enum class Kind : uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp, Motion, FocusLost };
    Kind kind = Kind::KeyDown;
    int key = 0;           // the key's code, or kMouseLeft / kMouseRight for a button
    int32_t x = 0, y = 0;  // picture coordinates of the pointer then
    uint32_t ms = 0;       // tickCount when it happened
    bool repeat = false;   // a key held down, repeating
};

// initDisplay results.
enum class DisplayResult { Ok, NoLibrary, ModeRefused };

// Thrown by the scripted platform's endProgram, so a test can watch the game end.
struct ProgramEnded {
    int status;
};

// The atomic file replacement behind Platform::writeFile, for the tools too.
bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string& why);
// True for a regular file (or a link to one). Never waits: opening a FIFO to
// find out would block until a writer came.
bool isRegularFile(const std::string& path);

class Platform {
public:
    virtual ~Platform() = default;

    // --- screen ---
    // Takes the screen at 640 x 480 and creates the primary surface.
    virtual DisplayResult initDisplay() = 0;
    virtual Surface& primary() = 0;
    virtual PixelFormat pixelFormat() const = 0;
    // Display-availability test: 0 while we own the display.
    virtual int displayLost() = 0;
    // Re-creates what a display loss took; surface contents must be redrawn.
    virtual void restoreSurfaces() = 0;
    // Hands the screen back (shut-down).
    virtual void releaseDisplay() = 0;
    // Why initDisplay failed, in the words of the library below; may be empty.
    virtual std::string displayProblem() { return {}; }

    // --- time ---
    // Monotonic milliseconds.
    virtual uint32_t tickCount() = 0;
    // A hint for the next pump: nothing the caller does is due before this tick,
    // so the pump may sleep until then unless input arrives. Cleared by the pump.
    virtual void nextDue(uint32_t tick) = 0;

    // --- input ---
    // Picture coordinates, 0..639 and 0..479.
    virtual void pointerPos(int32_t& x, int32_t& y) = 0;
    // Processes pending window events, delivering typed characters to the key-press
    // handler. May yield the processor until something is due (see nextDue).
    virtual void pumpEvents() = 0;
    std::function<void(int16_t)> onKeyPress;
    // Asked when the player closes the window; false keeps the program running
    // (the level editor asks about unsaved changes first). Unset, or true: the
    // program ends. A request to end from outside (SIGTERM) is never asked.
    std::function<bool()> onCloseWindow;
    // Puts UTF-8 text on the system's clipboard; false when there is none to reach.
    virtual bool setClipboardText(const std::string& text) {
        (void)text;
        return false;
    }
    // The address of the page the game runs in (the browser), "" for none.
    virtual std::string pageAddress() { return {}; }
    // The oldest input not yet taken, filled in by the pumps; false when none is
    // left. A screen that does not read them lets them go with clearInput.
    bool nextInput(InputEvent& e);
    void clearInput() { input_.clear(); }

    // --- dialogs and ending ---
    virtual void messageBox(const std::string& caption, const std::string& text) = 0;
    virtual void beep() = 0;
    [[noreturn]] virtual void endProgram(int status) = 0;
    // False where there is nothing to end the game for (a browser page): the
    // menu's ENDE and Escape then leave the game where it is.
    virtual bool canQuit() { return true; }

    // --- settings, resources, files ---
    virtual SettingsStore& settings() = 0;
    // String resource by number, bitmap and WAV data by name; false when absent.
    virtual bool loadString(int id, std::string& out);
    virtual bool loadResource(const std::string& name, std::string& out);
    // A variable of the program's environment; empty when it is not set.
    virtual std::string environment(const char* name);
    // The folder the program was started from, without trailing slash.
    virtual std::string programFolder() = 0;
    // Per-user data folder of the game ($XDG_DATA_HOME/rauchweg).
    virtual std::string userDataFolder() = 0;
    // Names (not paths) of the normal files of a folder matching a glob pattern,
    // in name order: no folders, FIFOs or devices; a link whose file is gone is
    // left to the reader. An absent folder lists nothing.
    virtual std::vector<std::string> listFolder(const std::string& folder,
                                                const std::string& pattern);
    // Reads a whole regular file as bytes, at most `limit` of them: a longer
    // file gives its first `limit` bytes, so the caller can tell that it is too
    // long. False with a reason when it cannot.
    virtual bool readFile(const std::string& path, std::string& out, std::string& why,
                          size_t limit = SIZE_MAX);
    // Reads a whole file of at most `cap` bytes (through readFile); a longer
    // one is refused with a reason that names the cap.
    bool readWhole(const std::string& path, size_t cap, std::string& out, std::string& why);
    // Replaces a whole file at once: a reader, a crash or a kill mid-write sees
    // either the old file or the new one, never half of it. False with a reason.
    virtual bool writeFile(const std::string& path, const std::string& bytes, std::string& why);
    // Creates a folder and the folders above it that are missing.
    virtual bool makeFolder(const std::string& path, std::string& why);
    // Deletes a file; one that is not there counts as deleted.
    virtual bool removeFile(const std::string& path, std::string& why);
    // The folder of the settings store's file, where the highscores are kept.
    virtual std::string settingsFolder();

    // --- randomness ---
    virtual uint32_t secondsSinceMidnight() = 0;
    void seedRandom(uint32_t seed) { rndState_ = seed * 2654435761u + 1; }
    double rnd();  // [0, 1)

    // --- sound effects: handles > 0, 0 = none ---
    virtual bool soundOpen() = 0;
    virtual int soundLoad(const std::string& wavBytes) = 0;
    // A copy that shares the sound data and plays independently.
    virtual int soundDuplicate(int buffer) = 0;
    virtual void soundRelease(int buffer) = 0;
    virtual void soundPlay(int buffer, bool looping) = 0;
    virtual void soundStop(int buffer) = 0;
    // Stops it over ms instead of at once, so a long ring ends without a click.
    virtual void soundFadeOut(int buffer, int ms) {
        (void)ms;
        soundStop(buffer);
    }
    // Hundredths of a decibel, 0 = full volume.
    virtual bool soundGetVolume(int buffer, int32_t& vol) = 0;
    virtual void soundSetVolume(int buffer, int32_t vol) = 0;

    // --- music: one piece at a time ---
    virtual bool musicPlay(const std::string& path) = 0;  // render + run
    virtual void musicStop() = 0;
    // Seconds; false when the format or the state cannot tell.
    virtual bool musicDuration(double& d) = 0;
    virtual bool musicPosition(double& p) = 0;
    virtual bool musicPlaying() = 0;
    virtual void musicSetVolume(int32_t vol) = 0;
    // A piece built into the program (a resource name), fading in over fadeInMs
    // and looping without end; false when it cannot play here.
    virtual bool musicPlayBuiltin(const std::string& name, int fadeInMs) {
        (void)name, (void)fadeInMs;
        return false;
    }
    // The piece playing fades away over ms; musicPlaying is false once it is gone.
    virtual void musicFadeOut(int ms) {
        (void)ms;
        musicStop();
    }
    // The player's loudness of effects and music, 0..100 percent, over every
    // volume set above.
    virtual void setLevels(int effects, int music) = 0;

protected:
    // A queue that nobody reads keeps only the newest events.
    void queueInput(const InputEvent& e);

private:
    uint64_t rndState_ = 1;
    std::deque<InputEvent> input_;
};

}  // namespace rw
