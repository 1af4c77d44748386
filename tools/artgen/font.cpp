// FONT: 224 glyphs (codes 32..255 of Windows-1252) in five columns: four flame
// textures that flicker when cycled, and plain black. FONTSMALL: the same five
// faces drawn again at 12, 14, 16 and 24 pixels, each size from the outlines with
// a rim and a stroke of its own, so small text is not a shrunk 32-pixel letter,
// and a sixth face beside them: the plain letters light, for dark grounds.
#include <array>
#include <cmath>

#include "art.h"
#include "display/glyphsizes.h"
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

// Where the letters sit in their cell, in output pixels. The thickened stroke
// and the dark rim reach kBold + kRim beyond a letter's outline, and the ink
// keeps 2 pixels clear of every cell edge (accents 1), so letters in a line never
// touch and a scaled-down cell never shows a cut-off rim. Descenders are drawn a
// little shorter than the face has them, which leaves room above the capitals
// for their accents.
constexpr float kBold = 0.5f;  // strokes thickened by this much on each side
constexpr float kRim = 2.0f;   // width of the dark outline
constexpr float kReach = kBold + kRim + 0.1f;
constexpr float kBaseline = 24.0f;
constexpr float kEm = 23.5f;  // capitals about 17 pixels high
constexpr float kTop = 2.0f + kReach, kBottom = 30.0f - kReach;
constexpr float kAccentTop = 1.0f + kReach;
constexpr float kMaxWidth = 32.0f - 2 * (2.0f + kReach);
constexpr float kDescent = 0.65f;    // descenders at this share of their length
constexpr float kAccentGap = 2.2f;   // outline to outline: the rims meet, the fills don't
constexpr float kMarkHeight = 3.4f;  // taller accents are flattened to this

// The accented letters of the code page, drawn as their letter with the accent
// set above it at a fixed gap: the face's own accents sit too close for a rim.
struct Accented {
    int code;
    char32_t base, mark;
};
constexpr char32_t kGrave = 0x60, kAcute = 0xB4, kCirc = 0x2C6, kTilde = 0x2DC, kDiaer = 0xA8,
                   kRing = 0x2DA, kCaron = 0x2C7;
constexpr Accented kAccented[] = {
    {0x8A, 'S', kCaron},  {0x9A, 's', kCaron},   {0x9F, 'Y', kDiaer},   {0xC0, 'A', kGrave},
    {0xC1, 'A', kAcute},  {0xC2, 'A', kCirc},    {0xC3, 'A', kTilde},   {0xC4, 'A', kDiaer},
    {0xC5, 'A', kRing},   {0xC8, 'E', kGrave},   {0xC9, 'E', kAcute},   {0xCA, 'E', kCirc},
    {0xCB, 'E', kDiaer},  {0xCC, 'I', kGrave},   {0xCD, 'I', kAcute},   {0xCE, 'I', kCirc},
    {0xCF, 'I', kDiaer},  {0xD1, 'N', kTilde},   {0xD2, 'O', kGrave},   {0xD3, 'O', kAcute},
    {0xD4, 'O', kCirc},   {0xD5, 'O', kTilde},   {0xD6, 'O', kDiaer},   {0xD9, 'U', kGrave},
    {0xDA, 'U', kAcute},  {0xDB, 'U', kCirc},    {0xDC, 'U', kDiaer},   {0xDD, 'Y', kAcute},
    {0xE0, 'a', kGrave},  {0xE1, 'a', kAcute},   {0xE2, 'a', kCirc},    {0xE3, 'a', kTilde},
    {0xE4, 'a', kDiaer},  {0xE5, 'a', kRing},    {0xE8, 'e', kGrave},   {0xE9, 'e', kAcute},
    {0xEA, 'e', kCirc},   {0xEB, 'e', kDiaer},   {0xEC, 0x131, kGrave}, {0xED, 0x131, kAcute},
    {0xEE, 0x131, kCirc}, {0xEF, 0x131, kDiaer}, {0xF1, 'n', kTilde},   {0xF2, 'o', kGrave},
    {0xF3, 'o', kAcute},  {0xF4, 'o', kCirc},    {0xF5, 'o', kTilde},   {0xF6, 'o', kDiaer},
    {0xF9, 'u', kGrave},  {0xFA, 'u', kAcute},   {0xFB, 'u', kCirc},    {0xFC, 'u', kDiaer},
    {0xFD, 'y', kAcute},  {0xFF, 'y', kDiaer},
};

