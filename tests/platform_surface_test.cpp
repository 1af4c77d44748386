// Surfaces: colour conversion, rectangles, every copy read back pixel by pixel
// against a per-pixel model, clipping at the edges, lines, circles and fills.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/surface.h"

namespace rw {
namespace {

// The two 16-bit layouts under test. Most tests use k565; the colour conversion, colour key and
// keyed shrink tests run over both, because masks and the magenta value differ between them.
const PixelFormat k565 = PixelFormat::rgb565();
const PixelFormat k555 = PixelFormat::rgb555();
// Lies outside the range patterned() produces with its default base of 0x4000, so a target pixel
// that still holds it was not written by a copy.
constexpr uint16_t kSentinel = 0x1234;

// A surface whose every pixel is distinct, so a copy from the wrong place shows.
Surface patterned(int w, int h, uint16_t base = 0x4000) {
    Surface s(w, h, k565);
    // The row step of 64 keeps values distinct only while w is at most 64. Pixel (3, 2) of a
    // default surface holds 0x4000 + 128 + 3 = 0x4083.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.setPixel(x, y, uint16_t(base + y * 64 + x));
    return s;
}

// Goes through fillRect, so a fault there also shows up in the copy tests that prepare their
// targets with this helper.
Surface filled(int w, int h, uint16_t v) {
    Surface s(w, h, k565);
    s.fillRect({0, 0, w, h}, v);
    return s;
}

// Compares every pixel with a model that says what each one should hold.
void expectPixels(const Surface& s, const std::function<uint16_t(int, int)>& want,
                  const std::string& what) {
    // Counts every mismatch but prints only the first five, so a wholly wrong surface does not
    // flood the log. The && leaves the counter alone for pixels that match.
    int bad = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != want(x, y) && bad++ < 5)
                ADD_FAILURE() << what << ": pixel (" << x << "," << y << ") is " << std::hex
                              << s.pixel(x, y) << ", want " << want(x, y);
    EXPECT_EQ(bad, 0) << what;
}

TEST(MyRgb, ConvertsByTheMasksOfEitherFormat) {
    // Channels scale by max / 255 and round down; they are not shifted. For 565, 128 * 31 / 255
    // gives 15 and 128 * 63 / 255 gives 31, hence 0x7BEF, where a shift would give 16 and 32. The
    // pair 9,5,9 and 8,4,8 brackets the first step: 9 * 31 / 255 is just above 1, 8 * 31 / 255
    // just below it.
    struct Case {
        PixelFormat fmt;
        int r, g, b;
        uint32_t want;
    } cases[] = {
        {k565, 255, 255, 255, 0xFFFF},
        {k565, 128, 128, 128, 0x7BEF},
        {k565, 255, 0, 255, 0xF81F},
        {k565, 0, 0, 0, 0},
        {k565, 255, 0, 0, 0xF800},
        {k565, 0, 255, 0, 0x07E0},
        {k565, 0, 0, 255, 0x001F},
        {k565, 9, 5, 9, 0x0821},
        {k565, 8, 4, 8, 0},
        {k555, 255, 255, 255, 0x7FFF},
        {k555, 128, 128, 128, 0x3DEF},
        {k555, 255, 0, 255, 0x7C1F},
        {k555, 0, 0, 0, 0},
        {k555, 0, 255, 0, 0x03E0},
        {k555, 255, 0, 0, 0x7C00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packRgb(c.fmt, c.r, c.g, c.b), c.want)
            << std::hex << c.fmt.gMask << " " << std::dec << c.r << "," << c.g << "," << c.b;
        // The overload taking a surface must pick up that surface's own format and agree with the
        // overload taking the format directly.
        Surface s(1, 1, c.fmt);
        EXPECT_EQ(packRgb(s, c.r, c.g, c.b), c.want);
    }
}

TEST(MyRgb, MagentaIsTheColourKeyOfTheFormat) {
    // Full red and full blue with no green set exactly the bits of those two masks: 0xF81F for 565
    // and 0x7C1F for 555.
    for (PixelFormat f : {k565, k555}) EXPECT_EQ(packRgb(f, 255, 0, 255), f.rMask | f.bMask);
}

TEST(Makerect, RightAndBottomAreExclusive) {
    // The arguments are x, y, width and height, while Rect stores edges: 32 + 31 = 63 is the first
    // column past the rectangle, so right - left gives the width back.
    Rect r = makeRect(32, 0, 31, 32);
    EXPECT_EQ(r, (Rect{32, 0, 63, 32}));
    EXPECT_EQ(r.right - r.left, 31);
}

TEST(Surface, StartsZeroedAndRestoreZeroesAgain) {
    Surface s(5, 4, k555);
    EXPECT_EQ(s.format(), k555);
    expectPixels(
        s, [](int, int) { return 0; }, "new surface");
    // Dirties every pixel first; otherwise the zero check after restore() would pass even if
    // restore() did nothing.
    s.fillRect({0, 0, 5, 4}, 0xABCD);
    uint64_t v = s.version();
    s.restore();
    EXPECT_GT(s.version(), v);
    expectPixels(
        s, [](int, int) { return 0; }, "restored surface");
}

TEST(Surface, EveryWriteBumpsTheVersion) {
    Surface src = patterned(8, 8);
    // Each entry pairs one writing method with a call that really touches pixels of a 16 x 16
    // target. The lambdas that copy hold src by reference, so it has to outlive the loop below.
    struct Op {
        const char* name;
        std::function<void(Surface&)> run;
    } ops[] = {
        {"setPixel", [](Surface& s) { s.setPixel(1, 1, 7); }},
        {"copyRect", [&](Surface& s) { s.copyRect(0, 0, src, {}, kCopyPlain); }},
        {"copyScaled",
         [&](Surface& s) {
             s.copyScaled({0, 0, 16, 16}, src, {}, BLT_WAIT);
         }},
        {"fillRect",
         [](Surface& s) {
             s.fillRect({0, 0, 2, 2}, 5);
         }},
        {"drawLine", [](Surface& s) { s.drawLine(0, 0, 5, 5); }},
        {"drawCircle", [](Surface& s) { s.drawCircle(8, 8, 4); }},
        {"restore", [](Surface& s) { s.restore(); }},
    };
    for (const Op& op : ops) {
        // A fresh surface for each operation, so an earlier bump cannot hide an operation that
        // leaves the version alone. Only an increase is required, not a step of one.
        Surface s(16, 16, k565);
        uint64_t v = s.version();
        op.run(s);
        EXPECT_GT(s.version(), v) << op.name;
    }
}

// ---------------------------------------------------------------- copyRect

// What copyRect must leave in a target that held kSentinel: the source pixel that
// lands on (x, y) if the copy covers it, else the sentinel.
std::function<uint16_t(int, int)> fastModel(const Surface& src, int dx, int dy, Rect sr,
                                            bool keyed) {
    // Captures src by reference, so the source must outlive the returned function, and its pixels
    // and colour key are read when the comparison runs, not when the model is built.
    return [&src, dx, dy, sr, keyed](int x, int y) -> uint16_t {
        // Maps a target pixel back to the source: with dx = 7 and sr.left = 2, x = 7 gives sx = 2.
        // The 64-bit sums are needed for the "huge values" case, where 0 - (INT32_MAX - 4) +
        // INT32_MIN is far below the 32-bit range.
        int64_t sx = int64_t(x) - dx + sr.left, sy = int64_t(y) - dy + sr.top;
        if (sx < sr.left || sx >= sr.right || sy < sr.top || sy >= sr.bottom) return kSentinel;
        // A rectangle may reach past the source, and those parts must leave the target untouched.
        // The test also has to come before the pixel read, which then gets only valid coordinates
        // that fit an int.
        if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) return kSentinel;
        uint16_t v = src.pixel(int(sx), int(sy));
        // The key counts only if the copy asks for it and the source has one; either condition
        // missing makes key pixels ordinary.
        if (keyed && src.hasColorKey() && v == src.colorKey()) return kSentinel;
        return v;
    };
}

