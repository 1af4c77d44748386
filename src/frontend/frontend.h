// Start-up, the level loop and shut-down (runGame), and the key-press handler.
#pragma once

#include <cstdint>

namespace rw {

struct Game;

[[noreturn]] void runGame(Game& g);
void keyPressed(Game& g, int16_t key);
// One pass of the level loop up to the menu: load levelNr, draw its picture.
void prepareLevel(Game& g);
// Draws the persons at their starting places into the level picture.
void personsIntoLevel(Game& g);
// The level loop: prepareLevel and the menu, pass after pass, until the player
// quits. Returns with quitRequested set; runGame then shuts down.
void levelLoop(Game& g);

}  // namespace rw
