// The nine bitmaps of the game, each drawn by one function.
#pragma once

#include <string>

#include "image.h"

namespace artgen {

// Where the free fonts of the system live.
struct Fonts {
    std::string serifBold, serif, sans, sansBold;
};

Image makeTiles();
Image makePersons(bool arsonists);
Image makeFont(const Fonts& fonts);
Image makeSmallFont(const Fonts& fonts);  // FONTSMALL
Image makeStart(const Fonts& fonts, const Image& tiles, const Image& good, const Image& evil);
Image makeInfo(const Fonts& fonts, int page);
Image makeHigh(const Fonts& fonts);
Image makeFire();

// Pieces shared between bitmaps.
Col floorColour(int x, int y);  // the stone floor, repeating every 32 pixels
void drawFlames(Image& img, int x0, int y0, int w, int h, float phase, uint32_t seed);

}  // namespace artgen
