// The built-in bitmaps: their sizes, file format, cell layouts and transparency,
// read through the same decoder the game uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/surface.h"

namespace rw {
namespace {

constexpr uint16_t kKey565 = 0xF81F;

struct Rgb {
    int r, g, b;
};

Rgb rgbOf(uint16_t v) {
    return {(v >> 11) * 255 / 31, (v >> 5 & 63) * 255 / 63, (v & 31) * 255 / 31};
}

Surface load(const std::string& name, PixelFormat fmt = PixelFormat::rgb565()) {
    std::string bytes, why;
    Surface s;
    EXPECT_TRUE(builtinData(name, bytes)) << name << " is not built in";
    EXPECT_TRUE(loadBmp(bytes, fmt, s, &why)) << name << ": " << why;
    return s;
}

// One 32 x 32 cell of a sheet.
struct Cell {
    const Surface& s;
    int x0, y0;
    bool key(int x, int y) const { return s.pixel(x0 + x, y0 + y) == kKey565; }
    uint16_t at(int x, int y) const { return s.pixel(x0 + x, y0 + y); }
    int opaque() const {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) n += !key(x, y);
        return n;
    }
    // Mean position of the opaque pixels, relative to the cell's centre.
    void centroid(double& cx, double& cy) const {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!key(x, y)) sx += x + 0.5, sy += y + 0.5, ++n;
        cx = n ? sx / n - 16 : 0;
        cy = n ? sy / n - 16 : 0;
    }
    // First and last row holding ink, -1 when there is none.
    void inkRows(int& top, int& bottom) const {
        top = bottom = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!key(x, y)) {
                    if (top < 0) top = y;
                    bottom = y;
                }
    }
    // Ink on each line across an axis (rows for a vertical one), lines without ink left out.
    std::vector<int> widths(bool vertical) const {
        std::vector<int> w;
        for (int i = 0; i < 32; ++i) {
            int n = 0;
            for (int j = 0; j < 32; ++j) n += !(vertical ? key(j, i) : key(i, j));
            if (n) w.push_back(n);
        }
        return w;
    }
    bool sameAs(const Cell& o) const {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (at(x, y) != o.at(x, y)) return false;
        return true;
    }
};

Cell tile(const Surface& s, int c, int r) {
    return {s, 32 * c, 32 * r};
}
Cell glyph(const Surface& font, int f, int code) {
    return {font, 32 * f, 32 * (code - 32)};
}

// ------------------------------------------------------------------ all eight

struct Sheet {
    const char* name;
    int w, h;
    bool keyed;  // magenta is transparent in the game's copies
};

const Sheet kSheets[] = {
    {"FONT", 160, 7168, true},  {"FONTSMALL", 144, 14784, true}, {"START", 640, 480, false},
    {"GOOD", 128, 128, true},   {"EVIL", 128, 128, true},        {"TILES", 128, 192, true},
    {"INFO1", 640, 480, false}, {"INFO2", 640, 480, false},      {"HIGH", 640, 480, false},
    {"FIRE", 640, 468, true},
};

