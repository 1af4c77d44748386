// Surfaces: construction, the copies (plain, keyed, stretched), fills, lines,
// circles, colour conversion and the BMP decoder that fills the bitmap surfaces.
#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace rw {

Rect makeRect(int32_t x, int32_t y, int32_t b, int32_t h) {
    Rect r;
    r.left = x;
    r.top = y;
    r.right = x + b;
    r.bottom = y + h;
    return r;
}

namespace {

// Reduces a channel mask to its maximum value and its shift; a zero mask gives 0, 0.
void maskParts(uint32_t m, uint32_t& max, int& shift) {
    shift = 0;
    if (m == 0) {
        max = 0;
        return;
    }
    while ((m & 1) == 0) {
        m >>= 1;
        ++shift;
    }
    max = m;
}

uint32_t channel(uint32_t mask, int32_t v) {
    uint32_t max;
    int shift;
    maskParts(mask, max, shift);
    // Callers pass 0..255; anything outside is held to that range rather than
    // spilling into the neighbouring channel.
    uint32_t c = uint32_t(std::clamp(v, 0, 255));
    return (c * max / 255) << shift;
}

bool isZero(const Rect& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// One row of a keyed copy. A select rather than a branch, over pointers that
// cannot alias, so the compiler copies several pixels per instruction: sprite
// and glyph edges would defeat branch prediction. The blocks of a fixed 16 are
// what lets -O2's cautious vectoriser take the loop at all; the tail goes one
// by one.
inline void keyedRow(uint16_t* __restrict d, const uint16_t* __restrict s, int n, uint16_t key) {
    constexpr int kBlock = 16;
    int c = 0;
    for (; c + kBlock <= n; c += kBlock)
        for (int k = 0; k < kBlock; ++k) {
            const uint16_t v = s[c + k];
            d[c + k] = v != key ? v : d[c + k];
        }
    for (; c < n; ++c) {
        const uint16_t v = s[c];
        d[c] = v != key ? v : d[c];
    }
}

}  // namespace

uint32_t packRgb(const PixelFormat& fmt, int32_t red, int32_t green, int32_t blue) {
    return channel(fmt.bMask, blue) | channel(fmt.gMask, green) | channel(fmt.rMask, red);
}

uint32_t packRgb(const Surface& surf, int32_t red, int32_t green, int32_t blue) {
    return packRgb(surf.format(), red, green, blue);
}

Surface::Surface(int w, int h, PixelFormat fmt)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), fmt_(fmt), px_(size_t(w_) * size_t(h_), 0) {}

void Surface::setPixel(int x, int y, uint16_t v) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[size_t(y) * w_ + x] = v;
    ++version_;
}

void Surface::restore() {
    std::fill(px_.begin(), px_.end(), uint16_t(0));
    ++version_;
}