TEST(copyRect, PlainCopyOfAPartLandsAtThePosition) {
    Surface src = patterned(12, 10);
    Surface dst = filled(20, 16, kSentinel);
    // A 5 x 4 part that lands on columns 7 to 11 and rows 6 to 9, well inside the target, so no
    // clipping is involved.
    Rect sr = makeRect(2, 3, 5, 4);
    dst.copyRect(7, 6, src, sr, kCopyPlain);
    expectPixels(dst, fastModel(src, 7, 6, sr, false), "part copy");
}

TEST(copyRect, AllZeroRectMeansTheWholeSource) {
    Surface src = patterned(6, 5);
    Surface dst = filled(10, 10, kSentinel);
    dst.copyRect(1, 2, src, Rect{}, kCopyPlain);
    // The model does not know the all-zero convention and would treat such a rectangle as empty,
    // so the full extent is spelled out here.
    expectPixels(dst, fastModel(src, 1, 2, {0, 0, 6, 5}, false), "whole source");
}

TEST(copyRect, KeyedCopyLeavesTheTargetUnderKeyPixels) {
    Surface src = patterned(8, 8);
    const uint16_t key = uint16_t(packRgb(k565, 255, 0, 255));
    // Marks both diagonals, which never meet on an even-sized square. Every row and column thus
    // holds two key pixels, including the corners.
    for (int i = 0; i < 8; ++i) src.setPixel(i, i, key), src.setPixel(7 - i, i, key);
    src.setColorKey(key);
    Rect sr = {0, 0, 8, 8};

    Surface keyed = filled(10, 10, kSentinel);
    keyed.copyRect(1, 1, src, sr, kCopyPlain | kCopyKeyed);
    EXPECT_EQ(kCopyPlain | kCopyKeyed, 17u);
    expectPixels(keyed, fastModel(src, 1, 1, sr, true), "flags 17");

    // Without the key flag the key pixels are ordinary pixels.
    Surface plain = filled(10, 10, kSentinel);
    plain.copyRect(1, 1, src, sr, kCopyPlain);
    expectPixels(plain, fastModel(src, 1, 1, sr, false), "flags 16");
    // Source pixel (0, 0) is on a diagonal and lands at (1, 1), which shows directly that the key
    // colour itself was copied.
    EXPECT_EQ(plain.pixel(1, 1), key);

    // The key flag on a source without a key copies everything.
    src.clearColorKey();
    Surface nokey = filled(10, 10, kSentinel);
    nokey.copyRect(1, 1, src, sr, kCopyPlain | kCopyKeyed);
    expectPixels(nokey, fastModel(src, 1, 1, sr, false), "flags 17, no key");
}

