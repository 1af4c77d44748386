// The player's hand in a round: the cursor that tells what a click would do,
// laying and taking back arrows, choosing the type, and the top bar.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>

#include "roundstate.h"
#include "rules/history.h"
#include "rules/round.h"

namespace rw {

struct Game;

// The top bar, left to right: one table for drawing it and for clicks on it.
enum class BarItem : uint8_t { ArrowUp, ArrowRight, ArrowDown, ArrowLeft, Slower, Pause, Faster };
struct BarSlot {
    BarItem item;
    int16_t left, right;  // the pixels a click finds it in, both included
    int16_t drawX;        // where its picture starts
};
constexpr BarSlot kTopBar[] = {
    {BarItem::ArrowUp, 32, 127, 32},     {BarItem::ArrowRight, 128, 223, 128},
    {BarItem::ArrowDown, 224, 319, 224}, {BarItem::ArrowLeft, 320, 416, 320},
    {BarItem::Slower, 417, 448, 416},    {BarItem::Pause, 449, 575, 450},
    {BarItem::Faster, 576, 607, 576},
};
constexpr int16_t kTopBarHeight = 32;
// The top bar over a board: kTopBar, with its items moved aside, in their
// order, where an exit of the map's first row lies under them (the bar has
// two cells to spare). When they cannot all move clear, kTopBar as it is.
using TopBar = std::array<BarSlot, std::size(kTopBar)>;
TopBar topBarFor(const rules::Board& b);
// The bar's item under picture pixel (x, y); false outside the bar's items.
bool barItemAt(const TopBar& bar, int32_t x, int32_t y, BarItem& item);

// The pointer, and over a map cell what a click there would do.
void drawCursor(Game& g, const rules::Round& round, int16_t arrowType, int32_t mx, int32_t my);
// A left click at picture pixel (x, y): a bar item, or a map cell laid or taken
// back (the history keeps it; a refused cell beeps).
void leftClick(Game& g, rules::Round& round, rules::History& history, RoundControls& c, int32_t x,
               int32_t y);
// A right click chooses the next arrow type.
void rightClick(RoundControls& c);

}  // namespace rw
