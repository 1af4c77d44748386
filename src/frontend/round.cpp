// The round loop: slide the level in, then one frame after another until the
// round is won, lost or left. Steps are paced by the tick counter alone.
#include "frontend/round.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "display/mapdraw.h"
#include "display/text.h"
#include "frontend/arrows.h"
#include "frontend/highscore.h"
#include "frontend/input.h"
#include "frontend/person.h"
#include "game.h"
#include "levels/catalog.h"
#include "rules/frame.h"
#include "rules/moves.h"
#include "sound/sound.h"

namespace rw {

namespace {

// "x" and at least two digits; a stock is never below 0.
std::string fmtStock(int16_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "x%02d", int(n));
    return buf;
}

// What the round waits for, in short lines of the plain font on the bottom
// wall row left of the points, where nothing else is drawn. The glyphs stand
// closer than their cells, so a line of 27 fits there at a readable size.
using Lines = std::vector<std::string>;
const Lines PAUSED = {N_("Pause – weiter mit Pause,"), N_("Enter oder Klick auf"), N_("PAUSE")};
const Lines DEMO = {N_("Vorführung der Lösung"), N_("Ende mit Esc oder Klick")};
const Lines SHOWN = {N_("So ist das Level gelöst."), N_("Weiter mit Enter oder Klick")};
const char* const GO_ON = N_("Weiter mit Enter oder Klick");
constexpr int16_t HINT_SIZE = 12, HINT_ADVANCE = 8, HINT_LEAD = 10;

void hintlines(Game& g, const Lines& lines) {
    Surface& frame = g.disp.surfFrame;
    // The wall under them first: a line may replace another.
    frame.copyRect(0, 448, g.disp.surfLevel, makeRect(0, 448, 224, 32), kCopyPlain);
    int y = 448 + (3 - int(lines.size())) * HINT_LEAD / 2;
    for (const std::string& text : lines) {
        const std::string l = trFont(text.c_str());
        for (size_t k = 0; k < l.size(); ++k)
            drawText(g, frame, Black, int16_t(2 + HINT_ADVANCE * int(k)), int16_t(y),
                     std::string(1, l[k]), HINT_SIZE, false);
        y += HINT_LEAD;
    }
}

// Why the round was lost, and how to go on.
Lines lossLines(Game& g, const rules::Ending& e) {
    switch (e.outcome) {
        case rules::Outcome::LostFire:
            if (g.lvl.at(e.ringX / 32 + 1, e.ringY / 32 + 1) == 'H')
                return {N_("Ein Schüler ist auf eine"), N_("Bombe getreten."), GO_ON};
            return {N_("Ein Schüler ist ins Feuer"), N_("gelaufen."), GO_ON};
        case rules::Outcome::LostExit:
            return {N_("Ein Brandstifter hat den"), N_("Ausgang versperrt."), GO_ON};
        case rules::Outcome::LostCollision:
            return {N_("Ein Schüler ist einem"), N_("Brandstifter begegnet."), GO_ON};
        default:
            return {N_("Die Punkte sind"), N_("aufgebraucht."), GO_ON};
    }
}

void hud(Game& g, RoundLocal& r) {
    // What is not chosen or not running stands in black; the rest burns.
    const uint8_t black = Black;
    Surface& frame = g.disp.surfFrame;
    drawText(g, frame, r.hudFont, 224, 448, trFont("Punkte: ") + fiveDigits(r.score->get()), 32,
             false);
    for (int k = 0; k < 4; ++k) {
        const Rect icon =
            k == r.arrowType ? makeRect(k * 32, 128, 32, 32) : makeRect(k * 32, 32, 32, 32);
        frame.copyRect(k * 96 + 32, 0, g.disp.surfTiles, icon, kCopyPlain | kCopyKeyed);
        drawText(g, frame, k == r.arrowType ? r.hudFont : black, int16_t(k * 96 + 65), 8,
                 fmtStock(g.lvl.stock[k]), 16, false);
    }
    drawText(g, frame, r.running ? black : r.hudFont, 450, 2, trFont("PAUSE"), 24, false);
    drawText(g, frame, r.running ? r.hudFont : black, 576, 0, std::string(1, char(141)), 32, false);
    drawText(g, frame, r.running ? r.hudFont : black, 416, 0, std::string(1, char(142)), 32, false);
    if (r.demo)
        hintlines(g, DEMO);
    else if (!r.running)
        hintlines(g, PAUSED);
}

// The hand of a shown solution: it glides to the cell of each move, clicks there
// when it arrives, and holds the next step back until the moves of this one are
// done, so the round goes exactly as a headless round of the same moves.
struct Hand {
    const std::vector<rules::Move>* moves = nullptr;
    size_t next = 0;
    int32_t x = 320, y = 240, fromX = 320, fromY = 240;
    uint32_t since = 0;  // tick the glide to the next move began
    bool gliding = false;

