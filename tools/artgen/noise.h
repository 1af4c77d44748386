// Gradient noise that repeats with a chosen period, so textures tile without seams.
#pragma once

#include <cstdint>

namespace artgen {

// Perlin noise in about -1..1; the lattice repeats every px cells in x and py in y.
float pnoise(float x, float y, int px, int py, uint32_t seed);
// The same in three dimensions, repeating every px, py, pz cells.
float pnoise3(float x, float y, float z, int px, int py, int pz, uint32_t seed);
// Sum of octaves, each twice the frequency (and period) of the one before.
float fbm(float x, float y, int px, int py, int octaves, uint32_t seed, float gain = 0.5f);
float fbm3(float x, float y, float z, int px, int py, int pz, int octaves, uint32_t seed);

// A repeatable hash of integers to 0..1, for speckles and scattered details.
float hash01(int x, int y, uint32_t seed);

}  // namespace artgen
