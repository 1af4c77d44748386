// Map drawing: the rules decide what a cell holds (the fire lives there), this
// paints it into the level picture, and the persons onto the frame.
#include "display/mapdraw.h"

#include "display/tiles.h"
#include "game.h"
#include "rules/frame.h"
#include "sound/sound.h"

namespace rw {

namespace {

constexpr uint32_t kKeyed = kCopyPlain | kCopyKeyed;

// whole: floor and content; otherwise only the fire over what is there.
void paintChar(Game& g, int16_t col, int16_t row, char c, bool whole, int16_t frame) {
    Surface& level = g.disp.surfLevel;
    const Surface& tiles = g.disp.surfTiles;
    const int32_t x = (col - 1) * rules::kCellSize, y = (row - 1) * rules::kCellSize;
    auto piece = [&](TilePiece t) {
        level.copyRect(x, y, tiles, makeRect(t.x, t.y, t.w, 32), kKeyed);
    };
    if (whole) piece(TilePiece{});
    if (c == 'F') {
        piece(tileOf('F', frame));
        return;
    }
    if (whole && c != ' ' && c != 'f') piece(tileOf(c, frame));
}

void paintPerson(Game& g, Surface& onto, int16_t kind, int16_t x, int16_t y, int16_t dir,
                 int16_t frame) {
    const Surface& sheet = kind == rules::Student ? g.disp.surfGood : g.disp.surfEvil;
    onto.copyRect(x, y, sheet, makeRect(frame * 32, dir * 32, 32, 32), kKeyed);
}

}  // namespace

void paintCell(Game& g, const rules::Board& b, int16_t col, int16_t row, int16_t frame) {
    if (col < 1 || col > rules::kMapCols || row < 1 || row > rules::kMapRows) return;
    const char c = b.at(col, row);
    // Fresh fire catches as a round starts: it is shown burning.
    paintChar(g, col, row, c == 'f' ? 'F' : c, true, frame);
}

void paintLevel(Game& g, const rules::Board& b, int16_t frame) {
    if (g.disp.levelBoard != &b) g.disp.levelClock = nullptr;
    g.disp.levelBoard = &b;
    g.disp.levelFrame = frame;
    for (int16_t row = 1; row <= rules::kMapRows; ++row)
        for (int16_t col = 1; col <= rules::kMapCols; ++col) paintCell(g, b, col, row, frame);
}

void repaintLevel(Game& g) {
    const Display& d = g.disp;
    const rules::Board& b = d.levelBoard ? *d.levelBoard : g.lvl;
    const int16_t frame = d.levelClock ? d.levelClock->animFrame : d.levelFrame;
    for (int16_t row = 1; row <= rules::kMapRows; ++row)
        for (int16_t col = 1; col <= rules::kMapCols; ++col) paintCell(g, b, col, row, frame);
}

void paintPersons(Game& g, Surface& onto, const rules::Board& b, int16_t frame) {
    for (int n = 1; n <= rules::kMaxPersons; ++n) {
        const rules::Person& p = b.persons[n];
        if (p.kind != rules::Nobody) paintPerson(g, onto, p.kind, p.x, p.y, p.dir, frame);
    }
}

void playEvent(Game& g, const rules::Event& e, int16_t frame) {
    using rules::Event;
    switch (e.kind) {
        case Event::PassStart:
            g.snd.crackling = false;
            break;
        case Event::Paint:
            paintChar(g, e.x, e.y, e.c, e.full, frame);
            break;
        case Event::Sound:
            playSound(g, e.sfx);
            break;
        case Event::Drawn:
            paintPerson(g, g.disp.surfFrame, e.personKind, e.x, e.y, e.dir, frame);
            break;
        default:
            break;
    }
}

void playEvents(Game& g, const rules::Events& ev, int16_t frame) {
    for (const rules::Event& e : ev) playEvent(g, e, frame);
}

}  // namespace rw
