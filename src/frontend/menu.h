// The main menu: preview, highscores, buttons, keyboard, the sliding transition.
#pragma once

#include <cstdint>

namespace rw {

struct Game;

// The menu's flame letters take their next phase this often; in between, the
// menu draws a frame only for input or a transition.
inline constexpr uint32_t kMenuFlameMs = 83;

// Runs menu frames until one leaves the frame loop.
void menuLoop(Game& g);
bool insideRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace rw
