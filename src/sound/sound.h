// Sound effects: the buffers, the ring of one-shot copies, the fire crackle.
#pragma once

#include <array>
#include <cstdint>

#include "rules/events.h"

namespace rw {

struct Game;

struct Sound {
    bool device = false;                      // ds: the device opened
    std::array<int, rules::kSfxCount> sfx{};  // buffer handles, 0 = none
    std::array<int, 101> sfxCopies{};         // ring slots 0..99; 100 unused
    std::array<int8_t, 101> sfxCopyOf{};      // the effect each slot's copy plays
    int32_t sfxRing = 0;
    bool crackling = false;
    bool crackleStopped = false;  // stopCrackle ran since the loop last started
    // The player's loudness (0..100) and the on/off switches of M and N, kept in
    // the settings; they sit over every volume the game itself sets.
    int effectsVolume = 100, musicVolume = 100;
    bool effectsOn = true, musicOn = true;
};

void openSound(Game& g);
void playSound(Game& g, int32_t nr);  // nr 0..kSfxCount-1; others play nothing
inline void playSound(Game& g, rules::Sfx s) {
    playSound(g, int32_t(s));
}
void stopCrackle(Game& g);  // stops sfx(0)
// Stops every copy of an effect still sounding: a long one must not ring on
// into the next screen.
void stopSound(Game& g, rules::Sfx s);
// While a round stands paused its fire still burns: the crackle goes on (or
// starts) quietly, after how many cells burn on the map.
void pausedCrackle(Game& g);
// Reads the player's levels from the settings and hands them to the platform.
void loadSoundLevels(Game& g);
// M switches the music, N the effects, on or off, remembered in the settings.
void soundKeys(Game& g);
// The music, the effects or both on or off, as M and N do; the choice is saved.
void switchSound(Game& g, bool music, bool effects);

}  // namespace rw
