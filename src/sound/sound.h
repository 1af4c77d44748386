// Sound effects: the eight buffers, the ring of one-shot copies, the fire crackle.
#pragma once

#include <array>
#include <cstdint>

#include "rules/events.h"

namespace rw {

struct Game;

struct Sound {
    bool device = false;               // ds: the device opened
    std::array<int, 8> sfx{};          // buffer handles, 0 = none
    std::array<int, 101> sfxCopies{};  // ring slots 0..99; 100 unused
    int32_t sfxRing = 0;
    bool crackling = false;
    // The player's loudness (0..100) and the on/off switches of M and N, kept in
    // the settings; they sit over every volume the game itself sets.
    int effectsVolume = 100, musicVolume = 100;
    bool effectsOn = true, musicOn = true;
};

void openSound(Game& g);
void playSound(Game& g, int32_t nr);  // nr 0..7; others play nothing
inline void playSound(Game& g, rules::Sfx s) {
    playSound(g, int32_t(s));
}
void stopCrackle(Game& g);  // stops sfx(0)
// Reads the player's levels from the settings and hands them to the platform.
void loadSoundLevels(Game& g);
// M switches the music, N the effects, on or off, remembered in the settings.
void soundKeys(Game& g);

}  // namespace rw
