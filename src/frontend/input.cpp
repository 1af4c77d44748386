// Input polling helpers and the event pump. Keys are polled, never queued; the
// pump is also where a lost display is waited out and reloaded.
#include "frontend/input.h"

#include "display/display.h"
#include "game.h"

namespace rw {

void forgetRoundKeys(Game& g) {
    for (int vk : {kKeyLeft, kKeyRight, kKeyEscape, kKeyEnter, kKeyPause}) g.plat.keyState(vk);
}

// Called once the display test has reported a loss: pump, then test again.
void recoverDisplay(Game& g, bool music) {
    do {
        g.plat.pumpEvents();
        if (music) g.music.watchMusic();
    } while (g.plat.displayLost() != 0);
    g.plat.restoreSurfaces();
    loadBitmaps(g, false);
    forgetRoundKeys(g);
}

bool waitForRelease(Game& g) {
    g.front.lastKey = 0;
    bool clicked = false;
    for (;;) {
        g.plat.pumpEvents();
        // All three are queried on every pass, so their pressed-since bits clear together.
        const int16_t a = g.plat.keyState(kMouseLeft);
        const int16_t b = g.plat.keyState(kKeyEnter);
        const int16_t c = g.plat.keyState(kKeyEscape);
        clicked = clicked || a != 0;
        if (a == 0 && b == 0 && c == 0) break;
    }
    if (g.plat.displayLost() != 0) recoverDisplay(g, false);
    return clicked;
}

void pumpGame(Game& g) {
    g.plat.pumpEvents();
    g.music.watchMusic();
    if (g.plat.displayLost() != 0) recoverDisplay(g, true);
}

}  // namespace rw
