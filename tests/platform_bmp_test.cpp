// BMP decoding: palettised, run-length, 24- and 32-bit files written here byte by
// byte, the magenta key on both formats, and damaged files rejected safely.
#include <gtest/gtest.h>

#include <random>

#include "platform/surface.h"

namespace rw {
namespace {

const PixelFormat k565 = PixelFormat::rgb565();
const PixelFormat k555 = PixelFormat::rgb555();

void put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

struct Rgb {
    int r, g, b;
};

// A BMP file with a 40-byte header; `pixels` is the raw pixel data as stored.
std::string bmp(int bits, int32_t w, int32_t h, uint32_t compression,
                const std::vector<Rgb>& palette, const std::string& pixels, uint32_t clrUsed = 0) {
    std::string info;
    put32(info, 40);
    put32(info, uint32_t(w));
    put32(info, uint32_t(h));
    put16(info, 1);
    put16(info, bits);
    put32(info, compression);
    put32(info, uint32_t(pixels.size()));
    put32(info, 2835);
    put32(info, 2835);
    put32(info, clrUsed ? clrUsed : uint32_t(palette.size()));
    put32(info, 0);
    std::string pal;
    for (const Rgb& c : palette) pal += {char(c.b), char(c.g), char(c.r), 0};
    std::string f = "BM";
    uint32_t off = uint32_t(14 + info.size() + pal.size());
    put32(f, uint32_t(off + pixels.size()));
    put32(f, 0);
    put32(f, off);
    return f + info + pal + pixels;
}

std::string bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += char(b);
    return s;
}

const std::vector<Rgb> kPalette = {{0, 0, 0}, {255, 0, 255}, {255, 255, 255}, {10, 200, 30}};

uint16_t palPixel(PixelFormat f, int i) {
    const Rgb& c = kPalette[size_t(i)];
    return uint16_t(packRgb(f, c.r, c.g, c.b));
}

// Checks a decoded surface against the intended picture, top row first.
void expectPicture(const Surface& s, PixelFormat f, const std::vector<std::vector<int>>& rows) {
    ASSERT_EQ(s.height(), int(rows.size()));
    ASSERT_EQ(s.width(), int(rows[0].size()));
    EXPECT_EQ(s.format(), f);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            EXPECT_EQ(s.pixel(x, y), palPixel(f, rows[size_t(y)][size_t(x)]))
                << "pixel " << x << "," << y;
}

// The picture the uncompressed and run-length tests share: 5 x 3, top row first.
const std::vector<std::vector<int>> kPicture = {
    {1, 1, 2, 3, 0},
    {0, 2, 2, 2, 1},
    {3, 3, 3, 1, 1},
};

// The rows of kPicture as an uncompressed 8-bit file stores them.
std::string plainRows(bool topDown) {
    std::string px;
    for (int i = 0; i < 3; ++i) {
        const auto& r = kPicture[size_t(topDown ? i : 2 - i)];
        for (int v : r) px += char(v);
        px += std::string(3, '\0');  // 5 bytes padded to 8
    }
    return px;
}

TEST(LoadBmp, EightBitUncompressedBottomUpAndTopDown) {
    for (PixelFormat f : {k565, k555}) {
        Surface s;
        std::string why;
        ASSERT_TRUE(loadBmp(bmp(8, 5, 3, 0, kPalette, plainRows(false)), f, s, &why)) << why;
        expectPicture(s, f, kPicture);
        ASSERT_TRUE(loadBmp(bmp(8, 5, -3, 0, kPalette, plainRows(true)), f, s, &why)) << why;
        expectPicture(s, f, kPicture);
    }
}

TEST(LoadBmp, MagentaBecomesExactlyTheKeyOnBothFormats) {
    for (PixelFormat f : {k565, k555}) {
        Surface s;
        ASSERT_TRUE(loadBmp(bmp(8, 5, 3, 0, kPalette, plainRows(false)), f, s));
        EXPECT_EQ(s.pixel(0, 0), f.rMask | f.bMask);
        EXPECT_EQ(s.pixel(0, 0), f == k565 ? 0xF81F : 0x7C1F);
    }
}

TEST(LoadBmp, Rle8AllOpcodes) {
    // Bottom row first. Row 2 (bottom): an encoded run and an odd absolute run
    // (padded to a word). Row 1: an encoded run, then end of line before the row
    // is full. Row 0 (top): a delta skips two pixels, then end of bitmap without
    // a final end of line.
    std::string rle = bytes({2, 3,              // 3 3
                             0, 3, 3, 1, 1, 0,  // absolute 3 1 1, one pad byte
                             0, 0,              // end of line
                             1, 0, 3, 2,        // 0, then 2 2 2
                             0, 0,              // end of line with one pixel unwritten
                             0, 2, 2, 0,        // delta: two pixels right
                             3, 3,              // 3 3 3 at x = 2..4
                             0, 1});            // end of bitmap
    const std::vector<std::vector<int>> want = {
        {0, 0, 3, 3, 3},
        {0, 2, 2, 2, 0},
        {3, 3, 3, 1, 1},
    };
    for (PixelFormat f : {k565, k555}) {
        Surface s;
        std::string why;
        ASSERT_TRUE(loadBmp(bmp(8, 5, 3, 1, kPalette, rle), f, s, &why)) << why;
        expectPicture(s, f, want);
    }
}

TEST(LoadBmp, Rle8DeltaAcrossRowsAndEarlyEnd) {
    // A delta that moves up a row, and an end of bitmap that leaves rows unwritten.
    std::string rle = bytes({1, 2,        // bottom row: 2 at x = 0
                             0, 2, 1, 1,  // to x = 2, one row up
                             2, 3,        // 3 3 at x = 2..3 of the middle row
                             0, 1});
    const std::vector<std::vector<int>> want = {
        {0, 0, 0, 0, 0},
        {0, 0, 3, 3, 0},
        {2, 0, 0, 0, 0},
    };
    Surface s;
    std::string why;
    ASSERT_TRUE(loadBmp(bmp(8, 5, 3, 1, kPalette, rle), k565, s, &why)) << why;
    expectPicture(s, k565, want);
}

TEST(LoadBmp, TwentyFourAndThirtyTwoBit) {
    // 3 x 2 pixels; 24-bit rows are 9 bytes padded to 12.
    const Rgb picture[2][3] = {{{255, 0, 255}, {1, 2, 3}, {255, 255, 255}},
                               {{128, 128, 128}, {0, 0, 0}, {250, 10, 20}}};
    for (bool topDown : {false, true}) {
        std::string p24, p32;
        for (int i = 0; i < 2; ++i) {
            const Rgb* r = picture[topDown ? i : 1 - i];
            for (int x = 0; x < 3; ++x) {
                p24 += {char(r[x].b), char(r[x].g), char(r[x].r)};
                p32 += {char(r[x].b), char(r[x].g), char(r[x].r), char(0x5A)};
            }
            p24 += std::string(3, '\0');
        }
        for (PixelFormat f : {k565, k555}) {
            for (auto [bits, px] : {std::pair{24, p24}, std::pair{32, p32}}) {
                Surface s;
                std::string why;
                ASSERT_TRUE(loadBmp(bmp(bits, 3, topDown ? -2 : 2, 0, {}, px), f, s, &why)) << why;
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 3; ++x) {
                        const Rgb& c = picture[y][x];
                        EXPECT_EQ(s.pixel(x, y), packRgb(f, c.r, c.g, c.b))
                            << bits << " bit, " << x << "," << y;
                    }
                EXPECT_EQ(s.pixel(0, 0), f.rMask | f.bMask);
            }
        }
    }
}