    // Moves still to come before the next step.
    bool busy(uint32_t steps) const {
        return moves && next < moves->size() && (*moves)[next].step <= steps;
    }
    // Moves on by one frame; true when it clicked.
    bool tick(Game& g, RoundLocal& r, uint32_t now) {
        if (!busy(g.round.steps)) return false;
        const rules::Move& m = (*moves)[next];
        if (!gliding) {
            gliding = true;
            since = now;
            fromX = x, fromY = y;
            if (m.lay) r.arrowType = m.type;
        }
        // As quick as the round: a step's time per move, within what the eye follows.
        const uint32_t span = std::clamp<uint32_t>(r.stepDelay, 60, 300);
        const uint32_t t = std::min(now - since, span);
        const int32_t tx = (m.col - 1) * 32 + 12, ty = (m.row - 1) * 32 + 12;
        x = fromX + int32_t((int64_t(tx) - fromX) * t / span);
        y = fromY + int32_t((int64_t(ty) - fromY) * t / span);
        g.plat.nextDue(now + 16);
        if (t < span) return false;
        rules::Events ev;
        rules::click(g.lvl, g.round, *r.score, m.col, m.row, r.arrowType, &ev);
        replaymap(g, ev);
        gliding = false;
        ++next;
        return true;
    }
};

void normalend(Game& g) {
    waitForRelease(g);
    stopCrackle(g);
    g.front.lastKey = 0;
}

}  // namespace

namespace {

void playround(Game& g, const std::vector<rules::Move>* demo) {
    RoundState& R = g.round;
    Display& D = g.disp;
    R.outcome = rules::Outcome::Running;
    R.ringShown = false;
    R.steps = 0;
    R.frames = 0;
    // The level as it was handed over, for R: the round starts again from it.
    const rules::Board startBoard = g.lvl;
    const int32_t startPoints = g.lvl.points->get();

    // The level pushes in from the left over the menu picture; a held button,
    // Enter or Esc halts it until released.
    const uint32_t slideStart = g.plat.tickCount();
    for (int v = 640, n = 0; v >= 0; v -= 10, ++n) {
        if (v < 640)
            D.surfScratch.copyRect(0, 0, D.surfLevel, makeRect(v, 0, 640 - v, 480), kCopyPlain);
        D.surfPrimary->copyRect(0, 0, D.surfScratch, kWholePicture, kCopyPlain);
        g.plat.nextDue(slideStart + 8 * (n + 1));
        pumpGame(g);
        g.plat.nextDue(g.plat.tickCount());
        waitForRelease(g);
    }

    RoundLocal r;
    r.demo = demo != nullptr;
    Hand hand;
    hand.moves = demo;
    bool demoStarted = false;
    auto begin = [&] {
        r.score = std::make_unique<SafeNr>();
        r.score->set(g.lvl.points->get() +
                       60 * (g.lvl.stock[0] + g.lvl.stock[1] + g.lvl.stock[2] + g.lvl.stock[3]));
        R.animFrame = 0;
        R.stepPhase = 0;
        R.steps = 0;
        r.stepDelay = 200;
        r.running = false;
        r.tuwas = false;
        r.hudFont = 0;
        r.arrowType = 0;
        r.mouseLatch = 0;
        R.fireTimer = 1;
        r.lastTick = g.plat.tickCount();
        drawlevel(g, true);
    };
    begin();
    // A Pause pressed in the menu or on the last loss picture, or a focus lost
    // before, must not start the round or change it before the player acts.
    forgetRoundKeys(g);
    g.plat.focusLost();

    rules::Events ev;
    for (;;) {
        ++R.frames;
        if (r.tuwas) r.hudFont = uint8_t((r.hudFont + 1) % kFlamePhases);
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
                D.surfFrame.copyRect(0, 0, D.surfLevel, Rect{}, kCopyPlain);
                hud(g, r);
            } else {
                replaymap(g, x);
            }
        }
        if (e.outcome != rules::Outcome::Running) {
            R.outcome = e.outcome;
            R.finalScore = r.score->get();
            if (e.outcome != rules::Outcome::Won) hintlines(g, lossLines(g, e));
            switch (e.outcome) {
                case rules::Outcome::LostFire:
                case rules::Outcome::LostExit:
                    tot(g, e.ringX, e.ringY);
                    R.roundLost = true;
                    normalend(g);
                    break;
                case rules::Outcome::Won:
                    // A shown solution wins no place in the table.
                    if (demo) {
                        hintlines(g, SHOWN);
                        // The frozen picture of a shown solution, until the player answers.
                        waitForRelease(g);
                        showuntilanswer(g);
                    } else {
                        enterHighscore(g, *r.score);
                    }
                    normalend(g);
                    break;
                default:  // the time-out and a meeting
                    tot(g, e.ringX, e.ringY);
                    break;
            }
            return;
        }

