// Replays: the moves of the round behind each highscore entry, one file an
// entry in a folder beside the highscore file. The highscore record has no
// room for them and keeps its format. A replay names its entry by the level's
// title, the name, the points and how many entries of that name and those
// points stand above it, which a result put in below them never changes; so a
// table whose rows moved down still finds each replay. It carries the level it
// was won on (a level code, checked by a hash of the level's bytes), so anyone
// can play it against its entry, and a level of the same title but other
// bytes is never shown a round of another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "platform/settings.h"
#include "rules/moves.h"

namespace rw {

struct Game;

// What a hint costs, taken from the score the round ends with.
constexpr int32_t kHintCost = 100;

// The most a replay file may hold: the longest moves file and a level code.
constexpr size_t kReplayFileBytes = kMovesFileBytes + (256u << 10);
// Steps a replay is played for at most; every round ends long before.
constexpr uint32_t kReplayMaxSteps = 2000000;

struct Replay {
    std::string title;   // the level's 20 title bytes
    std::string name;    // the entry's 15 name bytes, as stored
    int32_t points = 0;  // the entry's points: the round's score less its hints
    int above = 0;       // entries of the same name and points above this one
    uint32_t hints = 0;  // hints taken in the round
    std::string levelText;
    std::vector<rules::Move> moves;
};

// The folder of the replays beside the highscore file in `settingsFolder`.
std::string replayFolderOf(const std::string& settingsFolder);
// The file name of an entry's replay, and the pattern of all of one level title's.
std::string replayFileName(const std::string& title, const std::string& name, int32_t points,
                           int above);
std::string replayFilePattern(const std::string& title);
// FNV-1a over the level file's bytes.
uint64_t levelHash(const std::string& levelText);

std::string replayText(const Replay& r);
// False with a reason for anything but a whole, sound replay.
bool parseReplay(const std::string& text, Replay& r, std::string& why);

// A stored row of a table, with the entries of its name and points above it.
struct TableRow {
    std::string name;
    int32_t points = 0;
    int above = 0;
    bool forged = false;
};
// Ranks 1..9 of a level's stored keys (index = rank), as the table reads them.
std::array<TableRow, 10> tableRows(const SettingsStore::Keys& keys, const std::string& title);

enum class ReplayVerdict { Confirmed, Missing, Damaged, OtherEntry, OtherLevel, WrongScore };
struct ReplayCheck {
    ReplayVerdict verdict = ReplayVerdict::Missing;
    std::string why;  // for all but Confirmed, in English for the tools
};
// Whether a replay file's text gives the entry (title, row): it must name that
// entry, hold a level of that title (the bytes of `levelText` when given), and
// its moves must win that level with the entry's points once its hints are paid.
ReplayCheck checkReplay(const std::string& fileText, const std::string& title, const TableRow& row,
                        const std::string* levelText, Replay* out = nullptr);

// After a result (points, name) went into the current level's stored table:
// writes its replay, and deletes the replays of entries that left the table.
// The row is looked up as stored now (another running game may have moved
// it); of equal rows the lowest is the newest. A replay that cannot be
// written costs the entry nothing; it is kept without one.
void keepReplay(Game& g, int32_t points, const std::string& name, uint32_t hints,
                const std::vector<rules::Move>& moves);

// The replays of the current level's table as loaded (g.hiscore), each checked
// against its entry and the level; index = rank.
struct EntryReplay {
    bool playable = false;
    bool hinted = false;
    std::vector<rules::Move> moves;
};
std::array<EntryReplay, 10> entryReplays(Game& g);

}  // namespace rw
