// Start-up, the level loop and shut-down (Form_Load), and the key-press handler.
#pragma once

#include <cstdint>

namespace rw {

struct Game;

[[noreturn]] void Form_Load(Game& g);
void Form_KeyPress(Game& g, int16_t key);
// One pass of the level loop up to the menu: load levelNr, draw its picture.
void preparelevel(Game& g);
// Draws the persons at their starting places into the level picture.
// The menu shows a level's fire and persons in this animation frame.
constexpr int16_t kPreviewFrame = 3;
void personsintolevel(Game& g, int16_t frame = kPreviewFrame);
// The level loop: preparelevel and the menu, pass after pass, until the player
// quits. Returns with quitRequested set; Form_Load then shuts down.
void levelloop(Game& g);

}  // namespace rw
