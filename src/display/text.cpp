// Text in the bitmap font: one square cell per character. The sizes text is
// set in have glyphs of their own (FONT at 32, FONTSMALL below it), copied as
// they are; any other size is stretched from the 32-pixel cell once and kept.
#include "display/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "display/glyphsizes.h"
#include "game.h"

namespace rw {

namespace {

constexpr int kGlyphs = 224, kFaces = 6, kStretchedCells = 64;

// The glyph of byte n in the font's 224 rows (1 = code 32), or 0 for nothing drawn.
int glyphOf(uint8_t n, bool user) {
    int gl = n - 31;
    if (user && (gl == 109 || gl == 110)) gl = 0;  // codes 140, 141
    return gl > 0 ? gl : 0;
}

// Eight pixels at a time, with vector types: every compiler turns the keyed
// select into a few vector instructions (or plain ones where there are none).
using Pixels8 = uint16_t __attribute__((vector_size(16)));

Pixels8 keysOf(uint16_t key) {
    Pixels8 keys;
    for (int i = 0; i < 8; ++i) keys[i] = key;
    return keys;
}

// One glyph, `rows` rows of kSize pixels from `s` onto `d`, 8 pixels at a
// time; where kSize is no multiple of 8 the last block ends at the row's end
// and overlaps the one before. Each row is read whole before it is written,
// so the overlap sees the target's own pixels and no read waits for a write.
template <int kSize>
void keyedGlyph(uint16_t* __restrict d, size_t dStride, const uint16_t* __restrict s,
                size_t sStride, int rows, int, uint16_t key) {
    static_assert(kSize >= 8 && kSize <= 32);
    constexpr int kBlocks = (kSize + 7) / 8;
    const Pixels8 keys = keysOf(key);
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride) {
        Pixels8 a[kBlocks], b[kBlocks];
        for (int k = 0; k < kBlocks; ++k) {
            const int c = std::min(8 * k, kSize - 8);
            std::memcpy(&a[k], s + c, sizeof a[k]);
            std::memcpy(&b[k], d + c, sizeof b[k]);
        }
        for (int k = 0; k < kBlocks; ++k) {
            const Pixels8 take = (Pixels8)(a[k] != keys);
            b[k] = (a[k] & take) | (b[k] & ~take);
        }
        for (int k = 0; k < kBlocks; ++k)
            std::memcpy(d + std::min(8 * k, kSize - 8), &b[k], sizeof b[k]);
    }
}

// Any other width: blocks of 8 while they fit, the rest one by one.
void keyedGlyphAny(uint16_t* __restrict d, size_t dStride, const uint16_t* __restrict s,
                   size_t sStride, int rows, int size, uint16_t key) {
    const Pixels8 keys = keysOf(key);
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride) {
        int c = 0;
        for (; c + 8 <= size; c += 8) {
            Pixels8 a, b;
            std::memcpy(&a, s + c, sizeof a);
            std::memcpy(&b, d + c, sizeof b);
            const Pixels8 take = (Pixels8)(a != keys);
            b = (a & take) | (b & ~take);
            std::memcpy(d + c, &b, sizeof b);
        }
        for (; c < size; ++c) d[c] = s[c] != key ? s[c] : d[c];
    }
}

// A glyph cut by the target's edge: only columns lo..hi.
void keyedGlyphPart(uint16_t* d, size_t dStride, const uint16_t* s, size_t sStride, int rows,
                    int lo, int hi, uint16_t key) {
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride)
        for (int c = lo; c < hi; ++c) d[c] = s[c] != key ? s[c] : d[c];
}

// Where one glyph of a line comes from: its top left pixel in the source and
// the rows of it with ink.
struct GlyphSource {
    const uint16_t* px = nullptr;
    int rowLo = 0, rowHi = 0;
    int colLo = 0, colHi = 0;  // its columns with ink
};

