// Display set-up: taking the screen, the composition and bitmap surfaces, and
// their reload after a display loss.
#pragma once

#include <functional>
#include <string>

#include "platform/surface.h"

namespace rw {

namespace rules {
struct Board;
struct Clock;
}  // namespace rules

struct Game;

// The picture the player sees: the top left 640 x 480 of every 672 x 512 surface.
inline constexpr Rect kWholePicture{0, 0, 640, 480};

struct Display {
    Surface* surfPrimary = nullptr;             // owned by the platform
    Surface surfFrame, surfLevel, surfScratch;  // 672 x 512
    Surface surfMenu;  // the menu without its flame letters, while nothing else changes
    Surface surfFont, surfStart, surfGood, surfEvil, surfTiles, surfInfo1, surfInfo2, surfHigh;
    // Waits out a lost display before anything is drawn (the screen loops know
    // how: they pump input and reload the bitmaps once it is back).
    std::function<void()> awaitDisplay;
    // What the level picture shows, painted again after a display loss.
    const rules::Board* levelBoard = nullptr;
    const rules::Clock* levelClock = nullptr;  // its fire's phase; none: levelFrame
    int16_t levelFrame = 0;
};

// Takes the screen and creates every surface, or shows a message and ends.
void openScreen(Game& g);
// (Re)loads the eight bitmaps; first shows loading progress. Ends by painting the
// level picture again.
void loadBitmaps(Game& g, bool first);

}  // namespace rw
