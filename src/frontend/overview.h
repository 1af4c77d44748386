// The level overview: every level of the list as a small picture, on pages, to
// be chosen with one click or a few keys; the menu's way to any level and the
// editor's list to open one from.
#pragma once

#include <cstdint>
#include <string>

namespace rw {

struct Game;
struct OverviewTile;

// Shows the overview of g.front's level list with its heading (Windows-1252),
// the level `current` chosen first. Returns the level chosen, or 0 when the
// player went back with Escape.
int16_t overview(Game& g, const std::string& heading, int16_t current);

// The first level of the list that can be played and is not won yet; 1 when
// every level is won.
int16_t firstUnsolved(Game& g);

// What the tile of level `level` (1 .. the level count) of g.front's list shows.
OverviewTile overviewTile(Game& g, int level);

// Why level text `text` cannot be played, for the menu and the overview:
// false when it can; otherwise `label` and `reason` in Windows-1252.
bool unplayable(const std::string& text, std::string& label, std::string& reason);

}  // namespace rw
