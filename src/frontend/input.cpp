// Input polling helpers and the event pump. Keys are polled, never queued; the
// pump is also where a lost display is waited out and reloaded.
#include "frontend/input.h"

#include "display/display.h"
#include "game.h"

namespace rw {

void GetKeyStates(Game& g) {
    for (int vk : {VK_LEFT, VK_RIGHT, VK_ESCAPE, VK_RETURN, VK_PAUSE}) g.plat.GetAsyncKeyState(vk);
}

void forgetPresses(Game& g) {
    for (int vk = 0; vk < 256; ++vk) g.plat.GetAsyncKeyState(vk);
    g.plat.clearInput();
}

// Called once the display test has reported a loss: pump, then test again.
void recoverdisplay(Game& g, bool music) {
    do {
        g.plat.pumpEvents();
        if (music) g.music.TestMusic();
    } while (g.plat.testCooperativeLevel() != 0);
    g.plat.restoreAllSurfaces();
    initsurfaces(g, false);
    GetKeyStates(g);
}

bool waitrelease(Game& g) {
    g.front.lastKey = 0;
    bool clicked = false;
    for (;;) {
        g.plat.pumpEvents();
        // All three are queried on every pass, so their pressed-since bits clear together.
        const int16_t a = g.plat.GetAsyncKeyState(VK_LBUTTON);
        const int16_t b = g.plat.GetAsyncKeyState(VK_RETURN);
        const int16_t c = g.plat.GetAsyncKeyState(VK_ESCAPE);
        clicked = clicked || a != 0;
        if (a == 0 && b == 0 && c == 0) break;
    }
    if (g.plat.testCooperativeLevel() != 0) recoverdisplay(g, false);
    return clicked;
}

void MyDoEvents(Game& g) {
    g.plat.pumpEvents();
    g.music.TestMusic();
    if (g.plat.testCooperativeLevel() != 0) recoverdisplay(g, true);
}

}  // namespace rw