// Shortens what lies below the baseline to kDescent of its length.
void shortenDescent(Mask& m) {
    const float base = kBaseline * kSS;
    Mask out = m;
    for (int y = int(std::ceil(base)); y < m.h; ++y) {
        float src = base + (float(y) + 0.5f - base) / kDescent - 0.5f;
        int y0 = int(std::floor(src));
        float t = src - float(y0);
        for (int x = 0; x < m.w; ++x) out.ref(x, y) = m.at(x, y0) * (1 - t) + m.at(x, y0 + 1) * t;
    }
    m = out;
}

// Draws a letter centred in the cell, squeezed just enough to keep within the
// margins: `top` is how far above the baseline its outline may reach.
void drawLetter(Mask& m, const Font& font, char32_t uc, float top, float sy = 1.0f) {
    float x0, y0, x1, y1, adv;
    font.glyphBox(uc, kEm, 1, sy, x0, y0, x1, y1, adv);
    float sx = 1;
    if (x1 - x0 > kMaxWidth) sx = kMaxWidth / (x1 - x0);
    float fit = 1;
    if (y1 > top) fit = std::min(fit, top / y1);
    if (y0 * kDescent < kBaseline - kBottom)
        fit = std::min(fit, (kBottom - kBaseline) / (-y0 * kDescent));
    float cx = (x0 + x1) / 2 * sx;
    Mask g(kHi, kHi);
    font.drawGlyph(g, uc, kEm * kSS, (16 - cx) * kSS, kBaseline * kSS, sx, sy * fit);
    shortenDescent(g);
    for (size_t i = 0; i < m.v.size(); ++i) m.v[i] = std::min(1.0f, m.v[i] + g.v[i]);
}

// An accented letter: the letter, lowered in height where the accent needs the
// room, and its accent centred above it at kAccentGap.
void drawAccented(Mask& m, const Font& font, const Accented& a, float accentGap = kAccentGap,
                  float accentTop = kAccentTop) {
    float bx0, by0, bx1, by1, mx0, my0, mx1, my1, adv;
    font.glyphBox(a.base, kEm, 1, 1, bx0, by0, bx1, by1, adv);
    font.glyphBox(a.mark, kEm, 1, 1, mx0, my0, mx1, my1, adv);
    // The umlaut's dots are drawn here, round and far enough apart that each
    // keeps its own rim; the face's own sit too close for that.
    const bool dots = a.mark == kDiaer;
    const float dotR = 1.6f, dotApart = 8.4f;
    const float msy = dots ? 1.0f : std::min(1.0f, kMarkHeight / (my1 - my0));
    const float mh = dots ? 2 * dotR : (my1 - my0) * msy;
    const float room = kBaseline - accentTop - mh;
    const float sy = std::min(1.0f, (room - accentGap) / by1);
    drawLetter(m, font, a.base, kBaseline - kTop, sy);
    // The letter, centred on the cell, ends `body` above the baseline; the
    // accent's foot goes at least kAccentGap above that, more where a small
    // letter leaves the room.
    const float body = by1 * sy;
    const float gap = std::clamp(room - body, accentGap, std::max(accentGap, 3.2f));
    if (dots) {
        const float cy = kBaseline - body - gap - dotR;
        for (int y = 0; y < kHi; ++y)
            for (int x = 0; x < kHi; ++x) {
                float fx = (float(x) + 0.5f) / kSS, fy = (float(y) + 0.5f) / kSS;
                if (dist(fx, fy, 16 - dotApart / 2, cy) < dotR ||
                    dist(fx, fy, 16 + dotApart / 2, cy) < dotR)
                    m.ref(x, y) = 1.0f;
            }
        return;
    }
    const float mbase = kBaseline - body - gap + my0 * msy;
    font.drawGlyph(m, a.mark, kEm * kSS, (16 - (mx0 + mx1) / 2) * kSS, mbase * kSS, 1, msy);
}

// The rows of a mask that hold ink, each true where some pixel is half covered.
std::vector<bool> inkRowsOf(const Mask& m) {
    std::vector<bool> rows(size_t(m.h), false);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w && !rows[size_t(y)]; ++x) rows[size_t(y)] = m.at(x, y) >= 0.5f;
    return rows;
}

