// Students and arsonists: drawing, walking, turning, and their fate.
#pragma once

#include <cstdint>

namespace rw {

struct Game;

void showperson(Game& g, bool tuwas);
int16_t richtx(int16_t richt);
int16_t richty(int16_t richt);
bool gehbar(Game& g, int16_t x, int16_t y);
void tot(Game& g, int16_t x, int16_t y);
void inc(int16_t& nr);

}  // namespace rw