void Surface::copyRect(int32_t x, int32_t y, const Surface& src, Rect sr, uint32_t flags) {
    if (isZero(sr)) sr = {0, 0, src.w_, src.h_};
    // Work in 64 bits so that no rectangle of extreme values can overflow.
    int64_t sl = sr.left, st = sr.top, srr = sr.right, sb = sr.bottom;
    int64_t dx = x, dy = y;
    // Clip against the source; a cut on the left or top moves the target too.
    if (sl < 0) dx -= sl, sl = 0;
    if (st < 0) dy -= st, st = 0;
    srr = std::min<int64_t>(srr, src.w_);
    sb = std::min<int64_t>(sb, src.h_);
    // Clip against the target.
    if (dx < 0) sl -= dx, dx = 0;
    if (dy < 0) st -= dy, dy = 0;
    srr = std::min<int64_t>(srr, sl + (w_ - dx));
    sb = std::min<int64_t>(sb, st + (h_ - dy));
    if (srr <= sl || sb <= st) return;
    const int cw = int(srr - sl), ch = int(sb - st);
    const int sx0 = int(sl), sy0 = int(st), dx0 = int(dx), dy0 = int(dy);
    const bool keyed = (flags & kCopyKeyed) && src.hasKey_;
    const uint16_t key = src.key_;
    const size_t sw = size_t(src.w_), dw = size_t(w_);
    ++version_;

    if (!keyed) {
        // Rows are visited away from the overlap so a copy within one surface
        // reads every source row before it is overwritten; memmove covers the
        // overlap inside a row.
        const bool upward = (&src == this) && dy0 > sy0;
        if (cw == w_ && size_t(cw) == sw) {
            // Whole rows of equally wide surfaces form one block.
            std::memmove(&px_[size_t(dy0) * dw], &src.px_[size_t(sy0) * sw],
                         size_t(cw) * size_t(ch) * sizeof(uint16_t));
            return;
        }
        for (int i = 0; i < ch; ++i) {
            int r = upward ? ch - 1 - i : i;
            std::memmove(&px_[size_t(dy0 + r) * dw + dx0], &src.px_[size_t(sy0 + r) * sw + sx0],
                         size_t(cw) * sizeof(uint16_t));
        }
        return;
    }

    const uint16_t* sp = src.px_.data();
    size_t spStride = sw;
    std::vector<uint16_t> tmp;
    if (&src == this) {
        // A keyed copy onto itself skips pixels, so the simple row order does not
        // protect it; take the source band first.
        tmp.resize(size_t(cw) * ch);
        for (int r = 0; r < ch; ++r)
            std::memcpy(&tmp[size_t(r) * cw], &px_[size_t(sy0 + r) * sw + sx0],
                        size_t(cw) * sizeof(uint16_t));
        sp = tmp.data();
        spStride = size_t(cw);
    } else {
        sp += size_t(sy0) * sw + sx0;
    }
    for (int r = 0; r < ch; ++r)
        keyedRow(&px_[size_t(dy0 + r) * dw + dx0], sp + size_t(r) * spStride, cw, key);
}

void Surface::copyScaled(Rect dr, const Surface& src, Rect sr, uint32_t flags) {
    if (isZero(sr)) sr = {0, 0, src.w_, src.h_};
    if (isZero(dr)) dr = {0, 0, w_, h_};
    const int64_t dW = int64_t(dr.right) - dr.left, dH = int64_t(dr.bottom) - dr.top;
    const int64_t sW = int64_t(sr.right) - sr.left, sH = int64_t(sr.bottom) - sr.top;
    if (dW <= 0 || dH <= 0 || sW <= 0 || sH <= 0) return;
    // No surface comes near this size; the limit keeps the sampling products in range.
    constexpr int64_t kMax = int64_t(1) << 24;
    if (dW > kMax || dH > kMax || sW > kMax || sH > kMax) return;
    const int64_t x0 = std::max<int64_t>(dr.left, 0), x1 = std::min<int64_t>(dr.right, w_);
    const int64_t y0 = std::max<int64_t>(dr.top, 0), y1 = std::min<int64_t>(dr.bottom, h_);
    if (x1 <= x0 || y1 <= y0) return;

    // Nearest neighbour, sampling at each target pixel's centre. The map only
    // grows from left to right, so the columns that fall inside the source are
    // one run [c0, c1); the others are never read.
    const int cols = int(x1 - x0);
    // Reused between calls: text draws many small stretches per frame.
    static thread_local std::vector<int> colMap;
    colMap.resize(static_cast<size_t>(cols));
    int c0 = cols, c1 = 0;
    // sx = Left + (2t + 1) * sW / (2 * dW), stepped with a remainder instead of
    // a division per column: a small glyph spends most of its time here otherwise.
    const int64_t den = 2 * dW, qStep = (2 * sW) / den, rStep = (2 * sW) % den;
    const int64_t t0 = x0 - dr.left;
    int64_t q = (2 * t0 + 1) * sW / den, rem = (2 * t0 + 1) * sW % den;
    for (int i = 0; i < cols; ++i) {
        const int64_t sx = sr.left + q;
        const bool in = sx >= 0 && sx < src.w_;
        colMap[size_t(i)] = in ? int(sx) : 0;
        if (in) c0 = std::min(c0, i), c1 = i + 1;
        q += qStep, rem += rStep;
        if (rem >= den) rem -= den, ++q;
    }
    if (c0 >= c1) return;
    // Source and target equally wide: the columns are consecutive, and a row
    // is a plain or keyed row copy.
    const bool straight = sW == dW;
    const bool keyed = (flags & BLT_KEYSRC) && src.hasKey_;
    const uint16_t key = src.key_;

    // A stretch within one surface would read pixels it has already written.
    const Surface* from = &src;
    Surface copy;
    if (&src == this) {
        copy = src;
        from = &copy;
    }
    const int* map = colMap.data();
    bool wrote = false;
    // The rows step like the columns.
    const int64_t rowDen = 2 * dH, rowQStep = (2 * sH) / rowDen, rowRStep = (2 * sH) % rowDen;
    int64_t rowQ = (2 * (y0 - dr.top) + 1) * sH / rowDen;
    int64_t rowRem = (2 * (y0 - dr.top) + 1) * sH % rowDen;
    // A stretched row is gathered here first, so the keyed write below is the
    // same select over consecutive pixels as an unstretched one.
    static thread_local std::vector<uint16_t> gathered;
    if (keyed && !straight) gathered.resize(size_t(c1 - c0));
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t sy = sr.top + rowQ;
        rowQ += rowQStep, rowRem += rowRStep;
        if (rowRem >= rowDen) rowRem -= rowDen, ++rowQ;
        if (sy < 0 || sy >= from->h_) continue;
        const uint16_t* s = &from->px_[size_t(sy) * from->w_];
        uint16_t* d = &px_[size_t(y) * w_ + x0];
        wrote = true;
        if (straight) {
            if (keyed)
                keyedRow(d + c0, s + map[c0], c1 - c0, key);
            else
                std::memcpy(d + c0, s + map[c0], size_t(c1 - c0) * sizeof(uint16_t));
        } else if (keyed) {
            uint16_t* row = gathered.data();
            for (int i = c0; i < c1; ++i) row[i - c0] = s[map[i]];
            keyedRow(d + c0, row, c1 - c0, key);
        } else {
            for (int i = c0; i < c1; ++i) d[i] = s[map[i]];
        }
    }
    if (wrote) ++version_;
}

