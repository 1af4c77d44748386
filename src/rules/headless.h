// A whole round without a screen, driven by a list of moves, paced as the game
// paces a round that a hand plays: every step is followed by a frame of its own
// (where a win is seen), and the moves of step S come after that frame, before
// step S + 1. rwl play, the solver and the tests play rounds through this.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/board.h"
#include "rules/events.h"
#include "rules/frame.h"
#include "rules/moves.h"

namespace rw::rules {

struct Played {
    Ending end;  // outcome (Unfinished when the step limit came first), ring, who
    uint32_t steps = 0;
    int32_t score = 0;
    bool ring = false;     // the red ring was shown (at end.ringX, end.ringY)
    bool badMove = false;  // a move did nothing, or took an arrow where it meant to lay
    int studentsOut = 0;
    Board board;  // as the round left it
};

// Plays the round of a board with the level's points; moves of one step are
// made in the order given. trace, if given, gets
// what the persons met (Examined), the sounds and the ring, in order (its
// kinds are set to those, unless the caller chose its own).
Played playRound(const Board& start, int32_t points, std::vector<Move> moves, uint32_t maxSteps,
                 Events* trace = nullptr);

}  // namespace rw::rules
