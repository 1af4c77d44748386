// Moves files: the player's hand as lines of text, for headless rounds, stored
// solutions, the solver and the tests. One move a line: "S lay C R T" lays arrow
// T (up, right, down or left; the German words oben, rechts, unten, links; their
// letters o, r, u, l; or 0..3) on column C, row R after step S; "S take C R"
// clicks a loose arrow to take it back; "#" starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw::rules {

struct Move {
    uint32_t step = 0;
    bool lay = true;
    int16_t col = 0, row = 0, type = 0;  // type: 0..3 of "orul"
    bool operator==(const Move&) const = default;
};

// Parses a whole moves file; the moves come back ordered by step, moves of one
// step in file order. False with "moves line N: ..." on the first bad line.
bool parseMoves(const std::string& text, std::vector<Move>& moves, std::string& why);
// The same, with the bad line's number apart from its message, for tools that name
// the file as "FILE:LINE: message".
bool parseMoves(const std::string& text, std::vector<Move>& moves, int& badLine, std::string& what);

// The text of a list of moves, one a line, as parseMoves reads it; arrows as
// the English words.
std::string movesText(const std::vector<Move>& moves);

}  // namespace rw::rules
