// The main menu: preview, highscores, buttons, keyboard, the sliding transition.
#pragma once

#include <cstdint>

namespace rw {

struct Game;

// Runs menu frames until one leaves the frame loop.
void menuLoop(Game& g);
bool insideRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace rw