TEST(copyRect, ClipsAgainstBothSurfacesAtEveryEdge) {
    Surface src = patterned(8, 6);
    // The position belongs to the corner of the rectangle as given, not to what is left after
    // clipping. In "source rect before the source", the rectangle starts at (-2, -3) and is placed
    // at (3, 3), so source pixel (0, 0) must land at (5, 6).
    struct Case {
        const char* name;
        int x, y;
        Rect sr;
    } cases[] = {
        {"left edge", -3, 2, {0, 0, 8, 6}},
        {"top edge", 2, -4, {0, 0, 8, 6}},
        {"right edge", 7, 1, {0, 0, 8, 6}},
        {"bottom edge", 1, 8, {0, 0, 8, 6}},
        {"all four", -2, -2, {0, 0, 8, 6}},
        {"beyond the left", -20, 0, {0, 0, 8, 6}},
        {"beyond the bottom", 0, 10, {0, 0, 8, 6}},
        {"source rect past the source", 2, 2, {4, 3, 20, 30}},
        {"source rect before the source", 3, 3, {-2, -3, 4, 4}},
        {"source rect past both", -1, -1, {-5, -5, 50, 50}},
        {"huge values", INT32_MAX - 4, INT32_MIN + 4, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
    };
    for (const Case& c : cases) {
        Surface dst = filled(10, 10, kSentinel);
        dst.copyRect(c.x, c.y, src, c.sr, kCopyPlain);
        expectPixels(dst, fastModel(src, c.x, c.y, c.sr, false), c.name);
    }
}

TEST(copyRect, EmptyOrInvertedRectsCopyNothing) {
    Surface src = patterned(8, 8);
    // Zero width, zero height, then each axis inverted. None is all zero, since that would mean
    // the whole source.
    for (Rect sr : {Rect{2, 2, 2, 6}, Rect{2, 2, 6, 2}, Rect{5, 1, 2, 6}, Rect{1, 6, 6, 2}}) {
        Surface dst = filled(10, 10, kSentinel);
        uint64_t v = dst.version();
        dst.copyRect(0, 0, src, sr, kCopyPlain);
        // A copy that writes nothing must not bump the version either.
        EXPECT_EQ(dst.version(), v);
        expectPixels(
            dst, [](int, int) { return kSentinel; }, "empty copy");
    }
}

TEST(copyRect, OverlappingCopyWithinOneSurfaceActsLikeMemmove) {
    // The menu transition shifts a band of a surface onto itself by a few pixels.
    const int shifts[][2] = {{3, 0}, {-3, 0}, {0, 2}, {0, -2}, {2, 2}, {-2, -1}, {4, -3}, {-1, 3}};
    for (bool keyed : {false, true}) {
        for (auto& d : shifts) {
            Surface s = patterned(16, 12);
            const uint16_t key = 0xF81F;
            for (int i = 0; i < 12; ++i) s.setPixel(i, i, key);
            s.setColorKey(key);
            // The snapshot is taken after the key diagonal is drawn, so the model reads the pixels
            // as they stood just before the copy.
            const Surface before = s;
            // A 10 x 6 band. The shift {4, -3} moves its right edge to 17 on a surface 16 wide, so
            // that case overlaps and clips at once.
            Rect sr = {3, 3, 13, 9};
            s.copyRect(3 + d[0], 3 + d[1], s, sr,
                      keyed ? kCopyPlain | kCopyKeyed : kCopyPlain);
            // A pixel shows the old value from d away if the shifted band covers it and that value
            // is not skipped as key. Otherwise it keeps its own old value, even inside the area
            // the band came from.
            auto model = [&](int x, int y) -> uint16_t {
                int sx = x - d[0], sy = y - d[1];
                if (sx >= sr.left && sx < sr.right && sy >= sr.top && sy < sr.bottom) {
                    uint16_t v = before.pixel(sx, sy);
                    if (!(keyed && v == key)) return v;
                }
                return before.pixel(x, y);
            };
            expectPixels(s, model,
                         std::string(keyed ? "keyed" : "plain") + " shift " + std::to_string(d[0]) +
                             "," + std::to_string(d[1]));
        }
    }
}

// ---------------------------------------------------------------- copyScaled

TEST(copyScaled, IntegerEnlargementRepeatsEachPixel) {
    Surface src = patterned(4, 3);
    Surface dst = filled(12, 9, kSentinel);
    dst.copyScaled({0, 0, 12, 9}, src, {0, 0, 4, 3}, BLT_WAIT);
    // Dividing by 3 gives the expected block: target pixel (5, 7) must show source pixel (1, 2).
    expectPixels(
        dst, [&](int x, int y) { return src.pixel(x / 3, y / 3); }, "3x enlargement");
}

TEST(copyScaled, SameSizeEqualsTheUnstretchedCopy) {
    Surface src = patterned(10, 8);
    Surface a = filled(16, 16, kSentinel), b = filled(16, 16, kSentinel);
    // Both rectangles are 8 x 5, so the scale is exactly one. The plain copy, which is checked
    // against its own model above, serves as the reference.
    a.copyScaled({3, 4, 11, 9}, src, {1, 2, 9, 7}, BLT_WAIT);
    b.copyRect(3, 4, src, {1, 2, 9, 7}, kCopyPlain);
    expectPixels(
        a, [&](int x, int y) { return b.pixel(x, y); }, "same size");
}

TEST(copyScaled, HalvingTakesOnePixelOfEachPair) {
    Surface src = patterned(8, 8);
    Surface dst = filled(4, 4, kSentinel);
    dst.copyScaled({0, 0, 4, 4}, src, {0, 0, 8, 8}, BLT_WAIT);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint16_t v = dst.pixel(x, y);
            bool fromPair = false;
            // Any of the four pixels in the 2 x 2 block is accepted, so the sampling point is left
            // open. Blending is not: the mean of a block is about 32 above its first pixel, while
            // the real ones are 0, 1, 64 and 65 above it.
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) fromPair |= v == src.pixel(2 * x + i, 2 * y + j);
            EXPECT_TRUE(fromPair) << x << "," << y;
        }
}