TEST(ArtBitmaps, EightBitPalettisedFilesOfTheRightSize) {
    for (const Sheet& sh : kSheets) {
        SCOPED_TRACE(sh.name);
        std::string b;
        ASSERT_TRUE(builtinData(sh.name, b));
        ASSERT_GE(b.size(), 54u);
        auto u16 = [&](size_t o) { return uint8_t(b[o]) | uint8_t(b[o + 1]) << 8; };
        auto u32 = [&](size_t o) { return uint32_t(u16(o)) | uint32_t(u16(o + 2)) << 16; };
        EXPECT_EQ(u32(14), 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(int32_t(u32(18)), sh.w);
        EXPECT_EQ(int32_t(u32(22)), sh.h) << "bottom-up rows";
        EXPECT_EQ(u16(28), 8) << "8 bits per pixel";
        EXPECT_LE(u32(30), 1u) << "uncompressed or RLE8";
        EXPECT_GE(u32(46), 1u);
        EXPECT_LE(u32(46), 256u);
        Surface s = load(sh.name);
        EXPECT_EQ(s.width(), sh.w);
        EXPECT_EQ(s.height(), sh.h);
    }
}

// Every keyed bitmap has transparent pixels, and exactly the same ones on a 5-5-5
// display as on 5-6-5: a colour merely close to magenta would turn into the key
// on one of them, or show as a pink fringe on both.
TEST(ArtBitmaps, MagentaIsTheOnlyTransparencyOnBothPixelFormats) {
    for (const Sheet& sh : kSheets) {
        if (!sh.keyed) continue;
        SCOPED_TRACE(sh.name);
        Surface a = load(sh.name, PixelFormat::rgb565());
        Surface b = load(sh.name, PixelFormat::rgb555());
        int keyed = 0, mismatched = 0, pinkish = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                bool ka = a.pixel(x, y) == 0xF81F, kb = b.pixel(x, y) == 0x7C1F;
                keyed += ka;
                mismatched += ka != kb;
                Rgb c = rgbOf(a.pixel(x, y));
                pinkish += !ka && c.r > 200 && c.b > 200 && c.g < 60;
            }
        EXPECT_GT(keyed, 0);
        EXPECT_EQ(mismatched, 0);
        EXPECT_EQ(pinkish, 0);
    }
}

// ---------------------------------------------------------------------- TILES

TEST(ArtTiles, MapCellsAndFlamesAreOpaqueSpritesAreCutOut) {
    Surface t = load("TILES");
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE("cell " + std::to_string(c) + "," + std::to_string(r));
            // Floor, table, wall, exit, bomb and the fire frames are drawn as whole
            // cells; arrows and pointers lie on whatever is under them.
            bool opaque = r == 0 || r == 5 || (r == 3 && c == 0);
            int n = tile(t, c, r).opaque();
            if (opaque) {
                EXPECT_EQ(n, 32 * 32);
            } else {
                EXPECT_GT(n, 40);
                EXPECT_LT(n, 32 * 32 - 100);
            }
        }
}

// Arrow columns count up, right, down, left. Along its axis an arrow ends in a
// narrow tip on one side and the broad end of its shaft on the other.
TEST(ArtTiles, ArrowsPointTheirColumnsWay) {
    Surface t = load("TILES");
    const int dir[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int row : {1, 2, 4})
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("cell " + std::to_string(k) + "," + std::to_string(row));
            Cell a = tile(t, k, row);
            const bool vertical = dir[k][0] == 0;
            std::vector<int> widths = a.widths(vertical);
            ASSERT_GT(widths.size(), 16u);
            const bool tipFirst = dir[k][0] + dir[k][1] < 0;
            int tip = tipFirst ? widths.front() : widths.back();
            int tail = tipFirst ? widths.back() : widths.front();
            EXPECT_LT(tip * 2, tail) << "tip " << tip << ", tail " << tail;
            // And it is symmetric about its axis.
            double cx, cy;
            a.centroid(cx, cy);
            EXPECT_LT(std::abs(vertical ? cx : cy), 0.5);
        }
}

TEST(ArtTiles, ArrowKindsAreDarkLightAndYellow) {
    Surface t = load("TILES");
    auto mean = [&](int c, int r) {
        Cell cell = tile(t, c, r);
        double sr = 0, sg = 0, sb = 0;
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!cell.key(x, y)) {
                    Rgb p = rgbOf(cell.at(x, y));
                    sr += p.r, sg += p.g, sb += p.b, ++n;
                }
        return Rgb{int(sr / n), int(sg / n), int(sb / n)};
    };
    for (int k = 0; k < 4; ++k) {
        Rgb fixed = mean(k, 1), laid = mean(k, 2), chosen = mean(k, 4);
        EXPECT_LT(fixed.r + fixed.g + fixed.b, 3 * 70) << "fixed arrows are black";
        EXPECT_GT(laid.r + laid.g + laid.b, 3 * 150) << "laid arrows are light grey";
        EXPECT_LT(std::abs(laid.r - laid.b), 20) << "and grey";
        EXPECT_GT(chosen.r, 150) << "the selected arrow is yellow";
        EXPECT_GT(chosen.g, 100);
        EXPECT_LT(chosen.b, 80);
    }
}

