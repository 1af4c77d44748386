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
            g.plat.GetCursorPos(x, y);
            d.surfFrame.BltFast(0, 0, *page, kWholePicture, BLTFAST_WAIT);
            d.surfFrame.BltFast(x, y, d.surfTiles, makerect(32, 96, 32, 32),
                                BLTFAST_WAIT | BLTFAST_SRCCOLORKEY);
            d.surfPrimary->BltFast(0, 0, d.surfFrame, kWholePicture, BLTFAST_WAIT);
            // A frame's worth of rest keeps the pointer smooth at little cost.
            g.plat.nextDue(g.plat.tickCount() + 16);
            MyDoEvents(g);
            // All are asked every pass, so none keeps a stale press for later.
            const int16_t button = g.plat.GetAsyncKeyState(VK_LBUTTON);
            const int16_t enter = g.plat.GetAsyncKeyState(VK_RETURN);
            const int16_t escape = g.plat.GetAsyncKeyState(VK_ESCAPE);
            if (escape != 0) {
                // Back to the menu; the wait keeps this Escape from quitting it too.
                waitrelease(g);
                return;
            }
            if (button != 0 || enter != 0) break;
        }
        // Escape counts here too, so a page is not skipped by a press still held.
        waitrelease(g);
    }
}

}  // namespace rw
