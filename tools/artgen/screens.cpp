// START, INFO1, INFO2 and HIGH: the full-screen pictures of the menu, the info
// pages and the highscore screen.
#include <cmath>

#include "art.h"
#include "noise.h"
#include "shapes.h"
#include "text.h"

namespace artgen {
namespace {

// Paints the full-screen pictures as 640 by 480 images held in memory; nothing is written to disk
// here. The three make functions work from back to front: first a background of layered noise,
// then flames, then frames, boxes and buttons, and text at the end, so every step covers what lies
// below it and the order of calls matters. Each noise layer takes its own seed offset, which keeps
// smoke, flames and brickwork from sharing a pattern. Lettering is first drawn as a coverage mask,
// which is then widened and blurred into shadows and glows before the letters themselves are
// painted.
constexpr int W = 640, H = 480;

// Smoke drifting over a dark wall, glowing red from fires below the picture.
void smoke(Image& img, uint32_t seed, float glow) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float fx = float(x) / 90.0f, fy = float(y) / 70.0f;
            // Slow noise bends the coordinates of the finer noise below, which turns round blobs
            // into drawn-out swirls.
            float warp = fbm(fx * 0.7f, fy * 0.7f, 64, 64, 3, seed + 1);
            float s = fbm(fx + 1.4f * warp, fy * 1.3f + 0.9f * warp, 64, 64, 5, seed);
            float puff = smooth(-0.15f, 0.5f, s);
            // The glow grows with depth: nothing at the top row, about 0.22 halfway down (0.5 to
            // the power 2.2) and nearly the full glow at the bottom.
            float heat = std::pow(float(y) / H, 2.2f) * glow;
            Col base = mix(Col(18, 14, 14), Col(40, 18, 12), float(y) / H);
            Col smokeCol = mix(Col(70, 62, 60), Col(150, 70, 40), heat);
            // Smoke covers at most 55 percent of the wall, while the red light is added on top
            // regardless of it, so gaps between puffs glow too.
            Col c = mix(base, smokeCol, puff * 0.55f) + Col(90, 26, 6) * (heat * 0.8f);
            img.set(x, y, c);
        }
}

// Flames licking up from the bottom edge of a band, fading into the picture above.
void flameBand(Image& img, int x0, int x1, int bottom, float height, uint32_t seed) {
    const std::vector<Col> heat = {Col(90, 10, 0),    Col(180, 30, 0),   Col(235, 90, 0),
                                   Col(255, 160, 20), Col(255, 220, 80), Col(255, 250, 190)};
    // Noise can lift tongues above the nominal height, so rows are tried up to 1.6 heights over
    // the foot. The foot may lie below the picture; only the rows are clamped to it, not the
    // columns.
    for (int y = std::max(0, int(float(bottom) - height * 1.6f)); y < std::min(H, bottom + 1); ++y)
        for (int x = x0; x < x1; ++x) {
            float up = float(bottom - y) / height;  // 0 at the foot of the flames
            float n = fbm(float(x) / 22.0f, float(y) / 30.0f, 64, 64, 4, seed);
            float tongues = fbm(float(x) / 9.0f, float(y) / 26.0f, 128, 64, 3, seed + 3);
            // Heat falls from 1.05 at the foot by one per height, and noise moves the limit up and
            // down. Without noise it reaches zero 1.05 heights up, 63 pixels for a height of 60.
            float v = 1.05f - up + 0.55f * n + 0.35f * tongues;
            if (v <= 0) continue;
            // Opacity is full from a heat of about 0.45, while the colour goes on changing up to
            // about 1.18. Tips are therefore thin and dark red, and the foot is solid and pale.
            float a = clamp01(v * 2.2f);
            img.blend(x, y, ramp(heat, clamp01(v * 0.85f)), a);
        }
}

