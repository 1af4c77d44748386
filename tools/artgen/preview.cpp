// Screens composed from the written bitmaps the way the game draws them, for looking at:
// a map with persons and the heads-up display, the menu, the font at its three sizes.
#include "preview.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bmp.h"
#include "display/tiles.h"

namespace artgen {
namespace {

// Succeeds only if the file can be read and decoded. On failure it reports the path on stderr and
// leaves out untouched, so the caller decides whether the picture was essential.
bool load(const std::string& dir, const char* name, Image& out) {
    std::string bytes;
    Indexed idx;
    if (!readFile(dir + "/" + name + ".bmp", bytes) || !decodeBmp(bytes, idx)) {
        std::fprintf(stderr, "artgen: cannot read %s/%s.bmp\n", dir.c_str(), name);
        return false;
    }
    out = expand(idx);
    return true;
}

// Writes a binary PPM: a text header with the size and a maximum value of 255, then three bytes
// per pixel, row by row from the top. Success is in the return value; the path is printed before
// the write is tried.
bool writePpm(const std::string& path, const Image& img) {
    std::string s = "P6\n" + std::to_string(img.w) + " " + std::to_string(img.h) + "\n255\n";
    for (size_t i = 0; i < img.px.size(); ++i) {
        // Transparent pixels show as magenta, as an image editor shows them.
        Col c = img.key[i] ? Col(255, 0, 255) : img.px[i];
        // The step through int drops the fraction, so 200.7 becomes byte 200. Channels must
        // already lie in 0..255, as nothing clamps them here.
        s += char(int(c.r)), s += char(int(c.g)), s += char(int(c.b));
    }
    std::printf("%s\n", path.c_str());
    return writeFile(path, s);
}

// The keyed copy of a 32 x 32 cell.
void cell(Image& dst, const Image& src, int sx, int sy, int x, int y, int w = 32) {
    // The source cell must lie wholly inside src, since isKey and at do no bounds check; the
    // destination may hang over an edge, because set clips. The height is fixed at 32 and only the
    // width varies.
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < w; ++i)
            if (!src.isKey(sx + i, sy + j)) dst.set(x + i, y + j, src.at(sx + i, sy + j));
}

// The game's text: every character cell stretched to size x size, nearest neighbour.
void text(Image& dst, const Image& font, int f, int x, int y, const std::string& s, int size,
          bool user = false) {
    for (size_t k = 0; k < s.size(); ++k) {
        // The font holds one glyph per 32-pixel row starting at code 32, so a space gives g = 1
        // and row 0, and 'A' (65) gives g = 34 and y = 1056. The uint8_t cast keeps codes above
        // 127 from turning negative and being dropped.
        int g = int(uint8_t(s[k])) - 31;
        // In user text, codes 140 and 141 are left blank. The position comes from k, so a skipped
        // character still takes up its cell.
        if (user && (g == 109 || g == 110)) g = 0;
        if (g <= 0) continue;
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                // f picks the font's column. At size 16 each second source pixel is taken; at 24
                // the offsets run 0, 1, 2, 4, dropping one in four.
                int sx = 32 * f + i * 32 / size, sy = 32 * (g - 1) + j * 32 / size;
                if (!font.isKey(sx, sy)) dst.set(x + int(k) * size + i, y + j, font.at(sx, sy));
            }
    }
}

// A classroom with everything the atlas has on it.
const char* kMap[15] = {"WWWWWWWWWWWWWWWWWWWW", "WH       o     r  FW", "W   TT   O    FFF  W",
                        "W        O     F   W", "W  TTTTT  TTTTT    W", "W  u             L W",
                        "W  TTTTT  TTTTT  l W", "W                  W", "W  TTTTT  TTTTT    W",
                        "W     R      U     W", "W  TTTTT  TTTTT    W", "W        T         W",
                        "W  TTTTT  TTTTT    Z", "WF   H     F      HW", "WWWWWWWWWWWWWWWWWWWW"};

// Position in pixels; dir is the row of the person sheet: 0 down, 1 right, 2 up, 3 left.
struct Who {
    bool evil;
    int x, y, dir;
};

