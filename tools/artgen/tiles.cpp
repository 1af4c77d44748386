// TILES: the 4 x 6 atlas of map cells, arrows, pointers and fire frames.
#include <array>

#include "art.h"
#include "noise.h"
#include "shapes.h"

namespace artgen {
namespace {

constexpr int kCell = 32;

// Terrazzo: light grey stone with chips of darker and lighter stone, laid in
// 32-pixel slabs so the player sees the cells. Everything repeats every 32 pixels.
Col floorAt(int x, int y) {
    x = ((x % kCell) + kCell) % kCell;
    y = ((y % kCell) + kCell) % kCell;
    float fx = float(x) / 8.0f, fy = float(y) / 8.0f;
    float cloud = fbm(fx, fy, 4, 4, 3, 11);
    Col c = Col(160, 159, 153) + Col(4, 4, 4) * cloud;
    float chip = hash01(x, y, 21);
    float chip2 = hash01(x / 2, y / 2, 22);
    if (chip2 < 0.07f) c = mix(c, Col(124, 123, 119), 0.35f);
    if (chip < 0.05f) c = mix(c, Col(184, 182, 176), 0.5f);
    if (chip > 0.97f) c = mix(c, Col(120, 108, 98), 0.7f);
    // Slab joints: a groove along the top and left edge with a lit rim beside it,
    // and a faint shade along the bottom and right.
    if (x == 0 || y == 0)
        c = Col(112, 111, 108);
    else if (x == 1 || y == 1)
        c = c + Col(12, 12, 12);
    else if (x == kCell - 1 || y == kCell - 1)
        c = c - Col(9, 9, 9);
    return c;
}

void cellFloor(Image& img, int cx, int cy) {
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) img.set(cx * kCell + x, cy * kCell + y, floorAt(x, y));
}

// Granite ashlar: two courses of 16-pixel blocks per cell, the lower course
// offset by half a block, so runs of wall read as one masonry. Dark enough
// against the floor (CIE L* about 27 apart, mean against mean) that the maze
// reads at a glance.
void cellWall(Image& img, int cx, int cy) {
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            int course = y / 16, yy = y % 16;
            int xx = (x + (course ? 16 : 0)) % kCell;
            float g = fbm(float(x) / 4.0f, float(y) / 4.0f, 8, 8, 3, 33 + uint32_t(course));
            Col c = Col(88, 87, 94) + Col(10, 10, 10) * g;
            float grain = hash01(x, y, 34);
            if (grain < 0.09f)
                c = mix(c, Col(40, 40, 46), 0.55f);  // mica
            else if (grain > 0.93f)
                c = mix(c, Col(150, 148, 146), 0.65f);  // quartz
            else if (grain > 0.86f)
                c = mix(c, Col(112, 92, 90), 0.5f);  // feldspar
            // Each block is lit from the top left: bright rim there, shade on the far side.
            bool joint = yy == 0 || xx == 0;
            if (joint)
                c = Col(34, 33, 37);
            else if (yy == 1 || xx == 1)
                c = c + Col(30, 30, 30);
            else if (yy == 15 || xx == kCell - 1 || xx == 15)
                c = c - Col(20, 20, 20);
            // Every block gets its own tone, so the courses don't look printed.
            int block = (y / 16) * 2 + ((x + (course ? 16 : 0)) % kCell) / 16;
            c = c + Col(1, 1, 1) * ((hash01(block, course, 35) - 0.5f) * 14.0f);
            img.set(cx * kCell + x, cy * kCell + y, c);
        }
}

