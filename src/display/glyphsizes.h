// The sizes the font bitmaps hold glyphs of their own for: FONT at 32 pixels,
// FONTSMALL at the smaller sizes text is set in, one block of 224 rows per size,
// six faces side by side (FONT's five and a light one). One table for the
// game, its tests and tools/artgen.
#pragma once

#include <cstdint>

namespace rw {

constexpr int kOwnGlyphSizes[] = {12, 14, 16, 24};
constexpr int kSmallFontWidth = 6 * 24;
constexpr int kSmallFontHeight = 224 * (12 + 14 + 16 + 24);

// The first row of a size's block in FONTSMALL, or -1 when it has none there.
constexpr int smallFontBlock(int size) {
    int y = 0;
    for (int s : kOwnGlyphSizes) {
        if (s == size) return y;
        y += 224 * s;
    }
    return -1;
}

}  // namespace rw