// A 32 x 32 glyph: a magenta background with a ring and a bar in two colours.
Surface glyph(PixelFormat fmt) {
    Surface s(32, 32, fmt);
    const uint16_t key = uint16_t(packRgb(fmt, 255, 0, 255));
    // The key colour goes down first as the background, and the ring and bar are drawn over it;
    // filling later would wipe them out.
    s.fillRect({0, 0, 32, 32}, key);
    s.setPenColor(packRgb(fmt, 255, 255, 255));
    s.setPenWidth(3);
    s.drawCircle(16, 16, 11);
    s.fillRect({14, 4, 18, 28}, packRgb(fmt, 200, 30, 30));
    s.setColorKey(key);
    return s;
}

TEST(copyScaled, KeyedShrinkLeavesNoMagentaAtAnySize) {
    for (PixelFormat fmt : {k565, k555}) {
        Surface src = glyph(fmt);
        const uint16_t white = uint16_t(packRgb(fmt, 255, 255, 255));
        const uint16_t red = uint16_t(packRgb(fmt, 200, 30, 30));
        // Covers shrinking, the original size, enlarging to 40 and a strong uneven shrink to 7.
        // Even the largest ends at 44 of 48, so nothing is clipped.
        for (int size : {16, 24, 32, 40, 7}) {
            Surface dst(48, 48, fmt);
            const uint16_t bg = uint16_t(packRgb(fmt, 0, 0, 80));
            dst.fillRect({0, 0, 48, 48}, bg);
            dst.copyScaled({4, 4, 4 + size, 4 + size}, src, {0, 0, 32, 32}, BLT_WAIT | BLT_KEYSRC);
            EXPECT_EQ(BLT_WAIT | BLT_KEYSRC, 16809984u);
            int glyphPixels = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x) {
                    uint16_t v = dst.pixel(x, y);
                    bool inside = x >= 4 && y >= 4 && x < 4 + size && y < 4 + size;
                    if (!inside) {
                        EXPECT_EQ(v, bg) << "outside at " << x << "," << y;
                    } else {
                        // Only the background and the two glyph colours may appear. Magenta here
                        // would mean a key pixel was copied, and any other value that colours were
                        // mixed.
                        EXPECT_TRUE(v == bg || v == white || v == red)
                            << "size " << size << " at " << x << "," << y << ": " << std::hex << v;
                        glyphPixels += v != bg;
                    }
                }
            // Loose bounds that catch a blit drawing almost nothing and one that covers the whole
            // square, which would mean the key was ignored.
            EXPECT_GT(glyphPixels, size) << "size " << size;
            EXPECT_LT(glyphPixels, size * size) << "size " << size;
        }
    }
}

