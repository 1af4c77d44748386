// The player's hand in a round: cursor, laying and taking back arrows, the top bar.
#pragma once

#include <cstdint>

namespace rw {

struct Game;
struct RoundLocal;

void drawcursor(Game& g, RoundLocal& r, int32_t mx, int32_t my);
void mousestep(Game& g, RoundLocal& r, int32_t mx, int32_t my);
// The speed rules shared by the keyboard and the top bar.
void slower(RoundLocal& r);
void faster(RoundLocal& r);

}  // namespace rw
