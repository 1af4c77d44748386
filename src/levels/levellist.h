// The level list: built-in texts, then the custom *.rwl files.
#pragma once

#include <string>
#include <vector>

namespace rw {

struct Game;

constexpr int MAX_LEVELS = 1000;

// Fills g.front.levelTexts (1-based, entry 0 unused) and levelCount, levelNr = 1.
void buildLevelList(Game& g);

// What names level `level` of the list when its text cannot be trusted for a
// title: its file's name without the folder and ".rwl", in the font's code,
// cut to a title's 19 letters ("" for a built-in level).
std::string levelFileCaption(const Game& g, int level);

}  // namespace rw