void Surface::fillRect(Rect r, uint32_t value) {
    const int64_t x0 = std::max<int64_t>(r.left, 0), x1 = std::min<int64_t>(r.right, w_);
    const int64_t y0 = std::max<int64_t>(r.top, 0), y1 = std::min<int64_t>(r.bottom, h_);
    if (x1 <= x0 || y1 <= y0) return;
    const uint16_t v = uint16_t(value);
    for (int64_t y = y0; y < y1; ++y) {
        uint16_t* d = &px_[size_t(y) * w_];
        std::fill(d + x0, d + x1, v);
    }
    ++version_;
}

void Surface::plot(int x, int y) {
    if (drawWidth_ <= 1) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[size_t(y) * w_ + x] = fore_;
        return;
    }
    // A round pen of diameter drawWidth_: offsets lo..hi around the point, kept
    // when their centre lies within the pen's radius. Doubled coordinates keep
    // the half-pixel centre of even widths in integers.
    const int w = drawWidth_;
    const int lo = -(w / 2), hi = lo + w - 1, c2 = lo + hi;
    for (int oy = lo; oy <= hi; ++oy) {
        int py = y + oy;
        if (py < 0 || py >= h_) continue;
        int ey = 2 * oy - c2;
        for (int ox = lo; ox <= hi; ++ox) {
            int px = x + ox;
            if (px < 0 || px >= w_) continue;
            int ex = 2 * ox - c2;
            if (ex * ex + ey * ey <= w * w) px_[size_t(py) * w_ + px] = fore_;
        }
    }
}