// The game draws the pointers with their top-left corner at the mouse position.
TEST(ArtTiles, PointersHaveTheirTipInTheTopLeftCorner) {
    Surface t = load("TILES");
    for (int c = 1; c <= 3; ++c) {
        Cell p = tile(t, c, 3);
        EXPECT_FALSE(p.key(0, 0)) << "pointer " << c;
        EXPECT_FALSE(p.key(1, 2)) << "pointer " << c;
        EXPECT_TRUE(p.key(31, 0)) << "pointer " << c;
    }
}

// "T" is copied 31 pixels wide: the rim must show on the left, top and bottom.
TEST(ArtTiles, TableHasABlackRim) {
    Surface t = load("TILES");
    Cell table = tile(t, 1, 0);
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(table.at(0, i), 0) << "left, row " << i;
        EXPECT_EQ(table.at(i, 0), 0) << "top, column " << i;
        EXPECT_EQ(table.at(i, 31), 0) << "bottom, column " << i;
    }
    Rgb inside = rgbOf(table.at(16, 16));
    EXPECT_GT(inside.r, inside.b + 40) << "beige";
}

// CIE L* (D65) of an sRGB colour, 0 black to 100 white.
double lightness(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// The maze reads at a glance: the mean colours of wall and floor lie at least
// 18 apart in lightness.
TEST(ArtTiles, WallsAndFloorAreFarApartInLightness) {
    Surface t = load("TILES");
    auto meanLightness = [&](int c, int r) {
        double sum[3] = {0, 0, 0};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Rgb v = rgbOf(t.pixel(c * 32 + x, r * 32 + y));
                sum[0] += v.r, sum[1] += v.g, sum[2] += v.b;
            }
        return lightness(sum[0] / 1024, sum[1] / 1024, sum[2] / 1024);
    };
    const double floorL = meanLightness(0, 0), wallL = meanLightness(2, 0);
    EXPECT_GE(floorL - wallL, 18.0) << "floor " << floorL << ", wall " << wallL;
}

TEST(ArtTiles, ExitCarriesAGreenBar) {
    Surface t = load("TILES");
    Cell exit = tile(t, 3, 0), floor = tile(t, 0, 0);
    int green = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgb c = rgbOf(exit.at(x, y));
            green += c.g > c.r + 60 && c.g > c.b + 30;
            if (y < 6 || y > 25) {
                EXPECT_EQ(exit.at(x, y), floor.at(x, y)) << x << "," << y;
            }
        }
    EXPECT_GT(green, 32 * 8);
}

TEST(ArtTiles, FourDifferentFlameFrames) {
    Surface t = load("TILES");
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(tile(t, a, 5).sameAs(tile(t, b, 5))) << a << " and " << b;
}

// Brightness of one fire frame, as a 32 x 32 field.
std::vector<double> flameLuma(const Surface& t, int frame) {
    std::vector<double> v(32 * 32);
    Cell c = tile(t, frame, 5);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgb p = rgbOf(c.at(x, y));
            v[size_t(y * 32 + x)] = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
        }
    return v;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= double(a.size()), mb /= double(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// Every burning cell shows the same frame, so the frames must read as one fire
// in motion: each frame is the one before risen by a few pixels and reshaped a
// little. Measured as the brightness correlation of consecutive frames (the
// fourth back to the first) once the best upward shift of up to 12 pixels is
// allowed for. Frames drawn independently of each other correlate near 0; a
// frame that merely slides up would correlate near 1 and show no flicker.
TEST(ArtTiles, FlameFramesAreOneRisingMotion) {
    Surface t = load("TILES");
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f) + " to " + std::to_string((f + 1) % 4));
        std::vector<double> a = flameLuma(t, f), b = flameLuma(t, (f + 1) % 4);
        double best = -1;
        for (int rise = 0; rise <= 12; ++rise) {
            std::vector<double> risen(a.size());
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    risen[size_t(y * 32 + x)] = a[size_t(((y + rise) % 32) * 32 + x)];
            best = std::max(best, correlation(risen, b));
        }
        EXPECT_GT(best, 0.45);
        EXPECT_LT(best, 0.95);
    }
}

