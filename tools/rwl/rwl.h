// rwl, the level tool: the commands share the game's loader and level format.
#pragma once

#include <iosfwd>
#include <string>

namespace rw {

// Reads a level named on the command line: a file, or "@N" for built-in level N.
// False with a reason that names the argument.
bool rwlReadLevel(const std::string& arg, std::string& text, std::string& why);

// rwl check's verdict on one level, and its warnings, onto `out` (check.cpp);
// true when the level is a sound level file. solveSeconds > 0: rwl solve is
// asked too, for that long.
bool rwlCheckReport(const std::string& arg, std::ostream& out, double solveSeconds = 0);

struct LevelData;
namespace solve {
struct Found;
}
// "rwl solve ..." (solve.cpp): argv[0] is "solve".
int rwlSolve(int argc, char** argv);
// A sound level file for the solver, or false with a reason naming the argument.
bool rwlLoadForSolve(const std::string& arg, LevelData& d, std::string& why);
// The moves file of a win: a header with the title and score, then the moves.
std::string rwlMovesFile(const LevelData& d, const solve::Found& f);

// "rwl png ..." (png.cpp): argv[0] is "png".
int rwlPng(int argc, char** argv);

// "rwl play ..." (play.cpp): argv[0] is "play".
int rwlPlay(int argc, char** argv);

}  // namespace rw
