// FONT: 224 glyphs (codes 32..255 of Windows-1252) in five columns: four flame
// textures that flicker when cycled, and plain black.
#include <array>
#include <cmath>

#include "art.h"
#include "noise.h"
#include "shapes.h"
#include "text.h"

namespace artgen {
namespace {

constexpr int kCell = 32;
constexpr int kSS = 4;  // glyphs are shaped at four times the size, then sampled down
constexpr int kHi = kCell * kSS;

// Unicode for the codes 128..159 of Windows-1252; 0 where the code page has no
// character. The game puts its own glyphs on 141..143 and wants a box on 158.
constexpr char32_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

enum class Kind { Blank, Box, Letter, RightArrow, LeftArrow, Check };

Kind kindOf(int code, char32_t& uc) {
    uc = 0;
    switch (code) {
        case 32:
        case 160:
        case 173:
            return Kind::Blank;
        case 127:
        case 129:
        case 144:
        case 157:
        case 158:
            return Kind::Box;
        case 141:
            return Kind::RightArrow;
        case 142:
            return Kind::LeftArrow;
        case 143:
            return Kind::Check;
        default:
            break;
    }
    uc = code >= 128 && code < 160 ? kCp1252[code - 128] : char32_t(code);
    return uc ? Kind::Letter : Kind::Box;
}

// Where the letters sit in their cell, in output pixels: a common baseline, and a
// margin for the 2-pixel outline so neighbouring letters never touch.
constexpr float kBaseline = 25.0f;
constexpr float kEm = 26.0f;  // capitals about 19 pixels high
constexpr float kTop = 2.0f, kBottom = 31.0f, kMaxWidth = 26.0f;
constexpr float kBold = 0.5f;  // strokes thickened by this much on each side
constexpr float kRim = 2.0f;   // width of the dark outline

// The glyph's shape at kSS times the size, as a coverage mask.
Mask shapeOf(const Font& font, Kind kind, char32_t uc) {
    Mask m(kHi, kHi);
    auto fill = [&](auto inside) {
        for (int y = 0; y < kHi; ++y)
            for (int x = 0; x < kHi; ++x) {
                float fx = (float(x) + 0.5f) / kSS, fy = (float(y) + 0.5f) / kSS;
                m.ref(x, y) = inside(fx, fy) ? 1.0f : 0.0f;
            }
    };
    switch (kind) {
        case Kind::Blank:
            break;
        case Kind::Box:
            // An empty box the height of a capital, like a missing-glyph sign.
            fill([](float x, float y) {
                bool outer = x > 8 && x < 24 && y > 6 && y < 24;
                bool inner = x > 11 && x < 21 && y > 9 && y < 21;
                return outer && !inner;
            });
            break;
        case Kind::RightArrow:
        case Kind::LeftArrow: {
            std::vector<P> poly = {{4, 12.2f},  {15, 12.2f}, {15, 6.5f}, {28, 15.5f},
                                   {15, 24.5f}, {15, 18.8f}, {4, 18.8f}};
            if (kind == Kind::LeftArrow)
                for (P& p : poly) p.x = 32 - p.x;
            fill([&](float x, float y) { return inPolygon(poly, x, y); });
            break;
        }
        case Kind::Check:
            fill([](float x, float y) {
                return segDist(x, y, {7.5f, 15.5f}, {13.0f, 21.5f}) < 2.6f ||
                       segDist(x, y, {13.0f, 21.5f}, {25.0f, 6.5f}) < 2.6f;
            });
            break;
        case Kind::Letter: {
            float x0, y0, x1, y1, adv;
            font.glyphBox(uc, kEm, 1, 1, x0, y0, x1, y1, adv);
            // Too wide, too tall or too deep: squeeze just enough to fit the cell.
            float sx = 1, sy = 1;
            if (x1 - x0 > kMaxWidth) sx = kMaxWidth / (x1 - x0);
            if (kBaseline - y1 < kTop && y1 > 0) sy = std::min(sy, (kBaseline - kTop) / y1);
            if (kBaseline - y0 > kBottom && y0 < 0) sy = std::min(sy, (kBottom - kBaseline) / -y0);
            float cx = (x0 + x1) / 2 * sx;
            font.drawGlyph(m, uc, kEm * kSS, (16 - cx) * kSS, kBaseline * kSS, sx, sy);
            break;
        }
    }
    return m;
}

// Distance in output pixels from each fine sample to the nearest inked one, up to a limit.
std::vector<float> distances(const Mask& m, float limit) {
    const int r = int(std::ceil(limit * kSS));
    std::vector<float> d(size_t(kHi) * kHi, 1e9f);
    std::vector<P> ink;
    for (int y = 0; y < kHi; ++y)
        for (int x = 0; x < kHi; ++x)
            if (m.at(x, y) >= 0.5f) ink.push_back({float(x), float(y)});
    for (const P& p : ink)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                int x = int(p.x) + dx, y = int(p.y) + dy;
                if (x < 0 || y < 0 || x >= kHi || y >= kHi) continue;
                float dd = std::sqrt(float(dx * dx + dy * dy)) / kSS;
                float& cur = d[size_t(y) * kHi + x];
                if (dd < cur) cur = dd;
            }
    return d;
}

// Flames rising through the letters: hot yellow at the foot of a line, orange, and
// brown at the top. Column f shows the field a quarter period later than f - 1, so
// cycling the columns makes the letters flicker upwards.
Col flame(int code, int f, float x, float y) {
    static const std::vector<Col> heat = {Col(112, 40, 8),   Col(170, 70, 10),  Col(226, 112, 10),
                                          Col(250, 160, 20), Col(255, 206, 46), Col(255, 238, 130),
                                          Col(255, 250, 200)};
    float fx = (x + float(code % 16) * 32) / 6.0f;
    float fy = y / 6.0f + float(f) * 1.25f;
    float n = fbm3(fx, fy, float(f), 86, 5, 4, 2, 505 + uint32_t(code / 16));
    float tongue = std::fabs(fbm3(fx * 1.5f, fy, float(f), 129, 5, 4, 2, 606));
    float t = (y - 5.0f) / 24.0f;  // 0 at the top of a capital, 1 below the baseline
    float v = 0.22f + 0.6f * t + 1.1f * n - 0.3f * tongue;
    v = std::max(v, 0.08f + 0.3f * t);  // no dark holes that would break up a stroke
    return ramp(heat, clamp01(v));
}

}  // namespace

