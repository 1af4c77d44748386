// The level editor's picture, drawn with the game's own tiles, persons and font
// over the level picture, so what the designer sees is what a round shows.
#include "display/editdraw.h"

#include "display/mapdraw.h"
#include "display/text.h"
#include "display/tiles.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/leveldoc.h"

namespace rw {

namespace {

// Leaves out source pixels in the sheet's key colour, so whatever was drawn beneath shows through.
constexpr uint32_t KEYED = kCopyPlain | kCopyKeyed;

// The atlas cell of a palette character; fresh fire is shown on the palette
// as the floor it lies on, with its own mark over it.
Rect paletteTile(char c) {
    const TilePiece t = c == 'f' ? TilePiece{} : tileOf(c, 0);
    return makeRect(t.x, t.y, t.w, 32);
}

// The four strips lie inside r, since right and bottom are exclusive: for a 32-pixel cell at 0 and
// w = 2, the right edge fills columns 30 and 31.
void frame(Surface& s, Rect r, int w, uint32_t colour) {
    s.fillRect(makeRect(r.left, r.top, r.right - r.left, w), colour);
    s.fillRect(makeRect(r.left, r.bottom - w, r.right - r.left, w), colour);
    s.fillRect(makeRect(r.left, r.top, w, r.bottom - r.top), colour);
    s.fillRect(makeRect(r.right - w, r.top, w, r.bottom - r.top), colour);
}

// x and y are the corner of a 32 x 32 button cell. Later rectangles cover earlier ones, so the
// body has to come first.
void floppy(Surface& s, int32_t x, int32_t y) {
    s.fillRect(makeRect(x + 4, y + 4, 24, 24), packRgb(s, 30, 40, 110));
    s.fillRect(makeRect(x + 10, y + 4, 12, 8), packRgb(s, 190, 190, 200));
    s.fillRect(makeRect(x + 17, y + 5, 3, 6), packRgb(s, 30, 40, 110));
    s.fillRect(makeRect(x + 8, y + 16, 16, 12), packRgb(s, 240, 240, 240));
    s.fillRect(makeRect(x + 10, y + 19, 12, 1), packRgb(s, 120, 120, 120));
    s.fillRect(makeRect(x + 10, y + 23, 12, 1), packRgb(s, 120, 120, 120));
}

// The grey fill is opaque and must precede the items.
void topBar(Game& g, const EditScreen& s) {
    Display& d = g.disp;
    Surface& f = d.surfFrame;
    f.fillRect(makeRect(0, 0, 640, 32), packRgb(f, 128, 128, 128));
    for (int k = 0; k < kPaletteItems; ++k) {
        const Rect r = paletteRect(k);
        if (k < kStudentItem) {
            const char c = kPaletteChars[k];
            // Arrows and the table show the floor they lie on, as on the map.
            f.copyRect(r.left, r.top, d.surfTiles, makeRect(0, 0, 32, 32), KEYED);
            // Needs the floor copied first: the tile's keyed pixels let it show.
            f.copyRect(r.left, r.top, d.surfTiles, paletteTile(c), KEYED);
        } else {
            f.copyRect(r.left, r.top, k == kStudentItem ? d.surfGood : d.surfEvil,
                       makeRect(0, 0, 32, 32), KEYED);
        }
    }
    // Drawn after all the items, or their floor tiles would cover the mark.
    frame(f, paletteRect(s.tool), 2, packRgb(f, 255, 220, 0));
    const Rect play = buttonRect(EditButton::Play), check = buttonRect(EditButton::Check);
    drawText(g, f, Black, int16_t(play.left), int16_t(play.top), std::string(1, char(141)), 32,
             false);
    drawText(g, f, Black, int16_t(check.left), int16_t(check.top), std::string(1, char(143)), 32,
             false);
    const Rect save = buttonRect(EditButton::Save);
    floppy(f, save.left, save.top);
}

std::string number(int v) {
    return std::to_string(v);
}

void bottomBar(Game& g, const EditScreen& s) {
    Display& d = g.disp;
    Surface& f = d.surfFrame;
    const LevelData& l = *s.level;
    f.fillRect(makeRect(0, kBottomBar, 640, 32), packRgb(f, 128, 128, 128));
    // The active field shows the raw input, the others the level's own values, so a half-typed
    // entry is visible as it stands. The caret assumes 16 pixels a character: five digits of
    // points start at 432, so it fills columns 513 to 526, just short of the star at 528.
    auto value = [&](EditField which, const std::string& shown) {
        const Rect r = fieldRect(which);
        const bool on = s.field == which;
        // A field not typed in yet is all marked: the first key replaces it.
        if (on) f.fillRect(r, s.fresh ? packRgb(f, 255, 255, 255) : packRgb(f, 200, 200, 200));
        const std::string t = on ? s.input : shown;
        drawText(g, f, Black, int16_t(r.left), int16_t(r.top), t, 16, false);
        if (on && s.caret) {
            const int32_t x = r.left + 16 * int32_t(t.size());
            f.fillRect(makeRect(x + 1, r.top + 14, 14, 2), packRgb(f, 255, 255, 255));
        }
    };
    // The font's arrow, as every title of the game starts with it.
    drawText(g, f, Black, 0, kBottomBar, std::string(1, char(141)), 16, false);
    // The arrow takes the place of the title's first character. substr(1) throws on an empty
    // title, so there must be at least one.
    value(EditField::Title, l.title.substr(1));
    drawText(g, f, Black, 328, kBottomBar, trFont("Punkte"), 16, false);
    value(EditField::Points, fiveDigits(l.points));
    // Unsaved changes: a star, as editors mark them; a word would run into the points.
    if (s.modified) drawText(g, f, Black, 528, kBottomBar, "*", 16, false);
    // Relies on Stock0 to Stock3 being consecutive and in the order of l.stock and of the tiles in
    // the sheet's second row.
    for (int k = 0; k < 4; ++k) {
        const EditField which = EditField(int(EditField::Stock0) + k);
        const Rect r = fieldRect(which);
        f.copyScaled(makeRect(r.left - 16, r.top, 16, 16), d.surfTiles,
                     makeRect(k * 32, 32, 32, 32), BLT_WAIT | BLT_KEYSRC);
        // Pads to two digits, 7 to "07"; the third cell of the 48-pixel field is left for the
        // caret.
        std::string n = number(l.stock[k]);
        if (n.size() < 2) n = "0" + n;
        value(which, n);
    }
    // A hint hides the status while it is set. 21 characters end at 296 + 336 = 632; one more
    // would run past the picture's 640.
    drawText(g, f, Black, 296, kBottomBar + 16, (s.hint.empty() ? s.status : s.hint).substr(0, 21),
             16, false);
}

void dialog(Game& g, const EditScreen& s) {
    Surface& f = g.disp.surfFrame;
    const Rect box = dialogLineRect(s, -1);
    f.fillRect(box, packRgb(f, 128, 128, 128));
    frame(f, box, 2, packRgb(f, 0, 0, 0));
    drawText(g, f, Flame0, int16_t(box.left + 16), int16_t(box.top + 12), s.heading.substr(0, 19),
             24, false);
    // A line holds 28 characters of 16 pixels, its full 448. A negative chosen marks no line.
    for (size_t k = 0; k < s.lines.size(); ++k) {
        const Rect r = dialogLineRect(s, int(k));
        drawText(g, f, Black, int16_t(r.left), int16_t(r.top + 2), s.lines[k].substr(0, 28), 16,
                 false);
        if (int(k) == s.chosen) frame(f, r, 2, packRgb(f, 255, 255, 255));
    }
}

}  // namespace

// Map items have room for 14 before the persons at 456; two persons end at 520, ahead of the Play
// button at 536.
Rect paletteRect(int item) {
    // The persons stand a little apart from the map characters.
    const int32_t x = item < kStudentItem ? item * 32 : 456 + (item - kStudentItem) * 32;
    return makeRect(x, 0, 32, 32);
}

Rect buttonRect(EditButton b) {
    switch (b) {
        case EditButton::Play:
            return makeRect(536, 0, 32, 32);
        case EditButton::Check:
            return makeRect(572, 0, 32, 32);
        case EditButton::Save:
            return makeRect(608, 0, 32, 32);
        default:
            return Rect{};
    }
}

// Stock fields repeat every 72 pixels: Stock2 covers 160 to 208, and the icon of Stock3 starts at
// 216, 16 left of its field.
Rect fieldRect(EditField f) {
    switch (f) {
        case EditField::Title:
            return makeRect(16, kBottomBar, 16 * 19, 16);
        case EditField::Points:
            return makeRect(432, kBottomBar, 16 * 5, 16);
        case EditField::Stock0:
        case EditField::Stock1:
        case EditField::Stock2:
        case EditField::Stock3:
            return makeRect(16 + 72 * (int(f) - int(EditField::Stock0)), kBottomBar + 16, 48, 16);
        default:
            return Rect{};
    }
}

Rect dialogLineRect(const EditScreen& s, int k) {
    const int32_t h = 48 + 20 * int32_t(s.lines.size()) + 12;
    const int32_t top = 240 - h / 2;
    if (k < 0) return makeRect(80, top, 480, h);
    return makeRect(96, top + 48 + 20 * k, 448, 20);
}

// Draws from back to front on surfFrame alone, and expects surfLevel to be up to date. With the
// bars on, s.level must be set.
void composeEdit(Game& g, const EditScreen& s) {
    Display& d = g.disp;
    Surface& f = d.surfFrame;
    // This opaque copy wipes the last frame's pointer, marks and dialog, so none of them needs
    // erasing.
    f.copyRect(0, 0, d.surfLevel, makeRect(0, 0, 640, 480), kCopyPlain);
    paintPersons(g, g.disp.surfFrame, g.lvl, 0);
    // Cells count from 1, and column 0 means none is marked: column 9, row 7 gives the corner 256,
    // 192.
    if (s.hoverCol > 0 && s.heading.empty())
        frame(f, makeRect((s.hoverCol - 1) * 32, (s.hoverRow - 1) * 32, 32, 32), 1,
              packRgb(f, 255, 255, 255));
    if (s.bars) {
        topBar(g, s);
        bottomBar(g, s);
    }
    if (!s.heading.empty()) dialog(g, s);
    // Last, so it lies over everything. At 639, 479 it still fits the 672 x 512 surface.
    if (s.pointer) f.copyRect(s.mx, s.my, d.surfTiles, makeRect(32, 96, 32, 32), KEYED);
}

// The screen gets the finished picture in one copy, never a half-drawn one.
void drawEdit(Game& g, const EditScreen& s) {
    composeEdit(g, s);
    g.disp.surfPrimary->copyRect(0, 0, g.disp.surfFrame, makeRect(0, 0, 640, 480), kCopyPlain);
}

}  // namespace rw