// i and j with their dot set apart from the stem by `gap` (outline to outline,
// in pixels of the 32-pixel cell) and its top no higher than `top`: the face's
// own dot sits so close that the thickened strokes and rims join it to the stem.
// The stem gives up a little height where the cell has no room above.
void drawDotted(Mask& m, const Font& font, char32_t uc, float gap, float top, float minDot) {
    for (float sy = 1.0f;; sy -= 0.02f) {
        Mask g(kHi, kHi);
        drawLetter(g, font, uc, kBaseline - kTop, sy);
        const std::vector<bool> rows = inkRowsOf(g);
        int dotTop = 0;
        while (dotTop < kHi && !rows[size_t(dotTop)]) ++dotTop;
        int dotEnd = dotTop;
        while (dotEnd < kHi && rows[size_t(dotEnd)]) ++dotEnd;
        int stemTop = dotEnd;
        while (stemTop < kHi && !rows[size_t(stemTop)]) ++stemTop;
        if (stemTop >= kHi) {  // no dot found: the face has none to move
            m = g;
            return;
        }
        // The dot's place and size from its own pixels.
        float area = 0, sumX = 0;
        for (int y = dotTop; y < dotEnd; ++y)
            for (int x = 0; x < kHi; ++x) {
                area += g.at(x, y);
                sumX += g.at(x, y) * float(x);
            }
        // Round, and at small sizes not less than a pixel and a half across.
        const float r = std::max(std::min(2.0f, std::sqrt(area / 3.14159f) / kSS), minDot);
        const float cx = (sumX / area + 0.5f) / kSS;
        const float cy = float(stemTop) / kSS - gap - r;
        if (cy - r < top && sy > 0.6f) continue;
        for (int y = 0; y < stemTop; ++y)
            for (int x = 0; x < kHi; ++x) g.ref(x, y) = 0;
        for (int y = 0; y < kHi; ++y)
            for (int x = 0; x < kHi; ++x) {
                const float fx = (float(x) + 0.5f) / kSS, fy = (float(y) + 0.5f) / kSS;
                if (dist(fx, fy, cx, cy) < r) g.ref(x, y) = 1.0f;
            }
        m = g;
        return;
    }
}

// How a face is drawn at one size, in pixels of that size: how much the strokes
// are thickened, how wide the flame faces' dark rim is, and how far apart the
// dot of i and j keeps from the stem.
struct SizeStyle {
    int size;
    float bold, rim;
    // true: the dot's rim and the stem's rim are apart, a transparent gap;
    // false (the small sizes, where a cell has no room for that): the bright
    // fills are apart and the dark rims may meet between them.
    bool rimsApart;
    // The flames' coolest fill: small letters have little fill inside their rim,
    // and a brown one would look like more rim.
    float leastHeat;
    float unit() const { return 32.0f / float(size); }  // one pixel in 32-pixel units
    float reach() const { return (bold + rim) * unit(); }
    float dotGap() const {
        const float clear = 1.6f * unit();
        return rimsApart ? 2 * reach() + clear : 2 * bold * unit() + clear;
    }
    float dotTop() const { return rimsApart ? 1.0f + kReach : reach() + 0.3f * unit(); }
    // Accents: at the small sizes as far from their letter as the dot of i.
    float accentGap() const { return rimsApart ? kAccentGap : 2 * bold * unit() + 1.2f * unit(); }
    float accentTop() const { return rimsApart ? kAccentTop : dotTop(); }
};

constexpr SizeStyle kStyle32 = {32, kBold, kRim, true, 0.18f};
constexpr SizeStyle kSmallStyles[] = {{12, 0.3f, 1.0f, false, 0.45f},
                                      {14, 0.3f, 1.0f, false, 0.45f},
                                      {16, 0.35f, 1.0f, false, 0.4f},
                                      {24, 0.4f, 1.5f, true, 0.3f}};

