// Exits in the map's outer rows, where the bars lie over the map: the round's
// top bar and points row, the menu preview's title and counter. A bar's words
// give way to them, and they are drawn over whatever is left, so that where
// the students leave is never hidden.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "rules/board.h"

namespace rw {

struct Game;

// The x ranges (left, right exclusive) the exits of map row `row` take in a
// picture of the map at `cell` pixels a cell starting at x0.
std::vector<std::pair<int32_t, int32_t>> exitSpans(const rules::Board& b, int row, int32_t x0,
                                                   int32_t cell);

// The exit cells of rows 1 and kMapRows of a map picture at `cell` pixels a
// cell, its top left at (x0, y0): taken from a picture before the bars are
// drawn on it and put back over them after.
class ExitCells {
public:
    ExitCells(const rules::Board& b, const Surface& picture, int32_t x0, int32_t y0, int32_t cell);
    void putBack(Surface& onto) const;

private:
    std::vector<Rect> cells_;
    Surface saved_;
};

// The exit cells of the map's first and last rows, where the round's bars lie,
// at the frame's own place.
std::vector<Rect> exitCellsUnderBars(const rules::Board& b);

// The same for the round, whose level picture holds the map without bars at
// the frame's own place: its exit cells copied over what the bars drew.
void drawExitsOverBars(const rules::Board& b, Surface& onto, const Surface& level);

// Where the characters of a line go when it may not cover the spans `blocked`:
// each character takes `advance` pixels from x0 on, and a word that would
// fall into a blocked span moves past it with the rest of the line (a single
// letter does where whole words no longer fit before `right`). A line that
// runs past `right` gives up its leading spaces first. Returns each
// character's x, -1 for those given up; the caller leaves out any that still
// end past `right`.
std::vector<int32_t> placeAround(const std::string& text, int32_t x0, int32_t right,
                                 int32_t advance,
                                 const std::vector<std::pair<int32_t, int32_t>>& blocked);

}  // namespace rw