Image mapPicture(const Image& tiles, int frame) {
    Image lvl(640, 480);
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 20; ++j) {
            int x = j * 32, y = i * 32;
            // Floor goes under each cell first, so it shows through the transparent pixels of the
            // piece drawn over it.
            cell(lvl, tiles, 0, 0, x, y);
            if (kMap[i][j] == ' ') continue;
            const rw::TilePiece t = rw::tileOf(kMap[i][j], frame);
            cell(lvl, tiles, t.x, t.y, x, y, t.w);
        }
    return lvl;
}

std::string five(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%05d", v);
    return b;
}

// Paints in layers, later ones covering earlier: map, persons, display, cursors. With haveFont
// false the display is left out and font is never read, which is how the menu gets its plain level
// picture.
Image roundFrame(const Image& tiles, const Image& good, const Image& evil, const Image& font,
                 int frame, bool haveFont) {
    Image img = mapPicture(tiles, frame);
    const Who people[] = {{false, 64, 256, 1},  {false, 96 + 8 * frame, 224, 1},
                          {false, 320, 128, 0}, {true, 448, 352, 2},
                          {true, 160, 96, 3},   {false, 544, 192, 2},
                          {false, 224, 416, 1}, {true, 576, 64, 0}};
    for (const Who& p : people) cell(img, p.evil ? evil : good, 32 * frame, 32 * p.dir, p.x, p.y);
    if (haveFont) {
        // Thirteen characters of 32 pixels from x = 224 end exactly at the right edge, 640.
        text(img, font, frame, 224, 448, "Punkte: " + five(734 - frame), 32);
        const int stock[4] = {4, 3, 0, 12};
        for (int k = 0; k < 4; ++k) {
            cell(img, tiles, 32 * k, k == 1 ? 128 : 32, k * 96 + 32, 0);
            char b[8];
            std::snprintf(b, sizeof b, "x%02d", stock[k]);
            text(img, font, k == 1 ? frame : 4, k * 96 + 65, 8, b, 16);
        }
        text(img, font, frame, 450, 2, "PAUSE", 24);
        text(img, font, 4, 576, 0, "\x8d", 32);
        text(img, font, 4, 416, 0, "\x8e", 32);
    }
    // The cursor over floor: the preview of the arrow and the pointer.
    cell(img, tiles, 32, 128, 256, 320);
    // Overlaps the cell before it by 18 pixels each way, so it must come second to lie on top.
    cell(img, tiles, 32, 96, 270, 334);
    cell(img, tiles, 96, 96, 300, 40);
    cell(img, tiles, 64, 96, 110, 150);
    return img;
}

}  // namespace