// A bevelled frame of stone around (x0, y0)-(x1, y1), inclusive, t pixels wide.
void frame(Image& img, int x0, int y0, int x1, int y1, int t, Col stone) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int dl = x - x0, dt = y - y0, dr = x1 - x, db = y1 - y;
            // The distance to the nearest edge decides everything: pixels at t or more are the
            // opening and stay untouched, and the first and last ring are dark lines. With t = 6
            // that leaves four rings of stone between them.
            int d = std::min({dl, dt, dr, db});
            if (d >= t) continue;
            Col c = stone + Col(1, 1, 1) * (hash01(x, y, 91) * 14 - 7);
            // Light comes from the top left. A corner pixel equally near to a lit and a dark side
            // counts as dark.
            bool litSide = (dl == d || dt == d) && !(dr == d || db == d);
            if (d == 0 || d == t - 1)
                c = Col(10, 8, 8);
            else
                c = c * (litSide ? 1.25f : 0.7f);
            img.set(x, y, c);
        }
}

// A button face covering (left, top)-(right, bottom), the hit rectangle of the menu.
void button(Image& img, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            // Noise is read at picture coordinates rather than relative to the button, so buttons
            // in different places get different grain.
            float n = fbm(float(x) / 12.0f, float(y) / 12.0f, 64, 64, 3, 70);
            Col c = Col(138, 132, 124) + Col(10, 10, 10) * n;
            float speck = hash01(x, y, 71);
            if (speck < 0.06f) c = c * 0.82f;
            if (speck > 0.96f) c = c * 1.12f;
            int dl = x - left, dt = y - top, dr = right - x, db = bottom - y;
            // Ring 0 is the outline and rings 1 to 3 the bevel. The lit sides fade inwards by
            // factors 0.92, 0.84 and 0.76, while the shaded sides brighten by 1.1, 1.2 and 1.3, so
            // both run towards the tone of the face.
            int d = std::min({dl, dt, dr, db});
            if (d == 0)
                c = Col(8, 6, 6);
            else if (d <= 3)
                c = (dl == d || dt == d) && dr != d && db != d
                        ? Col(206, 200, 190) * (1 - 0.08f * float(d))
                        : Col(70, 64, 58) * (1 + 0.1f * float(d));
            img.set(x, y, c);
        }
}

// Big letters burning from below, with a dark rim and a warm glow around them.
void flameTitle(Image& img, const Font& font, const std::string& s, float size, float cx,
                float baseline, float spacing, uint32_t seed) {
    std::u32string t = utf8(s);
    Mask m(W, H);
    float width = 0;
    // Letters are measured one at a time because extra spacing goes between them, so no kerning
    // applies. The drawing loop below must advance in exactly the same way, or the title is no
    // longer centred on cx.
    for (char32_t c : t) width += font.measure(std::u32string(1, c), size) + spacing;
    // The last letter has no gap after it.
    width -= spacing;
    float x = cx - width / 2;
    for (char32_t c : t) {
        font.draw(m, std::u32string(1, c), size, x, baseline);
        x += font.measure(std::u32string(1, c), size) + spacing;
    }
    // Rim and glow scale with the letters: at size 74 the rim is about 3.4 pixels wide, and the
    // glow is widened by 7.4 and blurred by 8. The glow must be painted first and the rim second,
    // as each would otherwise hide the layer above it.
    Mask rim = dilate(m, size / 22.0f);
    Mask glow = blur(dilate(m, size / 10.0f), int(size / 9.0f));
    paintMask(img, glow, Col(255, 96, 10), 0.55f);
    paintMask(img, rim, Col(24, 8, 2));
    const float top = baseline - size * 0.75f;
    const std::vector<Col> heat = {Col(150, 30, 0),   Col(220, 80, 0),    Col(250, 140, 10),
                                   Col(255, 200, 40), Col(255, 240, 150), Col(255, 255, 225)};
    for (int yy = 0; yy < H; ++yy)
        for (int xx = 0; xx < W; ++xx) {
            float a = m.at(xx, yy);
            if (a <= 0) continue;
            // Zero at roughly the height of the capitals and one at the baseline, so the letters
            // are palest at the foot. Anything below the baseline exceeds one and is clamped to
            // the last colour.
            float v = (float(yy) - top) / (baseline - top);
            v += 0.35f * fbm(float(xx) / 14.0f, float(yy) / 10.0f, 64, 64, 3, seed);
            img.blend(xx, yy, ramp(heat, clamp01(v)), a);
        }
}

