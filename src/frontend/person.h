// The red ring that shows where a round was lost, and the waits for the
// player's answer over a still picture.
#pragma once

#include <cstdint>

namespace rw {

struct Game;

// What the player answered on a lost round's picture.
enum class LossAnswer { Leave, Rewind, Restart };

// The red ring at pixel (x, y) over the last frame, until Enter, Escape or a
// click (leave), Backspace (go back) or R (afresh); `canGoBack` false: only
// leaving is offered.
LossAnswer showLossRing(Game& g, int16_t x, int16_t y, bool canGoBack);
// The frame as it stands, shown until Esc, Enter or a click.
void showUntilAnswer(Game& g);

}  // namespace rw