Image makeFont(const Fonts& fonts) {
    Font serif(fonts.serifBold);
    Image img(5 * kCell, 224 * kCell, {}, true);
    const Col rim(34, 12, 2), black(14, 10, 8);
    for (int code = 32; code < 256; ++code) {
        char32_t uc;
        Kind kind = kindOf(code, uc);
        if (kind == Kind::Letter && !serif.hasGlyph(uc)) kind = Kind::Box;
        const Mask shape = shapeOf(serif, kind, uc);
        const std::vector<float> d = distances(shape, kBold + kRim + 0.5f);
        const int y0 = (code - 32) * kCell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                int nIn = 0, nRim = 0;
                for (int sy = 0; sy < kSS; ++sy)
                    for (int sx = 0; sx < kSS; ++sx) {
                        float dd = d[size_t(y * kSS + sy) * kHi + (x * kSS + sx)];
                        if (dd <= kBold)
                            ++nIn;
                        else if (dd <= kBold + kRim)
                            ++nRim;
                    }
                const int all = kSS * kSS;
                // Plain black: the thickened letter alone, hard edged.
                if (nIn * 2 >= all) img.set(4 * kCell + x, y0 + y, black);
                // Flames: fill and rim blended inside, a hard edge outside.
                if ((nIn + nRim) * 2 >= all)
                    for (int f = 0; f < 4; ++f) {
                        Col fill = flame(code, f, float(x) + 0.5f, float(y) + 0.5f);
                        Col c =
                            (fill * float(nIn) + rim * float(nRim)) * (1.0f / float(nIn + nRim));
                        img.set(f * kCell + x, y0 + y, c);
                    }
            }
    }
    return img;
}

}  // namespace artgen
