// The round as a value: its start, its frames and steps, the player's clicks.
#include "rules/round.h"

#include <algorithm>

#include "levels/levelsource.h"

namespace rw::rules {

int32_t startingScore(const Board& b, int32_t points) {
    return points + kArrowCost * (b.stock[0] + b.stock[1] + b.stock[2] + b.stock[3]);
}

Round Round::start(const Board& level, int32_t points, Events* ev) {
    Round r;
    r.board = level;
    r.score.set(startingScore(level, points));
    // The first pass must not spread the fire: the player has not seen it yet.
    r.clock.fireTimer = 1;
    mapPass(r.board, r.clock, true, ev);
    return r;
}

Round Round::start(const LevelData& level, Events* ev) {
    Board b;
    setBoard(b, level);
    return start(b, level.points, ev);
}

Ending Round::frame(bool step, Events* ev) {
    if (!running()) return ending;
    Ending e = rules::frame(board, clock, score, step, ev);
    studentsOut = int16_t(studentsOut + e.studentsOut);
    if (e.outcome != Outcome::Running) {
        outcome = e.outcome;
        ending = e;
    }
    return e;
}

Ending Round::step(Events* ev) {
    const size_t from = ev ? ev->size() : 0;
    Ending e = frame(true, ev);
    if (e.outcome != Outcome::Running) return e;
    // The step's own picture is drawn over at once by the frame after it:
    // what it would draw of the frame and its persons is left out.
    if (ev)
        ev->erase(std::remove_if(ev->begin() + std::ptrdiff_t(from), ev->end(),
                                 [](const Event& x) {
                                     return x.kind == Event::Picture || x.kind == Event::Drawn;
                                 }),
                  ev->end());
    Ending after = frame(false, ev);
    after.studentsOut = int16_t(after.studentsOut + e.studentsOut);
    return after;
}

Click Round::click(int16_t col, int16_t row, int16_t type, Events* ev) {
    return rules::click(board, clock, score, col, row, type, ev);
}

void Round::slower() {
    if (stepDelay < kSlowestStepDelay) stepDelay *= 2;
}

void Round::faster() {
    if (stepDelay < 2) return;
    const uint32_t half = stepDelay / 2;
    // An odd delay halves to a .5: round it to the even neighbour.
    stepDelay = (stepDelay % 2 == 0 || half % 2 == 0) ? half : half + 1;
}

bool Round::operator==(const Round& o) const {
    return board == o.board && clock == o.clock && score.get() == o.score.get() &&
           stepDelay == o.stepDelay && outcome == o.outcome && studentsOut == o.studentsOut;
}

}  // namespace rw::rules
