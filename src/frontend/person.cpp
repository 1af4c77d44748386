// The persons on the screen: the rules walk them, the pictures follow, and a
// lost round waits under its red ring for the player.
#include "frontend/person.h"

#include "display/mapdraw.h"
#include "frontend/input.h"
#include "game.h"
#include "rules/frame.h"
#include "sound/sound.h"

namespace rw {

void tot(Game& g, int16_t x, int16_t y) {
    g.round.ringShown = true;
    g.round.ringX = x;
    g.round.ringY = y;
    waitForRelease(g);
    Surface& frame = g.disp.surfFrame;
    frame.setPenWidth(4);
    frame.setPenColor(packRgb(frame, 255, 0, 0));
    frame.drawCircle(x + 16, y + 16, 20);
    showuntilanswer(g);
    waitForRelease(g);
    stopCrackle(g);
}

void showuntilanswer(Game& g) {
    for (;;) {
        pumpGame(g);
        // Queried one after the other, as a player's answer may be any of the three.
        const bool esc = g.plat.keyState(kKeyEscape) < 0;
        const bool enter = g.plat.keyState(kKeyEnter) < 0;
        const bool click = g.plat.keyState(kMouseLeft) < 0;
        if (esc || enter || click) break;
        g.disp.surfPrimary->copyRect(0, 0, g.disp.surfFrame, kWholePicture, kCopyPlain);
    }
}

void paintPersons(Game& g, bool tuwas) {
    rules::Events ev;
    const rules::Ending e = rules::walk(g.lvl, g.round, tuwas, &ev);
    if (e.studentsLeft) g.round.studentsLeft = true;
    replaymap(g, ev);
    if (e.outcome != rules::Outcome::Running) {
        g.round.outcome = e.outcome;
        tot(g, e.ringX, e.ringY);
        g.round.roundLost = true;
    }
}

}  // namespace rw
