// A round played from a list of moves, as rwl play and the solver play it.
#include "rules/headless.h"

#include <algorithm>

#include "rules/round.h"

namespace rw::rules {

Played playRound(const Board& start, int32_t points, std::vector<Move> moves, uint32_t maxSteps,
                 Events* trace) {
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return a.step < b.step; });
    Played r;
    // A caller that chose the kinds it wants keeps them.
    if (trace && trace->kinds == ~0u)
        trace->kinds = 1u << Event::Examined | 1u << Event::Sound | 1u << Event::Ring;
    Round round = Round::start(start, points);

    auto over = [&](const Ending& e) {
        r.end = e;
        r.end.studentsOut = round.studentsOut;
        r.steps = round.clock.steps;
        r.score = round.score.get();
        r.ring = isLoss(e.outcome);
        r.studentsOut = round.studentsOut;
        r.board = round.board;
        return r;
    };

    if (Ending e = round.frame(false, trace); e.outcome != Outcome::Running) return over(e);
    size_t next = 0;
    int16_t type = 0;  // the arrow type selected; a take clicks with it too
    for (;;) {
        for (; next < moves.size() && moves[next].step == round.clock.steps; ++next) {
            const Move& m = moves[next];
            if (m.lay) type = m.type;
            const Click k = round.click(m.col, m.row, type);
            if (k != (m.lay ? Click::Laid : Click::Taken)) r.badMove = true;
        }
        if (round.clock.steps >= maxSteps) {
            Ending e;
            e.outcome = Outcome::Unfinished;
            return over(e);
        }
        if (Ending e = round.step(trace); e.outcome != Outcome::Running) return over(e);
    }
}

}  // namespace rw::rules
