// The persons on the screen: drawn and walked by the rules, and the red ring
// that shows where a round was lost.
#pragma once

#include <cstdint>

namespace rw {

struct Game;

// Every person drawn onto the frame and, on a step, walked; a loss in the walk
// shows its ring and marks the round lost.
void paintPersons(Game& g, bool tuwas);
// The red ring at pixel (x, y) over the last frame, until a key or click.
void tot(Game& g, int16_t x, int16_t y);
// The frame as it stands, shown until Esc, Enter or the left button is held.
void showuntilanswer(Game& g);

}  // namespace rw