// The glyph's shape at kSS times the 32-pixel size, as a coverage mask.
Mask shapeOf(const Font& font, Kind kind, char32_t uc, int code, const SizeStyle& style) {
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
            std::vector<P> poly = {{5, 12.2f},  {15, 12.2f}, {15, 6.5f}, {27, 15.5f},
                                   {15, 24.5f}, {15, 18.8f}, {5, 18.8f}};
            if (kind == Kind::LeftArrow)
                for (P& p : poly) p.x = 32 - p.x;
            fill([&](float x, float y) { return inPolygon(poly, x, y); });
            break;
        }
        case Kind::Check:
            fill([](float x, float y) {
                return segDist(x, y, {7.5f, 15.5f}, {13.0f, 21.5f}) < 2.6f ||
                       segDist(x, y, {13.0f, 21.5f}, {24.5f, 7.0f}) < 2.6f;
            });
            break;
        case Kind::Letter: {
            for (const Accented& a : kAccented)
                if (a.code == code && font.hasGlyph(a.base) && font.hasGlyph(a.mark)) {
                    drawAccented(m, font, a, style.accentGap(), style.accentTop());
                    return m;
                }
            if (uc == 'i' || uc == 'j')
                drawDotted(m, font, uc, style.dotGap(), style.dotTop(), 0.8f * style.unit());
            else
                drawLetter(m, font, uc, kBaseline - kTop);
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
Col flame(int code, int f, float x, float y, float least) {
    static const std::vector<Col> heat = {Col(112, 40, 8),   Col(170, 70, 10),  Col(226, 112, 10),
                                          Col(250, 160, 20), Col(255, 206, 46), Col(255, 238, 130),
                                          Col(255, 250, 200)};
    float fx = (x + float(code % 16) * 32) / 6.0f;
    float fy = y / 6.0f + float(f) * 1.25f;
    float n = fbm3(fx, fy, float(f), 86, 5, 4, 2, 505 + uint32_t(code / 16));
    float tongue = std::fabs(fbm3(fx * 1.5f, fy, float(f), 129, 5, 4, 2, 606));
    float t = (y - 7.0f) / 21.0f;  // 0 at the top of a capital, 1 below the baseline
    float v = 0.22f + 0.6f * t + 1.1f * n - 0.3f * tongue;
    // No dark holes that would break up a stroke, and accents at the top of the
    // cell no darker than the brown of a capital's top, or they sink into the rim.
    v = std::max(v, std::max(0.08f + 0.3f * t, least));
    return ramp(heat, clamp01(v));
}

// Every glyph of the five faces at one size into img, the cell of `code` in face
// f at (f * size, y0 + (code - 32) * size). Each pixel of the size counts the
// fine samples of the shape it covers: stroke, rim, or nothing.
void drawFaces(Image& img, const Font& serif, const SizeStyle& st, int y0, bool light) {
    const Col rim(34, 12, 2), black(14, 10, 8), pale(238, 230, 214);
    const int s = st.size;
    const float unit = st.unit();
    for (int code = 32; code < 256; ++code) {
        char32_t uc;
        Kind kind = kindOf(code, uc);
        if (kind == Kind::Letter && !serif.hasGlyph(uc)) kind = Kind::Box;
        const Mask shape = shapeOf(serif, kind, uc, code, st);
        const float bold = st.bold * unit, outer = (st.bold + st.rim) * unit;
        const std::vector<float> d = distances(shape, outer + 0.5f);
        const int cy = y0 + (code - 32) * s;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                int nIn = 0, nRim = 0, all = 0;
                const int fy0 = y * kHi / s, fy1 = (y + 1) * kHi / s;
                const int fx0 = x * kHi / s, fx1 = (x + 1) * kHi / s;
                for (int fy = fy0; fy < fy1; ++fy)
                    for (int fx = fx0; fx < fx1; ++fx) {
                        float dd = d[size_t(fy) * kHi + fx];
                        ++all;
                        if (dd <= bold)
                            ++nIn;
                        else if (dd <= outer)
                            ++nRim;
                    }
                // Plain black: the thickened letter alone, hard edged.
                if (nIn * 2 >= all) img.set(4 * s + x, cy + y, black);
                // The light face: the same letter, for dark grounds.
                if (light && nIn * 2 >= all) img.set(5 * s + x, cy + y, pale);
                // Flames: fill and rim blended inside, a hard edge outside.
                if ((nIn + nRim) * 2 >= all)
                    for (int f = 0; f < 4; ++f) {
                        Col fill = flame(code, f, (float(x) + 0.5f) * unit,
                                         (float(y) + 0.5f) * unit, st.leastHeat);
                        Col c =
                            (fill * float(nIn) + rim * float(nRim)) * (1.0f / float(nIn + nRim));
                        img.set(f * s + x, cy + y, c);
                    }
            }
    }
}

}  // namespace

Image makeFont(const Fonts& fonts) {
    Font serif(fonts.serifBold);
    Image img(5 * kCell, 224 * kCell, {}, true);
    drawFaces(img, serif, kStyle32, 0, false);
    return img;
}

Image makeSmallFont(const Fonts& fonts) {
    // At 12 and 14 pixels the serifs close up the letters ("n" reads "m"): those
    // sizes are set in the sans face of the same family.
    Font serif(fonts.serifBold), sans(fonts.sansBold);
    Image img(rw::kSmallFontWidth, rw::kSmallFontHeight, {}, true);
    for (const SizeStyle& st : kSmallStyles)
        drawFaces(img, st.size <= 14 ? sans : serif, st, rw::smallFontBlock(st.size), true);
    return img;
}

}  // namespace artgen