TEST(copyScaled, ClippedStretchSamplesAsIfUnclipped) {
    // Drawn onto a large surface the stretch is never clipped; onto a small one
    // it is cut at every edge. The part that survives must be the same pixels.
    Surface src = patterned(10, 7);
    // An 8 x 5 source stretched to 19 x 13 gives uneven ratios, so a clipped edge often falls in
    // the middle of an enlarged source pixel. Rescaling from the clipped rectangle would then pick
    // different pixels.
    const Rect sr = {1, 1, 9, 6};
    const int sx[] = {-9, -3, 2, 5}, sy[] = {-7, -2, 1, 4};
    for (int ox : sx)
        for (int oy : sy) {
            // With the shift of 20, the targets run from column 11 to 44 and from row 13 to 37,
            // inside the 60 x 60 surface for every offset.
            Surface big = filled(60, 60, kSentinel);
            big.copyScaled({20 + ox, 20 + oy, 20 + ox + 19, 20 + oy + 13}, src, sr, BLT_WAIT);
            Surface small = filled(9, 8, kSentinel);
            small.copyScaled({ox, oy, ox + 19, oy + 13}, src, sr, BLT_WAIT);
            // The small surface is a 9 x 8 window onto the big one, with its origin at (20, 20).
            expectPixels(
                small, [&](int x, int y) { return big.pixel(x + 20, y + 20); },
                "offset " + std::to_string(ox) + "," + std::to_string(oy));
        }
}

TEST(copyScaled, SourceRectOutsideTheSourceIsNeverRead) {
    // A 2x enlargement of a rect of which only the bottom-right quarter exists.
    Surface src = patterned(4, 4);
    Surface dst = filled(16, 16, kSentinel);
    dst.copyScaled({0, 0, 16, 16}, src, {-4, -4, 4, 4}, BLT_WAIT);
    expectPixels(
        dst,
        [&](int x, int y) -> uint16_t {
            // The scale is 2 and the rectangle starts at -4, so target columns 0 to 7 map to
            // source columns -4 to -1, which do not exist. Column 8 is the first real one: 8 / 2 -
            // 4 = 0.
            if (x < 8 || y < 8) return kSentinel;
            return src.pixel(x / 2 - 4, y / 2 - 4);
        },
        "source partly outside");
}

