// Input polling helpers and the event pump: GetKeyStates, waitrelease, MyDoEvents.
#pragma once

namespace rw {

struct Game;

void GetKeyStates(Game& g);
void waitrelease(Game& g);
void MyDoEvents(Game& g);
// The shared display-loss recovery, once the display test has reported a loss:
// wait until the display is back, restore,
// reload the bitmaps, forget pending presses. music: also look after the music.
void recoverdisplay(Game& g, bool music);

}  // namespace rw
