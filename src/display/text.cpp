// Text in the bitmap font: one 32 x 32 cell per character, stretched to size.
#include "display/text.h"

#include <cstdio>
#include <cstdlib>

#include "game.h"

namespace rw {

void drawText(Game& g, Surface& ziel, uint8_t font, int16_t x, int16_t y, const std::string& text,
              int16_t size, bool user) {
    // Never draw onto a lost display; waitForRelease returns once it is back.
    if (g.plat.displayLost() != 0 && g.disp.awaitDisplay) g.disp.awaitDisplay();
    const Surface& src = g.disp.surfFont;
    for (size_t k = 0; k < text.size(); ++k) {
        int n = uint8_t(text[k]);
        int gl = n - 31;
        if (user && (gl == 109 || gl == 110)) gl = 0;  // codes 140, 141
        if (gl <= 0) continue;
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
