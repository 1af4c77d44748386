// rwl, the level tool: the commands share the game's loader and level format.
#pragma once

#include <iosfwd>
#include <string>

namespace rw {

// Reads a level named on the command line: a file, or "@N" for built-in level N.
// False with a reason that names the argument.
bool rwlReadLevel(const std::string& arg, std::string& text, std::string& why);

// rwl check's verdict on one level, and its warnings, onto `out` (check.cpp);
// true when the level is a sound level file.
bool rwlCheckReport(const std::string& arg, std::ostream& out);

// "rwl play ..." (play.cpp): argv[0] is "play".
int rwlPlay(int argc, char** argv);

}  // namespace rw