TEST(LoadBmp, RejectsDamagedFilesWithAReason) {
    const std::string good = bmp(8, 5, 3, 0, kPalette, plainRows(false));
    std::string badMagic = good;
    badMagic[0] = 'X';
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not a bitmap", "GIF89a......................................................"},
        {"wrong magic", badMagic},
        {"header only", good.substr(0, 30)},
        {"pixels cut short", good.substr(0, good.size() - 4)},
        {"no width", bmp(8, 0, 3, 0, kPalette, plainRows(false))},
        {"no height", bmp(8, 5, 0, 0, kPalette, plainRows(false))},
        {"absurd size", bmp(8, 100000, 100000, 0, kPalette, plainRows(false))},
        {"4-bit", bmp(4, 5, 3, 0, kPalette, plainRows(false))},
        {"16-bit", bmp(16, 5, 3, 0, {}, plainRows(false))},
        {"RLE4", bmp(8, 5, 3, 2, kPalette, plainRows(false))},
        {"index outside the palette",
         bmp(8, 5, -3, 0, kPalette, bytes({4, 0, 0, 0, 0, 0, 0, 0}) + plainRows(true).substr(8))},
        {"palette too large", bmp(8, 5, 3, 0, kPalette, plainRows(false), 300)},
        {"palette past the end", bmp(8, 5, 3, 0, kPalette, "", 256)},
        {"RLE8 top-down", bmp(8, 5, -3, 1, kPalette, bytes({5, 1, 0, 1}))},
        {"RLE8 run past the row", bmp(8, 5, 3, 1, kPalette, bytes({6, 1, 0, 1}))},
        {"RLE8 run past the last row", bmp(8, 5, 1, 1, kPalette, bytes({5, 1, 0, 0, 5, 1, 0, 1}))},
        {"RLE8 absolute run past the row",
         bmp(8, 5, 3, 1, kPalette, bytes({2, 1, 0, 4, 1, 1, 1, 1, 0, 1}))},
        {"RLE8 absolute run cut short", bmp(8, 5, 3, 1, kPalette, bytes({0, 5, 1, 1}))},
        {"RLE8 delta outside", bmp(8, 5, 3, 1, kPalette, bytes({0, 2, 9, 0, 1, 1, 0, 1}))},
        {"RLE8 delta cut short", bmp(8, 5, 3, 1, kPalette, bytes({0, 2, 1}))},
        {"RLE8 colour outside the palette", bmp(8, 5, 3, 1, kPalette, bytes({2, 7, 0, 1}))},
        {"RLE8 without end of bitmap", bmp(8, 5, 3, 1, kPalette, bytes({5, 1, 0, 0}))},
    };
    for (const Case& c : cases) {
        Surface s(2, 2, k565);
        s.setPixel(0, 0, 77);
        std::string why;
        EXPECT_FALSE(loadBmp(c.file, k565, s, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_EQ(s.width(), 2) << c.name << ": the target is left alone";
        EXPECT_EQ(s.pixel(0, 0), 77) << c.name;
    }
}

TEST(LoadBmp, EveryPrefixAndRandomDamageIsHandledSafely) {
    // Under the sanitizers this shows any read outside the input; without them
    // it shows at least that a decode reports a size that matches its header.
    std::string rle =
        bytes({2, 3, 0, 3, 3, 1, 1, 0, 0, 0, 1, 0, 3, 2, 0, 0, 0, 2, 2, 0, 3, 3, 0, 1});
    const std::string files[] = {bmp(8, 5, 3, 0, kPalette, plainRows(false)),
                                 bmp(8, 5, 3, 1, kPalette, rle)};
    for (const std::string& f : files) {
        // The plain file may lose the padding of its last row, nothing more.
        const size_t complete = &f == &files[0] ? f.size() - 3 : f.size();
        for (size_t n = 0; n < complete; ++n) {
            Surface s;
            std::string why;
            EXPECT_FALSE(loadBmp(f.substr(0, n), k565, s, &why)) << "prefix " << n;
        }
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string f = files[i % 2];
        int hits = 1 + int(rng() % 4);
        for (int k = 0; k < hits; ++k) f[rng() % f.size()] = char(rng());
        Surface s;
        std::string why;
        if (loadBmp(f, k565, s, &why)) {
            EXPECT_GT(s.width(), 0);
            EXPECT_GT(s.height(), 0);
            EXPECT_LE(int64_t(s.width()) * s.height(), int64_t(1) << 26);
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
}

}  // namespace
}  // namespace rw
