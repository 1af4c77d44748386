// The loading screen: black, one line of flame letters, held a few milliseconds
// unless Ctrl is down.
#include "display/loading.h"

#include "display/text.h"
#include "game.h"
#include "levels/catalog.h"

namespace rw {

void showLoading(Game& g, const std::string& text, uint32_t delay) {
    Surface& primary = *g.disp.surfPrimary;
    primary.fillRect(kWholePicture, 0);
    drawText(g, primary, Flame0, 144, 224, text, 32, false);
    const uint32_t start = g.plat.tickCount();
    if (keyState(g, kKeyControl) != 0) return;
    do {
        g.plat.nextDue(start + delay + 1);
        pumpInput(g);
    } while (!(g.plat.tickCount() > start + delay));
}

std::string loadingStep(const char* text, size_t k) {
    // The one capital walks along the first word from frame to frame.
    std::string t = trFont(text);
    size_t word = t.find(' ');
    if (word == std::string::npos) word = t.size();
    for (size_t i = 0; i < word; ++i)
        if (t[i] >= 'A' && t[i] <= 'Z') t[i] = char(t[i] - 'A' + 'a');
    if (k == kNoCapital) return t;
    if (word > 0 && t[k % word] >= 'a' && t[k % word] <= 'z')
        t[k % word] = char(t[k % word] - 'a' + 'A');
    return t;
}

}  // namespace rw
