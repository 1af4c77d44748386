// What the player did, as the screens read it. The platform hands over a queue
// of events; the pump here takes them all, keeps them for the screens that read
// every event (the round), and keeps what is held and what was pressed since a
// screen last looked for the screens that look now and then (the menu, the
// editor, the info and highscore screens).
#pragma once

#include <cstdint>
#include <deque>

#include "frontend/keystates.h"
#include "platform/platform.h"

namespace rw {

struct Game;

struct Input {
    std::deque<InputEvent> events;   // not yet read by a screen that reads them all
    KeyStates keys;                  // held, and pressed since the last look
    int32_t pressX = 0, pressY = 0;  // where the left button went down last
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

void forgetRoundKeys(Game& g);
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
