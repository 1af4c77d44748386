// What the player did, as the screens read it. The platform hands over a queue
// of events; the pump here takes them all, keeps them for the screens that read
// every event (the round), and keeps what is held and what was pressed since a
// screen last looked for the screens that look now and then (the menu, the
// editor, the info and highscore screens).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "frontend/keystates.h"
#include "platform/platform.h"

namespace rw {

struct Game;

struct Input {
    std::deque<InputEvent> events;   // not yet read by a screen that reads them all
    KeyStates keys;                  // held, and pressed since the last look
    int32_t pressX = 0, pressY = 0;  // where the left button went down last
    bool padLast = false;            // the last press was a pad's, not a key's or a button's
    uint64_t taken = 0;              // events taken so far: a screen can tell that some came
    // One event from the platform into all of the above.
    void take(const InputEvent& e);
};

// The platform's events into g.input; every read below takes them first.
void takeInput(Game& g);
// The platform's pump, then takeInput.
void pumpInput(Game& g);
// The next event not yet read; false when none is left.
bool nextEvent(Game& g, InputEvent& e);
void clearEvents(Game& g);
// Bit 15 while held; bit 0 when pressed since the previous look at the code,
// cleared by this look. A press let go before any look saw it still reads as
// held at that look, so no tap is lost to a wait for "held".
int16_t keyState(Game& g, int vk);
// The left button as keyState reads it, with where to act on it: where it went
// down when that press is new, else where the pointer is now.
int16_t leftButton(Game& g, int32_t& x, int32_t& y);

// A pad sends no repeats: a direction held on the D-pad or the stick steps on
// after a moment, as a held key does.
struct PadRepeat {
    static constexpr uint32_t kAfterMs = 300, kEveryMs = 90;
    int held = 0;  // the pad direction held, 0 none
    uint32_t next = 0;
    // The direction (kPadUp .. kPadRight) that acts now: a new press, or the
    // one held once its repeat is due; 0 for none. It looks at all four on
    // every call, so a screen that calls it each pass keeps no stale press.
    int poll(Game& g);
};

// What a pad does to a name or title, which it cannot type: up and down turn
// the last letter through the alphabet, the digits and a few signs (in a fresh
// place from its first or its last), right adds a place, left and X take the
// last one away. Text in the font's code; true when it changed.
bool padLetter(std::string& text, int control, size_t maxLength);

void forgetRoundKeys(Game& g);
// Every pad control's press not yet looked at is let go, for a screen that
// starts to read them after one that did not.
void forgetPadPresses(Game& g);
// Every press not yet read, looked at or queued, is let go: a screen that reads
// its input as events leaves nothing behind for the next one to act on.
void forgetPresses(Game& g);
// Waits until the left button, Enter and Escape are let go. True when the left
// button read as pressed on any pass: a caller that has just found it up learns
// of a click made while it waited, instead of losing it.
bool waitForRelease(Game& g);
// A pump of the game: input, the music, a lost display.
void pumpGame(Game& g);
// The shared display-loss recovery, once the display test has reported a loss:
// wait until the display is back, restore,
// reload the bitmaps, forget pending presses. music: also look after the music.
void recoverDisplay(Game& g, bool music);

}  // namespace rw