// A line of unstretched square glyphs at (x, y), clipped to the target, each
// glyph's rows with ink only, without the clipping and set-up of a copy per
// glyph. `source(k, gs)` fills gs for the line's character k and says whether
// it draws anything.
// kSize: the glyphs' size where it is one of the own sizes (the copy then
// knows its width), 0 for any other.
template <int kSize, typename Source>
void drawLine(Surface& target, const Surface& src, int32_t x, int32_t y, int n, int size,
              Source source) {
    const int32_t left = std::max<int32_t>(0, -x), top = std::max<int32_t>(0, -y);
    const int32_t right =
        int32_t(std::min<int64_t>(int64_t(n) * size, int64_t(target.width()) - x));
    const int32_t bottom = std::min<int32_t>(size, target.height() - y);
    if (right <= left || bottom <= top) return;
    const uint16_t key = src.colorKey();
    const size_t dw = size_t(target.width());
    for (int k = left / size; k <= (right - 1) / size; ++k) {
        GlyphSource gs;
        size_t sw = 0;
        if (!source(k, gs, sw)) continue;
        const int r0 = std::max<int>(gs.rowLo, top), r1 = std::min<int>(gs.rowHi, bottom);
        if (r1 <= r0) continue;
        uint16_t* d = target.data() + size_t(y + r0) * dw + (x + k * size);
        const uint16_t* s = gs.px + size_t(r0) * sw;
        const int lo = std::max(0, left - k * size), hi = std::min(size, right - k * size);
        if (lo == 0 && hi == size) {
            // A narrow letter (most of them at the small sizes) takes one block a row.
            if constexpr (kSize > 8) {
                if (gs.colHi - gs.colLo <= 8) {
                    const int c = std::min(gs.colLo, kSize - 8);
                    keyedGlyph<8>(d + c, dw, s + c, sw, r1 - r0, 8, key);
                } else {
                    keyedGlyph<kSize>(d, dw, s, sw, r1 - r0, size, key);
                }
            } else if constexpr (kSize > 0) {
                keyedGlyph<kSize>(d, dw, s, sw, r1 - r0, size, key);
            } else
                keyedGlyphAny(d, dw, s, sw, r1 - r0, size, key);
        } else
            keyedGlyphPart(d, dw, s, sw, r1 - r0, lo, hi, key);
    }
    target.written();
}

// The index of an own size in TextCache::inkRows: FONT's 32 first, then FONTSMALL's.
int ownSizeIndex(int size) {
    if (size == 32) return 0;
    for (int i = 0; i < int(std::size(kOwnGlyphSizes)); ++i)
        if (kOwnGlyphSizes[i] == size) return i + 1;
    return -1;
}

// The cell of a stretched glyph, made on first use; when all are taken, the
// store starts again from empty.
const uint16_t* stretchedGlyph(Display& d, uint8_t font, int gl, int size) {
    TextCache& t = d.text;
    if (t.stretchedSize != size || t.stretched.format() != d.surfFont.format()) {
        t.stretchedSize = size;
        t.stretched = Surface(8 * size, 8 * size, d.surfFont.format());
        t.stretched.setColorKey(d.surfFont.colorKey());
        t.slot.assign(kFaces * kGlyphs, -1);
        t.used = 0;
    }
    int16_t* slot = &t.slot[size_t(font) * kGlyphs + size_t(gl - 1)];
    if (*slot < 0) {
        if (t.used == kStretchedCells) {
            t.slot.assign(kFaces * kGlyphs, -1);
            t.used = 0;
            slot = &t.slot[size_t(font) * kGlyphs + size_t(gl - 1)];
        }
        *slot = int16_t(t.used++);
        // An unkeyed stretch: the key's pixels come along and stay transparent.
        t.stretched.copyScaled(makeRect(*slot % 8 * size, *slot / 8 * size, size, size), d.surfFont,
                               makeRect(32 * font, 32 * (gl - 1), 32, 32), BLT_WAIT);
    }
    return t.stretched.data() + size_t(*slot / 8 * size) * t.stretched.width() + *slot % 8 * size;
}

}  // namespace

