// Map drawing into the level picture, from the board and the rules' events.
#pragma once

#include <cstdint>

#include "rules/events.h"

namespace rw {

struct Game;

// The map pass of the rules (the fire animates and, at its time, spreads), then
// its paints, and during play its crackle.
void drawlevel(Game& g, bool alles);
// One cell seen again by the rules (fresh fire becomes fire), then painted.
void drawpos(Game& g, int16_t j, int16_t i, bool alles);
// The events of the rules that go to the level picture, the frame's persons and
// the speakers: map paints, passes, sounds and persons drawn. Others are left to
// the caller.
void replaymap(Game& g, const rules::Event& e);
void replaymap(Game& g, const rules::Events& ev);

}  // namespace rw
