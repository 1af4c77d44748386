// The level the game starts at when it is named from outside: `rauchweg
// --level`, or a link to the browser page with #level=CODE.
#pragma once

#include <string>

namespace rw {

struct Game;
class Platform;

// The level text `arg` names: "@N" (built-in level N), a level file, or a level
// code (a pasted link with #level=CODE too). False with a reason that names it.
bool readStartLevel(Platform& plat, const std::string& arg, std::string& text, std::string& why);

// Selects g.front.startLevel, if any, in the built level list: the level with that
// very text, or else the text added at the end of the list. With `keep` a level not
// in the list is written into the player's levels folder first, so it stays listed
// (g.front.keepStartLevel: the browser, whose levels live nowhere else); when
// that fails, the level is still selected for this run.
void selectStartLevel(Game& g);

// The level list for a page of its own (the browser's level list): one line per
// level, "code<TAB>file<TAB>title" (file "" for a built-in level, the title's
// 20 bytes as they are). A malformed level has no code.
std::string levelListing(const Game& g);

// What a player's upload becomes: its code, or false with the loader's reason.
bool uploadedLevelCode(const std::string& bytes, std::string& code, std::string& why);

}  // namespace rw
