// Input polling helpers and the event pump: forgetRoundKeys, waitForRelease, pumpGame.
#pragma once

namespace rw {

struct Game;

void forgetRoundKeys(Game& g);
// Waits until the left button, Enter and Escape are let go. True when the left
// button read as pressed on any pass: a caller that has just found it up learns
// of a click made while it waited, instead of losing it.
bool waitForRelease(Game& g);
void pumpGame(Game& g);
// The shared display-loss recovery, once the display test has reported a loss:
// wait until the display is back, restore,
// reload the bitmaps, forget pending presses. music: also look after the music.
void recoverDisplay(Game& g, bool music);

}  // namespace rw
