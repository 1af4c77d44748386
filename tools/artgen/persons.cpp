// GOOD and EVIL: students and arsonists seen from above, 4 walking frames in the
// columns and the directions down, right, up, left in the rows.
#include "art.h"
#include "shapes.h"

namespace artgen {
namespace {

struct Look {
    Col shirt, shirtDark, skin, hair, shoe, pack, packDark, trousers;
    bool backpack;  // students carry their school bags
    bool canister;  // arsonists carry a can of petrol
    bool hood;      // and hide their green heads under a mask: the whole head is green,
                    // with a peak falling behind it
    bool torch;     // and a burning torch in the other hand: a shape no student has
};

const Look kStudent = {Col(46, 104, 214),
                       Col(24, 54, 130),
                       Col(246, 204, 160),
                       Col(122, 74, 32),
                       Col(40, 30, 26),
                       Col(232, 120, 24),
                       Col(150, 62, 10),
                       Col(52, 64, 96),
                       true,
                       false,
                       false,
                       false};
const Look kArsonist = {Col(62, 58, 56),
                        Col(26, 24, 24),
                        Col(246, 204, 160),
                        Col(70, 210, 40),
                        Col(20, 18, 18),
                        Col(200, 20, 20),
                        Col(110, 8, 8),
                        Col(40, 38, 40),
                        false,
                        true,
                        true,
                        true};

constexpr float kScale = 1.2f;

// Light from the top left of the screen, a little from above.
const float kLight[3] = {-0.45f, -0.55f, 0.70f};

// Shade of a part shaped like a half-ellipsoid, given the point relative to its
// centre in radii (u, v) and the light turned into the part's frame.
float shade(float u, float v, const float* l) {
    float nz = std::sqrt(std::max(0.0f, 1 - u * u - v * v));
    return clamp01(0.35f + 0.65f * (u * l[0] + v * l[1] + nz * l[2]));
}

// Walking: frame 0 left foot forward, 2 right foot forward, 1 and 3 passing.
float stride(int frame) {
    static const float s[4] = {1.0f, 0.0f, -1.0f, 0.0f};
    return s[frame];
}

Image person(const Look& k, int dir, int frame) {
    // Drawn facing down (+y) in a local frame; dir turns it: 0 down, 1 right, 2 up, 3 left.
    // A person facing right is the down-facing one turned a quarter anticlockwise.
    const int turns = -dir;
    float light[3];
    {
        P l = quarter({kLight[0], kLight[1]}, -turns, 0, 0);
        light[0] = l.x, light[1] = l.y, light[2] = kLight[2];
    }
    const float sw = stride(frame);
    return renderShape(32, 32, 4, [&](float wx, float wy) {
        P p = quarter({wx, wy}, -turns, 16, 16);
        // Drawn on a 32-pixel grid, then enlarged so the figure fills its cell.
        const float x = 16 + (p.x - 16) / kScale, y = 16.5f + (p.y - 16.5f) / kScale;
        Sample s;
        auto hit = [&](Col c) {
            s.hit = true;
            s.c = c;
            return s;
        };
        // Head, on top of everything: hair at the back, the face showing at the front.
        const float hx = 16, hy = 16.8f, hr = 5.0f;
        float e = ellipse(x, y, hx, hy, hr, hr);
        if (e < 1) {
            float u = (x - hx) / hr, v = (y - hy) / hr;
            float lit = shade(u, v, light);
            if (k.hood) {
                // A green mask with two eye holes.
                bool eye = v > 0.35f && v < 0.7f && std::fabs(std::fabs(u) - 0.38f) < 0.17f;
                if (eye) return hit(Col(250, 250, 240));
                return hit(mix(k.hair * 0.45f, k.hair * 1.08f, lit));
            }
            // Seen from above a head is mostly hair; the forehead and nose show in front.
            bool face = v > 0.45f + 0.35f * u * u;
            Col c = face ? k.skin : k.hair;
            if (!face) c = c * (0.9f + 0.2f * std::sin(std::atan2(v, u) * 9.0f));  // strands
            if (face && std::fabs(u) < 0.14f && v > 0.8f) c = k.skin * 0.85f;      // the nose
            return hit(mix(c * 0.55f, c * 1.05f, lit));
        }
        // The hood's peak, falling down the back behind the head.
        if (k.hood && y < hy &&
            inPolygon({{hx - 3.6f, hy - 2.6f},
                       {hx + 3.6f, hy - 2.6f},
                       {hx + 0.6f, hy - hr - 4.6f},
                       {hx - 0.6f, hy - hr - 4.6f}},
                      x, y)) {
            float lit = clamp01(0.55f + 0.08f * (hx - x) + 0.05f * (y - (hy - hr - 4.6f)));
            return hit(mix(k.hair * 0.35f, k.hair * 0.95f, lit));
        }
        // Hands and the can carried in the right one (on the left of the screen when
        // walking down, since the person faces the viewer's bottom).
        const float armSwing = 3.4f * sw;
        const float rhx = 7.4f, rhy = 17.8f + armSwing;   // right hand (screen left)
        const float lhx = 24.6f, lhy = 17.8f - armSwing;  // left hand
        if (k.canister) {
            float cx0 = rhx - 1.0f, cy0 = rhy + 0.2f;
            if (x > cx0 - 1.9f && x < cx0 + 1.9f && y > cy0 - 2.8f && y < cy0 + 3.0f) {
                float t = (x - (cx0 - 1.9f)) / 3.8f;
                Col c = mix(k.pack * 1.15f, k.packDark, t);
                if (std::fabs(y - cy0) < 0.5f) c = Col(240, 200, 40);  // the yellow band
                return hit(c);
            }
            if (dist(x, y, cx0 + 1.0f, cy0 + 3.4f) < 1.0f) return hit(Col(30, 30, 30));  // spout
        }
        // The torch in the left hand, held out ahead: a stick and its flame.
        if (k.torch) {
            const P grip = {lhx + 0.4f, lhy + 0.8f}, tip = {lhx + 1.0f, lhy + 4.6f};
            const float fd = dist(x, y, tip.x + 0.3f, tip.y + 1.0f);
            if (fd < 2.2f) {
                const float t = clamp01(fd / 2.2f);
                return hit(t < 0.45f  ? Col(255, 246, 170)
                           : t < 0.8f ? Col(255, 178, 30)
                                      : Col(226, 84, 12));
            }
            if (segDist(x, y, grip, tip) < 0.95f) return hit(Col(96, 60, 30));
        }
        if (dist(x, y, rhx, rhy) < 1.9f) return hit(mix(k.skin * 0.7f, k.skin, 0.6f));
        if (dist(x, y, lhx, lhy) < 1.9f) return hit(mix(k.skin * 0.7f, k.skin, 0.6f));
        // Arms: sleeves from the shoulders down to the hands.
        float ar = segDist(x, y, {9.0f, 15.0f}, {rhx + 0.3f, rhy - 1.4f});
        float al = segDist(x, y, {23.0f, 15.0f}, {lhx - 0.3f, lhy - 1.4f});
        if (ar < 2.0f || al < 2.0f) {
            float t = clamp01((x - 6) / 20.0f);
            return hit(mix(k.shirt, k.shirtDark, 0.25f + 0.35f * t));
        }
        // The school bag on the back, straps over the shoulders.
        if (k.backpack) {
            if (x > 10.4f && x < 21.6f && y > 7.2f && y < 13.0f &&
                dist(x, y, std::clamp(x, 12.0f, 20.0f), std::clamp(y, 8.8f, 11.4f)) < 1.7f) {
                float t = clamp01((x - 10.4f) / 11.2f + (y - 7.2f) / 12.0f);
                Col c = mix(k.pack * 1.1f, k.packDark, t);
                if (y > 10.4f && y < 11.1f) c = k.packDark;  // the flap
                return hit(c);
            }
        }
        // Shoulders and back.
        e = ellipse(x, y, 16, 15.6f, 8.0f, 4.8f);
        if (e < 1) {
            float u = (x - 16) / 8.0f, v = (y - 15.6f) / 4.8f;
            float lit = shade(u, v, light);
            Col c = mix(k.shirtDark, k.shirt * 1.1f, lit);
            if (k.backpack && std::fabs(std::fabs(x - 16) - 3.4f) < 0.6f && y > 11 && y < 18)
                c = k.packDark;  // straps
            return hit(c);
        }
        // Shoes stepping out in front of and behind the body.
        const float fl = 16 + 3.2f, fr = 16 - 3.2f;
        const float stepLen = 4.2f;
        const float fry = 18.0f + stepLen * sw, fly = 18.0f - stepLen * sw;
        if (ellipse(x, y, fr, fry + 1.6f, 2.0f, 2.6f) < 1 ||
            ellipse(x, y, fl, fly + 1.6f, 2.0f, 2.6f) < 1)
            return hit(mix(k.shoe, k.shoe * 2.2f, clamp01((y - 13) / 14)));
        // Legs from the hips to the shoes.
        if (segDist(x, y, {fr, 17.0f}, {fr, fry}) < 2.0f ||
            segDist(x, y, {fl, 17.0f}, {fl, fly}) < 2.0f)
            return hit(mix(k.trousers * 0.7f, k.trousers, 0.5f + 0.5f * float(x < 16)));
        return s;
    });
}

}  // namespace

Image makePersons(bool arsonists) {
    const Look& k = arsonists ? kArsonist : kStudent;
    Image sheet(128, 128, {}, true);
    for (int dir = 0; dir < 4; ++dir)
        for (int frame = 0; frame < 4; ++frame) {
            Image p = person(k, dir, frame);
            outline(p, Col(16, 12, 10), true);
            sheet.paste(p, frame * 32, dir * 32);
        }
    return sheet;
}

}  // namespace artgen