// Darkens a rounded rectangle, to set text off against a busy picture.
void shade(Image& img, int x0, int y0, int x1, int y1, float r, float strength) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // How far the pixel lies outside the rectangle shrunk by r on each side; zero for both
            // axes in the middle. Only in the corners are both above zero, which makes them round.
            float dx = std::max({float(x0) + r - float(x), 0.0f, float(x) - (float(x1) - r)});
            float dy = std::max({float(y0) + r - float(y), 0.0f, float(y) - (float(y1) - r)});
            float d = std::sqrt(dx * dx + dy * dy);
            // Fades out over the last pixel. With r = 14 a pixel on the straight edge has d = 14
            // and stays unchanged, and its inner neighbour with d = 13 gets the full strength.
            float a = clamp01(r - d) * strength;
            if (a > 0 && img.in(x, y)) img.at(x, y) = img.at(x, y) * (1 - a);
        }
}

// Sprite pixels enlarged without smoothing, transparent parts left out.
void pasteScaled(Image& img, const Image& src, int sx, int sy, int sw, int sh, int x, int y,
                 int k) {
    for (int j = 0; j < sh * k; ++j)
        for (int i = 0; i < sw * k; ++i) {
            // Integer division repeats each source pixel k times in both directions, so k = 2
            // turns a 32 pixel cell into 64.
            int u = sx + i / k, v = sy + j / k;
            if (!src.isKey(u, v)) img.set(x + i, y + j, src.at(u, v));
        }
}

// ----------------------------------------------------------------- the school

struct Window {
    // Top left corner and size of the pane in picture pixels; the glow is painted outside of it.
    int x, y, w, h;
    // Above 0.6 flames also break out of the window.
    float fire;  // 0 dark, up to 1 blazing
};

