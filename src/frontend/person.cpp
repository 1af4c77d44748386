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
    waitrelease(g);
    Surface& frame = g.disp.surfFrame;
    frame.SetDrawWidth(4);
    frame.SetForeColor(myRGB(frame, 255, 0, 0));
    frame.DrawCircle(x + 16, y + 16, 20);
    showuntilanswer(g);
    waitrelease(g);
    stopcrackle(g);
    stopsound(g, rules::Sfx::Gong);
}

void showuntilanswer(Game& g) {
    for (;;) {
        MyDoEvents(g);
        // Queried one after the other, as a player's answer may be any of the three.
        const bool esc = g.plat.GetAsyncKeyState(VK_ESCAPE) < 0;
        const bool enter = g.plat.GetAsyncKeyState(VK_RETURN) < 0;
        const bool click = g.plat.GetAsyncKeyState(VK_LBUTTON) < 0;
        if (esc || enter || click) break;
        g.disp.surfPrimary->BltFast(0, 0, g.disp.surfFrame, kWholePicture, BLTFAST_WAIT);
    }
}

void showperson(Game& g, bool tuwas) {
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
