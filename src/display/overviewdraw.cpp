// The level overview's picture, drawn with the game's own map drawing, persons
// and font: each tile is the menu's preview of its level at half its size.
#include "display/overviewdraw.h"

#include "display/display.h"
#include "display/mapdraw.h"
#include "display/text.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/level.h"
#include "levels/levelsource.h"

namespace rw {

namespace {

constexpr uint32_t COPY = kCopyPlain;
constexpr uint32_t KEYED = kCopyPlain | kCopyKeyed;
constexpr int kTileW = 160, kTileH = 120;  // a quarter of the round's picture
constexpr int kBar = 456;                  // the bottom bar's top line
// Small text keeps its glyphs closer than their cells, as the round's hints do.
constexpr int16_t kSmall = 12, kAdvance = 9;
constexpr int kCheckMark = 143;

void small(Game& g, Surface& s, int x, int y, const std::string& text) {
    for (size_t k = 0; k < text.size(); ++k)
        drawText(g, s, Black, int16_t(x + kAdvance * int(k)), int16_t(y), std::string(1, text[k]),
                 kSmall, false);
}

void frame(Surface& s, Rect r, int w, uint32_t colour) {
    s.fillRect(makeRect(r.left, r.top, r.right - r.left, w), colour);
    s.fillRect(makeRect(r.left, r.bottom - w, r.right - r.left, w), colour);
    s.fillRect(makeRect(r.left, r.top, w, r.bottom - r.top), colour);
    s.fillRect(makeRect(r.right - w, r.top, w, r.bottom - r.top), colour);
}

// Up to two lines of at most `width` characters, broken at spaces.
std::vector<std::string> twoLines(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string rest = text;
    while (!rest.empty() && lines.size() < 2) {
        size_t cut = rest.size() <= width ? rest.size() : rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = std::min(width, rest.size());
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    return lines;
}

// The level's picture as the menu shows it: fire and persons in their preview
// frame; nothing is spread or moved by drawing it.
void drawTilePicture(Game& g, const LevelData& d) {
    rules::Board b;
    rules::setBoard(b, d);
    Display& disp = g.disp;
    // Painted into the level picture for the copy below; the picture the menu
    // shows is the menu's own again when it comes back (a lost display paints the
    // menu's level, not this one).
    const rules::Board* shown = disp.levelBoard;
    paintLevel(g, b, kPreviewFrame);
    disp.levelBoard = shown;
    disp.surfFrame.copyRect(0, 0, disp.surfLevel, kWholePicture, kCopyPlain);
    paintPersons(g, disp.surfFrame, b, kPreviewFrame);
    disp.surfLevel.copyRect(0, 0, disp.surfFrame, kWholePicture, kCopyPlain);
}

void tile(Game& g, Surface& page, const OverviewTile& t, int nr, Rect r) {
    Display& d = g.disp;
    const uint32_t grey = packRgb(page, 176, 176, 176);
    LevelData data;
    if (parseLevelText(t.text, data).empty()) {
        drawTilePicture(g, data);
        page.copyScaled(r, d.surfLevel, kWholePicture, BLT_WAIT);
    } else {
        page.fillRect(r, grey);
    }
    // The number, the check mark of a won level and the best points on a strip
    // over the bottom wall row.
    page.fillRect(makeRect(r.left, r.bottom - 14, kTileW, 14), grey);
    small(g, page, r.left + 2, r.bottom - 13, std::to_string(nr));
    if (t.solved)
        small(g, page, r.left + kTileW - 2 - 7 * kAdvance, r.bottom - 13,
              std::string(1, char(kCheckMark)));
    if (t.label.empty())
        small(g, page, r.left + kTileW - 2 - 5 * kAdvance, r.bottom - 13, fiveDigits(t.best));
    if (!t.label.empty()) {
        // Why it cannot be played, on a band across the middle.
        const std::vector<std::string> lines = twoLines(t.reason, 17);
        page.fillRect(makeRect(r.left, r.top + 30, kTileW, 46), grey);
        drawText(g, page, Black, int16_t(r.left + 2), int16_t(r.top + 32), t.label, 14, false);
        for (size_t k = 0; k < lines.size(); ++k)
            small(g, page, r.left + 2, r.top + 48 + 13 * int(k), lines[k]);
    }
    small(g, page, r.left - 6, r.bottom + 2, t.caption);
}

}  // namespace

Rect overviewTileRect(int slot) {
    const int col = slot % kOverviewColumns, row = slot / kOverviewColumns;
    return makeRect(40 + 200 * col, 44 + 138 * row, kTileW, kTileH);
}

Rect overviewPageRect(int by) {
    return by < 0 ? makeRect(0, kBar, 32, 24) : makeRect(608, kBar, 32, 24);
}

void composeOverviewPage(Game& g, Surface& page, const std::string& heading,
                         const std::vector<OverviewTile>& tiles, int pageNr) {
    const int count = int(tiles.size());
    const int pages = (count + kOverviewPerPage - 1) / kOverviewPerPage;
    page.fillRect(makeRect(0, 0, 640, 480), packRgb(page, 128, 128, 128));
    drawText(g, page, Flame0, int16_t(320 - 12 * int(heading.size())), 8, heading, 24, false);
    for (int k = 0; k < kOverviewPerPage; ++k) {
        const int i = pageNr * kOverviewPerPage + k;
        if (i >= count) break;
        tile(g, page, tiles[size_t(i)], i + 1, overviewTileRect(k));
    }
    // The bar stands apart from the page by a dark line, as the menu's boxes do.
    page.fillRect(makeRect(0, kBar - 2, 640, 2), packRgb(page, 10, 8, 8));
    const Rect prev = overviewPageRect(-1), next = overviewPageRect(+1);
    drawText(g, page, pageNr > 0 ? Flame0 : Black, int16_t(prev.left + 4), int16_t(kBar),
             std::string(1, char(142)), 24, false);
    drawText(g, page, pageNr + 1 < pages ? Flame0 : Black, int16_t(next.left + 4), int16_t(kBar),
             std::string(1, char(141)), 24, false);
    small(g, page, 40, kBar + 6,
          trFont("Seite ") + std::to_string(pageNr + 1) + trFont(" von ") + std::to_string(pages));
    const std::string keys = trFont("Enter oder Klick wählt, Esc zurück");
    small(g, page, 598 - kAdvance * int(keys.size()), kBar + 6, keys);
}

void drawOverview(Game& g, const Surface& page, int slot, int32_t mx, int32_t my) {
    Display& d = g.disp;
    Surface& f = d.surfFrame;
    f.copyRect(0, 0, page, kWholePicture, COPY);
    if (slot >= 0) {
        const Rect r = overviewTileRect(slot);
        frame(f, makeRect(r.left - 4, r.top - 4, kTileW + 8, kTileH + 8), 3,
              packRgb(f, 255, 220, 0));
    }
    f.copyRect(mx, my, d.surfTiles, makeRect(32, 96, 32, 32), KEYED);
    d.surfPrimary->copyRect(0, 0, f, kWholePicture, COPY);
}

}  // namespace rw
