// Students and arsonists: each call draws every person and, on a step, moves
// them, lets the cell they reached act on them and turns them where blocked.
#include "frontend/person.h"

#include <tuple>
#include <utility>

#include "display/mapdraw.h"
#include "frontend/input.h"
#include "game.h"
#include "sound/sound.h"

namespace rw {

int16_t richtx(int16_t richt) {
    switch (richt) {
        case -1:
            return -1;
        case 1:
            return 1;
        case 3:
            return -1;
        default:
            return 0;
    }
}

int16_t richty(int16_t richt) {
    switch (richt) {
        case 0:
            return 1;
        case 2:
            return -1;
        case 4:
            return 1;
        default:
            return 0;
    }
}

// Outside the 20 x 15 map nothing can be entered, so nobody walks off an open map.
bool gehbar(Game& g, int16_t x, int16_t y) {
    if (x < 1 || x > 20 || y < 1 || y > 15) return false;
    const char c = g.lvl.at(x, y);
    return c != 'W' && c != 'T';
}

void inc(int16_t& nr) {
    nr = int16_t(nr + 1);
}

void tot(Game& g, int16_t x, int16_t y) {
    g.round.ringShown = true;
    g.round.ringX = x;
    g.round.ringY = y;
    waitrelease(g);
    Surface& frame = g.disp.surfFrame;
    frame.SetDrawWidth(4);
    frame.SetForeColor(myRGB(frame, 255, 0, 0));
    frame.DrawCircle(x + 16, y + 16, 20);
    for (;;) {
        MyDoEvents(g);
        // Queried one after the other, as a player's answer may be any of the three.
        const bool esc = g.plat.GetAsyncKeyState(VK_ESCAPE) < 0;
        const bool enter = g.plat.GetAsyncKeyState(VK_RETURN) < 0;
        const bool click = g.plat.GetAsyncKeyState(VK_LBUTTON) < 0;
        if (esc || enter || click) break;
        g.disp.surfPrimary->BltFast(0, 0, frame, makerect(0, 0, 640, 480), BLTFAST_WAIT);
    }
    waitrelease(g);
    stopcrackle(g);
}

namespace {

// Right, then left, then back; only walls and tables block.
void turn(Game& g, Person& p) {
    const int16_t col = int16_t(p.x / 32 + 1), row = int16_t(p.y / 32 + 1);
    const int16_t d = p.dir;
    if (gehbar(g, int16_t(col + richtx(d)), int16_t(row + richty(d)))) return;
    if (gehbar(g, int16_t(col + richtx(int16_t(d - 1))), int16_t(row + richty(int16_t(d - 1)))))
        p.dir = int16_t((d + 3) % 4);
    else if (gehbar(g, int16_t(col + richtx(int16_t(d + 1))),
                    int16_t(row + richty(int16_t(d + 1)))))
        p.dir = int16_t((d + 1) % 4);
    else
        p.dir = int16_t((d + 2) % 4);
}

bool offmap(int32_t x, int32_t y) {
    return x < 0 || y < 0 || x > 608 || y > 448;
}

}  // namespace

void showperson(Game& g, bool tuwas) {
    RoundState& r = g.round;
    for (int i = 1; i <= 100; ++i) {
        Person& p = g.lvl.persons[i];
        if (p.kind == 0) continue;
        if (p.kind == 2) r.studentsLeft = true;
        const Surface& sheet = p.kind == 2 ? g.disp.surfGood : g.disp.surfEvil;
        g.disp.surfFrame.BltFast(p.x, p.y, sheet, makerect(r.animFrame * 32, p.dir * 32, 32, 32),
                                 BLTFAST_WAIT | BLTFAST_SRCCOLORKEY);
        if (!tuwas) continue;

        const int16_t speed = int16_t(4 * p.kind);
        auto moved = [&](int16_t dir) {
            int32_t x = p.x, y = p.y;
            if (dir == 0) y += speed;
            if (dir == 1) x += speed;
            if (dir == 2) y -= speed;
            if (dir == 3) x -= speed;
            return std::pair<int32_t, int32_t>(x, y);
        };
        auto [nx, ny] = moved(p.dir);
        if (offmap(nx, ny)) {
            // Only a person starting on the edge of an open map, facing out, gets
            // here: its start cell is never examined, so the way ahead is looked
            // at now instead of letting it leave the map.
            turn(g, p);
            std::tie(nx, ny) = moved(p.dir);
            if (offmap(nx, ny)) continue;
        }
        p.x = int16_t(nx);
        p.y = int16_t(ny);

        if (!(r.stepPhase == 0 || (p.kind == 2 && r.stepPhase == 4))) continue;

        const int16_t col = int16_t(p.x / 32 + 1), row = int16_t(p.y / 32 + 1);
        char& c = g.lvl.at(col, row);
        bool gone = false;
        switch (c) {
            case 'Z':
                if (p.kind == 2) {
                    p.kind = 0;
                    gone = true;
                } else {
                    playsound(g, 3);
                    r.outcome = "lost-exit";
                    tot(g, p.x, p.y);
                    r.roundLost = true;
                    return;
                }
                break;
            case 'F':
            case 'H':
                if (p.kind == 2) {
                    playsound(g, 6);
                    r.outcome = "lost-fire";
                    tot(g, p.x, p.y);
                    r.roundLost = true;
                    return;
                }
                playsound(g, 5);
                p.kind = 0;
                gone = true;
                break;
            case 'O':
            case 'L':
            case 'U':
            case 'R':
                p.dir = c == 'O' ? 2 : c == 'L' ? 3 : c == 'U' ? 0 : 1;
                if (p.kind != 2) c = ' ';  // he takes the arrow; the stock gets nothing
                break;
            case 'o':
            case 'l':
            case 'u':
            case 'r':
                p.dir = c == 'o' ? 2 : c == 'l' ? 3 : c == 'u' ? 0 : 1;
                c = p.kind == 2 ? char(c - 'a' + 'A') : ' ';
                break;
            default:
                break;
        }
        drawpos(g, col, row, true);
        if (gone) continue;
        turn(g, p);
    }
}

}  // namespace rw