// A red-lit night: a three-storey school with a tower, windows glowing, flames
// breaking out and smoke rising over it. Tinted red like an old photograph.
Image schoolScene(uint32_t seed) {
    Image img(W, H);
    const int ground = 400;
    // Sky with smoke, brighter towards the burning building.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float fx = float(x) / 110.0f, fy = float(y) / 80.0f;
            float warp = fbm(fx * 0.6f, fy * 0.6f, 64, 64, 3, seed + 2);
            float s = fbm(fx + 1.6f * warp, fy * 1.2f + 1.2f * warp, 64, 64, 5, seed);
            // Brightest at row 250 and down to about a third 140 rows away, so the light seems to
            // come from behind the building.
            float horizon = std::exp(-std::fabs(float(y - 250)) / 140.0f);
            Col sky = mix(Col(14, 6, 8), Col(110, 34, 16), horizon);
            Col c = mix(sky, Col(120, 80, 70) * (0.4f + 0.8f * horizon),
                        smooth(-0.2f, 0.55f, s) * 0.7f);
            img.set(x, y, c);
        }
    // The building: a long wing with a pitched roof and a tower in the middle.
    auto roofY = [](int x) {
        if (x >= 270 && x <= 370)
            return 150 - int(std::max(0.0f, 30.0f - std::fabs(float(x) - 320.0f) * 0.6f));
        return 215 - int(std::max(0.0f, 28.0f - std::fabs(float(x) - 320.0f) * 0.0f)) + 28;
    };
    // Collected first and painted after walls and roofs, which would cover them otherwise.
    std::vector<Window> windows;
    for (int floor = 0; floor < 3; ++floor)
        for (int k = 0; k < 14; ++k) {
            // Columns are 40 pixels apart, and from k = 6 on they move one column to the right to
            // leave room for the tower. Columns 0 to 5 start at 40 to 240 and columns 7 to 12 at
            // 360 to 560; k = 6 is skipped for the tower, and k = 13 would start at 600, too near
            // the end of the wall.
            int x = 40 + k * 40 + (k >= 6 ? 40 : 0);
            if (x + 18 > 610) continue;
            if (k == 6) continue;
            float f = hash01(k, floor, seed + 9);
            // Hash values up to 0.55 leave a window dark. Above that the fire grows from zero; a
            // value of 0.75 gives 0.44, and it takes more than about 0.82 to pass the limit for
            // flames.
            windows.push_back({x, 262 + floor * 44, 20, 28, f > 0.55f ? (f - 0.55f) * 2.2f : 0});
        }
    // The tower has one wide window per floor, centred on x = 320. Only the top one burns strongly
    // enough for flames.
    for (int floor = 0; floor < 3; ++floor)
        windows.push_back({300, 178 + floor * 44, 40, 28, floor == 0 ? 1.0f : 0.5f});
    // Walls start at row 160 in the tower and at 243 in the wings. Joints darken every eighth row
    // and every sixteenth column, with every other course shifted by half a brick.
    for (int y = 150; y < ground; ++y)
        for (int x = 20; x < 620; ++x) {
            bool tower = x >= 280 && x <= 360;
            int top = tower ? 160 : 243;
            if (y < top) continue;
            float n = fbm(float(x) / 20.0f, float(y) / 20.0f, 64, 64, 3, seed + 4);
            Col c = Col(30, 20, 22) + Col(8, 6, 6) * n;
            // Courses of brick, barely visible in the dark.
            if ((y % 8) == 0 || ((x + (y / 8 % 2) * 8) % 16) == 0) c = c * 0.8f;
            img.set(x, y, c);
        }
    // Roofs: the long one, and the tower's pointed one with a clock.
    for (int y = 190; y < 245; ++y)
        for (int x = 10; x < 630; ++x) {
            float slope = float(243 - y) * 2.2f;
            if (float(x) < 10 + slope * 0 && false) continue;
            // The roof overhangs the walls by 10 pixels and rises from both ends by one row per
            // 1.3 columns until row 190 cuts it flat. At x = 49, 39 columns in, it is 30 rows high
            // and starts at row 213. It also covers the tower between its rows, so the tower
            // windows have to come later.
            if (y >= 243 - int(std::min(float(x - 10), float(630 - x)) / 1.3f) && y < 243) {
                Col c = Col(22, 14, 16) +
                        Col(6, 4, 4) * fbm(float(x) / 8, float(y) / 4, 128, 64, 2, seed + 5);
                img.set(x, y, c);
            }
        }
    // A triangle with its tip at (320, 100), widening by 0.85 pixels a row on each side until it
    // spans all columns of the loop at the bottom row.
    for (int y = 100; y < 160; ++y)
        for (int x = 270; x <= 370; ++x)
            if (std::fabs(float(x) - 320) < float(y - 100) * 0.85f) img.set(x, y, Col(24, 14, 16));
    (void)roofY;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float d = dist(float(x), float(y), 320, 146);
            if (d < 11) img.set(x, y, d < 9 ? Col(200, 170, 120) : Col(40, 26, 20));
        }
    for (int k = 0; k < 2; ++k) {  // clock hands
        // A long hand of 7 pixels straight up and a shorter one to the right and slightly down.
        P a{320, 146}, b = k ? P{320, 139} : P{325, 148};
        for (int y = 134; y < 158; ++y)
            for (int x = 308; x < 332; ++x)
                if (segDist(float(x), float(y), a, b) < 0.9f) img.set(x, y, Col(30, 20, 16));
    }
    // Windows: dark panes, or the orange of the fire inside with a glow around.
    for (const Window& w : windows) {
        // The margin of 14 pixels holds the glow, which has nearly died out there. It is smaller
        // than the gaps between windows, 20 pixels across and 16 down, so the glow of one never
        // tints the pane of another.
        for (int y = w.y - 14; y < w.y + w.h + 14; ++y)
            for (int x = w.x - 14; x < w.x + w.w + 14; ++x) {
                if (!img.in(x, y)) continue;
                bool inside = x >= w.x && x < w.x + w.w && y >= w.y && y < w.y + w.h;
                if (inside) {
                    bool bar = (x - w.x == w.w / 2) || (y - w.y == w.h / 2);
                    float flick = fbm(float(x) / 5, float(y) / 5, 128, 128, 2, seed + 6);
                    Col lit = mix(Col(255, 120, 20), Col(255, 220, 110), clamp01(0.5f + flick));
                    Col c = w.fire > 0 ? mix(Col(90, 30, 10), lit, w.fire) : Col(16, 12, 18);
                    if (bar) c = c * 0.3f;
                    img.at(x, y) = c;
                } else if (w.fire > 0) {
                    // Distance to the pane on each axis, zero alongside it, so the glow has round
                    // corners. It starts at half strength times the fire and drops to about a
                    // third of that every 5 pixels.
                    float dx = std::max({float(w.x - x), 0.0f, float(x - (w.x + w.w))});
                    float dy = std::max({float(w.y - y), 0.0f, float(y - (w.y + w.h))});
                    float a = std::exp(-std::sqrt(dx * dx + dy * dy) / 5.0f) * 0.5f * w.fire;
                    img.at(x, y) = mix(img.at(x, y), Col(255, 110, 20), a);
                }
            }
        // The flames stand 6 rows below the upper edge of the pane and lick up the wall. Lower
        // floors are painted after upper ones, so their flames may cross the window above.
        if (w.fire > 0.6f)
            flameBand(img, w.x - 6, w.x + w.w + 6, w.y + 6, 22, seed + uint32_t(w.x));
    }
    // Two fires on the ridge: the foot at row 193 sits just below the flat top of the roof at 190.
    flameBand(img, 330, 600, 193, 40, seed + 7);
    flameBand(img, 40, 160, 193, 26, seed + 8);
    // Ground with a fence and bare trees in front.
    for (int y = ground; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.set(x, y, mix(Col(30, 12, 8), Col(8, 4, 4), float(y - ground) / 80.0f));
    // Posts three pixels wide every 22 columns and two rails, reaching up in front of the wall and
    // 12 rows down over the ground.
    for (int x = 0; x < W; ++x) {
        bool post = x % 22 < 3;
        for (int y = 370; y < ground + 12; ++y)
            if (post || y == 378 || y == 379 || y == 392 || y == 393) img.set(x, y, Col(6, 3, 3));
    }
    auto tree = [&](float bx, float h, uint32_t s) {
        // A std::function, because the lambda has to call itself by name.
        std::function<void(P, float, float, int)> branch = [&](P a, float ang, float len,
                                                               int depth) {
            // The sine is subtracted as rows count downwards. The half width shrinks with the
            // depth left, from 6 pixels at the trunk to 0.6 at the twigs.
            P b{a.x + std::cos(ang) * len, a.y - std::sin(ang) * len};
            float w = 0.6f + float(depth) * 0.9f;
            // Only the box around the branch is tested, widened by the half width and one pixel so
            // that its round ends are not cut off.
            for (int y = int(std::min(a.y, b.y) - w - 1); y <= int(std::max(a.y, b.y) + w + 1); ++y)
                for (int x = int(std::min(a.x, b.x) - w - 1); x <= int(std::max(a.x, b.x) + w + 1);
                     ++x)
                    if (img.in(x, y) && segDist(float(x) + 0.5f, float(y) + 0.5f, a, b) < w)
                        img.set(x, y, Col(5, 2, 2));
            if (depth == 0) return;
            // The fork angle depends on where the branch starts, so each fork differs while the
            // same seed gives the same tree.
            float spread = 0.45f + 0.25f * hash01(int(a.x), int(a.y), s);
            branch(b, ang + spread, len * 0.72f, depth - 1);
            branch(b, ang - spread * 0.9f, len * 0.68f, depth - 1);
        };
        // Starts straight up, a quarter turn in radians. Depth 6 splits in two at each level and
        // gives 127 branches; every further level about doubles the work.
        branch({bx, float(ground + 20)}, 1.5708f, h, 6);
    };
    tree(70, 60, seed + 20);
    tree(585, 54, seed + 21);
    // The whole picture tinted red, as the design of the pages asks for a red photograph.
    for (Col& c : img.px) {
        // Brightness turned into a red tone and mixed in at 55 percent, so some of the original
        // colour survives: a grey of 100 becomes about (119, 75, 70). This must stay the last step
        // of the scene to reach everything in it; the page text is added later and keeps its
        // green.
        float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = mix(c, Col(lum * 1.35f, lum * 0.55f, lum * 0.45f), 0.55f);
    }
    return img;
}

