// The two info pages.
#pragma once

#include "platform/surface.h"

namespace rw {

struct Game;

void info(Game& g);
// Info page 1 or 2 as the player sees it, without the pointer: its picture and
// its text in the player's language.
void composeInfo(Game& g, int page, Surface& out);

}  // namespace rw
