// What a level designer should hear about a sound level: the things that make
// a level unwinnable or lost at once although the loader takes it, and a level
// source handed over where a level text belongs.
#pragma once

#include <string>
#include <vector>

#include "levels/levelsource.h"

namespace rw {

struct LevelWarning {
    enum Kind {
        NoStudent,     // won before it starts
        NoExit,        // nobody can leave
        InWall,        // a person starts in a wall
        OnTable,       // ... on a table
        OnFire,        // ... on fire
        OnBomb,        // ... on a bomb
        Meeting,       // a student and an arsonist share a start cell: lost at once
        NoArrow,       // nothing in the stock and no loose arrow to take back
        ArrowTooDear,  // laying one arrow leaves the round no step
    };
    Kind kind;
    int person = 0;  // 1-based, for the person warnings
    int col = 0, row = 0;
};

std::vector<LevelWarning> levelWarnings(const LevelData& d);
// Why a sound level cannot be played yet, in German UTF-8: a level without a
// student would be won at once and one without an exit never. "" when it can.
std::string unfinishedReason(const LevelData& d);
// One line each in the reader's language: the tool's whole sentence, and the
// short one that fits the editor's message box.
std::string warningText(const LevelWarning& w);
std::string warningLine(const LevelWarning& w);

// True for a readable level source: one that builds, or, unless the text loads
// as a level text, one whose first line that is not a comment starts with a
// word of the source. (A source can load as a level text: its first bytes
// become a title, the next ones a map.)
bool isLevelSource(const std::string& text, bool loads);

}  // namespace rw
