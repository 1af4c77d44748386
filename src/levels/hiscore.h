// The highscore record of one entry, encode, and the loading and check of a
// level's table from the settings store.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "levels/safenr.h"

namespace rw {

struct Game;

struct ScoreEntry {
    std::string name = std::string(15, ' ');
    std::unique_ptr<SafeNr> pkt;
};

using Hiscore = std::array<ScoreEntry, 11>;  // index = rank 1..10; 0 unused

// The 19-character stored record of an entry of the current level (g.lvl.title).
std::string encode(const Game& g, int16_t rank, int16_t pkt, const std::string& nam);

// The check number of a record: over the 20 title bytes and record characters
// 1..17, with the rank added. encode and the check on load both use it.
uint16_t hiscoreCheck(const std::string& title, const std::string& first17, int16_t rank);

// Gives entries 0..10 new, empty pkt holders, as every pass of the level loop
// does before openlevel: whatever held the old numbers is let go.
void freshholders(Game& g);

// Whether the stored table of the level with this title holds a won entry: its
// best row is a sound record with points (a win always beats a row of 0, and
// the rows stand best first). Reads the store only; nothing is written or
// deleted, whatever it holds.
bool levelsolved(Game& g, const std::string& title);

// Last step of openlevel: fills ranks 1..10, writing every value back; a tampered
// entry deletes the level's section and ends the program.
void loadhiscore(Game& g);

}  // namespace rw
