// A round played from a list of moves, as rwl play and the solver play it.
#include "rules/headless.h"

#include <algorithm>

namespace rw::rules {

Played playRound(const Board& start, int32_t points, std::vector<Move> moves, uint32_t maxSteps,
                 Events* trace) {
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return a.step < b.step; });
    Played r;
    r.board = start;
    Board& b = r.board;
    Clock c;
    c.fireTimer = 1;
    SafeNr score;
    score.set(points + 60 * (b.stock[0] + b.stock[1] + b.stock[2] + b.stock[3]));
    if (trace) trace->kinds = 1u << Event::Examined | 1u << Event::Sound | 1u << Event::Ring;
    // The level is drawn whole when the round starts.
    mapPass(b, c, true, nullptr);

    auto over = [&](const Ending& e) {
        r.end = e;
        r.end.studentsOut = int16_t(r.studentsOut);
        r.steps = c.steps;
        r.score = score.get();
        r.ring = isLoss(e.outcome);
        return r;
    };
    auto play = [&](bool step) {
        Ending e = frame(b, c, score, step, trace);
        r.studentsOut += e.studentsOut;
        return e;
    };

    if (Ending e = play(false); e.outcome != Outcome::Running) return over(e);
    size_t next = 0;
    int16_t type = 0;  // the arrow type selected; a take clicks with it too
    for (;;) {
        for (; next < moves.size() && moves[next].step == c.steps; ++next) {
            const Move& m = moves[next];
            if (m.lay) type = m.type;
            const Click k = click(b, c, score, m.col, m.row, type, nullptr);
            if (k != (m.lay ? Click::Laid : Click::Taken)) r.badMove = true;
        }
        if (c.steps >= maxSteps) {
            Ending e;
            e.outcome = Outcome::Unfinished;
            return over(e);
        }
        if (Ending e = play(true); e.outcome != Outcome::Running) return over(e);
        // The frame after a step follows at once; the last student out is seen here.
        if (Ending e = play(false); e.outcome != Outcome::Running) return over(e);
    }
}

}  // namespace rw::rules