// A fire of many cells is one frame repeated every 32 pixels. It joins without a
// seam: the step from the last row or column to the first is no larger than the
// steps inside. And the repeat does not stand out: little of the frame's
// contrast lies in waves of one or two periods across the cell, which a bright
// or dark patch would put there and which the eye reads as a pattern of tiles.
TEST(ArtTiles, FlameFramesTileWithoutSeamOrVisiblePattern) {
    Surface t = load("TILES");
    const double kTau = 6.283185307179586;
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        std::vector<double> v = flameLuma(t, f);
        auto at = [&](int x, int y) { return v[size_t(((y + 32) % 32) * 32 + (x + 32) % 32)]; };
        for (bool across : {false, true}) {
            double inside = 0, seam = 0;
            for (int i = 0; i < 32; ++i) {
                for (int j = 1; j < 32; ++j)
                    inside += std::abs(across ? at(j, i) - at(j - 1, i) : at(i, j) - at(i, j - 1));
                seam += std::abs(across ? at(0, i) - at(31, i) : at(i, 0) - at(i, 31));
            }
            EXPECT_LT(seam / 32, 1.6 * inside / (31 * 32))
                << (across ? "left-right" : "top-bottom");
        }
        double mean = 0, power = 0, low = 0;
        for (double p : v) mean += p / double(v.size());
        for (double p : v) power += (p - mean) * (p - mean);
        for (int ky = -2; ky <= 2; ++ky)
            for (int kx = -2; kx <= 2; ++kx) {
                if (kx == 0 && ky == 0) continue;
                double re = 0, im = 0;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        double a = kTau * (kx * x + ky * y) / 32.0;
                        re += at(x, y) * std::cos(a);
                        im -= at(x, y) * std::sin(a);
                    }
                low += (re * re + im * im) / (32.0 * 32.0);  // Parseval's scale
            }
        EXPECT_LT(low / power, 0.15);
    }
}

// ------------------------------------------------------------ GOOD and EVIL

TEST(ArtPersons, EveryFrameIsAFigureOnATransparentGround) {
    for (const char* name : {"GOOD", "EVIL"}) {
        Surface s = load(name);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(c) + "," + std::to_string(r));
                Cell f = tile(s, c, r);
                EXPECT_GT(f.opaque(), 150);
                EXPECT_LT(f.opaque(), 700);
                // The corners stay free, so persons in neighbouring cells don't merge.
                EXPECT_TRUE(f.key(0, 0) && f.key(31, 0) && f.key(0, 31) && f.key(31, 31));
            }
            // Walking frames differ, or cycling them would show no step.
            EXPECT_FALSE(tile(s, 0, r).sameAs(tile(s, 2, r))) << name << " row " << r;
            EXPECT_FALSE(tile(s, 0, r).sameAs(tile(s, 1, r))) << name << " row " << r;
        }
    }
}

// The info text tells the player that arsonists have green heads.
// Students and arsonists differ in shape, not only in colour (for eyes that
// tell green from brown poorly): in every direction and walking frame the
// arsonist's outline reaches well beyond the student's (the hood's peak, the
// torch, the can), not only a few pixels of a can.
TEST(ArtPersons, ArsonistsHaveAnOutlineOfTheirOwn) {
    Surface good = load("GOOD"), evil = load("EVIL");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            Cell a = tile(good, c, r), b = tile(evil, c, r);
            int beyond = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) beyond += a.key(x, y) && !b.key(x, y);
            EXPECT_GE(beyond, 50) << "direction " << r << " frame " << c;
        }
}

TEST(ArtPersons, OnlyArsonistsHaveGreenHeads) {
    Surface good = load("GOOD"), evil = load("EVIL");
    auto greens = [](const Cell& f) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (f.key(x, y)) continue;
                Rgb c = rgbOf(f.at(x, y));
                n += c.g > c.r + 50 && c.g > c.b + 50;
            }
        return n;
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_GE(greens(tile(evil, c, r)), 40) << c << "," << r;
            EXPECT_LE(greens(tile(good, c, r)), 3) << c << "," << r;
        }
}

