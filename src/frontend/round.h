// The round loop playLevel: pacing, pause, speed, points, heads-up display, end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/moves.h"

namespace rw {

struct Game;

void playLevel(Game& g);
// The round played by a stored solution while the player watches: the hand
// moves to each cell and clicks it; Esc or a click ends it, a win is not
// entered in the highscores.
void demo(Game& g, const std::vector<rules::Move>& moves);

}  // namespace rw
