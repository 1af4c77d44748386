// The way back through a round: what the player did, and the round as it stood
// every so many steps, so that any earlier step can be had again by playing on
// from the snapshot before it. Cheap enough to keep for the longest round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/moves.h"
#include "rules/round.h"

namespace rw::rules {

class History {
public:
    // A snapshot every 64 steps keeps the longest round's history near 3 MB,
    // and a rewind plays at most 63 steps again: far less than a frame's time.
    static constexpr uint32_t kSnapshotEvery = 64;

    // The round as it starts, before any move.
    void begin(const Round& start);
    // A click that changed the round (laid or took back), made at r.clock.steps;
    // r is the round after it. A take that undoes the lay just before it, in the
    // same step on the same cell, leaves no trace, so clicking to and fro costs
    // nothing.
    void clicked(const Round& r, int16_t col, int16_t row, int16_t type, Click what);
    // Called after each step with the round as it stands then.
    void stepped(const Round& r);

    // The round as it stood after step `step` with the moves made at that step,
    // before the next; everything later is forgotten. A step beyond the last
    // gives the last. The speed is the caller's to keep.
    Round rewind(uint32_t step);

    // The moves that made the round, in the order made: played from the start
    // they give the round again.
    const std::vector<Move>& moves() const { return moves_; }
    // The first step that can be had again, and the last one reached.
    uint32_t lastStep() const { return last_; }
    // Memory held by the history, snapshots and moves together.
    size_t bytes() const;

private:
    struct Snapshot {
        Round round;
        size_t movesBefore;  // moves made before this step's own
    };
    std::vector<Snapshot> snapshots_;
    std::vector<Move> moves_;
    uint32_t last_ = 0;
};

}  // namespace rw::rules
