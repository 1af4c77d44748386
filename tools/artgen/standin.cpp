// Quick plain stand-in bitmaps of the right sizes, so the game runs before the real art exists.
#include <cstdio>
#include <string>

#include "bmp.h"

using namespace artgen;

namespace {

// Writes simple palette bitmaps made of rectangles and crude arrows to the directory given as the
// first argument, or to assets/gfx. The names are palette indices, so their order has to match the
// colour list in make; index 0 is the magenta background of the sprite, tile and font sheets. Each
// sheet is created with one fill colour, drawn over with clipped rectangles and then saved. A
// failed save is reported and the remaining bitmaps are still tried, but the program then ends
// with status 1.
enum : uint8_t { MAG, BLACK, GREY, BEIGE, DARK, GREEN, LGREY, YELLOW, RED, ORANGE, BROWN, WHITE, BLUE };

// The fill is a palette index, not a colour, and every image carries the same palette.
Indexed make(int w, int h, uint8_t fill) {
    Indexed img;
    img.w = w, img.h = h;
    img.px.assign(size_t(w) * h, fill);
    img.palette = {{255, 0, 255},  {0, 0, 0},     {128, 128, 128}, {220, 200, 160}, {70, 70, 70},
                   {0, 170, 0},    {190, 190, 190}, {250, 220, 0},  {200, 30, 0},    {240, 130, 0},
                   {120, 70, 20},  {255, 255, 255}, {40, 60, 200}};
    return img;
}

// Clips each pixel to the image, so callers may let a shape run over the edge.
void rect(Indexed& img, int x0, int y0, int w, int h, uint8_t c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < img.w && y < img.h) img.px[size_t(y) * img.w + x] = c;
}

// A crude arrow in a 32 cell: dir 0 up, 1 right, 2 down, 3 left.
void arrow(Indexed& img, int cx, int cy, int dir, uint8_t c) {
    // The head narrows from 25 pixels at the middle of the cell to 3 at the tip. For dir 0 it
    // covers rows 16 up to 5, as the 4 in along cancels out again.
    for (int t = 0; t < 12; ++t) {
        int half = 12 - t;
        for (int s = -half; s <= half; ++s) {
            int ax = 0, ay = 0;
            int along = 4 + t;  // from the base of the head towards the tip
            switch (dir) {
                case 0: ax = 16 + s, ay = 16 - along + 4; break;
                case 1: ax = 16 + along - 4, ay = 16 + s; break;
                case 2: ax = 16 + s, ay = 16 + along - 4; break;
                default: ax = 16 - along + 4, ay = 16 + s; break;
            }
            rect(img, cx + ax, cy + ay, 1, 1, c);
        }
    }
    // The shaft, 6 wide and 12 long, fills the half of the cell behind the head.
    if (dir == 0 || dir == 2)
        rect(img, cx + 13, cy + (dir == 0 ? 16 : 4), 6, 12, c);
    else
        rect(img, cx + (dir == 1 ? 4 : 16), cy + 13, 12, 6, c);
}

