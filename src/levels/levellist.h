// The level list: built-in texts, then the custom *.rwl files.
#pragma once

#include <string>
#include <vector>

namespace rw {

struct Game;

constexpr int MAX_LEVELS = 1000;

// Fills g.front.levelTexts (1-based, entry 0 unused) and levelCount, levelNr = 1.
void buildLevelList(Game& g);

}  // namespace rw
