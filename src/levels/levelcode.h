// Level codes: a whole level file as one line of URL-safe characters
// (A-Z a-z 0-9 - _), short enough to share in a link or a chat. A code carries
// its version and a check value, so a mistyped one is refused, never half-read.
#pragma once

#include <string>

namespace rw {

// The version this game writes and reads (the code's first character).
constexpr int kLevelCodeVersion = 1;

// The code of a level file's exact bytes. The caller makes sure the level is
// sound; levelFromCode refuses a code that decodes to a malformed one.
std::string levelCode(const std::string& levelText);

// The level file a code holds, byte for byte. False with a German reason for the
// player (a character outside the code's alphabet, a code cut short or too long,
// another version, a check value that does not match, a malformed level).
bool levelFromCode(const std::string& code, std::string& levelText, std::string& why);

// The code inside what a player pasted: a link "...#level=CODE" (or "?level=",
// "&level="), or the code itself; blanks around it are dropped.
std::string levelCodeIn(const std::string& pasted);

// The link of a level code, on the page at `pageUrl` (its own fragment dropped).
std::string levelLink(const std::string& pageUrl, const std::string& code);

}  // namespace rw
