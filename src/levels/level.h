// The current level: its fields, the level text format and the loader openlevel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "levels/safenr.h"

namespace rw {

struct Game;

struct Person {
    int16_t kind = 0;      // 0 empty or gone, 1 arsonist, 2 student
    int16_t x = 0, y = 0;  // pixel corner of the 32 x 32 picture
    int16_t dir = 0;       // 0 down, 1 right, 2 up, 3 left
};

// Owned by the level loader; rows 1..15 of grid are the map, rows 0 and 16 hold code 0.
struct Level {
    std::string title = std::string(20, '\0');
    std::array<std::string, 17> grid;  // each 20 bytes
    std::unique_ptr<SafeNr> points;
    std::array<int16_t, 4> stock{};  // up, right, down, left ("orul")
    std::array<Person, 101> persons{};
    std::string malformed;  // empty, or why the loaded text is malformed
    Level();
    char& at(int col, int row) { return grid[row][col - 1]; }  // col 1..20, row 0..16
};

// Why a level text is malformed, or "" when it is sound.
std::string levelProblem(const std::string& lvl);

struct LevelData;
// Puts sound level data into g.lvl as openlevel does, without the highscore table.
void setlevel(Game& g, const LevelData& d);

// Loads a level text into g.lvl, then the level's highscore table. A malformed
// text leaves a clear reason in g.lvl.malformed and an empty, closed map.
void openlevel(Game& g, const std::string& lvl);

}  // namespace rw
