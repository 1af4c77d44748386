// Map drawing: the rules decide what a cell holds (the fire lives there), this
// paints it into the level picture, and the persons onto the frame.
#include "display/mapdraw.h"

#include "game.h"
#include "rules/frame.h"
#include "sound/sound.h"

namespace rw {

namespace {

void paintcell(Game& g, int16_t j, int16_t i, char c, bool alles) {
    Surface& level = g.disp.surfLevel;
    const Surface& tiles = g.disp.surfTiles;
    const int32_t x = (j - 1) * 32, y = (i - 1) * 32;
    auto tile = [&](int32_t sx, int32_t sy, int32_t w) {
        level.copyRect(x, y, tiles, makeRect(sx, sy, w, 32), kCopyPlain | kCopyKeyed);
    };
    if (alles) tile(0, 0, 32);
    if (c == 'F') {
        tile(32 * g.round.animFrame, 160, 32);
        return;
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

}  // namespace

void replaymap(Game& g, const rules::Event& e) {
    using rules::Event;
    switch (e.kind) {
        case Event::PassStart:
            g.snd.crackling = false;
            break;
        case Event::Paint:
            paintcell(g, e.x, e.y, e.c, e.full);
            break;
        case Event::Sound:
            playSound(g, e.sfx);
            break;
        case Event::Drawn: {
            const Surface& sheet =
                e.personKind == rules::Student ? g.disp.surfGood : g.disp.surfEvil;
            g.disp.surfFrame.copyRect(e.x, e.y, sheet,
                                     makeRect(g.round.animFrame * 32, e.dir * 32, 32, 32),
                                     kCopyPlain | kCopyKeyed);
            break;
        }
        default:
            break;
    }
}

void replaymap(Game& g, const rules::Events& ev) {
    for (const rules::Event& e : ev) replaymap(g, e);
}

void drawlevel(Game& g, bool alles) {
    rules::Events ev;
    rules::mapPass(g.lvl, g.round, alles, &ev);
    replaymap(g, ev);
}

void drawpos(Game& g, int16_t j, int16_t i, bool alles) {
    rules::Events ev;
    rules::repaint(g.lvl, g.round, j, i, alles, &ev);
    replaymap(g, ev);
}

}  // namespace rw