TEST(copyScaled, EmptyTargetOrSourceCopiesNothing) {
    Surface src = patterned(4, 4);
    // An empty and an inverted target, then an inverted and an empty source. An inverted rectangle
    // is not a request for a mirrored copy.
    for (auto [dr, sr] : {std::pair{Rect{2, 2, 2, 6}, Rect{0, 0, 4, 4}},
                          std::pair{Rect{6, 2, 2, 6}, Rect{0, 0, 4, 4}},
                          std::pair{Rect{0, 0, 4, 4}, Rect{3, 0, 1, 4}},
                          std::pair{Rect{0, 0, 4, 4}, Rect{0, 2, 4, 2}}}) {
        Surface dst = filled(8, 8, kSentinel);
        dst.copyScaled(dr, src, sr, BLT_WAIT);
        expectPixels(
            dst, [](int, int) { return kSentinel; }, "empty stretch");
    }
}

// ---------------------------------------------------------------- fills, lines, circles

TEST(fillRect, FillsTheClippedRectOnly) {
    // In order: fully inside, over the top-left corner, over the bottom-right corner, a single row
    // wider than the surface, and an inverted rectangle that must fill nothing.
    struct Case {
        Rect r;
    } cases[] = {
        {{2, 3, 5, 7}}, {{-3, -3, 2, 2}}, {{8, 8, 20, 20}}, {{-5, 4, 50, 5}}, {{5, 5, 3, 3}}};
    for (const Case& c : cases) {
        Surface s = filled(10, 10, kSentinel);
        s.fillRect(c.r, 0x1ABCD);  // only the low 16 bits are a pixel
        expectPixels(
            s,
            [&](int x, int y) -> uint16_t {
                bool in = x >= c.r.left && x < c.r.right && y >= c.r.top && y < c.r.bottom;
                return in ? 0xABCD : kSentinel;
            },
            "fill");
    }
}

// Scans row by row, so the points come out sorted by y and then x. The expected lists in the line
// test have to be written in that order, whichever way the line is drawn.
std::vector<std::pair<int, int>> setPixels(const Surface& s, uint16_t v) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == v) out.push_back({x, y});
    return out;
}