// Rows are the walking directions 0 down, 1 right, 2 up, 3 left: an arsonist's
// eye holes are on the front of his green head, a student's bag on his back.
TEST(ArtPersons, RowsFaceTheirDirection) {
    Surface good = load("GOOD"), evil = load("EVIL");
    const int dir[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    // Mean position of the pixels a test picks, relative to the cell centre.
    auto where = [](const Cell& f, auto pick, double& x, double& y) {
        double sx = 0, sy = 0;
        int n = 0;
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i) {
                if (f.key(i, j) || !pick(rgbOf(f.at(i, j)))) continue;
                sx += i + 0.5, sy += j + 0.5, ++n;
            }
        x = n ? sx / n - 16 : 0, y = n ? sy / n - 16 : 0;
        return n;
    };
    auto green = [](Rgb c) { return c.g > c.r + 50 && c.g > c.b + 50; };
    auto white = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto bag = [](Rgb c) { return c.r > 140 && c.g > 40 && c.g < 150 && c.b < 60; };
    auto any = [](Rgb) { return true; };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + " frame " + std::to_string(c));
            double hx, hy, ex, ey, bx, by, ax, ay;
            ASSERT_GT(where(tile(evil, c, r), green, hx, hy), 0);
            ASSERT_GT(where(tile(evil, c, r), white, ex, ey), 0);
            EXPECT_GT((ex - hx) * dir[r][0] + (ey - hy) * dir[r][1], 1.0) << "eyes ahead";
            ASSERT_GT(where(tile(good, c, r), bag, bx, by), 0);
            where(tile(good, c, r), any, ax, ay);
            EXPECT_LT((bx - ax) * dir[r][0] + (by - ay) * dir[r][1], -1.0) << "bag behind";
        }
}

// ----------------------------------------------------------------------- FONT

bool isBlank(int code) {
    return code == 32 || code == 160 || code == 173;
}

TEST(ArtFont, BlankCellsAreEmptyAndEveryOtherCodeHasAGlyphInEachFont) {
    Surface font = load("FONT");
    for (int code = 32; code < 256; ++code)
        for (int f = 0; f < 5; ++f) {
            int n = glyph(font, f, code).opaque();
            if (isBlank(code))
                EXPECT_EQ(n, 0) << "code " << code << " font " << f;
            else
                EXPECT_GT(n, 8) << "code " << code << " font " << f;
        }
}

TEST(ArtFont, PlainFontIsBlackFlameFontsAreWarmAndFlicker) {
    Surface font = load("FONT");
    int flickering = 0, letters = 0;
    int tones[4][3] = {};  // yellow, orange, brown pixels of each flame font
    for (int code = 33; code < 256; ++code) {
        if (isBlank(code)) continue;
        Cell plain = glyph(font, 4, code);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (plain.key(x, y)) continue;
                Rgb c = rgbOf(plain.at(x, y));
                ASSERT_LT(c.r + c.g + c.b, 90) << "code " << code;
            }
        // Flames: warm colours everywhere, more red than blue.
        for (int f = 0; f < 4; ++f) {
            Cell g = glyph(font, f, code);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    if (g.key(x, y)) continue;
                    Rgb c = rgbOf(g.at(x, y));
                    ASSERT_GE(c.r, c.b) << "code " << code << " font " << f;
                    if (c.r + c.g + c.b < 150) continue;  // the dark rim
                    if (c.r > 220 && c.g > 170)
                        ++tones[f][0];
                    else if (c.r > 200 && c.g > 90)
                        ++tones[f][1];
                    else if (c.g < 110)
                        ++tones[f][2];
                }
        }
        ++letters;
        bool differ = !glyph(font, 0, code).sameAs(glyph(font, 1, code)) &&
                      !glyph(font, 1, code).sameAs(glyph(font, 2, code)) &&
                      !glyph(font, 2, code).sameAs(glyph(font, 3, code)) &&
                      !glyph(font, 3, code).sameAs(glyph(font, 0, code));
        flickering += differ;
    }
    EXPECT_EQ(flickering, letters) << "every glyph changes from one flame font to the next";
    for (int f = 0; f < 4; ++f) {
        int all = tones[f][0] + tones[f][1] + tones[f][2];
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(tones[f][k] * 20, all) << "font " << f << " tone " << k;
    }
}

