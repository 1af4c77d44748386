// The highscore screen after a won level: placement, name entry, save.
#pragma once

#include "platform/surface.h"

namespace rw {

struct Game;
class SafeNr;

void enterHighscore(Game& g, const SafeNr& pkt);
// The screen's picture with its heading and its line at the bottom, in the
// player's language.
void highback(Game& g, Surface& frame);

}  // namespace rw
