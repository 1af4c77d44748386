// Writing 8-bit palettised BMP files, uncompressed or run-length encoded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// An image of palette indices, top row first.
struct Indexed {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::vector<Rgb> palette;  // at most 256 entries
    uint8_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Encodes the image as a BMP file; with rle true it picks BI_RLE8 when that is
// smaller than the plain rows.
std::string encodeBmp(const Indexed& img, bool rle);
bool writeFile(const std::string& path, const std::string& bytes);
bool readFile(const std::string& path, std::string& bytes);
// Reads back what encodeBmp writes (8 bits, plain or RLE8); false on anything else.
bool decodeBmp(const std::string& bytes, Indexed& img);

}  // namespace artgen
