// The readable form of a level, as kept in assets/levels and written by level
// designers, and its translation to and from the exact level text.
#pragma once

#include <string>

namespace rw {

// Turns a readable level source into its level text; false with a reason
// (line number included) when the source is not sound.
bool compileLevelSource(const std::string& source, std::string& text, std::string& why);
// The readable form of a level text (for rwl show and for editing).
std::string decompileLevel(const std::string& text);

}  // namespace rw