// A wooden desk top: beige with a soft grain, a black rim on every side and a
// dark edge inside the right rim, because the game shows only 31 of its columns.
void cellTable(Image& img, int cx, int cy) {
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            float gy = float(y) + 2.5f * fbm(float(x) / 10.0f, float(y) / 10.0f, 4, 4, 2, 41);
            float grain = std::sin(gy * 1.7f) * 0.5f + 0.5f;
            Col c = mix(Col(222, 196, 150), Col(204, 174, 126), grain * 0.55f);
            c = c + Col(6, 5, 4) * fbm(float(x) / 5.0f, float(y) / 3.0f, 7, 11, 2, 42);
            if (x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1)
                c = Col(0, 0, 0);
            else if (y == 1 || x == 1)
                c = Col(240, 222, 184);
            else if (y == kCell - 2 || x == kCell - 2)
                c = Col(150, 118, 78);
            img.set(cx * kCell + x, cy * kCell + y, c);
        }
}

// An arrow pointing up in cell coordinates, turned by quarter turns for the others.
std::vector<P> arrowShape(int dir) {
    std::vector<P> up = {{16, 2.5f},  {29.5f, 16}, {21, 16},  {21, 29.5f},
                         {11, 29.5f}, {11, 16},    {2.5f, 16}};
    for (P& p : up) p = quarter(p, dir, 16, 16);
    return up;
}

enum class ArrowStyle { Fixed, Laid, Chequered };

void cellArrow(Image& img, int cx, int cy, int dir, ArrowStyle style) {
    std::vector<P> poly = arrowShape(dir);
    Image a = renderShape(kCell, kCell, 4, [&](float x, float y) {
        Sample s;
        if (!inPolygon(poly, x, y)) return s;
        s.hit = true;
        // Shade along the arrow from tail to tip, so it looks laid on the floor.
        P local = quarter({x, y}, -dir, 16, 16);
        float t = clamp01((30.0f - local.y) / 28.0f);
        switch (style) {
            case ArrowStyle::Fixed:
                s.c = mix(Col(12, 12, 14), Col(58, 58, 62), t);
                break;
            case ArrowStyle::Laid:
                s.c = mix(Col(178, 178, 176), Col(236, 236, 232), t);
                break;
            case ArrowStyle::Chequered: {
                bool on = ((int(x) / 2) + (int(y) / 2)) % 2 == 0;
                s.c = on ? Col(255, 226, 40) : Col(214, 150, 10);
                break;
            }
        }
        return s;
    });
    outline(a, style == ArrowStyle::Fixed ? Col(0, 0, 0) : Col(24, 20, 12), false);
    img.paste(a, cx * kCell, cy * kCell);
}

void cellExit(Image& img, int cx, int cy) {
    cellFloor(img, cx, cy);
    const int x0 = cx * kCell, y0 = cy * kCell;
    // The green bar of an emergency exit, with a running figure on it.
    for (int y = 9; y <= 22; ++y)
        for (int x = 0; x < kCell; ++x) {
            Col c = Col(0, 158, 72);
            if (y == 9)
                c = Col(0, 60, 24);
            else if (y == 10)
                c = Col(80, 214, 130);
            else if (y == 21)
                c = Col(0, 104, 46);
            else if (y == 22)
                c = Col(0, 46, 18);
            img.set(x0 + x, y0 + y, c);
        }
    // The figure runs to the right, through a door on the right.
    Image fig = renderShape(kCell, kCell, 4, [&](float x, float y) {
        Sample s;
        s.c = Col(250, 255, 250);
        auto seg = [&](P a, P b, float r) { return segDist(x, y, a, b) < r; };
        bool hit =
            dist(x, y, 14.5f, 12.6f) < 1.7f || seg({13.5f, 14.5f}, {11.5f, 17.5f}, 1.1f) ||
            seg({11.5f, 17.5f}, {9.0f, 20.0f}, 0.9f) || seg({11.5f, 17.5f}, {14.0f, 18.5f}, 0.9f) ||
            seg({14.0f, 18.5f}, {14.8f, 20.5f}, 0.9f) ||
            seg({13.5f, 14.8f}, {10.0f, 15.6f}, 0.8f) || seg({13.5f, 14.8f}, {16.5f, 16.5f}, 0.8f);
        bool door = (x > 20 && x < 25.5f && y > 11.5f && y < 20.5f) &&
                    !(x > 21.3f && x < 24.2f && y > 12.8f && y < 20.5f);
        s.hit = hit || door;
        return s;
    });
    img.paste(fig, x0, y0);
}

