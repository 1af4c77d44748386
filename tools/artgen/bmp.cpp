// Writing 8-bit palettised BMP files, uncompressed or run-length encoded.
#include "bmp.h"

#include <cstdio>

namespace artgen {
namespace {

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
            if (r >= 3) break;
            ++lit;
        }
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
    const bool useRle = rle && packed.size() < plain.size();
    const std::string& bits = useRle ? packed : plain;
    const uint32_t colours = uint32_t(img.palette.size());
    const uint32_t offset = 14 + 40 + 4 * colours;

    std::string s;
    s += "BM";
    put32(s, offset + uint32_t(bits.size()));
    put32(s, 0);
    put32(s, offset);
    put32(s, 40);
    put32(s, uint32_t(img.w));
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
    return std::fclose(f) == 0 && ok;
}

}  // namespace artgen