// TILES, GOOD and EVIL are required; other missing bitmaps only cost the pictures that need them.
// A failed write makes the result false, but the remaining pictures are still attempted.
bool writePreviews(const std::string& gfxDir, const std::string& outDir, const Fonts&) {
    Image tiles, good, evil, font, start, high, info1, info2;
    if (!load(gfxDir, "TILES", tiles) || !load(gfxDir, "GOOD", good) || !load(gfxDir, "EVIL", evil))
        return false;
    bool haveFont = load(gfxDir, "FONT", font);
    bool ok = true;
    for (int f = 0; f < 4; ++f)
        ok &= writePpm(outDir + "/round" + std::to_string(f) + ".ppm",
                       roundFrame(tiles, good, evil, font, f, haveFont));
    if (!haveFont || !load(gfxDir, "START", start)) return ok;

    // The menu as the game composes it, with the preview scaled to half size.
    Image menu = start;
    Image lvl = roundFrame(tiles, good, evil, font, 0, false);
    // Taking every second pixel fits the 640 x 480 level into the 320 x 240 box that makeStart
    // leaves at (50, 120).
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) menu.set(50 + x, 120 + y, lvl.at(x * 2, y * 2));
    menu.fillRect(400, 120, 239, 240, Col(128, 128, 128));
    text(menu, font, 1, 400, 120, "HIGHSCORES", 16);
    const char* names[9] = {"Anna           ", "Ben            ", "Clara          ",
                            "Deniz          ", "Emil           ", "Fatma          ",
                            "Gustav         ", "Hanna          ", "               "};
    for (int n = 1; n <= 9; ++n) {
        text(menu, font, n == 1 ? 1 : 4, 400, 140 + 20 * n, names[n - 1], 16, true);
        // Scores start ten cells after the names, over their padding, so a name longer than ten
        // characters would be overdrawn. Place 1 shows 00910, place 8 00280 and the empty place 9
        // 00000.
        text(menu, font, n == 1 ? 1 : 4, 560, 140 + 20 * n, five(n < 9 ? 1000 - 90 * n : 0), 16);
    }
    text(menu, font, 4, 60, 370, "\x8e", 32);
    text(menu, font, 2, 328, 370, "\x8d", 32);
    text(menu, font, 2, 128, 370, "START", 32);
    text(menu, font, 2, 62, 420, "INFO", 32);
    text(menu, font, 2, 224, 420, "ENDE", 32);
    // As user text the leading \x8d stays blank; the 20 cells of 16 pixels span the preview box
    // exactly.
    text(menu, font, 4, 50, 120, "\x8d  Klein aber fein  ", 16, true);
    text(menu, font, 4, 50, 344, "  Level 1 von 18", 16);
    ok &= writePpm(outDir + "/menu.ppm", menu);

    // Every glyph at each size, on the grey of the menu and the black of the loading screen.
    Image sheet(16 * 32 + 16, 14 * 5 * 32 + 80, Col(128, 128, 128));
    for (int f = 0; f < 5; ++f)
        for (int r = 0; r < 14; ++r) {
            std::string line;
            // Covers codes 32 to 255, the last being 32 + 13 * 16 + 15.
            for (int c = 0; c < 16; ++c) line += char(32 + r * 16 + c);
            text(sheet, font, f, 8, 8 + (f * 14 + r) * 32, line, 32);
        }
    ok &= writePpm(outDir + "/glyphs.ppm", sheet);
    Image sizes(640, 480, Col(128, 128, 128));
    sizes.fillRect(0, 240, 640, 240, Col(0, 0, 0));
    // One byte per character, as text draws one cell per byte. The literal is split before "fen"
    // because a hex escape takes in all hex digits that follow, and f and e are such digits.
    const std::string sample =
        "Schl\xfc\x73sel \xc4rger \xd6"
        "fen \x8d\x8e\x8f 0123456789";
    for (int f = 0; f < 5; ++f) {
        text(sizes, font, f, 8, 4 + f * 16, sample, 16);
        text(sizes, font, f, 8, 88 + f * 24, "Punkte: 00734 PAUSE", 24);
        text(sizes, font, f, 8, 250 + f * 16, sample, 16);
    }
    text(sizes, font, 0, 144, 400, "loAding GFX", 32);
    text(sizes, font, 1, 16, 340, "HIGHSCORES \xc4\xd6\xdc \xe4\xf6\xfc\xdf", 32);
    ok &= writePpm(outDir + "/sizes.ppm", sizes);

    for (const char* n : {"HIGH", "INFO1", "INFO2"}) {
        Image pic;
        if (!load(gfxDir, n, pic)) continue;
        // Compared as a std::string, since == on two char pointers would compare addresses.
        if (std::string(n) == "HIGH") {
            pic.fillRect(32, 100, 576, 350, Col(128, 128, 128));
            text(pic, font, 0, 32, 100, "HIGHSCORES", 32);
            for (int i = 1; i <= 9; ++i) {
                // Place 3 swaps in another name and font column, to show a highlighted entry among
                // the others.
                text(pic, font, i == 3 ? 2 : 4, 32, 100 + 32 * i, i == 3 ? "Lena" : names[i - 1],
                     32, true);
                text(pic, font, i == 3 ? 2 : 4, 448, 100 + 32 * i, five(1000 - 90 * i), 32, true);
            }
        } else {
            cell(pic, tiles, 32, 96, 400, 300);
        }
        ok &= writePpm(outDir + "/" + n + ".ppm", pic);
    }
    return ok;
}

}  // namespace artgen
