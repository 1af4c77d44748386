// The level editor's picture: the map as a round shows it, the palette bar in the
// round's top bar, the level's title, points and stock in the bottom bar, a
// message box, and the pointer. The layout is shared with the editor's hit tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levels/levelsource.h"
#include "platform/surface.h"

namespace rw {

struct Game;

// Palette items 0..13 are the map characters of kPaletteChars, 14 a student,
// 15 an arsonist.
constexpr int kPaletteItems = 16;
constexpr int kStudentItem = 14, kArsonistItem = 15;
Rect paletteRect(int item);
enum class EditButton { None, Play, Check, Save };
Rect buttonRect(EditButton b);

// The fields of the bottom bar.
enum class EditField { None, Title, Points, Stock0, Stock1, Stock2, Stock3 };
Rect fieldRect(EditField f);
constexpr int kBottomBar = 448;  // the bottom bar's top line; the top bar ends at 32

struct EditScreen {
    const LevelData* level = nullptr;
    int tool = 1;
    bool bars = true;
    EditField field = EditField::None;
    std::string input;  // the field's text while it is typed
    bool caret = false;
    bool fresh = false;  // nothing typed into the field yet
    bool modified = false;
    std::string status;
    std::string hint;  // the name of the bar item under the pointer, shown over the status
    int hoverCol = 0, hoverRow = 0;  // the map cell under the pointer, 0 = none
    std::string heading;             // a message box when not empty
    std::vector<std::string> lines;
    int chosen = -1;  // the box's line a pad would pick, framed; -1 none
    int32_t mx = 0, my = 0;
    bool pointer = true;
};

// Composes the editor's frame on surfFrame from the level picture in surfLevel
// (which the caller keeps up to date with paintLevel and paintCell) and the
// persons of g.lvl, then shows it.
void drawEdit(Game& g, const EditScreen& s);
// The same without showing it, for the round's slide-in and for measuring.
void composeEdit(Game& g, const EditScreen& s);
// The lines of a message box and the rectangle of line k, for clicks on them.
Rect dialogLineRect(const EditScreen& s, int k);

}  // namespace rw
