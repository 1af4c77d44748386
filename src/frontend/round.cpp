// The round loop: slide the level in, then one frame after another until the
// round is won, lost or left. Steps are paced by the tick counter alone.
#include "frontend/round.h"

#include <cstdio>

#include "display/mapdraw.h"
#include "display/text.h"
#include "frontend/arrows.h"
#include "frontend/highscore.h"
#include "frontend/input.h"
#include "frontend/person.h"
#include "game.h"
#include "rules/frame.h"
#include "sound/sound.h"

namespace rw {

namespace {

// "x" and at least two digits; a stock is never below 0.
std::string fmtStock(int16_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "x%02d", int(n));
    return buf;
}

void hud(Game& g, RoundLocal& r) {
    Surface& frame = g.disp.surfFrame;
    DrawText(g, frame, r.hudFont, 224, 448, "Punkte: " + fmt00000(r.score->Value()), 32, false);
    for (int k = 0; k < 4; ++k) {
        const RECT icon =
            k == r.arrowType ? makerect(k * 32, 128, 32, 32) : makerect(k * 32, 32, 32, 32);
        frame.BltFast(k * 96 + 32, 0, g.disp.surfTiles, icon, BLTFAST_WAIT | BLTFAST_SRCCOLORKEY);
        DrawText(g, frame, k == r.arrowType ? r.hudFont : 4, int16_t(k * 96 + 65), 8,
                 fmtStock(g.lvl.stock[k]), 16, false);
    }
    DrawText(g, frame, r.running ? 4 : r.hudFont, 450, 2, "PAUSE", 24, false);
    DrawText(g, frame, r.running ? r.hudFont : 4, 576, 0, std::string(1, char(141)), 32, false);
    DrawText(g, frame, r.running ? r.hudFont : 4, 416, 0, std::string(1, char(142)), 32, false);
}

void normalend(Game& g) {
    waitrelease(g);
    stopcrackle(g);
    g.front.lastKey = 0;
}

}  // namespace

void spiel(Game& g) {
    RoundState& R = g.round;
    Display& D = g.disp;
    R.outcome = rules::Outcome::Running;
    R.ringShown = false;
    R.steps = 0;
    R.frames = 0;

    // The level pushes in from the left over the menu picture; a held button,
    // Enter or Esc halts it until released.
    const uint32_t slideStart = g.plat.tickCount();
    for (int v = 640, n = 0; v >= 0; v -= 10, ++n) {
        if (v < 640)
            D.surfScratch.BltFast(0, 0, D.surfLevel, makerect(v, 0, 640 - v, 480), BLTFAST_WAIT);
        D.surfPrimary->BltFast(0, 0, D.surfScratch, makerect(0, 0, 640, 480), BLTFAST_WAIT);
        g.plat.nextDue(slideStart + 8 * (n + 1));
        MyDoEvents(g);
        g.plat.nextDue(g.plat.tickCount());
        waitrelease(g);
    }

    RoundLocal r;
    r.score = std::make_unique<SafeNr>();
    r.score->Value(g.lvl.points->Value() +
                   60 * (g.lvl.stock[0] + g.lvl.stock[1] + g.lvl.stock[2] + g.lvl.stock[3]));
    R.animFrame = 0;
    R.stepPhase = 0;
    r.stepDelay = 200;
    r.running = false;
    R.fireTimer = 1;
    r.lastTick = g.plat.tickCount();
    drawlevel(g, true);

    rules::Events ev;
    for (;;) {
        ++R.frames;
        if (r.tuwas) r.hudFont = uint8_t((r.hudFont + 1) % 4);
        ev.clear();
        const rules::Ending e = rules::frame(g.lvl, R, *r.score, r.tuwas, &ev);
#ifdef RW_STEPLOG
        if (r.tuwas)
            std::fprintf(stderr, "step %u tick %u\n", unsigned(R.steps), unsigned(r.lastTick));
#endif
        // The rules have run; the pictures and the sounds follow in their order.
        R.studentsLeft = e.studentsLeft;
        R.roundLost = false;
        for (const rules::Event& x : ev) {
            if (x.kind == rules::Event::Picture) {
                D.surfFrame.BltFast(0, 0, D.surfLevel, RECT{}, BLTFAST_WAIT);
                hud(g, r);
            } else {
                replaymap(g, x);
            }
        }
        if (e.outcome != rules::Outcome::Running) {
            R.outcome = e.outcome;
            R.finalScore = r.score->Value();
            switch (e.outcome) {
                case rules::Outcome::LostFire:
                case rules::Outcome::LostExit:
                    tot(g, e.ringX, e.ringY);
                    R.roundLost = true;
                    normalend(g);
                    break;
                case rules::Outcome::Won:
                    highscores(g, *r.score);
                    normalend(g);
                    break;
                default:  // the time-out and a meeting
                    tot(g, e.ringX, e.ringY);
                    break;
            }
            return;
        }

        int32_t mx, my;
        g.plat.GetCursorPos(mx, my);
        drawcursor(g, r, mx, my);
        D.surfPrimary->BltFast(0, 0, D.surfFrame, makerect(0, 0, 640, 480), BLTFAST_WAIT);

        // The frame after a step follows at once, as on a machine that draws as
        // fast as it can: that is where a win is seen, before the next step.
        // After it nothing moves until the next step is due, so the pump may
        // sleep till then.
        if (r.running) g.plat.nextDue(r.tuwas ? g.plat.tickCount() : r.lastTick + r.stepDelay + 1);
        MyDoEvents(g);

        if (r.lastTick + r.stepDelay < g.plat.tickCount() && r.running) {
            r.tuwas = true;
            r.lastTick = g.plat.tickCount();
        } else {
            r.tuwas = false;
        }

        mousestep(g, r, mx, my);

        // No latch on the keys: held, they act again on every frame that sees them.
        if (g.plat.GetAsyncKeyState(VK_PAUSE) != 0) r.running = !r.running;
        if (g.plat.GetAsyncKeyState(VK_LEFT) != 0 && r.running && r.tuwas) slower(r);
        if (g.plat.GetAsyncKeyState(VK_RIGHT) != 0 && r.running && r.tuwas) faster(r);
        if (g.plat.GetAsyncKeyState(VK_RETURN) < 0) {
            r.running = !r.running;
            g.front.lastKey = 0;
        }

        if (r.running) g.plat.nextDue(g.plat.tickCount());
        g.plat.pumpEvents();
        if (g.plat.testCooperativeLevel() != 0) recoverdisplay(g, false);

        if (g.plat.GetAsyncKeyState(VK_ESCAPE) != 0) {
            R.outcome = rules::Outcome::Unfinished;
            R.finalScore = r.score->Value();
            normalend(g);
            return;
        }
    }
}

}  // namespace rw