// The info pages' light panel: the game writes their text on it at run time,
// in the player's language, in the plain black letters of its font.
void page(Image& img) {
    const int x0 = 24, y0 = 14, x1 = W - 25, y1 = H - 14;
    const float r = 14;
    const Col paper(226, 218, 200);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = std::max({float(x0) + r - float(x), 0.0f, float(x) - (float(x1) - r)});
            float dy = std::max({float(y0) + r - float(y), 0.0f, float(y) - (float(y1) - r)});
            float d = std::sqrt(dx * dx + dy * dy);
            float a = clamp01(r - d);
            // A dark rim first, then the paper over the picture, a little of it showing.
            float rim = clamp01(r - d) - clamp01(r - 2.5f - d);
            if (!img.in(x, y) || a <= 0) continue;
            img.at(x, y) = mix(img.at(x, y), paper, 0.9f * (a - rim));
            img.at(x, y) = img.at(x, y) * (1 - 0.7f * rim);
        }
}

}  // namespace

Image makeStart(const Fonts& fonts, const Image& tiles, const Image& good, const Image& evil) {
    (void)tiles;
    Image img(W, H);
    smoke(img, 300, 1.0f);
    flameBand(img, 0, W, H + 10, 60, 301);
    Font bold(fonts.serifBold);
    flameTitle(img, bold, "RAUCHWEG", 74, 320, 90, 6, 302);
    // The preview box and the highscore area, framed in stone.
    const Col stone(110, 104, 98);
    frame(img, 44, 114, 375, 365, 6, stone);
    img.fillRect(50, 120, 320, 240, Col(0, 0, 0));
    // The menu fills the highscore box 239 pixels wide, up to x = 638: its frame
    // has the full stone on the left, top and bottom and ends in the screen's last
    // column with the dark outer line, so the box is closed on the right too.
    frame(img, 394, 114, 645, 365, 6, stone);
    for (int y = 114; y <= 365; ++y) img.set(W - 1, y, Col(10, 8, 8));
    img.fillRect(400, 120, 239, 240, Col(128, 128, 128));
    // The six buttons, exactly on their hit rectangles; the last, under the
    // highscores, opens the overview of all levels.
    button(img, 57, 367, 95, 405);
    button(img, 117, 367, 304, 405);
    button(img, 324, 367, 362, 405);
    button(img, 57, 417, 204, 456);
    button(img, 216, 417, 363, 456);
    button(img, 400, 367, 634, 405);
    // Who is who, beside the bottom row of buttons; their names go beside them
    // at run time, in the player's language.
    shade(img, 400, 414, 634, 474, 10, 0.55f);
    pasteScaled(img, good, 32, 0, 32, 32, 408, 428, 1);
    pasteScaled(img, evil, 32, 0, 32, 32, 512, 428, 1);
    return img;
}

Image makeInfo(const Fonts& fonts, int pageNr) {
    (void)fonts;
    Image img = schoolScene(400 + uint32_t(pageNr) * 17);
    page(img);
    return img;
}

Image makeHigh(const Fonts& fonts) {
    Image img(W, H);
    smoke(img, 500, 0.7f);
    flameBand(img, 0, W, 96, 34, 501);
    (void)fonts;
    // The heading and the line at the bottom are the game's, in the player's language.
    frame(img, 26, 94, 613, 455, 6, Col(110, 104, 98));
    img.fillRect(32, 100, 576, 350, Col(128, 128, 128));
    return img;
}

}  // namespace artgen
