// The highscore record of one entry, encode, and the loading and check of a
// level's table from the settings store.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/safenr.h"

namespace rw {

struct Game;

struct ScoreEntry {
    std::string name = std::string(15, ' ');
    std::unique_ptr<SafeNr> pkt;
};

using Hiscore = std::array<ScoreEntry, 11>;  // index = rank 1..10; 0 unused

// A won result that could not be written yet, with the title of its level.
struct UnsavedScore {
    std::string title;
    int32_t points = 0;
    std::string name;
};

// The 19-character stored record of an entry of the current level (g.lvl.title).
std::string encode(const Game& g, int16_t rank, int16_t pkt, const std::string& nam);

// The check number of a record: over the 20 title bytes and record characters
// 1..17, with the rank added. encode and the check on load both use it.
uint16_t hiscoreCheck(const std::string& title, const std::string& first17, int16_t rank);

// A level title as a person reads it in a message: the font's own glyphs and
// the padding left out, the code page's letters in UTF-8.
std::string readableTitle(const std::string& title);

// The application and the key of a rank in the settings store, for the tools.
extern const char* const kHiscoreApp;
std::string rankKey(int rank);

// One stored value of a rank as points and name; false when it is a forgery.
// A value of another length is no error: it reads as a placeholder of 0 points.
bool readStoredEntry(const std::string& title, int16_t rank, const std::string& value,
                     int32_t& points, std::string& name);

// Gives entries 0..10 new, empty pkt holders, as every pass of the level loop
// does before openLevel: whatever held the old numbers is let go.
void freshHolders(Game& g);

// Whether the stored table of the level with this title holds a won entry: its
// best row is a sound record with points (a win always beats a row of 0, and
// the rows stand best first). Reads the store only; nothing is written or
// deleted, whatever it holds.
bool levelSolved(Game& g, const std::string& title);
// The points of that best row when it is sound, 0 otherwise; read as levelSolved reads.
int32_t bestPoints(Game& g, const std::string& title);

// Last step of openLevel: fills ranks 1..10 from one read of the level's
// section, writing the defaults of missing ranks; a tampered entry deletes the
// level's section and ends the program. When that deletion cannot be written,
// a message box says so and the table is empty for the rest of this run.
void loadHighscores(Game& g);

// Puts a won result into the current level's stored table as one change: the
// table is read as stored at this moment (another running game may have added
// to it since this level was loaded), the result takes the first of ranks 1..9
// whose points it beats, the ranks below move down one, and ranks 1..9 are
// written at once. A forged stored entry does not survive the move: the table
// is then taken as deleted. Returns the rank taken, 0 for none or when the
// store could not be written: then a message box names the file and the
// reason, and the result is kept in g.unsavedScores. Every save first tries
// the results kept so, each into its own level's table.
int saveHighscores(Game& g, int32_t points, const std::string& name);

}  // namespace rw
