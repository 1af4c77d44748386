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
};

void initds(Game& g);
void playsound(Game& g, int32_t nr);  // nr 0..7; others play nothing
inline void playsound(Game& g, rules::Sfx s) {
    playsound(g, int32_t(s));
}
void stopcrackle(Game& g);  // stops sfx(0)

}  // namespace rw