TEST(drawLine, WidthOneIsExactBresenhamWithBothEnds) {
    // The longer axis advances one pixel at a time and the other is rounded to the nearest. From
    // (0, 0) to (5, 2), y is 0.4 * x: 0, 0.4, 0.8, 1.2, 1.6, 2, giving rows 0, 0, 1, 1, 2, 2.
    // Swapping the ends must yield the same pixels.
    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> want;  // in row order
    } cases[] = {
        {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {6, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {1, 1, 1, 4, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {3, 0, 1, 5, {{3, 0}, {3, 1}, {2, 2}, {2, 3}, {1, 4}, {1, 5}}},
        {5, 5, 5, 5, {{5, 5}}},
    };
    for (const Case& c : cases) {
        Surface s(10, 10, k565);
        // The pen width is not set here, so this test also depends on a new surface starting with
        // a width of one.
        s.setPenColor(0xFFFF);
        s.drawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(setPixels(s, 0xFFFF), c.want)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(drawLine, WidePenIsCentredOnTheLine) {
    for (int w : {2, 3, 4, 5}) {
        Surface s(40, 40, k565);
        s.setPenColor(0xFFFF);
        s.setPenWidth(w);
        // Column 20 is far from both ends, so the shape of the line's ends cannot affect the rows
        // measured there.
        s.drawLine(5, 20, 34, 20);
        // Across the middle of a horizontal line: exactly w rows, around row 20.
        int top = 99, bottom = -1;
        for (int y = 0; y < 40; ++y)
            if (s.pixel(20, y) == 0xFFFF) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_EQ(bottom - top + 1, w) << "width " << w;
        EXPECT_LE(top, 20);
        EXPECT_GE(bottom, 20);
        // An even width cannot be split equally around row 20. Width 4 puts two rows on one side
        // and one on the other, and either side may get the extra row.
        EXPECT_LE(std::abs((20 - top) - (bottom - 20)), 1) << "width " << w;
        int count = 0;
        // The span from top to bottom would look right even with a hole in it, so the set pixels
        // are counted as well.
        for (int y = 0; y < 40; ++y) count += s.pixel(20, y) == 0xFFFF;
        EXPECT_EQ(count, w) << "no gaps across width " << w;
    }
}

TEST(drawLine, ClipsAtTheEdgesAndKeepsTheVisiblePart) {
    Surface s(10, 10, k565);
    s.setPenColor(0xFFFF);
    s.setPenWidth(3);
    s.drawLine(-20, 5, 30, 5);
    // Ends a million pixels away must not shift the visible part: column 5 still has to be set
    // from top to bottom.
    s.drawLine(5, -1000000, 5, 1000000);
    s.drawLine(-100, -100, -50, -20);  // wholly outside
    for (int x = 0; x < 10; ++x) EXPECT_EQ(s.pixel(x, 5), 0xFFFF) << x;
    for (int y = 0; y < 10; ++y) EXPECT_EQ(s.pixel(5, y), 0xFFFF) << y;
    // The two visible lines cover only bands three wide around row 5 and column 5, so the corner
    // stays at the initial zero.
    EXPECT_EQ(s.pixel(0, 0), 0);
}

TEST(drawCircle, OutlineOfTheRadiusWithThePenWidth) {
    Surface s(80, 80, k565);
    const uint16_t red = uint16_t(packRgb(s, 255, 0, 0));
    s.setPenColor(red);
    s.setPenWidth(4);
    s.drawCircle(40, 40, 20);
    auto pts = setPixels(s, red);
    ASSERT_FALSE(pts.empty());
    for (auto [x, y] : pts) {
        double d = std::hypot(x - 40, y - 40);
        // A pen of 4 reaches 2 to either side of the radius; the other 0.6 allows for rounding to
        // whole pixels.
        EXPECT_GE(d, 20 - 2.6) << x << "," << y;
        EXPECT_LE(d, 20 + 2.6) << x << "," << y;
    }
    // Closed all round: every direction meets the ring at radius 20.
    for (int a = 0; a < 360; ++a) {
        int x = int(std::lround(40 + 20 * std::cos(a * M_PI / 180)));
        int y = int(std::lround(40 + 20 * std::sin(a * M_PI / 180)));
        EXPECT_EQ(s.pixel(x, y), red) << "angle " << a;
    }
    // The centre keeps its initial zero: the circle is an outline, not a disc.
    EXPECT_EQ(s.pixel(40, 40), 0);
}

TEST(drawCircle, ThinOutlineAndClippingAtTheEdge) {
    Surface s(30, 30, k565);
    s.setPenColor(0xFFFF);
    s.drawCircle(15, 15, 10);
    for (auto [x, y] : setPixels(s, 0xFFFF)) {
        double d = std::hypot(x - 15, y - 15);
        EXPECT_NEAR(d, 10, 0.75) << x << "," << y;
    }
    // The rightmost and topmost points must lie exactly one radius from the centre, which the
    // tolerance above alone would not guarantee.
    EXPECT_EQ(s.pixel(25, 15), 0xFFFF);
    EXPECT_EQ(s.pixel(15, 5), 0xFFFF);
    // Half outside in every direction: only the visible arcs are drawn.
    Surface e(20, 20, k565);
    e.setPenColor(0xFFFF);
    e.setPenWidth(4);
    // One circle centred on each corner pixel, so only a quarter of each ring falls on the
    // surface.
    for (auto [cx, cy] : {std::pair{0, 0}, std::pair{19, 0}, std::pair{0, 19}, std::pair{19, 19}})
        e.drawCircle(cx, cy, 6);
    EXPECT_EQ(e.pixel(6, 0), 0xFFFF);
    // Belongs to the circle at (19, 19), since 19 - 6 = 13, just as (6, 0) belongs to the one at
    // (0, 0).
    EXPECT_EQ(e.pixel(13, 19), 0xFFFF);
    // At least 12 pixels from every corner, twice the radius, so no ring may reach it.
    EXPECT_EQ(e.pixel(10, 10), 0);
}

}  // namespace
}  // namespace rw
