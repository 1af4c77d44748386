// The player's hand in a round: the cursor that tells what a click would do,
// laying and taking back arrows, choosing the type, and the top bar.
#include "frontend/arrows.h"

#include "display/mapdraw.h"
#include "game.h"
#include "rules/frame.h"

namespace rw {

namespace {

// The cell under the mouse; the cursor is kept inside the picture, but a cell
// outside the map is never named.
bool cellAt(int32_t mx, int32_t my, int16_t& col, int16_t& row) {
    col = int16_t(mx / 32 + 1);
    row = int16_t(my / 32 + 1);
    return mx >= 0 && my >= 0 && col <= 20 && row <= 15;
}

void pointer(Game& g, int32_t mx, int32_t my, int32_t sx) {
    g.disp.surfFrame.copyRect(mx, my, g.disp.surfTiles, makeRect(sx, 96, 32, 32),
                             kCopyPlain | kCopyKeyed);
}

}  // namespace

void slower(RoundLocal& r) {
    if (r.stepDelay < 1000) r.stepDelay *= 2;
}

void faster(RoundLocal& r) {
    if (r.stepDelay < 2) return;
    const uint32_t half = r.stepDelay / 2;
    // An odd delay halves to a .5: round it to the even neighbour.
    r.stepDelay = (r.stepDelay % 2 == 0 || half % 2 == 0) ? half : half + 1;
}

void drawcursor(Game& g, RoundLocal& r, int32_t mx, int32_t my) {
    int16_t col, row;
    if (my < 32 || !cellAt(mx, my, col, row)) {
        pointer(g, mx, my, 32);
        return;
    }
    switch (rules::clickPreview(g.lvl, col, row, r.arrowType)) {
        case rules::Click::Laid:
        case rules::Click::NoStock:
            g.disp.surfFrame.copyRect((mx / 32) * 32, (my / 32) * 32, g.disp.surfTiles,
                                     makeRect(r.arrowType * 32, 128, 32, 32),
                                     kCopyPlain | kCopyKeyed);
            pointer(g, mx, my, g.lvl.stock[r.arrowType] >= 1 ? 32 : 64);
            break;
        case rules::Click::Taken:
            pointer(g, mx, my, 96);
            break;
        case rules::Click::Refused:
            pointer(g, mx, my, 64);
            break;
    }
}

void mousestep(Game& g, RoundLocal& r, int32_t mx, int32_t my) {
    if (g.plat.keyState(kMouseLeft) != 0) {
        if (r.mouseLatch != 1) {
            int16_t col, row;
            if (my < 32) {
                if (mx >= 32 && mx <= 416) {
                    r.arrowType = int16_t(mx <= 127 ? 0 : mx <= 223 ? 1 : mx <= 319 ? 2 : 3);
                } else if (mx >= 417 && mx <= 448) {
                    if (r.running) slower(r);
                } else if (mx >= 449 && mx <= 575) {
                    r.running = !r.running;
                } else if (mx >= 576 && mx <= 607) {
                    if (r.running) faster(r);
                }
            } else if (cellAt(mx, my, col, row)) {
                rules::Events ev;
                rules::click(g.lvl, g.round, *r.score, col, row, r.arrowType, &ev);
                replaymap(g, ev);
                for (const rules::Event& e : ev)
                    if (e.kind == rules::Event::Refused) g.plat.beep();
            }
        }
        r.mouseLatch = 1;
    } else if (g.plat.keyState(kMouseRight) != 0) {
        if (r.mouseLatch != 2) {
            r.arrowType = int16_t((r.arrowType + 1) % 4);
            r.mouseLatch = 2;
        }
    } else {
        r.mouseLatch = 0;
    }
}

}  // namespace rw
