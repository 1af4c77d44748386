// The history of a round: its moves and a snapshot every so many steps.
#include "rules/history.h"

#include <algorithm>

namespace rw::rules {

void History::begin(const Round& start) {
    snapshots_.clear();
    moves_.clear();
    snapshots_.push_back({start, 0});
    last_ = start.clock.steps;
}

void History::clicked(const Round& r, int16_t col, int16_t row, int16_t type, Click what) {
    if (what != Click::Laid && what != Click::Taken) return;
    Move m;
    m.step = r.clock.steps;
    m.lay = what == Click::Laid;
    m.col = col;
    m.row = row;
    m.type = m.lay ? type : 0;  // a take clicks whatever is chosen
    if (!moves_.empty() && moves_.size() > snapshots_.back().movesBefore) {
        const Move& prev = moves_.back();
        if (prev.lay && !m.lay && prev.step == m.step && prev.col == m.col && prev.row == m.row) {
            moves_.pop_back();
            return;
        }
    }
    moves_.push_back(m);
}

void History::stepped(const Round& r) {
    last_ = r.clock.steps;
    if (r.running() && r.clock.steps % kSnapshotEvery == 0)
        snapshots_.push_back({r, moves_.size()});
}

Round History::rewind(uint32_t step) {
    step = std::min(step, last_);
    while (snapshots_.size() > 1 && snapshots_.back().round.clock.steps > step)
        snapshots_.pop_back();
    const Snapshot& from = snapshots_.back();
    Round r = from.round;
    size_t next = from.movesBefore;
    // Only the moves up to the step asked for survive it.
    size_t keep = next;
    while (keep < moves_.size() && moves_[keep].step <= step) ++keep;
    moves_.resize(keep);
    int16_t type = 0;
    for (;;) {
        for (; next < moves_.size() && moves_[next].step == r.clock.steps; ++next) {
            const Move& m = moves_[next];
            if (m.lay) type = m.type;
            r.click(m.col, m.row, type);
        }
        if (r.clock.steps >= step || !r.running()) break;
        r.step();
    }
    last_ = r.clock.steps;
    return r;
}

size_t History::bytes() const {
    // Each snapshot's board keeps its rows on the heap.
    const size_t rowBytes = sizeof(Board::grid) + 17 * 32;
    return sizeof(*this) + snapshots_.capacity() * (sizeof(Snapshot) + rowBytes) +
           moves_.capacity() * sizeof(Move);
}

}  // namespace rw::rules