void cellBomb(Image& img, int cx, int cy) {
    cellFloor(img, cx, cy);
    const int x0 = cx * kCell, y0 = cy * kCell;
    // Its shadow on the floor.
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            float e = ellipse(float(x) + 0.5f, float(y) + 0.5f, 17.5f, 26.5f, 10.5f, 3.5f);
            if (e < 1) img.at(x0 + x, y0 + y) = img.at(x0 + x, y0 + y) * (0.62f + 0.3f * e);
        }
    const float bx = 15.0f, by = 18.0f, br = 9.5f;
    Image bomb = renderShape(kCell, kCell, 4, [&](float x, float y) {
        Sample s;
        float d = dist(x, y, bx, by);
        if (d < br) {
            // A lacquered iron ball lit from the top left.
            float nx = (x - bx) / br, ny = (y - by) / br;
            float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            float light = clamp01(-0.5f * nx - 0.6f * ny + 0.62f * nz);
            float spec = std::pow(clamp01(-0.45f * nx - 0.55f * ny + 0.7f * nz), 24.0f);
            s.c = Col(10, 10, 14) + Col(60, 60, 70) * light + Col(190, 190, 200) * spec;
            s.hit = true;
            return s;
        }
        // The brass cap where the fuse goes in.
        P cap = quarter({x, y}, 0, 0, 0);
        float u = (cap.x - 21.5f) * 0.707f - (cap.y - 10.5f) * 0.707f;
        float v = (cap.x - 21.5f) * 0.707f + (cap.y - 10.5f) * 0.707f;
        if (std::fabs(u) < 3.2f && std::fabs(v) < 2.2f) {
            s.hit = true;
            s.c = mix(Col(150, 120, 50), Col(70, 60, 30), clamp01((v + 2.2f) / 4.4f));
            return s;
        }
        // The fuse, a short cord curling up to the right.
        float t = 0, best = 1e9f;
        for (int i = 0; i <= 24; ++i) {
            float k = float(i) / 24.0f;
            float fx = 23.5f + 4.0f * k, fy = 8.5f - 4.5f * k + 2.5f * std::sin(k * 3.1416f);
            float dd = dist(x, y, fx, fy);
            if (dd < best) best = dd, t = k;
        }
        if (best < 0.9f && t < 0.96f) {
            s.hit = true;
            s.c = Col(196, 180, 140);
            return s;
        }
        return s;
    });
    outline(bomb, Col(0, 0, 0), true);
    img.paste(bomb, x0, y0);
    // The spark at the end of the fuse.
    const int sx = x0 + 27, sy = y0 + 5;
    const Col hot(255, 250, 190), warm(255, 170, 20), red(230, 60, 0);
    img.set(sx, sy, hot);
    for (int k = 1; k <= 3; ++k) {
        Col c = k == 1 ? warm : red;
        img.set(sx + k, sy, c), img.set(sx - k, sy, c), img.set(sx, sy - k, c);
        if (k < 3) img.set(sx, sy + k, c);
    }
    img.set(sx + 2, sy - 2, warm), img.set(sx - 2, sy - 2, red), img.set(sx + 2, sy + 2, red);
}

// The pointer: white with a black rim, its tip on the cell's top-left pixel.
Image pointer() {
    const std::vector<P> poly = {{1, 1},         {1, 18},       {5, 14.2f},    {8.2f, 21.5f},
                                 {11.2f, 20.2f}, {8.2f, 13.2f}, {13.4f, 13.2f}};
    Image p = renderShape(kCell, kCell, 4, [&](float x, float y) {
        Sample s;
        s.hit = inPolygon(poly, x, y);
        s.c = mix(Col(255, 255, 255), Col(200, 204, 212), clamp01((x + y) / 30.0f));
        return s;
    });
    outline(p, Col(0, 0, 0), true);
    return p;
}