// Where the ink sits in the cell tells whether each row holds the right code.
TEST(ArtFont, GlyphsSitInTheRowOfTheirCode) {
    Surface font = load("FONT");
    struct Case {
        int code;
        int minTop, maxTop, minBottom, maxBottom;  // rows of the first and last ink
    };
    const Case cases[] = {
        {'.', 17, 31, 18, 31}, {',', 17, 31, 22, 31}, {'\'', 0, 12, 0, 16},   {'_', 22, 31, 24, 31},
        {'-', 10, 20, 10, 22}, {'A', 0, 8, 20, 28},   {'g', 6, 16, 26, 31},   {0xC4, 0, 4, 20, 28},
        {'^', 0, 10, 0, 16},   {'8', 0, 8, 20, 28},   {0x84, 17, 31, 22, 31}, {0x93, 0, 12, 0, 16},
    };
    for (const Case& c : cases)
        for (int f = 0; f < 5; ++f) {
            int top, bottom;
            glyph(font, f, c.code).inkRows(top, bottom);
            EXPECT_GE(top, c.minTop) << "code " << c.code << " font " << f;
            EXPECT_LE(top, c.maxTop) << "code " << c.code << " font " << f;
            EXPECT_GE(bottom, c.minBottom) << "code " << c.code << " font " << f;
            EXPECT_LE(bottom, c.maxBottom) << "code " << c.code << " font " << f;
        }
    // The umlaut's dots reach above the plain capital.
    int topA, topAe, b;
    glyph(font, 4, 'A').inkRows(topA, b);
    glyph(font, 4, 0xC4).inkRows(topAe, b);
    EXPECT_LT(topAe, topA - 2);
}

// The flame fonts' dark rim is part of the letter: cut off by the cell's edge it
// leaves a letter without its outline on that side, and at sizes above 32 the
// cut shows as a straight edge. Every glyph keeps its ink off the cell's border.
TEST(ArtFont, FlameGlyphsKeepClearOfTheCellEdge) {
    Surface font = load("FONT");
    for (int code = 33; code < 256; ++code)
        for (int f = 0; f < 4; ++f) {
            Cell g = glyph(font, f, code);
            int onEdge = 0;
            for (int i = 0; i < 32; ++i)
                onEdge += !g.key(i, 0) + !g.key(i, 31) + !g.key(0, i) + !g.key(31, i);
            EXPECT_EQ(onEdge, 0) << "code " << code << " font " << f;
        }
}

// Umlauts stay umlauts: in the flame fonts the two dots are bright spots of
// their own, parted from the letter's fill by the dark rim, not one blob.
TEST(ArtFont, UmlautDotsStandApartFromTheLetter) {
    Surface font = load("FONT");
    for (int code : {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC})
        for (int f = 0; f < 4; ++f) {
            Cell g = glyph(font, f, code);
            auto fill = [&](int x, int y) {
                if (x < 0 || y < 0 || x > 31 || y > 31 || g.key(x, y)) return false;
                Rgb c = rgbOf(g.at(x, y));
                return c.r + c.g + c.b >= 150;
            };
            // Bright areas that hold more than a stray pixel or two.
            std::vector<int> seen(32 * 32, 0);
            int parts = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    if (!fill(x, y) || seen[size_t(y * 32 + x)]) continue;
                    std::vector<std::pair<int, int>> todo = {{x, y}};
                    seen[size_t(y * 32 + x)] = 1;
                    int size = 0;
                    while (!todo.empty()) {
                        auto [px, py] = todo.back();
                        todo.pop_back();
                        ++size;
                        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                            int nx = px + dx, ny = py + dy;
                            if (fill(nx, ny) && !seen[size_t(ny * 32 + nx)]) {
                                seen[size_t(ny * 32 + nx)] = 1;
                                todo.push_back({nx, ny});
                            }
                        }
                    }
                    parts += size >= 3;
                }
            EXPECT_GE(parts, 3) << "code " << code << " font " << f;
        }
}

