// The level editor's picture, drawn with the game's own tiles, persons and font
// over the level picture, so what the designer sees is what a round shows.
#include "display/editdraw.h"

#include "display/text.h"
#include "frontend/person.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/leveldoc.h"

namespace rw {

namespace {

constexpr uint32_t KEYED = BLTFAST_WAIT | BLTFAST_SRCCOLORKEY;

// The atlas cell of a palette character.
RECT tileOf(char c) {
    switch (c) {
        case 'W':
            return makerect(64, 0, 32, 32);
        case 'T':
            return makerect(32, 0, 31, 32);
        case 'Z':
            return makerect(96, 0, 32, 32);
        case 'F':
            return makerect(0, 160, 32, 32);
        case 'H':
            return makerect(0, 96, 32, 32);
        case 'O':
        case 'R':
        case 'U':
        case 'L':
            return makerect(32 * int(std::string("ORUL").find(c)), 32, 32, 32);
        case 'o':
        case 'r':
        case 'u':
        case 'l':
            return makerect(32 * int(std::string("orul").find(c)), 64, 32, 32);
        default:
            return makerect(0, 0, 32, 32);
    }
}

void frame(Surface& s, RECT r, int w, uint32_t colour) {
    s.BltColorFill(makerect(r.Left, r.Top, r.Right - r.Left, w), colour);
    s.BltColorFill(makerect(r.Left, r.Bottom - w, r.Right - r.Left, w), colour);
    s.BltColorFill(makerect(r.Left, r.Top, w, r.Bottom - r.Top), colour);
    s.BltColorFill(makerect(r.Right - w, r.Top, w, r.Bottom - r.Top), colour);
}

void floppy(Surface& s, int32_t x, int32_t y) {
    s.BltColorFill(makerect(x + 4, y + 4, 24, 24), myRGB(s, 30, 40, 110));
    s.BltColorFill(makerect(x + 10, y + 4, 12, 8), myRGB(s, 190, 190, 200));
    s.BltColorFill(makerect(x + 17, y + 5, 3, 6), myRGB(s, 30, 40, 110));
    s.BltColorFill(makerect(x + 8, y + 16, 16, 12), myRGB(s, 240, 240, 240));
    s.BltColorFill(makerect(x + 10, y + 19, 12, 1), myRGB(s, 120, 120, 120));
    s.BltColorFill(makerect(x + 10, y + 23, 12, 1), myRGB(s, 120, 120, 120));
}

void topbar(Game& g, const EditScreen& s) {
    Display& d = g.disp;
    Surface& f = d.surfFrame;
    f.BltColorFill(makerect(0, 0, 640, 32), myRGB(f, 128, 128, 128));
    for (int k = 0; k < kPaletteItems; ++k) {
        const RECT r = paletteRect(k);
        if (k < kStudentItem) {
            const char c = kPaletteChars[k];
            // Arrows and the table show the floor they lie on, as on the map.
            f.BltFast(r.Left, r.Top, d.surfTiles, makerect(0, 0, 32, 32), KEYED);
            f.BltFast(r.Left, r.Top, d.surfTiles, tileOf(c), KEYED);
        } else {
            f.BltFast(r.Left, r.Top, k == kStudentItem ? d.surfGood : d.surfEvil,
                      makerect(0, 0, 32, 32), KEYED);
        }
    }
    frame(f, paletteRect(s.tool), 2, myRGB(f, 255, 220, 0));
    const RECT play = buttonRect(EditButton::Play), check = buttonRect(EditButton::Check);
    DrawText(g, f, 4, int16_t(play.Left), int16_t(play.Top), std::string(1, char(141)), 32, false);
    DrawText(g, f, 4, int16_t(check.Left), int16_t(check.Top), std::string(1, char(143)), 32,
             false);
    const RECT save = buttonRect(EditButton::Save);
    floppy(f, save.Left, save.Top);
}

std::string number(int v) {
    return std::to_string(v);
}

void bottombar(Game& g, const EditScreen& s) {
    Display& d = g.disp;
    Surface& f = d.surfFrame;
    const LevelData& l = *s.level;
    f.BltColorFill(makerect(0, kBottomBar, 640, 32), myRGB(f, 128, 128, 128));
    auto value = [&](EditField which, const std::string& shown) {
        const RECT r = fieldRect(which);
        const bool on = s.field == which;
        // A field not typed in yet is all marked: the first key replaces it.
        if (on) f.BltColorFill(r, s.fresh ? myRGB(f, 255, 255, 255) : myRGB(f, 200, 200, 200));
        const std::string t = on ? s.input : shown;
        DrawText(g, f, 4, int16_t(r.Left), int16_t(r.Top), t, 16, false);
        if (on && s.caret) {
            const int32_t x = r.Left + 16 * int32_t(t.size());
            f.BltColorFill(makerect(x + 1, r.Top + 14, 14, 2), myRGB(f, 255, 255, 255));
        }
    };
    // The font's arrow, as every title of the game starts with it.
    DrawText(g, f, 4, 0, kBottomBar, std::string(1, char(141)), 16, false);
    value(EditField::Title, l.title.substr(1));
    DrawText(g, f, 4, 328, kBottomBar, trFont("Punkte"), 16, false);
    value(EditField::Points, fmt00000(l.points));
    // Unsaved changes: a star, as editors mark them; a word would run into the points.
    if (s.modified) DrawText(g, f, 4, 528, kBottomBar, "*", 16, false);
    for (int k = 0; k < 4; ++k) {
        const EditField which = EditField(int(EditField::Stock0) + k);
        const RECT r = fieldRect(which);
        f.Blt(makerect(r.Left - 16, r.Top, 16, 16), d.surfTiles, makerect(k * 32, 32, 32, 32),
              BLT_WAIT | BLT_KEYSRC);
        std::string n = number(l.stock[k]);
        if (n.size() < 2) n = "0" + n;
        value(which, n);
    }
    DrawText(g, f, 4, 296, kBottomBar + 16, (s.hint.empty() ? s.status : s.hint).substr(0, 21), 16,
             false);
}

void dialog(Game& g, const EditScreen& s) {
    Surface& f = g.disp.surfFrame;
    const RECT box = dialogLineRect(s, -1);
    f.BltColorFill(box, myRGB(f, 128, 128, 128));
    frame(f, box, 2, myRGB(f, 0, 0, 0));
    DrawText(g, f, 0, int16_t(box.Left + 16), int16_t(box.Top + 12), s.heading.substr(0, 19), 24,
             false);
    for (size_t k = 0; k < s.lines.size(); ++k) {
        const RECT r = dialogLineRect(s, int(k));
        DrawText(g, f, 4, int16_t(r.Left), int16_t(r.Top + 2), s.lines[k].substr(0, 28), 16, false);
    }
}

}  // namespace

RECT paletteRect(int item) {
    // The persons stand a little apart from the map characters.
    const int32_t x = item < kStudentItem ? item * 32 : 456 + (item - kStudentItem) * 32;
    return makerect(x, 0, 32, 32);
}

RECT buttonRect(EditButton b) {
    switch (b) {
        case EditButton::Play:
            return makerect(536, 0, 32, 32);
        case EditButton::Check:
            return makerect(572, 0, 32, 32);
        case EditButton::Save:
            return makerect(608, 0, 32, 32);
        default:
            return RECT{};
    }
}

RECT fieldRect(EditField f) {
    switch (f) {
        case EditField::Title:
            return makerect(16, kBottomBar, 16 * 19, 16);
        case EditField::Points:
            return makerect(432, kBottomBar, 16 * 5, 16);
        case EditField::Stock0:
        case EditField::Stock1:
        case EditField::Stock2:
        case EditField::Stock3:
            return makerect(16 + 72 * (int(f) - int(EditField::Stock0)), kBottomBar + 16, 48, 16);
        default:
            return RECT{};
    }
}

RECT dialogLineRect(const EditScreen& s, int k) {
    const int32_t h = 48 + 20 * int32_t(s.lines.size()) + 12;
    const int32_t top = 240 - h / 2;
    if (k < 0) return makerect(80, top, 480, h);
    return makerect(96, top + 48 + 20 * k, 448, 20);
}

void composeedit(Game& g, const EditScreen& s) {
    Display& d = g.disp;
    Surface& f = d.surfFrame;
    f.BltFast(0, 0, d.surfLevel, makerect(0, 0, 640, 480), BLTFAST_WAIT);
    showperson(g, false);
    if (s.hoverCol > 0 && s.heading.empty())
        frame(f, makerect((s.hoverCol - 1) * 32, (s.hoverRow - 1) * 32, 32, 32), 1,
              myRGB(f, 255, 255, 255));
    if (s.bars) {
        topbar(g, s);
        bottombar(g, s);
    }
    if (!s.heading.empty()) dialog(g, s);
    if (s.pointer) f.BltFast(s.mx, s.my, d.surfTiles, makerect(32, 96, 32, 32), KEYED);
}

void drawedit(Game& g, const EditScreen& s) {
    composeedit(g, s);
    g.disp.surfPrimary->BltFast(0, 0, g.disp.surfFrame, makerect(0, 0, 640, 480), BLTFAST_WAIT);
}

}  // namespace rw