bool save(const std::string& dir, const char* name, const Indexed& img) {
    std::string path = dir + "/" + name + ".bmp";
    if (!writeFile(path, encodeBmp(img, true))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "assets/gfx";
    // Collected with &=, which does not short-circuit, so every save runs even after one has
    // failed.
    bool ok = true;

    // Four columns and six rows of 32 pixel cells.
    Indexed tiles = make(128, 192, MAG);
    rect(tiles, 0, 0, 32, 32, GREY);
    rect(tiles, 32, 0, 32, 32, BLACK);
    rect(tiles, 33, 1, 30, 30, BEIGE);
    rect(tiles, 64, 0, 32, 32, DARK);
    rect(tiles, 96, 0, 32, 32, GREY);
    rect(tiles, 96, 12, 32, 8, GREEN);
    for (int d = 0; d < 4; ++d) {
        arrow(tiles, 32 * d, 32, d, BLACK);
        arrow(tiles, 32 * d, 64, d, LGREY);
        arrow(tiles, 32 * d, 128, d, YELLOW);
        rect(tiles, 32 * d, 160, 32, 32, RED);
        // Six sparks scattered differently in each of the four cells. The remainder by 28 leaves
        // room for the 4 pixels of a spark, so none crosses into the next cell: k = 3 and d = 1
        // give (10, 2).
        for (int k = 0; k < 6; ++k) rect(tiles, 32 * d + (k * 11 + d * 5) % 28, 160 + (k * 7 + d * 9) % 28, 4, 4, YELLOW);
    }
    rect(tiles, 0, 96, 32, 32, GREY);
    rect(tiles, 10, 106, 12, 12, BLACK);
    for (int c = 1; c < 4; ++c) {
        // A triangle in the upper left corner, 16 pixels wide in its first row and 1 in its last.
        for (int t = 0; t < 16; ++t) rect(tiles, 32 * c, 96 + t, 16 - t, 1, WHITE);
        if (c == 2) rect(tiles, 32 * c + 16, 112, 12, 12, RED);
        if (c == 3) rect(tiles, 32 * c + 16, 112, 12, 12, BEIGE);
    }
    ok &= save(dir, "TILES", tiles);

    for (int evil = 0; evil < 2; ++evil) {
        Indexed p = make(128, 128, MAG);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                rect(p, 32 * c + 8, 32 * r + 10, 16, 12, evil ? BLACK : BLUE);
                // The head starts centred on the body and moves 6 pixels towards the facing side:
                // down, right, up and left for rows 0 to 3.
                int hx = 32 * c + 12, hy = 32 * r + 12;
                if (r == 0) hy += 6;
                if (r == 1) hx += 6;
                if (r == 2) hy -= 6;
                if (r == 3) hx -= 6;
                rect(p, hx, hy, 8, 8, evil ? GREEN : BEIGE);
                // The foot changes sides from column to column, which gives a simple walk.
                rect(p, 32 * c + 8 + (c % 2) * 12, 32 * r + 24, 4, 4, DARK);
            }
        ok &= save(dir, evil ? "EVIL" : "GOOD", p);
    }

    // Five fill colours across and one row of 32 pixels per character code, 224 rows for codes 32
    // to 255. Code 32 stays empty because the loop starts at 33.
    Indexed font = make(160, 7168, MAG);
    const uint8_t fill[5] = {YELLOW, ORANGE, BROWN, RED, BLACK};
    for (int code = 33; code < 256; ++code) {
        if (code == 160 || code == 173) continue;
        int y = 32 * (code - 32);
        for (int f = 0; f < 5; ++f) {
            rect(font, 32 * f + 8, y + 6, 16, 20, f == 4 ? BLACK : DARK);
            rect(font, 32 * f + 10, y + 8, 12, 16, fill[f]);
            // a notch per code keeps neighbouring glyphs apart
            rect(font, 32 * f + 10 + (code % 4) * 3, y + 8 + (code / 4 % 4) * 4, 3, 4, MAG);
        }
    }
    ok &= save(dir, "FONT", font);

    Indexed start = make(640, 480, DARK);
    rect(start, 50, 120, 320, 240, BLACK);
    rect(start, 400, 120, 239, 240, GREY);
    rect(start, 57, 367, 38, 38, LGREY);
    rect(start, 117, 367, 187, 38, LGREY);
    rect(start, 324, 367, 38, 38, LGREY);
    rect(start, 57, 417, 147, 39, LGREY);
    rect(start, 216, 417, 147, 39, LGREY);
    rect(start, 50, 30, 540, 60, RED);
    ok &= save(dir, "START", start);

    for (int k = 0; k < 2; ++k) {
        Indexed info = make(640, 480, RED);
        // Bars of uneven length stand for lines of text. The remainder keeps them between 400 and
        // 559 pixels, inside the picture.
        for (int l = 0; l < 12; ++l) rect(info, 40, 40 + 34 * l, 400 + (l * 37 % 160), 10, GREEN);
        ok &= save(dir, k ? "INFO2" : "INFO1", info);
    }
    Indexed high = make(640, 480, BROWN);
    rect(high, 32, 100, 576, 350, GREY);
    rect(high, 32, 30, 576, 50, ORANGE);
    ok &= save(dir, "HIGH", high);
    return ok ? 0 : 1;
}
