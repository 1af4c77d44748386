// The round loop: pacing, pause, speed, rewind, points, the top bar, the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/moves.h"

namespace rw {

struct Game;

// The player's round on the current level (g.lvl), until it is won, lost or left.
void playLevel(Game& g);
// The round played by a stored solution while the player watches: the hand
// moves to each cell and clicks it; Esc or a click ends it, a win is not
// entered in the highscores.
void showSolution(Game& g, const std::vector<rules::Move>& moves);

}  // namespace rw
