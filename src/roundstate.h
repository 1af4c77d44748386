// The round the game plays or last played, with its history, and what the
// screen keeps of it for the level loop, the editor and the tests.
#pragma once

#include <cstdint>

#include "rules/events.h"
#include "rules/history.h"
#include "rules/moves.h"
#include "rules/round.h"

namespace rw {

// What a player sets in a round beside the rules.
struct RoundControls {
    bool running = false;   // false: paused
    int16_t arrowType = 0;  // 0..3, "orul"
};

struct RoundState {
    rules::Round play;       // the round itself: board, clocks, score, speed
    rules::History history;  // its way back
    uint32_t steps() const { return play.clock.steps; }

    // How the last round ended (Unfinished: left with Esc), and its score then.
    rules::Outcome outcome = rules::Outcome::Running;
    int32_t finalScore = 0;
    bool ringShown = false;
    int16_t ringX = 0, ringY = 0;
    // Passes of the current round's loop after the slide-in: each composes a
    // picture, or finds nothing changed and waits for input or the fire.
    uint32_t frames = 0;
    uint32_t pictures = 0;   // the pictures of those passes
    RoundControls controls;  // the player's: paused or not, the arrow type chosen
    uint32_t rewinds = 0;    // times the player went back in the current round
    uint32_t hints = 0;      // hints taken in the current round (each costs kHintCost)
    // The hint shown until its moment (or its move made); or that the last
    // search found no win from where the round stood, or a win without more arrows.
    bool hintShown = false, hintNoWin = false, hintRunOn = false;
    rules::Move hintMove;
};

}  // namespace rw
