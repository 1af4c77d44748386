// The two info pages.
#pragma once

namespace rw {

struct Game;

void info(Game& g);

}  // namespace rw
