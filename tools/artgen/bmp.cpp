// Writing 8-bit palettised BMP files, uncompressed or run-length encoded.
#include "bmp.h"

#include <cstdio>

namespace artgen {
namespace {

// Turns palettised images into BMP bytes and back, and moves such bytes to and from disk.
// encodeBmp lays out the pixel rows first, because the headers need the final size and the
// compression chosen, and then writes everything through put16 and put32. These append the low
// byte first, whatever the byte order of the host. decodeBmp reads the same fields and reverses
// the bottom-up row order again, so row 0 of an Indexed is the top one.
void put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// One bottom-up row in RLE8: encoded runs of two or more equal bytes, and absolute
// stretches (at least three bytes, padded to even length) for the mixed parts.
void rleRow(std::string& out, const uint8_t* row, int w) {
    int x = 0;
    while (x < w) {
        int run = 1;
        while (x + run < w && run < 255 && row[x + run] == row[x]) ++run;
        // The count has to fit one byte, so 300 equal pixels become a run of 255 and one of 45.
        if (run >= 2) {
            out += char(run);
            out += char(row[x]);
            x += run;
            continue;
        }
        // Gather literal bytes until a run of at least three starts.
        int lit = 0;
        while (x + lit < w && lit < 255) {
            int r = 1;
            while (x + lit + r < w && r < 3 && row[x + lit + r] == row[x + lit]) ++r;
            // A pair inside a mixed stretch stays literal: 5 6 6 7 7 7 becomes 0 3 5 6 6 and a
            // padding zero, then the run 3 7.
            if (r >= 3) break;
            ++lit;
        }
        // After a zero byte, 1 means end of bitmap and 2 a position jump, so neither can serve as
        // a literal count. At least one byte is gathered here, since a run at x was ruled out
        // above, and so x moves on.
        if (lit < 3) {
            // Absolute mode needs three or more; short stretches go as runs of one.
            for (int k = 0; k < lit; ++k) {
                out += char(1);
                out += char(row[x + k]);
            }
        } else {
            out += char(0);
            out += char(lit);
            out.append(reinterpret_cast<const char*>(row + x), lit);
            if (lit & 1) out += char(0);
        }
        x += lit;
    }
}

}  // namespace

std::string encodeBmp(const Indexed& img, bool rle) {
    // Rows are padded to a multiple of four bytes: a width of 37 gives a stride of 40.
    const int stride = (img.w + 3) & ~3;
    std::string plain;
    plain.reserve(size_t(stride) * img.h);
    for (int y = img.h - 1; y >= 0; --y) {
        plain.append(reinterpret_cast<const char*>(&img.px[size_t(y) * img.w]), img.w);
        plain.append(size_t(stride - img.w), '\0');
    }
    std::string packed;
    if (rle) {
        for (int y = img.h - 1; y >= 0; --y) {
            rleRow(packed, &img.px[size_t(y) * img.w], img.w);
            packed += char(0);
            packed += char(y == 0 ? 1 : 0);  // end of line, end of bitmap after the last
        }
    }
    // A request for RLE is dropped when packing does not make the data smaller; the compression
    // field and both sizes below follow this choice.
    const bool useRle = rle && packed.size() < plain.size();
    const std::string& bits = useRle ? packed : plain;
    const uint32_t colours = uint32_t(img.palette.size());
    // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // colour, at 1078 for 256 colours.
    const uint32_t offset = 14 + 40 + 4 * colours;

    std::string s;
    s += "BM";
    put32(s, offset + uint32_t(bits.size()));
    put32(s, 0);
    put32(s, offset);
    put32(s, 40);
    put32(s, uint32_t(img.w));
    // A positive height declares the rows bottom-up, matching the loops above.
    put32(s, uint32_t(img.h));
    put16(s, 1);
    put16(s, 8);
    put32(s, useRle ? 1 : 0);  // BI_RLE8 or BI_RGB
    put32(s, uint32_t(bits.size()));
    put32(s, 2835);  // 72 dpi
    put32(s, 2835);
    put32(s, colours);
    put32(s, colours);
    for (const Rgb& c : img.palette) {
        s += char(c.b);
        s += char(c.g);
        s += char(c.r);
        s += char(0);
    }
    s += bits;
    return s;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failing close counts as failure because
    // buffered bytes may only be written then.
    return std::fclose(f) == 0 && ok;
}

bool readFile(const std::string& path, std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return true;
}

// Once the header is accepted, img is overwritten as decoding proceeds, so after a false result
// its contents are not a complete picture.
bool decodeBmp(const std::string& s, Indexed& img) {
    auto u8 = [&](size_t o) -> uint32_t { return o < s.size() ? uint8_t(s[o]) : 0; };
    auto u16 = [&](size_t o) { return u8(o) | u8(o + 1) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    if (s.size() < 54 || s[0] != 'B' || s[1] != 'M' || u32(14) != 40 || u16(28) != 8) return false;
    const uint32_t off = u32(10), comp = u32(30);
    const int w = int(u32(18)), h = int(u32(22));
    // A colour count of zero stands for the full 256 entries of an 8-bit image.
    uint32_t colours = u32(46) ? u32(46) : 256;
    if (w <= 0 || h <= 0 || colours > 256 || 54 + 4 * colours > s.size()) return false;
    img.w = w, img.h = h;
    img.palette.clear();
    for (uint32_t i = 0; i < colours; ++i)
        img.palette.push_back(
            {uint8_t(u8(54 + 4 * i + 2)), uint8_t(u8(54 + 4 * i + 1)), uint8_t(u8(54 + 4 * i))});
    img.px.assign(size_t(w) * h, 0);
    if (comp == 0) {
        const size_t stride = (size_t(w) + 3) & ~size_t(3);
        if (off + stride * h > s.size()) return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.px[size_t(h - 1 - y) * w + x] = uint8_t(s[off + stride * y + x]);
        return true;
    }
    if (comp != 1) return false;
    size_t p = off;
    int x = 0, y = 0;
    while (p + 1 < s.size()) {
        uint32_t n = u8(p), v = u8(p + 1);
        p += 2;
        if (n) {
            // A run may end exactly at the right edge but not wrap into the next row; only an
            // end-of-line code moves on.
            if (y >= h || x + int(n) > w) return false;
            for (uint32_t k = 0; k < n; ++k) img.px[size_t(h - 1 - y) * w + x++] = uint8_t(v);
        } else if (v == 0) {
            x = 0, ++y;
        } else if (v == 1) {
            return true;
        } else if (v == 2) {
            return false;  // never written by us
        } else {
            if (y >= h || x + int(v) > w || p + v > s.size()) return false;
            for (uint32_t k = 0; k < v; ++k)
                img.px[size_t(h - 1 - y) * w + x++] = uint8_t(s[p + k]);
            // An odd literal count is followed by a padding byte, so three literals advance p by
            // four.
            p += v + (v & 1);
        }
    }
    // Data that runs out before the end-of-bitmap code is rejected.
    return false;
}

}  // namespace artgen
