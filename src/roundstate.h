// Round-wide state of the Game: the rules' counters and what the round loop, the
// persons on the screen and the map drawing keep beside them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "levels/safenr.h"
#include "rules/events.h"
#include "rules/frame.h"

namespace rw {

// The rules' counters of the round, and what the screen loop keeps beside them.
struct RoundState : rules::Clock {
    bool roundLost = false;
    bool studentsLeft = false;

    // How the last round ended, for headless play and tests; Running while it runs.
    rules::Outcome outcome = rules::Outcome::Running;
    bool ringShown = false;
    int16_t ringX = 0, ringY = 0;
    uint32_t frames = 0;  // frames of the current round, after the slide-in
    int32_t finalScore = 0;
};

// The state local to one call of playLevel; arrow placement works on it too.
struct RoundLocal {
    std::unique_ptr<SafeNr> score;
    uint32_t stepDelay = 200;
    bool running = false;
    uint32_t lastTick = 0;
    bool tuwas = false;
    uint8_t hudFont = 0;
    int16_t arrowType = 0;
    int16_t mouseLatch = 0;
    bool demo = false;  // a stored solution plays, not the player
};

}  // namespace rw
