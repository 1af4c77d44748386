// Gradient noise that repeats with a chosen period, so textures tile without seams.
#include "noise.h"

#include <cmath>

namespace artgen {
namespace {

// Each step can be undone (a xor with a right shift, a multiplication by an odd number), so
// different inputs never share an output. Zero maps to zero; hash3 adds a constant to the seed so
// that seed 0 does not.
uint32_t mixBits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// The casts make negative coordinates and overflowing products wrap modulo 2^32, which is well
// defined only for unsigned numbers.
uint32_t hash3(int x, int y, int z, uint32_t seed) {
    return mixBits(uint32_t(x) * 0x8da6b343U ^ uint32_t(y) * 0xd8163841U ^
                   uint32_t(z) * 0xcb1ab31fU ^ mixBits(seed + 0x9e3779b9U));
}

// The remainder takes the sign of v in C++: -1 % 4 is -1, which is lifted to 3. p must be
// positive.
int wrap(int v, int p) {
    int m = v % p;
    return m < 0 ? m + p : m;
}

// Slope and curvature are zero at t = 0 and t = 1, so neighbouring cells join without a crease.
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The low 16 bits become the angle of a gradient of length 1: 0x4000 is a quarter turn, which
// returns about y.
float grad2(uint32_t h, float x, float y) {
    float a = float(h & 0xFFFF) * (6.2831853f / 65536.0f);
    return std::cos(a) * x + std::sin(a) * y;
}

float grad3(uint32_t h, float x, float y, float z) {
    // Twelve edge directions of a cube, as in improved noise.
    switch (h % 12) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x + z;
        case 5:
            return -x + z;
        case 6:
            return x - z;
        case 7:
            return -x - z;
        case 8:
            return y + z;
        case 9:
            return -y + z;
        case 10:
            return y - z;
        default:
            return -y - z;
    }
}

}  // namespace

float pnoise(float x, float y, int px, int py, uint32_t seed) {
    // Rounding down, not towards zero, keeps the fraction in 0..1 for negative input: x = -0.25
    // gives x0 = -1 and fx = 0.75.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Only the corner indices wrap, not the offsets. With px = 4, cell 3 takes its right corner
    // from column 0, which closes the seam.
    int xa = wrap(x0, px), xb = wrap(x0 + 1, px), ya = wrap(y0, py), yb = wrap(y0 + 1, py);
    float n00 = grad2(hash3(xa, ya, 0, seed), fx, fy);
    float n10 = grad2(hash3(xb, ya, 0, seed), fx - 1, fy);
    float n01 = grad2(hash3(xa, yb, 0, seed), fx, fy - 1);
    float n11 = grad2(hash3(xb, yb, 0, seed), fx - 1, fy - 1);
    float u = fade(fx), v = fade(fy);
    return 1.41f * lerp(lerp(n00, n10, u), lerp(n01, n11, u), v);
}

float pnoise3(float x, float y, float z, int px, int py, int pz, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y)), z0 = int(std::floor(z));
    float fx = x - float(x0), fy = y - float(y0), fz = z - float(z0);
    int xs[2] = {wrap(x0, px), wrap(x0 + 1, px)};
    int ys[2] = {wrap(y0, py), wrap(y0 + 1, py)};
    int zs[2] = {wrap(z0, pz), wrap(z0 + 1, pz)};
    float n[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                n[i][j][k] = grad3(hash3(xs[i], ys[j], zs[k], seed), fx - float(i), fy - float(j),
                                   fz - float(k));
    float u = fade(fx), v = fade(fy), w = fade(fz);
    // Blends along x, then y, on the near z face; b does the same on the far face.
    float a = lerp(lerp(n[0][0][0], n[1][0][0], u), lerp(n[0][1][0], n[1][1][0], u), v);
    float b = lerp(lerp(n[0][0][1], n[1][0][1], u), lerp(n[0][1][1], n[1][1][1], u), v);
    return 0.9f * lerp(a, b, w);
}

float fbm(float x, float y, int px, int py, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * pnoise(x, y, px, py, seed + uint32_t(o) * 101);
        norm += amp;
        amp *= gain;
        // Doubling the period along with the position keeps the repeat at the same place for the
        // caller: x = 4 with px = 4 becomes 8 with 8.
        x *= 2, y *= 2, px *= 2, py *= 2;
    }
    // Dividing by the summed weights (1.75 for three octaves at gain 0.5) keeps the range of a
    // single octave. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

float fbm3(float x, float y, float z, int px, int py, int pz, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * pnoise3(x, y, z, px, py, pz, seed + uint32_t(o) * 101);
        norm += amp;
        amp *= 0.5f;
        // Time keeps its period: every octave must loop over the same frames.
        x *= 2, y *= 2, px *= 2, py *= 2;
    }
    return sum / norm;
}

float hash01(int x, int y, uint32_t seed) {
    // 24 bits fit a float exactly, so the result stays below 1. The fixed 7 sets these hashes
    // apart from those of pnoise, which uses 0.
    return float(hash3(x, y, 7, seed) & 0xFFFFFF) / float(0x1000000);
}

}  // namespace artgen
