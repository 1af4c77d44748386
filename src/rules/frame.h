// The operations of a round's frame: the map pass of the fire, the step, the
// walk of every person with its fate and turn, the meeting of a student and an
// arsonist, the win, and the click of the player's hand. Each reports what it
// did as events (when asked) for the pictures and the sound to replay.
#pragma once

#include <cstdint>

#include "rules/board.h"
#include "rules/events.h"
#include "rules/safenr.h"

namespace rw::rules {

// The counters of a round.
struct Clock {
    int16_t stepPhase = 0;  // 0..7: persons are examined at 0, students at 4 too
    int16_t animFrame = 0;  // 0..3: the pictures of persons and fire
    int16_t fireTimer = 0;  // 0..39: a map pass that finds 0 spreads the fire
    uint32_t steps = 0;     // steps taken in the round
    bool operator==(const Clock&) const = default;
};

// How a call ended; ring is where the red ring goes on a loss.
struct Ending {
    Outcome outcome = Outcome::Running;
    int16_t ringX = 0, ringY = 0;
    int16_t who = 0, other = 0;  // the persons behind a loss (other: in a meeting)
    bool studentsLeft = false;   // a student was drawn in the walk
    int16_t drawn = 0;           // persons drawn before the walk ended
    int16_t studentsOut = 0;     // students who left through the exit in the walk
};

// One cell seen again, as its repaint does: fresh fire becomes fire, fire
// spreads onto floor around it when the timer is at 0, and outside a full
// redraw each burning cell adds to the crackle.
void repaint(Board& b, const Clock& c, int16_t col, int16_t row, bool full, Events* ev);

// Every cell, row by row; a pass that finds fireTimer at 0 spreads the fire and
// leaves the timer at 1. full: the redraw of the whole picture (a new level, a
// display loss), which still turns fresh fire into fire.
void mapPass(Board& b, Clock& c, bool full, Events* ev);

// The counters move on and the step costs one point; false when that was the
// last point (the time-out: the gong and the ring).
bool takeStep(Clock& c, SafeNr& score, Events* ev);

// Every person is drawn, then (on a step) moves, meets the cell it reached and
// turns where blocked. A student in the fire or an arsonist at the exit ends
// the walk at once: the persons after it are not drawn.
Ending walk(Board& b, const Clock& c, bool step, Events* ev);

// The first pair of a student and an arsonist on the same spot, lower entry
// first; false when nobody meets.
bool meeting(const Board& b, int16_t& i, int16_t& j);

// One frame's rules in the order the round runs them: the step with its map
// pass (when step), the picture, the walk, the meeting, the win.
Ending frame(Board& b, Clock& c, SafeNr& score, bool step, Events* ev);

// A left click on a map cell with arrow type (0..3, "orul") selected.
enum class Click : uint8_t { Laid, Taken, NoStock, Refused };
Click click(Board& b, const Clock& c, SafeNr& score, int16_t col, int16_t row, int16_t type,
            Events* ev);
// What such a click would do, for the pointer that tells it in advance.
Click clickPreview(const Board& b, int16_t col, int16_t row, int16_t type);

}  // namespace rw::rules
