// The highscore screen after a won level: placement, name entry, save.
#pragma once

#include "platform/surface.h"

namespace rw {

struct Game;
class SafeNr;

void enterHighscore(Game& g, const SafeNr& pkt);
// The current level's table on its own screen: a row with a kept round is
// marked, and a click on it (or the row chosen with the arrow keys and Enter)
// plays that round as the stored solution is shown. Back with Escape.
void showHighscores(Game& g);
// The screen's picture with its heading and its line at the bottom, in the
// player's language.
void highscoreBackground(Game& g, Surface& frame);

}  // namespace rw
