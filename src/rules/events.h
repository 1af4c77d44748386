// What the rules report to the pictures and the speakers: the outcome of a
// round, the sounds, and the list of what happened in a call, in the order
// it happened, so the round can replay it exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace rw::rules {

// Outcomes with the words rwl play prints. Running: no round has ended (or
// none was played); Unfinished: the round was left before it ended.
enum class Outcome : uint8_t {
    Running,
    Won,
    LostTime,
    LostFire,
    LostExit,
    LostCollision,
    Unfinished
};
const char* outcomeWord(Outcome o);
inline bool isLoss(Outcome o) {
    return o == Outcome::LostTime || o == Outcome::LostFire || o == Outcome::LostExit ||
           o == Outcome::LostCollision;
}

// The effects, numbered as the game loads them, named as their files (the
// later ones after the acts they sound for).
enum class Sfx : int32_t {
    Crackle = 0,        // KNISTER: the crackle of the fire, a loop
    Click = 1,          // KLICK: a choice in a menu
    Gong = 2,           // GONG: the points ran out
    ArsonistWins = 3,   // MANAUSSEN: an arsonist at the exit, or a meeting
    NextLevel = 4,      // NEXTLEVEL
    ArsonistBurns = 5,  // MANTOT: an arsonist in the fire
    StudentBurns = 6,   // GOODTOT: a student in the fire
    Applause = 7,       // APPLAUS: the last student is out
    Lay = 8,            // LEGEN: an arrow laid
    TakeBack = 9,       // NEHMEN: an arrow taken back
    StudentOut = 10,    // RAUS: a student left by an exit
    Stolen = 11,        // KLAU: an arsonist took an arrow
    Browse = 12,        // BLAETTERN: the menu turned to another level
};
constexpr int32_t kSfxCount = 13;

struct Event {
    enum Kind : uint8_t {
        PassStart,  // a map pass begins: the crackle's loudness starts again
        Paint,      // cell (x, y) = (column, row) holds c; full: floor and content, else fire
                    // only; lit: fresh fire became fire right here
        Sound,      // sfx plays
        Picture,    // the frame is composed from the level picture now (the top bar goes on it)
        Drawn,      // person n is drawn as kind at pixel (x, y), facing dir
        Examined,   // person n on cell (x, y) came in facing dir, leaves facing dirOut (-1: gone)
        Ring,       // the round is lost at pixel (x, y): the red ring
        Refused,    // a click that can do nothing there
    };
    Kind kind;
    int16_t x = 0, y = 0;
    char c = 0;
    bool full = false, lit = false;
    Sfx sfx = Sfx::Crackle;
    int16_t n = 0, personKind = 0, dir = 0, dirOut = 0;
    uint32_t step = 0;  // Examined: the step it happened in
};

// Calls take an Events*: null when nobody looks, which is how headless play
// runs; a reader that wants only some kinds says which, and the rest is not kept.
struct Events : std::vector<Event> {
    uint32_t kinds = ~0u;  // bit k: Event::Kind k is kept
};
inline bool wants(const Events* ev, Event::Kind k) {
    return ev && (ev->kinds >> k & 1u);
}

}  // namespace rw::rules
