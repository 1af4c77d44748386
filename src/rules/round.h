// A round as one value: the board it is played on, its clocks, its score, its
// speed and how it ended. Everything that plays a round (the screen loop, rwl,
// the solver, hints, rewind, the editor's test play) runs this type, so a copy
// is a position to look ahead from or to go back to.
#pragma once

#include <cstdint>

#include "rules/board.h"
#include "rules/events.h"
#include "rules/frame.h"
#include "rules/safenr.h"

namespace rw {
struct LevelData;
}

namespace rw::rules {

// The score a round starts with: the level's points and what the stock is worth.
int32_t startingScore(const Board& b, int32_t points);

// The delay between two steps a round starts with, and its bounds.
constexpr uint32_t kDefaultStepDelay = 200;
constexpr uint32_t kSlowestStepDelay = 1000;

struct Round {
    Board board;
    Clock clock;
    SafeNr score;
    uint32_t stepDelay = kDefaultStepDelay;  // milliseconds between two steps
    Outcome outcome = Outcome::Running;
    Ending ending;            // the last frame's: ring and who, once it ended
    int16_t studentsOut = 0;  // students who left through an exit

    // The one place a round begins: the level drawn whole (fresh fire catches),
    // the clocks at their start, the score from the points and the stock.
    static Round start(const Board& level, int32_t points, Events* ev = nullptr);
    static Round start(const LevelData& level, Events* ev = nullptr);

    // One frame's rules; the outcome is kept once the round has ended.
    Ending frame(bool step, Events* ev = nullptr);
    // A step and the frame that follows it at once, where a win or a meeting is
    // seen before any move of the new step: as a hand plays a round and as every
    // stored move list is paced.
    Ending step(Events* ev = nullptr);
    // The player's left click on a map cell with arrow type (0..3) chosen.
    Click click(int16_t col, int16_t row, int16_t type, Events* ev = nullptr);
    Click preview(int16_t col, int16_t row, int16_t type) const {
        return clickPreview(board, col, row, type);
    }

    // The speed keys: half as fast, down to a step a second, or twice as fast.
    void slower();
    void faster();

    bool running() const { return outcome == Outcome::Running; }
    bool operator==(const Round& o) const;
};

}  // namespace rw::rules