// 141 is the right arrow (faster, next level), 142 the left arrow (slower, previous).
TEST(ArtFont, OwnGlyphsArrowsCheckMarkAndBoxes) {
    Surface font = load("FONT");
    for (int f = 0; f < 5; ++f) {
        // Lines across the head away from the axis miss the shaft, so they lie on
        // the side the arrow points to.
        for (int code : {141, 142}) {
            Cell a = glyph(font, f, code);
            int top, bottom;
            a.inkRows(top, bottom);
            const int axis = (top + bottom) / 2;
            ASSERT_TRUE(axis >= 7 && axis + 7 < 32) << "code " << code << " font " << f;
            for (int y : {axis - 7, axis + 7}) {
                int lo = 32, hi = -1;
                for (int x = 0; x < 32; ++x)
                    if (!a.key(x, y)) lo = std::min(lo, x), hi = std::max(hi, x);
                ASSERT_GE(hi, 0) << "code " << code << " font " << f << " row " << y;
                if (code == 141)
                    EXPECT_GE(lo, 12) << "right arrow, font " << f << " row " << y;
                else
                    EXPECT_LE(hi, 19) << "left arrow, font " << f << " row " << y;
            }
        }
        EXPECT_FALSE(glyph(font, f, 143).sameAs(glyph(font, f, 141)));
        // The empty box: ink around a hollow middle, the same for every code that has it.
        Cell box = glyph(font, f, 127);
        EXPECT_TRUE(box.key(16, 15)) << "font " << f;
        EXPECT_FALSE(box.key(16, 8) && box.key(16, 9) && box.key(16, 10)) << "font " << f;
        for (int code : {129, 144, 157, 158})
            EXPECT_TRUE(glyph(font, 4, code).sameAs(glyph(font, 4, 127))) << "code " << code;
    }
    // 141 and 142 are not the letters Windows-1252 has there.
    EXPECT_FALSE(glyph(font, 4, 142).sameAs(glyph(font, 4, 0x9E)));
}

// At size 16 the game samples every other pixel; strokes must be thick enough that
// a letter keeps its ink whichever pixels the sampling hits.
TEST(ArtFont, GlyphsSurviveHalving) {
    Surface font = load("FONT");
    for (int code = 33; code < 256; ++code) {
        if (isBlank(code)) continue;
        for (int f = 0; f < 5; ++f) {
            Cell g = glyph(font, f, code);
            int full = g.opaque();
            for (int phase = 0; phase < 2; ++phase) {
                int kept = 0;
                for (int y = phase; y < 32; y += 2)
                    for (int x = phase; x < 32; x += 2) kept += !g.key(x, y);
                EXPECT_GE(kept * 4, full * 6 / 10)
                    << "code " << code << " font " << f << " phase " << phase;
            }
        }
    }
}

// ---------------------------------------------------------------------- START

TEST(ArtStart, PreviewBoxIsBlack) {
    Surface s = load("START");
    for (int y = 120; y < 360; ++y)
        for (int x = 50; x < 370; ++x) ASSERT_EQ(s.pixel(x, y), 0) << x << "," << y;
    EXPECT_NE(s.pixel(49, 200), 0) << "the box ends where the preview does";
    EXPECT_NE(s.pixel(200, 360), 0);
}

// The menu fills the highscore box (400, 120), 239 x 240, with grey and writes
// its last digit up to the screen's edge: the picture frames that box on every
// side, the right one in the single column the box leaves, x = 639.
TEST(ArtStart, HighscoreBoxIsFramedOnEverySide) {
    Surface s = load("START");
    auto lum = [&](int x, int y) {
        Rgb c = rgbOf(s.pixel(x, y));
        return (c.r * 3 + c.g * 6 + c.b) / 10;
    };
    // Each side ends in the same dark outer line; the smoke beside the box is
    // dark too, but not that dark all the way along.
    const int line = lum(394, 240);
    ASSERT_LT(line, 20);
    int right = 0, left = 0, top = 0, bottom = 0;
    for (int y = 120; y < 360; ++y) {
        right += std::abs(lum(639, y) - line) <= 3;
        left += std::abs(lum(394, y) - line) <= 3;
    }
    for (int x = 400; x < 639; ++x) {
        top += std::abs(lum(x, 114) - line) <= 3;
        bottom += std::abs(lum(x, 365) - line) <= 3;
    }
    EXPECT_EQ(right, 240);
    EXPECT_EQ(left, 240);
    EXPECT_EQ(top, 239);
    EXPECT_EQ(bottom, 239);
}

