// The drawing canvas of the art generator: RGB pixels with a transparency mask,
// supersampled shape rendering, and quantising to an 8-bit palette.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "bmp.h"

namespace artgen {

struct Col {
    float r = 0, g = 0, b = 0;
    Col() = default;
    constexpr Col(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    Col operator+(const Col& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Col operator-(const Col& o) const { return {r - o.r, g - o.g, b - o.b}; }
    Col operator*(float k) const { return {r * k, g * k, b * k}; }
    Col& operator+=(const Col& o) { return r += o.r, g += o.g, b += o.b, *this; }
};

inline Col mix(const Col& a, const Col& b, float t) {
    return a + (b - a) * t;
}
inline Col hex(uint32_t v) {
    return {float(v >> 16 & 255), float(v >> 8 & 255), float(v & 255)};
}
inline float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
inline float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A colour ramp through evenly spaced stops, t in 0..1.
Col ramp(const std::vector<Col>& stops, float t);

// RGB picture; pixels with key set are the transparent magenta of the game.
struct Image {
    int w = 0, h = 0;
    std::vector<Col> px;
    std::vector<uint8_t> key;

    Image() = default;
    Image(int w_, int h_, Col fill = {}, bool transparent = false)
        : w(w_), h(h_), px(size_t(w_) * h_, fill), key(size_t(w_) * h_, transparent) {}
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Col& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Col& at(int x, int y) const { return px[size_t(y) * w + x]; }
    bool isKey(int x, int y) const { return key[size_t(y) * w + x] != 0; }
    void set(int x, int y, Col c) {
        if (!in(x, y)) return;
        at(x, y) = c;
        key[size_t(y) * w + x] = 0;
    }
    void clear(int x, int y) {
        if (in(x, y)) key[size_t(y) * w + x] = 1;
    }
    // Alpha blend onto an opaque pixel.
    void blend(int x, int y, Col c, float a) {
        if (!in(x, y) || a <= 0) return;
        if (isKey(x, y))
            set(x, y, c);
        else
            at(x, y) = mix(at(x, y), c, clamp01(a));
    }
    void fillRect(int x0, int y0, int rw, int rh, Col c);
    // Copies src onto this image at (x, y), leaving out its transparent pixels.
    void paste(const Image& src, int x, int y);
    Image crop(int x, int y, int cw, int ch) const;
};

// What a shape function reports for one sample point.
struct Sample {
    bool hit = false;
    Col c;
};
using Shader = std::function<Sample(float x, float y)>;

// Renders a w x h picture by sampling ss x ss points per pixel. A pixel is opaque
// when at least half its samples hit; its colour is the mean of the hits, so the
// inside is smooth while the edge against the transparent background stays hard.
Image renderShape(int w, int h, int ss, const Shader& shader);

// Adds a ring of outline pixels of colour c around the opaque part (8-neighbourhood).
void outline(Image& img, Col c, bool diagonals = true);

struct QuantizeOptions {
    int colours = 256;    // including the transparent magenta, if any pixel is transparent
    bool dither = false;  // Floyd-Steinberg over the opaque pixels
    float ditherStrength = 0.8f;
};

// Converts to palette indices; transparent pixels become exact magenta (255, 0, 255),
// and no opaque pixel is allowed to land on a colour the game would take for it.
Indexed quantize(const Image& img, const QuantizeOptions& opt = {});

// Back from palette indices, for composing previews.
Image expand(const Indexed& img);

}  // namespace artgen
