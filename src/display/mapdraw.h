// Map drawing into the level picture, where the fire animates and spreads.
#pragma once

#include <cstdint>

namespace rw {

struct Game;

void drawlevel(Game& g, bool alles);
void drawpos(Game& g, int16_t j, int16_t i, bool alles);

}  // namespace rw
