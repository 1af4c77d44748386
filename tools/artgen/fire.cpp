// FIRE: the fire of a round, seen from the side of a slightly tilted map. A
// burning cell is a bed of glowing embers with flames standing on it; their
// tongues rise over the cell's top edge and lick a little past its sides, and
// sparks fly off them. Every row is a loop of kFireFrames pictures: the flames
// are a noise field that scrolls upwards by exactly one of its periods and
// turns through its third dimension once per loop, so the last picture leads
// into the first. Three burning rows with their own seeds let neighbouring cells
// differ; the rows after them are fire catching, smoke, and the two bursts.
#include <cmath>

#include "art.h"
#include "display/tiles.h"
#include "noise.h"

namespace artgen {
namespace {

constexpr int kW = rw::kFirePieceW, kH = rw::kFirePieceH;
constexpr int kCx = rw::kFireCellX, kCy = rw::kFireCellY;
constexpr int kFrames = rw::kFireFrames;
constexpr float kTau = 6.2831853f;

const std::vector<Col> kFlame = {Col(70, 8, 0),     Col(150, 22, 0),   Col(206, 52, 2),
                                 Col(240, 112, 10), Col(252, 170, 30), Col(255, 218, 90),
                                 Col(255, 246, 196)};

// How much flame stands at cell coordinates (u, v) (0..1 across the cell, v
// below 0 above it) at loop time s (0..1), for a fire of strength `full`:
// above 0 is flame, 1 and more its hot core.
float flameAt(float u, float v, float s, float full, uint32_t seed) {
    const float z = s * 2.0f;  // one turn through the noise's period of 2 per loop
    // Three or four tongues across a cell, swaying and flaring on their own.
    const float sway = fbm3(u * 2.0f, 0.0f, z, 4, 4, 2, 2, seed + 17);
    const float lobe = 0.5f + 0.5f * std::sin(kTau * (3.0f * u + 0.9f * sway) + kTau * s);
    const float flare = 0.75f + 0.45f * fbm3(u * 3.0f, 1.5f, z, 6, 4, 2, 1, seed + 29);
    const float reach = full * (0.4f + 0.85f * lobe) * flare;
    // Rising turbulence, scrolled by one whole period per loop.
    const float fine = fbm3(u * 5.0f, v * 4.0f + s * 8.0f, z, 10, 8, 2, 2, seed);
    // The flames stand on a bed in the lower part of the cell.
    const float base = 0.72f;
    const float height = base - v;
    float f = height <= 0 ? 1.15f : 1.15f - height / std::max(0.05f, reach);
    f += 0.45f * fine;
    // Tongues narrow as they climb; the cell's sides hold the bed.
    const float climb = std::max(0.0f, -v);
    const float uu = 0.5f + (u - 0.5f) * (1.0f + 1.2f * climb);
    const float across = smooth(-0.14f, 0.05f, uu) * smooth(-0.14f, 0.05f, 1.0f - uu);
    // A ragged foot.
    const float foot = smooth(1.06f, 0.9f, v + 0.08f * fine);
    return f * across * foot;
}

// Inside a blaze, with fire above, a cell has no bed and no tip of its own:
// flames pass through it from edge to edge, streaks of the same rising
// turbulence, so the blaze reads as one fire rather than rows of cells.
float blazeAt(float u, float v, float s, uint32_t seed) {
    const float z = s * 2.0f;
    const float streaks = fbm3(u * 6.0f, v * 2.0f + s * 4.0f, z, 12, 4, 2, 2, seed);
    const float coarse = fbm3(u * 2.0f, v * 2.0f + s * 4.0f, z, 4, 4, 2, 2, seed + 17);
    return 0.8f + 0.6f * streaks + 0.3f * coarse;
}

void drawBurning(Image& img, int x0, int y0, int frame, float full, uint32_t seed,
                 bool blaze = false) {
    const float s = float(frame) / float(kFrames);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float u = (float(x - kCx) + 0.5f) / 32.0f;
            const float v = (float(y - kCy) + 0.5f) / 32.0f;
            if (blaze && (v < 0 || v >= 1 || u < 0 || u >= 1)) continue;
            const float f = blaze ? blazeAt(u, v, s, seed) : flameAt(u, v, s, full, seed);
            const bool inCell = x >= kCx && x < kCx + 32 && y >= kCy && y < kCy + 32;
            // A strong fire fills its cell but for the ragged foot; elsewhere
            // only the flames themselves are drawn.
            const bool bed = inCell && full > 0.8f && (blaze || (v > 0.3f && v < 0.9f));
            if (f < 0.18f && !bed) continue;
            const float heat = clamp01((f - 0.1f) / 1.1f);
            Col c = ramp(kFlame, heat);
            // Embers glow dark red between the flames of the bed.
            if (bed && f < 0.18f) c = mix(Col(96, 14, 0), Col(150, 30, 0), clamp01(f / 0.18f));
            img.set(x0 + x, y0 + y, c);
        }
    // Sparks: each one rises from the bed along its own sway and glows out,
    // on a path that closes over the loop.
    const int sparks = full > 0.8f ? 5 : 2;
    for (int k = 0; k < sparks; ++k) {
        const float start = hash01(k, 1, seed + 3);
        const float t = std::fmod(s * (k % 2 ? 2.0f : 1.0f) + start, 1.0f);
        const float x = float(kCx) + 4.0f + 24.0f * hash01(k, 2, seed + 3) +
                        3.0f * std::sin(kTau * (t + start));
        const float y = float(kCy) + 6.0f - t * float(kCy + 12);
        if (y < 0) continue;
        const Col c = mix(Col(255, 240, 160), Col(220, 80, 10), t);
        img.set(x0 + int(x), y0 + int(y), c);
        if (t < 0.35f) img.set(x0 + int(x), y0 + int(y) + 1, mix(c, Col(200, 60, 0), 0.5f));
    }
}

// The 4 x 4 ordered dither: a thin veil is a sparse pattern of dots.
bool veil(int x, int y, float density) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (float(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f < density;
}

// Puffs of smoke rising from the tongues' tips, dithered so the map shows
// through them, thinning as they spread.
void drawSmoke(Image& img, int x0, int y0, int frame, uint32_t seed) {
    const float s = float(frame) / float(kFrames);
    for (int k = 0; k < 3; ++k) {
        const float t = std::fmod(s + float(k) / 3.0f, 1.0f);
        const float cx = 10.0f + 20.0f * hash01(k, 5, seed) + 3.0f * std::sin(kTau * t);
        const float cy = float(kCy) - 4.0f - t * float(kCy - 6);
        const float r = 2.5f + 4.0f * t;
        for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
            for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
                if (y < 0 || y >= kCy) continue;
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / r;
                if (d > 1 || !veil(x, y, (1.0f - d * d) * (0.95f - 0.5f * t))) continue;
                img.set(x0 + x, y0 + y, mix(Col(70, 66, 64), Col(124, 118, 112), d));
            }
    }
}

// A person burning up: a flash, then sparks flying out and falling as ash.
void drawBurst(Image& img, int x0, int y0, int frame) {
    const float t = float(frame) / float(rw::kBurstFrames - 1);
    const float cx = float(kCx) + 16.0f, cy = float(kCy) + 14.0f;
    if (frame < 3) {
        const float r = 9.0f - 2.5f * float(frame);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / r;
                if (d <= 1) img.set(x0 + x, y0 + y, ramp(kFlame, 1.0f - 0.6f * d));
            }
    }
    for (int k = 0; k < 14; ++k) {
        const float a = kTau * (float(k) + 0.5f * hash01(k, 7, 91)) / 14.0f;
        const float speed = 10.0f + 9.0f * hash01(k, 8, 91);
        const float dist = speed * std::sqrt(t) + 2.0f;
        const float x = cx + std::cos(a) * dist;
        const float y = cy + std::sin(a) * dist * 0.8f + 10.0f * t * t;  // ash falls
        const Col c = t < 0.5f ? ramp(kFlame, 1.0f - t)
                               : mix(Col(200, 70, 10), Col(70, 64, 60), (t - 0.5f) * 2);
        img.set(x0 + int(x), y0 + int(y), c);
        if (t < 0.4f) img.set(x0 + int(x) + 1, y0 + int(y), c);
    }
}

