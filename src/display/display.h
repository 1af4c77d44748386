// Display set-up: taking the screen, the composition and bitmap surfaces, and
// their reload after a display loss.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace rw {

namespace rules {
struct Board;
struct Clock;
}  // namespace rules

struct Game;

// The picture the player sees: the top left 640 x 480 of every 672 x 512 surface.
inline constexpr Rect kWholePicture{0, 0, 640, 480};

// What the text drawing keeps of the font bitmaps (display/text.cpp): each
// glyph's rows with ink, and the glyphs of a size without cells of its own,
// stretched from FONT once when first drawn.
struct TextCache {
    std::vector<uint8_t> inkRows;  // per own size, face and glyph: rows lo..hi, columns lo..hi
    int stretchedSize = 0;
    Surface stretched;          // 8 x 8 cells of that size
    std::vector<int16_t> slot;  // per face and glyph: its cell there, -1 none yet
    int used = 0;
};

struct Display {
    Surface* surfPrimary = nullptr;             // owned by the platform
    Surface surfFrame, surfLevel, surfScratch;  // 672 x 512
    // The level picture without its flames: what the fire is drawn over anew
    // on every picture of its own clock.
    Surface surfBoard;
    Surface surfMenu;  // the menu without its flame letters, while nothing else changes
    // surfFont: the 32-pixel glyphs; surfFontSmall: those of the smaller sizes
    // (display/glyphsizes.h).
    Surface surfFont, surfFontSmall, surfStart, surfGood, surfEvil, surfTiles, surfFire, surfInfo1,
        surfInfo2, surfHigh;
    // Waits out a lost display before anything is drawn (the screen loops know
    // how: they pump input and reload the bitmaps once it is back).
    std::function<void()> awaitDisplay;
    TextCache text;
    // What the level picture shows, painted again after a display loss.
    const rules::Board* levelBoard = nullptr;
    const rules::Clock* levelClock = nullptr;  // its fire's phase; none: levelFrame
    int16_t levelFrame = 0;
    // The fire's own clock: the picture number its flames were last drawn in,
    // and for every cell the picture its fire caught in (plus one; 0: it
    // burned from the start or does not burn).
    uint32_t fireFrame = 0;
    std::array<std::array<uint32_t, 21>, 16> fireCaught{};
    // Bit col of entry row: that cell of the level picture was made again since
    // the round last copied it; the round clears them.
    std::array<uint32_t, 16> levelChanged{};
};

// Takes the screen and creates every surface, or shows a message and ends.
void openScreen(Game& g);
// (Re)loads the nine bitmaps; first shows loading progress. Ends by painting the
// level picture again.
void loadBitmaps(Game& g, bool first);

}  // namespace rw
