// The Game object: all state of the running game, one part per subsystem, and
// the platform it runs on. Every procedure takes it as its first argument.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/display.h"
#include "frontend/input.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "platform/platform.h"
#include "roundstate.h"
#include "sound/music.h"
#include "sound/sound.h"

namespace rw {

// Front-end state: the level list, the selection and the menu.
struct Frontend {
    std::vector<std::string> levelTexts = std::vector<std::string>(1001);
    std::vector<std::string> levelFiles;  // the file of each custom level, "" for a built-in one
    int16_t builtinCount = 0;             // levels 1..builtinCount are built in
    int16_t levelCount = 0;
    int16_t levelNr = 1;
    std::string appPath;
    bool quitRequested = false;
    uint8_t menuFont = 0;
    int16_t slideOffset = 0;
    int16_t slideStep = 0;
    int16_t lastKey = 0;
    uint32_t nextMenuFrame = 0;     // the menu's 60 Hz pacing
    uint32_t nextFlame = 0;         // when the menu's flame letters take their next phase
    std::string menuKey;            // what surfMenu shows, as menuKey tells it
    bool scratchHoldsMenu = false;  // surfScratch holds the menu as it stands
    // Where the flames and the pointer went in the last menu frame, and the
    // versions of surfFrame and the screen just after it: while nobody else
    // drew there, the next frame redraws only those places.
    std::vector<Rect> menuDrawn;
    // The flame letters as each phase drew them over surfMenu: while it stays,
    // a phase is copied back instead of stretched glyph by glyph again.
    struct FlamePatch {
        Rect at;
        Surface pixels;
    };
    std::array<std::vector<FlamePatch>, 4> flamePatches;
    uint64_t menuFrameVersion = 0, menuScreenVersion = 0;
    uint64_t levelPicture = 0;  // surfLevel's version once the persons were drawn in
    std::string pendingKeys;    // menu keys pressed during a transition, for after it
    int16_t solvedCount = 0;    // levels with a won highscore entry, counted per menu pass
    int16_t playableCount = 0;  // levels that are neither malformed nor unfinished
    std::string unfinished;     // why the menu's level cannot be played yet, or ""
    std::string menuNote;       // a note over the preview until menuNoteUntil
    uint32_t menuNoteUntil = 0;
    bool testPlay = false;    // a round played from the level editor: no highscore
    double hintSeconds = 10;  // how long H searches for a win from where the round stands
    // Escape does not quit the menu until then, just back from a round.
    bool escapeQuiet = false;
    uint32_t escapeQuietUntil = 0;
    std::string startLevel;  // a level text to start at (--level, a link), or ""
    // The start level is written into the player's levels when not listed.
    bool keepStartLevel = false;
};

struct Game {
    explicit Game(Platform& platform);
    Platform& plat;
    Level lvl;              // levels/level.cpp
    Hiscore hiscore;        // levels/hiscore.cpp
    Display disp;           // display/display.cpp
    RoundState round;       // frontend/round.cpp, frontend/person.cpp, display/mapdraw.cpp
    Sound snd;              // sound/sound.cpp
    BackgroundMusic music;  // sound/music.cpp
    Frontend front;         // frontend/
    Input input;            // frontend/input.cpp: what the player did
    // levels/hiscore.cpp: levels whose forged table could not be deleted yet.
    std::set<std::string> unrepairedTables;
    // levels/hiscore.cpp: won results whose save failed, tried again at the
    // next save.
    std::vector<UnsavedScore> unsavedScores;
};

}  // namespace rw