void Surface::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // A line wholly beyond one edge draws nothing; skipping it also spares
    // walking a huge invisible line pixel by pixel.
    const int64_t m = drawWidth_;
    if ((x1 < -m && x2 < -m) || (y1 < -m && y2 < -m) || (x1 >= w_ + m && x2 >= w_ + m) ||
        (y1 >= h_ + m && y2 >= h_ + m))
        return;
    // Bresenham over 64-bit deltas; both endpoints are drawn, plot() clips.
    int64_t x = x1, y = y1;
    const int64_t dx = std::abs(int64_t(x2) - x1), dy = -std::abs(int64_t(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        plot(int(x), int(y));
        if (x == x2 && y == y2) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
    ++version_;
}

void Surface::drawCircle(int32_t cx, int32_t cy, int32_t r) {
    if (r < 0) return;
    if (r == 0) {
        plot(cx, cy);
        ++version_;
        return;
    }
    // Midpoint circle: one octant computed, eight mirrored.
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        const int pts[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                               {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (auto& p : pts) plot(cx + p[0], cy + p[1]);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    ++version_;
}

// ---------------------------------------------------------------- BMP files

namespace {

struct Reader {
    const std::string& b;
    bool has(size_t off, size_t n) const { return off <= b.size() && n <= b.size() - off; }
    uint32_t u8(size_t o) const { return uint8_t(b[o]); }
    uint32_t u16(size_t o) const { return u8(o) | u8(o + 1) << 8; }
    uint32_t u32(size_t o) const { return u16(o) | u16(o + 2) << 16; }
};

bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// The 8-bit value of a masked channel of a 32-bit pixel.
uint8_t maskedValue(uint32_t px, uint32_t mask) {
    uint32_t max;
    int shift;
    maskParts(mask, max, shift);
    if (max == 0) return 0;
    return uint8_t(((px >> shift) & max) * 255 / max);
}

}  // namespace

bool loadBmp(const std::string& bytes, PixelFormat fmt, Surface& out, std::string* why) {
    Reader rd{bytes};
    if (!rd.has(0, 18) || bytes[0] != 'B' || bytes[1] != 'M') return fail(why, "not a BMP file");
    const uint32_t offBits = rd.u32(10);
    const uint32_t hdr = rd.u32(14);
    if (hdr != 12 && hdr != 40 && hdr != 52 && hdr != 56 && hdr != 108 && hdr != 124)
        return fail(why, "unknown BMP header size " + std::to_string(hdr));
    if (!rd.has(14, hdr)) return fail(why, "BMP header cut short");

    int64_t width, height;
    uint32_t bits, compression = 0, clrUsed = 0;
    if (hdr == 12) {  // the old core header: 16-bit sizes, 3-byte palette entries
        width = rd.u16(18);
        height = int16_t(rd.u16(20));
        bits = rd.u16(24);
    } else {
        width = int32_t(rd.u32(18));
        height = int32_t(rd.u32(22));
        bits = rd.u16(28);
        compression = rd.u32(30);
        clrUsed = rd.u32(46);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) return fail(why, "BMP has no pixels");
    // The largest bitmap the game uses is 160 x 7168; anything near the limit is damage.
    if (width > 16384 || height > 16384 || width * height > (int64_t(1) << 26))
        return fail(why, "BMP too large");
    const int w = int(width), h = int(height);

    enum { BI_RGB = 0, BI_RLE8 = 1, BI_BITFIELDS = 3 };
    if (bits == 8) {
        if (compression != BI_RGB && compression != BI_RLE8)
            return fail(why, "unsupported 8-bit BMP compression " + std::to_string(compression));
        if (compression == BI_RLE8 && topDown) return fail(why, "RLE8 BMP cannot be top-down");
    } else if (bits == 24) {
        if (compression != BI_RGB) return fail(why, "compressed 24-bit BMP");
    } else if (bits == 32) {
        if (compression != BI_RGB && compression != BI_BITFIELDS)
            return fail(why, "unsupported 32-bit BMP compression " + std::to_string(compression));
    } else {
        return fail(why, "unsupported BMP depth " + std::to_string(bits));
    }

    uint32_t rM = 0x00FF0000, gM = 0x0000FF00, bM = 0x000000FF;
    if (bits == 32 && compression == BI_BITFIELDS) {
        // The masks follow a 40-byte header, or are part of the longer headers.
        if (!rd.has(54, 12)) return fail(why, "BMP bit masks cut short");
        rM = rd.u32(54), gM = rd.u32(58), bM = rd.u32(62);
        if (!rM || !gM || !bM) return fail(why, "BMP bit mask is zero");
    }

    uint16_t pal[256] = {};
    uint32_t palCount = 0;
    if (bits == 8) {
        palCount = clrUsed ? clrUsed : 256;
        if (palCount > 256) return fail(why, "BMP palette larger than 256 colours");
        const size_t entry = hdr == 12 ? 3 : 4;
        const size_t palOff = 14 + size_t(hdr);
        if (!rd.has(palOff, palCount * entry)) return fail(why, "BMP palette cut short");
        for (uint32_t i = 0; i < palCount; ++i) {
            size_t o = palOff + i * entry;  // blue, green, red
            pal[i] = uint16_t(packRgb(fmt, int(rd.u8(o + 2)), int(rd.u8(o + 1)), int(rd.u8(o))));
        }
    }
    if (offBits >= bytes.size()) return fail(why, "BMP pixel data missing");

    Surface s(w, h, fmt);
    uint16_t* px = s.data();
    auto row = [&](int fileRow) { return topDown ? fileRow : h - 1 - fileRow; };

    if (bits == 8 && compression == BI_RLE8) {
        // Pixels a run skips (delta, early end of line) keep palette colour 0.
        std::fill(px, px + size_t(w) * h, pal[0]);
        size_t p = offBits;
        int x = 0, y = 0;  // y counts file rows, bottom first
        for (;;) {
            if (!rd.has(p, 2)) return fail(why, "RLE8 data ends without end-of-bitmap");
            uint32_t n = rd.u8(p), v = rd.u8(p + 1);
            p += 2;
            if (n > 0) {
                if (v >= palCount) return fail(why, "RLE8 colour outside the palette");
                if (y >= h || x + int(n) > w) return fail(why, "RLE8 run outside the bitmap");
                std::fill_n(px + size_t(row(y)) * w + x, n, pal[v]);
                x += int(n);
            } else if (v == 0) {  // end of line
                x = 0;
                ++y;
            } else if (v == 1) {  // end of bitmap
                break;
            } else if (v == 2) {  // delta
                if (!rd.has(p, 2)) return fail(why, "RLE8 delta cut short");
                x += int(rd.u8(p));
                y += int(rd.u8(p + 1));
                p += 2;
                if (x > w || y > h) return fail(why, "RLE8 delta outside the bitmap");
            } else {  // absolute run of v pixels, padded to a whole word
                if (!rd.has(p, v)) return fail(why, "RLE8 absolute run cut short");
                if (y >= h || x + int(v) > w) return fail(why, "RLE8 run outside the bitmap");
                uint16_t* d = px + size_t(row(y)) * w + x;
                for (uint32_t i = 0; i < v; ++i) {
                    uint32_t c = rd.u8(p + i);
                    if (c >= palCount) return fail(why, "RLE8 colour outside the palette");
                    d[i] = pal[c];
                }
                x += int(v);
                p += v + (v & 1);
            }
        }
    } else {
        const size_t bpp = bits / 8;
        const size_t stride = (size_t(w) * bpp + 3) & ~size_t(3);
        // The last row need not carry its padding.
        if (!rd.has(offBits, stride * (h - 1) + size_t(w) * bpp))
            return fail(why, "BMP pixel data cut short");
        for (int fy = 0; fy < h; ++fy) {
            const size_t o = offBits + stride * fy;
            uint16_t* d = px + size_t(row(fy)) * w;
            if (bits == 8) {
                for (int x = 0; x < w; ++x) {
                    uint32_t c = rd.u8(o + x);
                    if (c >= palCount) return fail(why, "BMP colour outside the palette");
                    d[x] = pal[c];
                }
            } else if (bits == 24) {
                for (int x = 0; x < w; ++x) {
                    size_t q = o + 3 * size_t(x);
                    d[x] =
                        uint16_t(packRgb(fmt, int(rd.u8(q + 2)), int(rd.u8(q + 1)), int(rd.u8(q))));
                }
            } else {
                for (int x = 0; x < w; ++x) {
                    uint32_t v = rd.u32(o + 4 * size_t(x));
                    d[x] = uint16_t(
                        packRgb(fmt, maskedValue(v, rM), maskedValue(v, gM), maskedValue(v, bM)));
                }
            }
        }
    }
    out = std::move(s);
    return true;
}

}  // namespace rw