void cellPointer(Image& img, int cx, int cy) {
    img.paste(pointer(), cx * kCell, cy * kCell);
}

void cellForbidden(Image& img, int cx, int cy) {
    Image p = pointer();
    const float ox = 21.5f, oy = 21.5f, r = 8.0f;
    Image sign = renderShape(kCell, kCell, 4, [&](float x, float y) {
        Sample s;
        float d = dist(x, y, ox, oy);
        if (d > r) return s;
        s.hit = true;
        // The red ring and bar of a prohibition sign on white.
        float along = ((x - ox) + (y - oy)) * 0.7071f;
        float across = ((x - ox) - (y - oy)) * 0.7071f;
        (void)along;
        bool red = d > r - 2.4f || std::fabs(across) < 1.3f;
        s.c = red ? Col(214, 24, 24) : Col(255, 255, 255);
        return s;
    });
    outline(sign, Col(0, 0, 0), true);
    p.paste(sign, 0, 0);
    img.paste(p, cx * kCell, cy * kCell);
}

void cellGrab(Image& img, int cx, int cy) {
    Image p = pointer();
    // A closed hand seen from the back: four curled fingers on top, the palm under
    // them and the thumb laid across on the left.
    const Col skin(250, 214, 172), shade(206, 150, 108), light(255, 236, 210);
    Image hand = renderShape(kCell, kCell, 4, [&](float x, float y) {
        Sample s;
        auto hit = [&](Col c) {
            s.hit = true;
            s.c = c;
            return s;
        };
        for (int i = 0; i < 4; ++i) {
            float cx = 18.6f + 3.3f * float(i);
            float top = i == 0 || i == 3 ? 17.6f : 16.4f;
            if (std::fabs(x - cx) < 1.65f && y > top && y < 23.5f) {
                if (std::fabs(x - cx) > 1.2f) return hit(shade);  // the gap to the next finger
                float t = clamp01((y - top) / 5.0f);
                return hit(mix(light, skin, t));
            }
            if (ellipse(x, y, cx, top, 1.65f, 1.3f) < 1) return hit(light);
        }
        if (segDist(x, y, {16.4f, 25.0f}, {21.0f, 23.6f}) < 1.7f)
            return hit(mix(skin, shade, 0.3f));
        if (x > 16.9f && x < 30.2f && y > 21.0f && y < 30.0f &&
            dist(x, y, std::clamp(x, 19.0f, 28.2f), std::clamp(y, 23.0f, 28.0f)) < 2.0f)
            return hit(mix(skin, shade, clamp01((y - 24.0f) / 6.0f)));
        return s;
    });
    outline(hand, Col(40, 20, 10), true);
    p.paste(hand, 0, 0);
    img.paste(p, cx * kCell, cy * kCell);
}

}  // namespace

Col floorColour(int x, int y) {
    return floorAt(x, y);
}

namespace {

// The part of a wrapping w x h field made of waves of at most `k` periods
// across it, in each direction.
std::vector<float> lowFrequencies(const std::vector<float>& f, int w, int h, int k) {
    std::vector<float> out(f.size(), 0.0f);
    const double tau = 6.283185307179586;
    for (int ky = -k; ky <= k; ++ky)
        for (int kx = -k; kx <= k; ++kx) {
            double re = 0, im = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    double a = tau * (double(kx * x) / w + double(ky * y) / h);
                    re += f[size_t(y) * size_t(w) + size_t(x)] * std::cos(a);
                    im -= f[size_t(y) * size_t(w) + size_t(x)] * std::sin(a);
                }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    double a = tau * (double(kx * x) / w + double(ky * y) / h);
                    out[size_t(y) * size_t(w) + size_t(x)] +=
                        float((re * std::cos(a) - im * std::sin(a)) / double(w * h));
                }
        }
    return out;
}

}  // namespace

