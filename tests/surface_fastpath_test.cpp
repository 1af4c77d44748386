// The quick paths of the copies (sampling stepped without division, straight
// rows, whole-block moves) against the plain per-pixel rule they replace.
#include <gtest/gtest.h>

#include "platform/surface.h"

namespace rw {
namespace {

const PixelFormat k565 = PixelFormat::rgb565();
constexpr uint16_t kKey = 0xF81F, kBack = 0x1234;

// Distinct pixels, with key pixels scattered so every keyed row has edges.
Surface speckled(int w, int h) {
    Surface s(w, h, k565);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 ? kKey : uint16_t(0x0100 + y * 97 + x));
    s.setColorKey(kKey);
    return s;
}

// Nearest neighbour at each target pixel's centre, one division per pixel.
uint16_t modelStretch(const Surface& src, Rect dr, Rect sr, bool keyed, int x, int y,
                      uint16_t under) {
    if (x < dr.left || x >= dr.right || y < dr.top || y >= dr.bottom) return under;
    const int64_t dW = dr.right - dr.left, dH = dr.bottom - dr.top;
    const int64_t sW = sr.right - sr.left, sH = sr.bottom - sr.top;
    const int64_t sx = sr.left + (2 * int64_t(x - dr.left) + 1) * sW / (2 * dW);
    const int64_t sy = sr.top + (2 * int64_t(y - dr.top) + 1) * sH / (2 * dH);
    if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) return under;
    const uint16_t v = src.pixel(int(sx), int(sy));
    return keyed && v == kKey ? under : v;
}

TEST(StretchSampling, EverySizeAndOffsetMatchesThePerPixelRule) {
    const Surface src = speckled(64, 40);
    struct Case {
        Rect sr;
        int w, h;
    };
    // Glyph cells at the text sizes, odd ratios both ways, a source rect
    // reaching outside the source, and one column wide.
    const Case cases[] = {
        {{32, 0, 64, 32}, 16, 16}, {{32, 0, 64, 32}, 24, 24}, {{32, 0, 64, 32}, 32, 32},
        {{0, 0, 32, 32}, 47, 13},  {{5, 3, 12, 10}, 29, 31},  {{-6, -4, 20, 15}, 33, 21},
        {{50, 30, 70, 45}, 17, 9}, {{10, 10, 11, 30}, 5, 40}, {{0, 0, 64, 40}, 7, 3},
    };
    const int offsets[] = {-20, -1, 0, 3, 40};
    for (const Case& c : cases)
        for (int ox : offsets)
            for (int oy : offsets)
                for (bool keyed : {false, true}) {
                    Surface dst(48, 44, k565);
                    dst.fillRect({0, 0, 48, 44}, kBack);
                    const Rect dr = {ox, oy, ox + c.w, oy + c.h};
                    dst.copyScaled(dr, src, c.sr, keyed ? BLT_WAIT | BLT_KEYSRC : BLT_WAIT);
                    int bad = 0;
                    for (int y = 0; y < dst.height(); ++y)
                        for (int x = 0; x < dst.width(); ++x) {
                            const uint16_t want = modelStretch(src, dr, c.sr, keyed, x, y, kBack);
                            if (dst.pixel(x, y) != want && bad++ < 3)
                                ADD_FAILURE()
                                    << "source " << c.sr.left << "," << c.sr.top << " to " << c.w
                                    << "x" << c.h << " at " << ox << "," << oy
                                    << (keyed ? " keyed" : "") << ": pixel " << x << "," << y;
                        }
                }
}

TEST(BlockCopy, FullWidthRowsMoveLikeMemmoveWithinOneSurface) {
    // Equal widths take the one-block path; shifting a surface onto itself
    // either way must still read every row before it is overwritten.
    for (int shift : {-5, -1, 1, 5}) {
        Surface s = speckled(24, 16);
        s.clearColorKey();
        const Surface before = s;
        s.copyRect(0, shift, s, {}, kCopyPlain);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                const int from = y - shift;
                const uint16_t want =
                    from >= 0 && from < 16 ? before.pixel(x, from) : before.pixel(x, y);
                ASSERT_EQ(s.pixel(x, y), want) << "shift " << shift << " pixel " << x << "," << y;
            }
    }
}

TEST(BlockCopy, KeyedSpriteRowsKeepTheTargetUnderEveryKeyPixel) {
    // Widths that are not a multiple of the vector width leave a scalar tail.
    const Surface src = speckled(37, 9);
    for (int w : {1, 7, 8, 9, 17, 37}) {
        Surface dst(40, 12, k565);
        dst.fillRect({0, 0, 40, 12}, kBack);
        dst.copyRect(2, 1, src, {0, 0, w, 9}, kCopyPlain | kCopyKeyed);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool in = x >= 2 && x < 2 + w && y >= 1 && y < 10;
                const uint16_t v = in ? src.pixel(x - 2, y - 1) : kKey;
                ASSERT_EQ(dst.pixel(x, y), v == kKey ? kBack : v)
                    << "width " << w << " pixel " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace rw
