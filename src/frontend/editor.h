// The level editor: a screen loop like the menu's, on its own object, that edits
// one level with the game's own pictures, plays it with the real round and
// stores it as a level file.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "display/editdraw.h"
#include "frontend/input.h"
#include "levels/leveldoc.h"
#include "rules/moves.h"

namespace rw {

struct Game;

struct Editor {
    LevelDoc doc;
    std::string path;  // where it is stored; empty: a new file named after the title
    EditScreen view;   // what the picture shows besides the level
    // Open: unsaved changes before another level is opened; Keep: a win to
    // keep as the level's solution; Pad: what a pad reaches of the keys' work.
    enum class Box { None, Leave, Message, Open, Keep, Pad } box = Box::None;
    Box padSeen = Box::None;  // the box the pad's choice was made for
    PadRepeat padRepeat;
    std::vector<rules::Move> keep;  // the win the Keep box asks about
    int32_t keepScore = 0;
    bool leftDown = false, rightDown = false, stroke = false;
    int lastCol = 0, lastRow = 0;
    bool redraw = true;
    bool done = false;
    bool closing = false;  // the window was closed with unsaved changes
    uint32_t caretDue = 0;
    std::deque<int16_t> typed;  // every character, not just the last one
};

// Opens FILE (absent: a new level that will be stored there), or for "@N" a
// copy of built-in level N that is stored as a new file; false with a reason
// when it cannot be read or is no level file.
bool editorOpen(Game& g, Editor& e, const std::string& file, std::string& why);
// Runs the editor until the designer leaves it.
void editorLoop(Game& g, Editor& e);
// `rauchweg --edit [FILE]`: takes the screen, edits, hands the screen back and
// ends the program (status 0, or 1 when FILE cannot be opened).
[[noreturn]] void editorMain(Game& g, const std::string& file);

// Stores the level: to e.path, or to a new file in the user's levels folder.
bool editorSave(Game& g, Editor& e);

// Where the solution of a level file is kept, for L in the menu: "x.moves"
// beside "x.rwl".
std::string movesFileOf(const std::string& levelFile);

}  // namespace rw
