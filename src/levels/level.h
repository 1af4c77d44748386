// The current level: its fields, the level text format and the loader openLevel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/board.h"
#include "rules/safenr.h"

namespace rw {

struct Game;

using rules::Person;

// Owned by the level loader: the board the round plays on, and what the level
// names it by and scores it with.
struct Level : rules::Board {
    std::string title = std::string(20, '\0');
    std::unique_ptr<SafeNr> points;
    std::string malformed;  // empty, or why the loaded text is malformed
    std::string text;       // the level file's bytes as loaded ("" for a level of the editor)
};

// Why a level text is malformed, or "" when it is sound.
std::string levelProblem(const std::string& lvl);

struct LevelData;
// Puts sound level data into g.lvl as openLevel does, without the highscore table.
void setLevel(Game& g, const LevelData& d);

// Loads a level text into g.lvl, then the level's highscore table. A malformed
// text leaves a clear reason in g.lvl.malformed and an empty, closed map.
void openLevel(Game& g, const std::string& lvl);

}  // namespace rw