void measureGlyphs(Display& d) {
    TextCache& t = d.text;
    t = TextCache{};
    t.inkRows.assign(size_t(1 + std::size(kOwnGlyphSizes)) * kFaces * kGlyphs * 4, 0);
    auto measure = [&](const Surface& src, int index, int size, int block) {
        // FONT has the five faces, FONTSMALL the light one too.
        const int faces = std::min(kFaces, src.width() / size);
        if (src.height() < block + kGlyphs * size) return;
        for (int f = 0; f < faces; ++f)
            for (int gl = 0; gl < kGlyphs; ++gl) {
                int lo = size, hi = 0, left = size, right = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                        if (src.pixel(f * size + x, block + gl * size + y) != src.colorKey()) {
                            lo = std::min(lo, y), hi = std::max(hi, y + 1);
                            left = std::min(left, x), right = std::max(right, x + 1);
                        }
                uint8_t* e = &t.inkRows[((size_t(index) * kFaces + f) * kGlyphs + gl) * 4];
                e[0] = uint8_t(lo), e[1] = uint8_t(hi), e[2] = uint8_t(left), e[3] = uint8_t(right);
            }
    };
    measure(d.surfFont, 0, 32, 0);
    for (int size : kOwnGlyphSizes)
        measure(d.surfFontSmall, ownSizeIndex(size), size, smallFontBlock(size));
}

void drawText(Game& g, Surface& target, uint8_t font, int16_t x, int16_t y, const std::string& text,
              int16_t size, bool user) {
    // Never draw onto a lost display; waitForRelease returns once it is back.
    if (g.plat.displayLost() != 0 && g.disp.awaitDisplay) g.disp.awaitDisplay();
    Display& d = g.disp;
    if (size <= 0 || font > Light || !d.surfFont.hasColorKey()) return;
    const int n = int(text.size());
    const int own = ownSizeIndex(size);
    if (font == Light && size == 32) font = Black;
    if (own >= 0 && !d.text.inkRows.empty()) {
        const Surface& src = size == 32 ? d.surfFont : d.surfFontSmall;
        const int block = size == 32 ? 0 : smallFontBlock(size);
        const uint8_t* ink = &d.text.inkRows[(size_t(own) * kFaces + font) * kGlyphs * 4];
        auto source = [&](int k, GlyphSource& gs, size_t& sw) {
            const int gl = glyphOf(uint8_t(text[size_t(k)]), user);
            if (gl == 0) return false;
            sw = size_t(src.width());
            gs.px = src.data() + size_t(block + (gl - 1) * size) * sw + font * size;
            const uint8_t* e = &ink[(gl - 1) * 4];
            gs.rowLo = e[0], gs.rowHi = e[1], gs.colLo = e[2], gs.colHi = e[3];
            return true;
        };
        switch (size) {
            case 12:
                drawLine<12>(target, src, x, y, n, size, source);
                break;
            case 14:
                drawLine<14>(target, src, x, y, n, size, source);
                break;
            case 16:
                drawLine<16>(target, src, x, y, n, size, source);
                break;
            case 24:
                drawLine<24>(target, src, x, y, n, size, source);
                break;
            default:
                drawLine<32>(target, src, x, y, n, size, source);
                break;
        }
        return;
    }
    if (font == Light) font = Black;
    // Another size: each glyph stretched once, then copied like the others.
    // The store's cells move when it fills up, so each glyph is fetched as it
    // is drawn.
    drawLine<0>(target, d.surfFont, x, y, n, size, [&](int k, GlyphSource& gs, size_t& sw) {
        const int gl = glyphOf(uint8_t(text[size_t(k)]), user);
        if (gl == 0) return false;
        gs.px = stretchedGlyph(d, font, gl, size);
        sw = size_t(d.text.stretched.width());
        gs.rowLo = 0, gs.rowHi = size, gs.colLo = 0, gs.colHi = size;
        return true;
    });
}

std::vector<std::string> wrapText(const std::string& text, size_t width) {
    std::vector<std::string> out;
    width = std::max<size_t>(width, 1);
    size_t from = 0;
    for (;;) {
        const size_t end = text.find('\n', from);
        std::string rest = text.substr(from, end == std::string::npos ? end : end - from);
        while (rest.size() > width) {
            size_t cut = rest.find_last_of(" /", width - 1);
            cut = cut == std::string::npos || cut < width / 2 ? width : cut + 1;
            out.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
        }
        out.push_back(rest);
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return out;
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