// The menu writes its button texts on these faces: the flame fonts with their dark
// rim and the black font for an arrow that cannot be used. Both need a face of a
// middle brightness, without a dark edge running through the text.
TEST(ArtStart, ButtonFacesCarryTheirTexts) {
    Surface s = load("START");
    struct Button {
        const char* name;
        int left, top, right, bottom;  // hit rectangle, bounds excluded
        int tx, ty, chars;             // where the menu writes on it
        int size = 32;                 // in glyphs of this size
    };
    const Button buttons[] = {
        {"previous", 57, 367, 95, 405, 60, 370, 1},
        {"START", 117, 367, 304, 405, 128, 370, 5},
        {"next", 324, 367, 362, 405, 328, 370, 1},
        {"INFO", 57, 417, 204, 456, 62, 420, 4},
        {"ENDE", 216, 417, 363, 456, 224, 420, 4},
        {"overview", 400, 367, 634, 405, 409, 374, 9, 24},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        double sum = 0;
        int n = 0, dark = 0;
        for (int y = b.ty; y < b.ty + b.size; ++y)
            for (int x = b.tx; x < b.tx + b.size * b.chars; ++x) {
                Rgb c = rgbOf(s.pixel(x, y));
                int lum = (c.r * 3 + c.g * 6 + c.b) / 10;
                sum += lum, ++n;
                dark += lum < 50;
            }
        EXPECT_GT(sum / n, 95);
        EXPECT_LT(sum / n, 190);
        EXPECT_EQ(dark, 0);
        // The face reaches the hit rectangle's edges: a point just inside each side
        // looks like the face's middle, not the background.
        Rgb mid = rgbOf(s.pixel((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        for (auto [x, y] : {std::pair{b.left + 4, (b.top + b.bottom) / 2},
                            std::pair{b.right - 4, (b.top + b.bottom) / 2},
                            std::pair{(b.left + b.right) / 2, b.top + 4},
                            std::pair{(b.left + b.right) / 2, b.bottom - 4}}) {
            Rgb c = rgbOf(s.pixel(x, y));
            EXPECT_LT(std::abs(c.r + c.g + c.b - mid.r - mid.g - mid.b), 3 * 40) << x << "," << y;
        }
    }
}

TEST(ArtScreens, InfoPagesAreDifferentPictures) {
    Surface a = load("INFO1"), b = load("INFO2");
    int differ = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) differ += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_GT(differ, 640 * 480 / 20);
}

// FIRE's burning rows loop: from the last picture of a row to its first the
// flames change no more than from one picture to the next inside it, so the
// fire never jumps where its clock wraps. And they are not one picture: each
// step changes a good part of the flames.
TEST(ArtFire, EveryRowOfFlamesLoopsWithoutAJump) {
    Surface f = load("FIRE");
    constexpr int kW = 40, kH = 52, kFrames = 16;
    auto step = [&](int row, int a, int b) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                n += f.pixel(a * kW + x, row * kH + y) != f.pixel(b * kW + x, row * kH + y);
        return n;
    };
    // Burning three ways, catching, smoke, and burning inside a blaze three ways.
    for (int row : {0, 1, 2, 3, 4, 6, 7, 8}) {
        SCOPED_TRACE("row " + std::to_string(row));
        int most = 0, least = kW * kH;
        for (int k = 0; k + 1 < kFrames; ++k) {
            most = std::max(most, step(row, k, k + 1));
            least = std::min(least, step(row, k, k + 1));
        }
        EXPECT_LE(step(row, kFrames - 1, 0), most + most / 10);
        EXPECT_GT(least, 40) << "a picture that hardly moves";
    }
}

}  // namespace
}  // namespace rw
