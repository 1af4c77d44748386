// The loading screen: black, one line of flame letters, held a few milliseconds
// unless Ctrl is down.
#include "display/loading.h"

#include "display/text.h"
#include "game.h"

namespace rw {

void showLoading(Game& g, const std::string& text, uint32_t delay) {
    Surface& primary = *g.disp.surfPrimary;
    primary.fillRect(kWholePicture, 0);
    drawText(g, primary, Flame0, 144, 224, text, 32, false);
    const uint32_t start = g.plat.tickCount();
    if (g.plat.keyState(kKeyControl) != 0) return;
    do {
        g.plat.nextDue(start + delay + 1);
        g.plat.pumpEvents();
    } while (!(g.plat.tickCount() > start + delay));
}

}  // namespace rw
