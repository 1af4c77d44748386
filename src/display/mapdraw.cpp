// Map drawing into the level picture. The fire lives here: every pass animates
// it, a pass that finds fireTimer at 0 spreads it, and a pass during play keeps
// the crackle going.
#include "display/mapdraw.h"

#include "game.h"
#include "sound/sound.h"

namespace rw {

void drawlevel(Game& g, bool alles) {
    g.snd.crackling = false;
    for (int16_t i = 1; i <= 15; ++i)
        for (int16_t j = 1; j <= 20; ++j) drawpos(g, j, i, alles);
    if (g.round.fireTimer == 0) g.round.fireTimer = 1;
}

void drawpos(Game& g, int16_t j, int16_t i, bool alles) {
    if (j < 1 || j > 20 || i < 1 || i > 15) return;
    Surface& level = g.disp.surfLevel;
    const Surface& tiles = g.disp.surfTiles;
    const int32_t x = (j - 1) * 32, y = (i - 1) * 32;
    auto tile = [&](int32_t sx, int32_t sy, int32_t w) {
        level.BltFast(x, y, tiles, makerect(sx, sy, w, 32), BLTFAST_WAIT | BLTFAST_SRCCOLORKEY);
    };
    const int32_t fire = 32 * g.round.animFrame;

    if (alles) tile(0, 0, 32);
    char& c = g.lvl.at(j, i);
    switch (c) {
        case 'F':
            tile(fire, 160, 32);
            if (g.round.fireTimer == 0) {
                // Above and left have been passed already: a new "f" there waits for
                // the next pass; below and right are reached later in this one.
                const int16_t nj[4] = {j, j, int16_t(j - 1), int16_t(j + 1)};
                const int16_t ni[4] = {int16_t(i - 1), int16_t(i + 1), i, i};
                for (int k = 0; k < 4; ++k)
                    if (nj[k] >= 1 && nj[k] <= 20 && ni[k] >= 1 && ni[k] <= 15 &&
                        g.lvl.at(nj[k], ni[k]) == ' ')
                        g.lvl.at(nj[k], ni[k]) = 'f';
            }
            if (!alles) playsound(g, 0);
            return;
        case 'f':
            c = 'F';
            tile(fire, 160, 32);
            return;
        default:
            break;
    }
    if (!alles) return;
    switch (c) {
        case 'H':
            tile(0, 96, 32);
            break;
        case 'W':
            tile(64, 0, 32);
            break;
        case ' ':
            tile(0, 0, 32);
            break;
        case 'T':
            tile(32, 0, 31);
            break;  // 31 wide: the floor shows in its last column
        case 'Z':
            tile(96, 0, 32);
            break;
        case 'O':
            tile(0, 32, 32);
            break;
        case 'R':
            tile(32, 32, 32);
            break;
        case 'U':
            tile(64, 32, 32);
            break;
        case 'L':
            tile(96, 32, 32);
            break;
        case 'o':
            tile(0, 64, 32);
            break;
        case 'r':
            tile(32, 64, 32);
            break;
        case 'u':
            tile(64, 64, 32);
            break;
        case 'l':
            tile(96, 64, 32);
            break;
        default:
            break;
    }
}

}  // namespace rw