// Flames seen from above. Hot spots burn in a warped, wrapping noise field, and
// each sends a tongue upwards that narrows and reddens towards its tip. The
// field rises a quarter of the cell per frame and changes shape as it goes,
// turning through a full circle of shapes in four frames, while the glowing bed
// under it flickers in place. So neighbouring fire cells join, the frames loop,
// and each frame keeps most of the one before. No bright patch is much larger
// than a tongue, so a wide fire reads as one blaze rather than a wall of tiles.
void drawFlames(Image& img, int x0, int y0, int w, int h, float phase, uint32_t seed) {
    const std::vector<Col> fire = {Col(46, 4, 0),     Col(116, 12, 0),   Col(186, 34, 0),
                                   Col(234, 90, 0),   Col(252, 152, 14), Col(255, 208, 60),
                                   Col(255, 244, 170)};
    const float rise = phase * 0.25f;  // in cells
    const float turn = phase * 1.5707963f;
    const float ca = std::cos(turn), sa = std::sin(turn);
    auto hot = [&](float u, float v) {
        const float vr = v + rise;
        float wx = fbm(u * 2, vr * 2, 2, 2, 2, seed + 5);
        auto field = [&](uint32_t s) { return fbm(u * 6 + 0.9f * wx, vr * 4, 6, 4, 2, s); };
        return field(seed) + 0.5f * (ca * field(seed + 1) + sa * field(seed + 2));
    };
    std::vector<float> val(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / float(w), v = float(y) / float(h);
            // The tongue over this pixel: the hottest spot below it, cooled by
            // the distance it has climbed. Tongues lean with the draught, so
            // they bend rather than stand in rows.
            const float lean = 0.6f * fbm(u * 2, (v + rise) * 2, 2, 2, 2, seed + 7);
            float t = -1;
            for (int j = 0; j <= 6; ++j) {
                float dy = float(j) * 1.5f / float(h), dx = lean * dy;
                t = std::max(t, hot(u + dx, v + dy) - 0.085f * float(j));
            }
            float tongue = smooth(-0.2f, 0.45f, t);
            // The bed: a finer glow that flickers where it is.
            auto bedField = [&](uint32_t s) { return fbm(u * 8, v * 8, 8, 8, 2, s); };
            float bed =
                bedField(seed + 9) + 0.6f * (ca * bedField(seed + 10) + sa * bedField(seed + 11));
            val[size_t(y) * size_t(w) + size_t(x)] = 0.16f + 0.68f * tongue + 0.25f * bed;
        }
    // Even out what varies over the scale of the whole cell (a bright or dark
    // half would mark every cell of a large fire the same way) and give the
    // finer play of tongues and gaps more contrast.
    std::vector<float> low = lowFrequencies(val, w, h, 2);
    float mean = 0;
    for (float v : val) mean += v;
    mean /= float(val.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y) * size_t(w) + size_t(x);
            float v = 0.04f + mean + 1.3f * (val[i] - mean) - 0.95f * (low[i] - mean);
            img.set(x0 + x, y0 + y, ramp(fire, clamp01(v)));
        }
}

Image makeTiles() {
    Image img(4 * kCell, 6 * kCell, {}, true);
    cellFloor(img, 0, 0);
    cellTable(img, 1, 0);
    cellWall(img, 2, 0);
    cellExit(img, 3, 0);
    for (int d = 0; d < 4; ++d) {
        cellArrow(img, d, 1, d, ArrowStyle::Fixed);
        cellArrow(img, d, 2, d, ArrowStyle::Laid);
        cellArrow(img, d, 4, d, ArrowStyle::Chequered);
        // The field repeats every 4 lattice units in time, one unit per frame.
        drawFlames(img, d * kCell, 5 * kCell, kCell, kCell, float(d), 77);
    }
    cellBomb(img, 0, 3);
    cellPointer(img, 1, 3);
    cellForbidden(img, 2, 3);
    cellGrab(img, 3, 3);
    return img;
}

}  // namespace artgen
