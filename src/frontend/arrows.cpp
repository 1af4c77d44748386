// The player's hand in a round: the cursor, laying and taking back arrows,
// choosing the type, and the clicks on the top bar.
#include "frontend/arrows.h"

#include <algorithm>

#include "display/exits.h"
#include "display/mapdraw.h"
#include "game.h"

namespace rw {

namespace {

// The cell under the mouse; the cursor is kept inside the picture, but a cell
// outside the map is never named.
bool cellAt(int32_t mx, int32_t my, int16_t& col, int16_t& row) {
    // Cells count from 1, so pixels 0 to kCellSize - 1 give column 1. Division rounds toward zero,
    // so a slightly negative position would also give 1; that is why the signs of mx and my are
    // tested as well.
    col = int16_t(mx / rules::kCellSize + 1);
    row = int16_t(my / rules::kCellSize + 1);
    return mx >= 0 && my >= 0 && col <= rules::kMapCols && row <= rules::kMapRows;
}

void pointer(Game& g, int32_t mx, int32_t my, int32_t sx) {
    g.disp.surfFrame.copyRect(mx, my, g.disp.surfTiles, makeRect(sx, 96, 32, 32),
                              kCopyPlain | kCopyKeyed);
}

}  // namespace

TopBar topBarFor(const rules::Board& b) {
    TopBar bar;
    std::copy(std::begin(kTopBar), std::end(kTopBar), bar.begin());
    const auto exits = exitSpans(b, 1, 0, rules::kCellSize);
    if (exits.empty()) return bar;
    // From where the bar starts, then from the picture's edge if that runs out of room.
    for (int32_t start : {int32_t(kTopBar[0].left), int32_t(0)}) {
        // Each try starts from the unmoved table, so a failed first try leaves nothing behind.
        TopBar moved = bar;
        int32_t x = start;
        for (BarSlot& s : moved) {
            // Both ends are inclusive, hence the + 1. The picture keeps its offset from the click
            // range, which is -1 for Slower (416 against 417).
            const int32_t w = s.right - s.left + 1, pic = s.drawX - s.left;
            // An exit at 128 up to 160 leaves ArrowUp at 32..127 and pushes ArrowRight to
            // 160..255; the later items follow and x ends at 640, which still fits. The single
            // pass relies on spans sorted from left to right, since a push is not checked against
            // earlier spans again.
            for (const auto& [l, r] : exits)
                if (x < r && x + w > l) x = r;
            s.left = int16_t(x), s.right = int16_t(x + w - 1), s.drawX = int16_t(x + pic);
            x += w;
        }
        if (x <= 640) return moved;
    }
    return bar;
}

bool barItemAt(const TopBar& bar, int32_t x, int32_t y, BarItem& item) {
    if (y < 0 || y >= kTopBarHeight) return false;
    for (const BarSlot& s : bar)
        if (x >= s.left && x <= s.right) {
            item = s.item;
            return true;
        }
    return false;
}

void drawCursor(Game& g, const rules::Round& round, int16_t arrowType, int32_t mx, int32_t my) {
    int16_t col, row;
    if (my < kTopBarHeight || !cellAt(mx, my, col, row)) {
        pointer(g, mx, my, 32);
        return;
    }
    switch (round.preview(col, row, arrowType)) {
        case rules::Click::Laid:
        case rules::Click::NoStock:
            // Rounding down to multiples of 32 snaps the arrow to its cell: mx 70 draws at 64. The
            // pointer comes afterwards so that it lies on top.
            g.disp.surfFrame.copyRect((mx / 32) * 32, (my / 32) * 32, g.disp.surfTiles,
                                      makeRect(arrowType * 32, 128, 32, 32),
                                      kCopyPlain | kCopyKeyed);
            pointer(g, mx, my, round.board.stock[arrowType] >= 1 ? 32 : 64);
            break;
        case rules::Click::Taken:
            pointer(g, mx, my, 96);
            break;
        case rules::Click::Refused:
            pointer(g, mx, my, 64);
            break;
    }
}

void leftClick(Game& g, rules::Round& round, rules::History& history, RoundControls& c, int32_t x,
               int32_t y) {
    // The bar takes every click in its height, even between items, so none falls through to the
    // map cells beneath.
    if (y < kTopBarHeight) {
        BarItem item;
        if (!barItemAt(topBarFor(round.board), x, y, item)) return;
        switch (item) {
            case BarItem::Slower:
                if (c.running) round.slower();
                break;
            case BarItem::Pause:
                c.running = !c.running;
                break;
            case BarItem::Faster:
                if (c.running) round.faster();
                break;
            default:
                // The four arrow items come first in BarItem, so their values 0 to 3 serve
                // directly as arrow types; reordering the enum would break this.
                c.arrowType = int16_t(item);
                break;
        }
        return;
    }
    int16_t col, row;
    if (!cellAt(x, y, col, row)) return;
    rules::Events ev;
    const rules::Click k = round.click(col, row, c.arrowType, &ev);
    history.clicked(round, col, row, c.arrowType, k);
    playEvents(g, ev, round.clock.animFrame);
    if (k == rules::Click::Refused) g.plat.beep();
}

void rightClick(RoundControls& c) {
    // Wraps from 3 back to 0.
    c.arrowType = int16_t((c.arrowType + 1) % 4);
}

}  // namespace rw
