// The two info pages, each with a live pointer, left by a click or Enter;
// Escape goes back to the menu from either.
#include "frontend/info.h"

#include "display/display.h"
#include "frontend/input.h"
#include "game.h"

namespace rw {

void info(Game& g) {
    Display& d = g.disp;
    for (Surface* page : {&d.surfInfo1, &d.surfInfo2}) {
        for (;;) {
            int32_t x, y;
            g.plat.pointerPos(x, y);
            d.surfFrame.copyRect(0, 0, *page, kWholePicture, kCopyPlain);
            d.surfFrame.copyRect(x, y, d.surfTiles, makeRect(32, 96, 32, 32),
                                kCopyPlain | kCopyKeyed);
            d.surfPrimary->copyRect(0, 0, d.surfFrame, kWholePicture, kCopyPlain);
            // A frame's worth of rest keeps the pointer smooth at little cost.
            g.plat.nextDue(g.plat.tickCount() + 16);
            pumpGame(g);
            // All are asked every pass, so none keeps a stale press for later.
            const int16_t button = g.plat.keyState(kMouseLeft);
            const int16_t enter = g.plat.keyState(kKeyEnter);
            const int16_t escape = g.plat.keyState(kKeyEscape);
            if (escape != 0) {
                // Back to the menu; the wait keeps this Escape from quitting it too.
                waitForRelease(g);
                return;
            }
            if (button != 0 || enter != 0) break;
        }
        // Escape counts here too, so a page is not skipped by a press still held.
        waitForRelease(g);
    }
}

}  // namespace rw
