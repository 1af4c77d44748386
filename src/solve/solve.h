// The search for moves that win a level, on the round's rules (src/rules/), with
// a thread on every processor it may run on. Used by rwl solve, rwl hint, rwl
// check --solve and the level editor; a hint starts it from the moves a player
// has made so far.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "levels/levelsource.h"
#include "rules/events.h"
#include "rules/moves.h"

namespace rw::solve {

struct Found {
    bool won = false;
    // The best win, or the best try when none: the moves it started from, as
    // given, then those it found, by step.
    std::vector<rules::Move> moves;
    int32_t score = 0;
    uint32_t steps = 0;
    double firstWin = -1;  // seconds until the first win was found
    double seconds = 0;    // how long the search ran
    uint64_t rounds = 0;   // rounds played
    unsigned threads = 0;  // the threads it played them on
};

struct Options {
    double seconds = 60;
    unsigned threads = 0;                     // 0: one per processor it may run on
    const std::atomic<bool>* stop = nullptr;  // set from outside: give up soon
    bool first = false;                       // stop at the first win, not the best
    // Told of every better win as soon as it is found (from the searching thread).
    std::function<void(const Found&)> onWin;
};

// Searches until the time is up or the search has nothing left to try (with
// first: until the first win). A win in the result has been played again from
// the level before it is returned.
Found solveLevel(const LevelData& level, const Options& options);

// How a round stands after step `step` of `made`: the moves of that step and
// before are made, and a search from there adds moves of that step or later.
struct Position {
    std::vector<rules::Move> made;  // a move of a later step is an error
    uint32_t step = 0;
};
enum class From : uint8_t {
    Running,  // the search can start there
    Ended,    // the round ends at or before that step (won or lost)
    BadMove,  // a move made does nothing, or a move after the step
};
// Whether a search can start there; `end` gets how the round ended before it.
From checkPosition(const LevelData& level, const Position& at, rules::Outcome& end,
                   uint32_t& endStep);
// The same search from there; only moves of the step or later are added. A
// position that is not Running gives no win.
Found solveFrom(const LevelData& level, const Position& at, const Options& options);

// The processors this process may run on (as taskset sets them), at least 1.
unsigned processorsToUse();

}  // namespace rw::solve
