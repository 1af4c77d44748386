// What the game tells the player in a box of its own: the system's message box
// answers only keys and the mouse, so a player with a pad alone (a handheld, a
// TV) reads it in the game's picture instead and closes it with the pad.
#pragma once

#include <string>

namespace rw {

struct Game;

// The system's message box, or for a player whose last press was a pad's the
// same text over the picture, until A, B, Start, Enter, Escape or a click.
// The text is UTF-8, its lines broken at "\n".
void tellPlayer(Game& g, const std::string& caption, const std::string& text);

}  // namespace rw
