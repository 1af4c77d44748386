// Display set-up: taking the screen, the composition and bitmap surfaces, and
// their reload after a display loss.
#pragma once

#include <functional>
#include <string>

#include "platform/surface.h"

namespace rw {

struct Game;

// The picture the player sees: the top left 640 x 480 of every 672 x 512 surface.
inline constexpr Rect kWholePicture{0, 0, 640, 480};

struct Display {
    Surface* surfPrimary = nullptr;             // owned by the platform
    Surface surfFrame, surfLevel, surfScratch;  // 672 x 512
    Surface surfFont, surfStart, surfGood, surfEvil, surfTiles, surfInfo1, surfInfo2, surfHigh;
    // Waits out a lost display before anything is drawn (the screen loops know
    // how: they pump input and reload the bitmaps once it is back).
    std::function<void()> awaitDisplay;
};

// Takes the screen and creates every surface, or shows a message and ends.
void openScreen(Game& g);
// (Re)loads the eight bitmaps; first shows loading progress. Ends with drawlevel(True).
void loadBitmaps(Game& g, bool first);

}  // namespace rw
