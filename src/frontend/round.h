// The round loop spiel: pacing, pause, speed, points, heads-up display, end.
#pragma once

#include <cstdint>
#include <string>

namespace rw {

struct Game;

void spiel(Game& g);

}  // namespace rw