        int32_t mx, my;
        if (demo) {
            mx = hand.x, my = hand.y;
        } else {
            g.plat.pointerPos(mx, my);
        }
        drawcursor(g, r, mx, my);
        D.surfPrimary->copyRect(0, 0, D.surfFrame, kWholePicture, kCopyPlain);

        // The frame after a step follows at once, as on a machine that draws as
        // fast as it can: that is where a win is seen, before the next step.
        // After it nothing moves until the next step is due, so the pump may
        // sleep till then.
        if (r.running) g.plat.nextDue(r.tuwas ? g.plat.tickCount() : r.lastTick + r.stepDelay + 1);
        if (hand.busy(R.steps)) g.plat.nextDue(g.plat.tickCount() + 16);
        pumpGame(g);

        if (r.lastTick + r.stepDelay < g.plat.tickCount() && r.running && !hand.busy(R.steps)) {
            r.tuwas = true;
            r.lastTick = g.plat.tickCount();
        } else {
            r.tuwas = false;
        }

        if (demo) {
            // The moves of the start are laid while paused, as a player would.
            hand.tick(g, r, g.plat.tickCount());
            if (!demoStarted && !hand.busy(0)) {
                demoStarted = true;
                r.running = true;
                r.lastTick = g.plat.tickCount();
            }
            if (g.plat.keyState(kMouseLeft) != 0) {
                R.outcome = rules::Outcome::Unfinished;
                R.finalScore = r.score->get();
                normalend(g);
                return;
            }
        } else {
            // The click acts where the pointer was when it was made: the frame's
            // pointer was read before the pump, and a quick move and click that
            // arrive together would otherwise land on the cell it came from.
            g.plat.pointerPos(mx, my);
            mousestep(g, r, mx, my);
        }

        // Pause and Enter toggle once per press, as the click on "PAUSE" does: a
        // press of a tenth of a second spans a dozen paused frames, and toggling
        // on each made the state it left behind a toss of a coin.
        if (g.plat.keyState(kKeyPause) & 1) r.running = !r.running;
        // Another window chosen pauses, as Pause would; coming back does not resume.
        if (g.plat.focusLost()) r.running = false;
        soundKeys(g);
        // The speed keys act at most once a step. A running round asks them only on
        // a step's frame, so that a quick tap between two steps waits for the next
        // one instead of being used up by a frame without a step; a paused round
        // asks them every frame, and a tap there is spent as before.
        if (!r.running || r.tuwas) {
            const bool left = g.plat.keyState(kKeyLeft) != 0;
            const bool right = g.plat.keyState(kKeyRight) != 0;
            if (left && r.running) slower(r);
            if (right && r.running) faster(r);
        }
        if (g.plat.keyState(kKeyEnter) & 1) {
            r.running = !r.running;
            g.front.lastKey = 0;
        }
        // R starts the level again at once, once per press: the fresh level,
        // paused, its points from the start; nothing of the round is kept.
        if ((g.plat.keyState(kKeyR) & 1) && !demo) {
            stopCrackle(g);
            static_cast<rules::Board&>(g.lvl) = startBoard;
            g.lvl.points->set(startPoints);
            begin();
        }

        if (r.running) g.plat.nextDue(g.plat.tickCount());
        g.plat.pumpEvents();
        if (g.plat.displayLost() != 0) recoverDisplay(g, false);

        if (g.plat.keyState(kKeyEscape) != 0) {
            R.outcome = rules::Outcome::Unfinished;
            R.finalScore = r.score->get();
            normalend(g);
            return;
        }
    }
}

}  // namespace

void playLevel(Game& g) {
    playround(g, nullptr);
}

void demo(Game& g, const std::vector<rules::Move>& moves) {
    playround(g, &moves);
}

}  // namespace rw
