// The search for moves that win a level, on the round's rules (src/rules/), with
// a thread on every processor. Used by rwl solve, rwl check --solve and the
// level editor.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "levels/levelsource.h"
#include "rules/moves.h"

namespace rw::solve {

struct Found {
    bool won = false;
    std::vector<rules::Move> moves;  // the best win, or the best try when none
    int32_t score = 0;
    uint32_t steps = 0;
    double firstWin = -1;  // seconds until the first win was found
    double seconds = 0;    // how long the search ran
    uint64_t rounds = 0;   // rounds played
};

struct Options {
    double seconds = 60;
    unsigned threads = 0;                     // 0: one per processor
    const std::atomic<bool>* stop = nullptr;  // set from outside: give up soon
    // Told of every better win as soon as it is found (from the searching thread).
    std::function<void(const Found&)> onWin;
};

// Searches until the time is up or the search has nothing left to try. A win
// in the result has been played again from the level before it is returned.
Found solveLevel(const LevelData& level, const Options& options);

}  // namespace rw::solve
