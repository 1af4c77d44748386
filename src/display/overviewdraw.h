// The level overview's picture: a page of small level pictures in a grid, each
// with its title, number, solved mark and best points, a frame round the chosen
// one, and the bar with the page buttons. The layout is shared with the
// overview's hit tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace rw {

struct Game;

constexpr int kOverviewColumns = 3, kOverviewRows = 3;
constexpr int kOverviewPerPage = kOverviewColumns * kOverviewRows;

// What a tile shows of one level; the texts in the font's Windows-1252.
struct OverviewTile {
    std::string text;     // the level text, drawn as the menu's preview draws it
    std::string caption;  // under the picture: the title, or a damaged file's name
    int32_t best = 0;     // the best points stored, 0 for none
    bool solved = false;  // a won entry is stored
    std::string
        label;  // why it cannot be played, in short (FEHLERHAFT, UNFERTIG), in the font's code
    std::string reason;  // and in full; both "" for a playable level
};

// The level picture of slot 0 .. kOverviewPerPage - 1 of a page.
Rect overviewTileRect(int slot);
// The page buttons of the bottom bar: by -1 the previous page, +1 the next.
Rect overviewPageRect(int by);

// Draws page pageNr (0-based) of tiles into `page`. The level pictures are made
// by the map drawing, so g.lvl and surfLevel hold the last tile's level after it.
void composeOverviewPage(Game& g, Surface& page, const std::string& heading,
                         const std::vector<OverviewTile>& tiles, int pageNr);
// The page with a frame round the chosen slot (none when negative) and the
// pointer, shown on the screen.
void drawOverview(Game& g, const Surface& page, int slot, int32_t mx, int32_t my);

}  // namespace rw
