// Text in the bitmap font: five fonts of 224 glyphs, stretched to any square size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace rw {

struct Game;

// The five fonts of the font bitmap: four phases of flame letters, which a
// living text steps through one after the other, and plain black; and the
// plain letters light, for dark grounds, at the sizes of FONTSMALL (at other
// sizes Light draws black).
enum Font : uint8_t { Flame0 = 0, Flame1 = 1, Flame2 = 2, Flame3 = 3, Black = 4, Light = 5 };
constexpr uint8_t kFlamePhases = 4;

void drawText(Game& g, Surface& target, uint8_t font, int16_t x, int16_t y, const std::string& text,
              int16_t size, bool user);

// Learns the rows with ink of every glyph of the font bitmaps just loaded and
// forgets the stretched glyphs; drawText needs it after every load.
struct Display;
void measureGlyphs(Display& d);

// A text in lines of at most `width` bytes for a box of fixed-width glyphs:
// at its line breaks, then after the last space or slash that leaves a line
// at least half full (a path has no spaces), a longer word cut at the width.
std::vector<std::string> wrapText(const std::string& text, size_t width);

// "00000"-style formatting: at least five digits, a minus sign before them.
std::string fiveDigits(int32_t v);

}  // namespace rw
