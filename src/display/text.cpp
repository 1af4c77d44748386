// Text in the bitmap font: one square cell per character. The sizes text is
// set in have glyphs of their own (FONT at 32, FONTSMALL below it), copied
// as they are; any other size is stretched from the 32-pixel cell.
#include "display/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "display/glyphsizes.h"
#include "game.h"

namespace rw {

namespace {

// The glyph of byte n in the font's 224 rows (1 = code 32), or 0 for nothing drawn.
int glyphOf(uint8_t n, bool user) {
    int gl = n - 31;
    if (user && (gl == 109 || gl == 110)) gl = 0;  // codes 140, 141
    return gl > 0 ? gl : 0;
}

// A whole line of unstretched glyphs, row by row: every glyph row is a keyed
// select of `size` pixels, without the clipping and set-up a copy per glyph
// would repeat. `cellX(k)` is where glyph k's column starts in the source.
template <int kSize>
void keyedLine(uint16_t* __restrict dst, size_t dstStride, const uint16_t* __restrict src,
               size_t srcStride, const int32_t* srcOffset, int count, int x0, int x1, int rows,
               uint16_t key) {
    for (int r = 0; r < rows; ++r) {
        uint16_t* d = dst + size_t(r) * dstStride;
        const uint16_t* s = src + size_t(r) * srcStride;
        for (int k = 0; k < count; ++k) {
            if (srcOffset[k] < 0) continue;
            const uint16_t* gs = s + srcOffset[k];
            uint16_t* gd = d + k * kSize;
            const int lo = std::max(0, x0 - k * kSize), hi = std::min(kSize, x1 - k * kSize);
            if (lo == 0 && hi == kSize) {
                for (int c = 0; c < kSize; ++c) {
                    const uint16_t v = gs[c];
                    gd[c] = v != key ? v : gd[c];
                }
            } else {
                for (int c = lo; c < hi; ++c) {
                    const uint16_t v = gs[c];
                    gd[c] = v != key ? v : gd[c];
                }
            }
        }
    }
}

using LineCopy = void (*)(uint16_t*, size_t, const uint16_t*, size_t, const int32_t*, int, int, int,
                          int, uint16_t);

LineCopy lineCopyFor(int size) {
    switch (size) {
        case 12:
            return keyedLine<12>;
        case 14:
            return keyedLine<14>;
        case 16:
            return keyedLine<16>;
        case 24:
            return keyedLine<24>;
        case 32:
            return keyedLine<32>;
        default:
            return nullptr;
    }
}

// Draws glyphs `size` pixels square from `src` (face column `font`, first row
// `block`) without stretching, clipped to the target.
void drawOwnSize(Surface& ziel, const Surface& src, int block, uint8_t font, int32_t x, int32_t y,
                 const std::string& text, int size, bool user, LineCopy copy) {
    const int n = int(text.size());
    // The part of the line inside the target.
    const int32_t left = std::max<int32_t>(0, -x), top = std::max<int32_t>(0, -y);
    const int32_t right = std::min<int64_t>(int64_t(n) * size, int64_t(ziel.width()) - x);
    const int32_t bottom = std::min<int32_t>(size, ziel.height() - y);
    if (right <= left || bottom <= top || !src.hasColorKey()) return;
    const int first = left / size, last = (right - 1) / size;  // glyphs touched
    constexpr int kChunk = 64;
    int32_t offset[kChunk];
    const size_t sw = size_t(src.width()), dw = size_t(ziel.width());
    for (int k0 = first; k0 <= last; k0 += kChunk) {
        const int count = std::min(kChunk, last + 1 - k0);
        for (int k = 0; k < count; ++k) {
            const int gl = glyphOf(uint8_t(text[size_t(k0 + k)]), user);
            offset[k] = gl ? int32_t(size_t(block + (gl - 1) * size) * sw + size_t(font) * size) -
                                 int32_t(size_t(block) * sw)
                           : -1;
        }
        const int32_t baseX = x + k0 * size;
        copy(ziel.data() + size_t(y + top) * dw + baseX, dw, src.data() + size_t(block + top) * sw,
             sw, offset, count, int(std::max<int32_t>(left - k0 * size, 0)), int(right - k0 * size),
             bottom - top, src.colorKey());
    }
    ziel.written();
}

}  // namespace

void drawText(Game& g, Surface& ziel, uint8_t font, int16_t x, int16_t y, const std::string& text,
              int16_t size, bool user) {
    // Never draw onto a lost display; waitForRelease returns once it is back.
    if (g.plat.displayLost() != 0 && g.disp.awaitDisplay) g.disp.awaitDisplay();
    if (size <= 0 || font > Black) return;
    const int small = smallFontBlock(size);
    const LineCopy copy = lineCopyFor(size);
    if (copy && size == 32) {
        drawOwnSize(ziel, g.disp.surfFont, 0, font, x, y, text, 32, user, copy);
        return;
    }
    if (copy && small >= 0 && g.disp.surfFontSmall.width() > 0) {
        drawOwnSize(ziel, g.disp.surfFontSmall, small, font, x, y, text, size, user, copy);
        return;
    }
    const Surface& src = g.disp.surfFont;
    for (size_t k = 0; k < text.size(); ++k) {
        const int gl = glyphOf(uint8_t(text[k]), user);
        if (gl == 0) continue;
        ziel.copyScaled(makeRect(x + int32_t(k) * size, y, size, size), src,
                        makeRect(32 * font, 32 * (gl - 1), 32, 32), BLT_WAIT | BLT_KEYSRC);
    }
}

std::string fiveDigits(int32_t v) {
    char buf[16];
    if (v < 0)
        std::snprintf(buf, sizeof buf, "-%05ld", std::labs(long(v)));
    else
        std::snprintf(buf, sizeof buf, "%05ld", long(v));
    return buf;
}

}  // namespace rw
