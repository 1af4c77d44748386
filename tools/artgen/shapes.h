// Small geometry helpers for the shaders: polygons, circles, capsules, ellipses.
#pragma once

#include <cmath>
#include <vector>

namespace artgen {

struct P {
    float x, y;
};

inline bool inPolygon(const std::vector<P>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P &a = poly[i], &b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Distance from (x, y) to the segment a-b.
inline float segDist(float x, float y, P a, P b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float t = ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy + 1e-9f);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    float ex = x - (a.x + t * dx), ey = y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

inline float dist(float x, float y, float cx, float cy) {
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
}

// Inside an axis-aligned ellipse, as a value below 1.
inline float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v;
}

// Rotates (x, y) about (cx, cy) by quarter turns q (clockwise on screen).
inline P quarter(P p, int q, float cx, float cy) {
    float x = p.x - cx, y = p.y - cy;
    for (int i = 0; i < ((q % 4) + 4) % 4; ++i) {
        float t = x;
        x = -y;
        y = t;
    }
    return {x + cx, y + cy};
}

}  // namespace artgen