// A student out: a green ring opening and a small arrow rising through it.
void drawOut(Image& img, int x0, int y0, int frame) {
    const float t = float(frame) / float(rw::kOutFrames - 1);
    const float cx = float(kCx) + 16.0f, cy = float(kCy) + 16.0f;
    const float r = 5.0f + 11.0f * t;
    const Col green = mix(Col(150, 255, 140), Col(40, 150, 60), t);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            if (std::abs(d - r) < 0.9f && (t < 0.6f || (x + y) % 2 == 0))
                img.set(x0 + x, y0 + y, green);
        }
    // The arrow: a chevron over a short stem, outlined dark so it reads on any floor.
    const int ay = int(cy - 4.0f - 14.0f * t), ax = int(cx);
    auto dot = [&](int x, int y, Col c) { img.set(x0 + x, y0 + y, c); };
    for (int pass = 0; pass < 2; ++pass) {
        const Col c = pass == 0 ? Col(16, 60, 24) : Col(210, 255, 200);
        const int grow = pass == 0 ? 1 : 0;
        for (int i = -3 - grow; i <= 3 + grow; ++i)
            for (int w = -grow; w <= grow; ++w) dot(ax + i, ay + std::abs(i) + w, c);
        for (int j = 0; j <= 5 + grow; ++j)
            for (int w = -grow; w <= grow; ++w) dot(ax + w, ay + j, c);
    }
}

}  // namespace

Image makeFire() {
    Image img(rw::kFireSheetW, rw::kFireSheetH, {}, true);
    for (int f = 0; f < kFrames; ++f) {
        for (int v = 0; v < rw::kFireVariants; ++v) {
            drawBurning(img, f * kW, v * kH, f, 1.0f, 401 + 37 * uint32_t(v));
            drawBurning(img, f * kW, (rw::kFireBlazeRow + v) * kH, f, 1.0f, 701 + 37 * uint32_t(v),
                        true);
        }
        drawBurning(img, f * kW, rw::kFireCatchRow * kH, f, 0.35f, 523);
        drawSmoke(img, f * kW, rw::kFireSmokeRow * kH, f, 611);
    }
    for (int f = 0; f < rw::kBurstFrames; ++f) drawBurst(img, f * kW, rw::kFireBurstRow * kH, f);
    for (int f = 0; f < rw::kOutFrames; ++f)
        drawOut(img, (rw::kBurstFrames + f) * kW, rw::kFireBurstRow * kH, f);
    return img;
}

}  // namespace artgen
