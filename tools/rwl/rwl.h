// rwl, the level tool: the commands share the game's loader and level format,
// one way of reading numbers and one convention of exit codes.
#pragma once

#include <getopt.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace rw {

// Exit codes of every command.
enum : int {
    RWL_OK = 0,
    RWL_FAULTS = 1,  // a level is malformed, or the check found faults
    RWL_USAGE = 2,   // bad usage, or input that cannot be read (output that cannot be written)
};

// Reads a level named on the command line: a file, or "@N" for built-in level N.
// False with a reason that names the argument.
bool rwlReadLevel(const std::string& arg, std::string& text, std::string& why);

// Reads a whole regular file of at most `cap` bytes (platform/fileio.h); false
// with a reason that names the path.
bool rwlReadFile(const std::string& path, size_t cap, std::string& text, std::string& why);
// Writes a command's output whole to a file, or "-" for the standard output.
// RWL_OK, or RWL_USAGE with the reason on stderr.
int rwlWrite(const std::string& command, const std::string& path, const std::string& bytes);

// rwl check's warnings about the sound level text of `arg` (check.cpp), after
// its verdict. solveSeconds > 0: rwl solve is asked too, for that long.
void rwlCheckWarnings(const std::string& arg, const std::string& text, std::ostream& out,
                      double solveSeconds);

struct LevelData;
namespace solve {
struct Found;
}
// "rwl solve ..." (solve.cpp): argv[0] is "solve".
int rwlSolve(int argc, char** argv);
// "rwl hint ..." (solve.cpp): argv[0] is "hint".
int rwlHint(int argc, char** argv);
// A sound level file for the solver, or false with a reason naming the argument.
bool rwlLoadForSolve(const std::string& arg, LevelData& d, std::string& why);
// The moves file of a win: a header with the title and score, then the moves.
std::string rwlMovesFile(const LevelData& d, const solve::Found& f);

// "rwl png ..." (png.cpp): argv[0] is "png".
int rwlPng(int argc, char** argv);
// A whole number in lo..hi written as plain decimal digits; false for anything
// else (signs, spaces, fractions, numbers too long for any type).
bool rwlNumber(const std::string& s, int64_t lo, int64_t hi, int64_t& value);

// Parses a command's options with getopt_long (--opt=V and --opt V both work);
// every command knows -h/--help, `longs` and `shorts` add its own and `on` gets
// them. Operands are collected. Returns -1 to go on, or the exit code once the
// help is printed or a usage error reported.
int rwlOptions(const std::string& cmd, int argc, char** argv, std::vector<option> longs,
               std::string shorts, const std::function<void(int, const char*)>& on,
               std::vector<std::string>& operands);

// The help of one command ("" for an unknown one).
std::string rwlCommandHelp(const std::string& command);
// A usage error of a command: the message and the command's usage on stderr.
int rwlUsageError(const std::string& command, const std::string& message);

// "rwl code ..." and "rwl decode ..." (code.cpp): argv[0] is the command.
int rwlCode(int argc, char** argv);
int rwlDecode(int argc, char** argv);

// "rwl verify ..." (verify.cpp): argv[0] is "verify".
int rwlVerify(int argc, char** argv);

// "rwl play ..." (play.cpp): argv[0] is "play".
int rwlPlay(int argc, char** argv);

}  // namespace rw
