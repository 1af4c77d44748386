// The highscore screen after a won level: placement, name entry, save.
#pragma once

namespace rw {

struct Game;
class SafeNr;

void enterHighscore(Game& g, const SafeNr& pkt);

}  // namespace rw
