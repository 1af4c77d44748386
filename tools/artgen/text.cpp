// Letters through FreeType: coverage masks of strings, and wrapped paragraphs.
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <cstdlib>

namespace artgen {

// Turns UTF-8 strings into code points, lets FreeType render them into coverage masks, and paints
// such masks onto images in a single colour. Measuring and drawing share one face per font, whose
// size, transform and current glyph are overwritten by each load, so results must be read before
// the next one and a font cannot be used from two threads at once. Drawing adds to a mask, which
// can then be widened, blurred and painted several times for shadows and glows. Wrapping relies on
// measuring alone and leaves the drawing of its lines to the caller.
std::u32string utf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        int n;
        // The leading bits give the length, and the text is expected to be well formed. For ü, the
        // bytes C3 BC, the first leaves 3 and the second adds 3C, which makes FC.
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, n = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, n = 3;
        else
            cp = c & 0x07, n = 4;
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

// The FreeType handles, both owned by the font from constructor to destructor.
struct Font::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

Font::Font(const std::string& path) : impl_(new Impl) {
    // FreeType returns zero on success, so the face is only opened once the library is up. Failure
    // ends the program, and the other methods can count on a valid face.
    if (FT_Init_FreeType(&impl_->lib) || FT_New_Face(impl_->lib, path.c_str(), 0, &impl_->face)) {
        std::fprintf(stderr, "artgen: cannot open font %s\n", path.c_str());
        std::exit(1);
    }
}

Font::~Font() {
    // The face goes first, because closing the library would already free it.
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->lib);
}

bool Font::hasGlyph(char32_t c) const {
    // Index 0 is FreeType's glyph for missing characters.
    return FT_Get_Char_Index(impl_->face, c) != 0;
}

namespace {

// Loads a glyph scaled by (size * sx, size * sy) with its origin moved by a subpixel offset.
bool load(FT_Face face, char32_t c, float size, float sx, float sy, float offx, float offy) {
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72);
    FT_Matrix m{FT_Fixed(sx * 65536), 0, 0, FT_Fixed(sy * 65536)};
    FT_Vector d{FT_Pos(offx * 64), FT_Pos(offy * 64)};
    // The transform stays on the face until the next load replaces it, and it applies to the
    // advance as well as to the outline.
    FT_Set_Transform(face, &m, &d);
    // Without hinting, shapes and widths scale evenly; without embedded bitmaps there is always an
    // outline to transform.
    return FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
}

}  // namespace

float Font::measure(const std::u32string& s, float size) const {
    FT_Face face = impl_->face;
    float x = 0;
    FT_UInt prev = 0;
    for (char32_t c : s) {
        if (!load(face, c, size, 1, 1, 0, 0)) continue;
        FT_UInt gi = FT_Get_Char_Index(face, c);
        if (prev && gi) {
            FT_Vector k;
            // Kerning is given for the size currently set on the face, here the one from the load
            // above, again in 64ths of a pixel.
            FT_Get_Kerning(face, prev, gi, FT_KERNING_UNFITTED, &k);
            x += float(k.x) / 64.0f;
        }
        x += float(face->glyph->advance.x) / 64.0f;
        prev = gi;
    }
    return x;
}

void Font::drawGlyph(Mask& m, char32_t c, float size, float x, float baseline, float sx,
                     float sy) const {
    FT_Face face = impl_->face;
    // Whole pixels place the bitmap and the rest goes into the outline: x = 10.25 gives column 10
    // and a shift of 16/64. The vertical rest changes sign since FreeType counts upwards.
    float ix = std::floor(x), iy = std::floor(baseline);
    if (!load(face, c, size, sx, sy, x - ix, -(baseline - iy))) return;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) return;
    const FT_Bitmap& bm = face->glyph->bitmap;
    int left = int(ix) + face->glyph->bitmap_left, top = int(iy) - face->glyph->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r)
        for (unsigned q = 0; q < bm.width; ++q) {
            int px = left + int(q), py = top + int(r);
            if (px < 0 || py < 0 || px >= m.w || py >= m.h) continue;
            float a = float(bm.buffer[r * bm.pitch + q]) / 255.0f;
            float& dst = m.ref(px, py);
            // Coverage adds up to at most one, so touching letters join without a gap.
            dst = std::min(1.0f, dst + a);
        }
}

void Font::glyphBox(char32_t c, float size, float sx, float sy, float& x0, float& y0, float& x1,
                    float& y1, float& advance) const {
    FT_Face face = impl_->face;
    x0 = y0 = x1 = y1 = advance = 0;
    if (!load(face, c, size, sx, sy, 0, 0)) return;
    FT_BBox b;
    // The box around the control points, which may be slightly larger than the visible outline. It
    // is relative to the glyph origin with y pointing up.
    FT_Outline_Get_CBox(&face->glyph->outline, &b);
    x0 = float(b.xMin) / 64, x1 = float(b.xMax) / 64, y0 = float(b.yMin) / 64,
    y1 = float(b.yMax) / 64;
    advance = float(face->glyph->advance.x) / 64.0f;
}

void Font::draw(Mask& m, const std::u32string& s, float size, float x, float baseline,
                float sx) const {
    FT_Face face = impl_->face;
    FT_UInt prev = 0;
    for (char32_t c : s) {
        FT_UInt gi = FT_Get_Char_Index(face, c);
        if (prev && gi) {
            // Kerning needs the size set before the glyph is loaded. It ignores the transform,
            // hence the factor sx below.
            FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72);
            FT_Vector k;
            FT_Get_Kerning(face, prev, gi, FT_KERNING_UNFITTED, &k);
            x += float(k.x) / 64.0f * sx;
        }
        drawGlyph(m, c, size, x, baseline, sx, 1.0f);
        // Read from the glyph that drawGlyph has just loaded, so it already includes sx.
        x += float(face->glyph->advance.x) / 64.0f;
        prev = gi;
    }
}

std::vector<std::u32string> wrap(const Font& f, const std::u32string& text, float size,
                                 float width) {
    std::vector<std::u32string> lines;
    std::u32string line, word;
    auto flushWord = [&]() {
        if (word.empty()) return;
        std::u32string trial = line.empty() ? word : line + U" " + word;
        // Measures the whole line, so kerning counts. A word wider than the limit gets a line of
        // its own and is not split.
        if (!line.empty() && f.measure(trial, size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = trial;
        }
        word.clear();
    };
    for (char32_t c : text) {
        if (c == U' ') {
            // Runs of spaces collapse, as an empty word adds nothing.
            flushWord();
        } else if (c == U'\n') {
            flushWord();
            // Pushed even when empty, so two line breaks in a row leave a blank line.
            lines.push_back(line);
            line.clear();
        } else {
            word += c;
        }
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Works on the area common to both, so mask and image may differ in size.
void paintMask(Image& img, const Mask& m, Col c, float alpha) {
    for (int y = 0; y < std::min(img.h, m.h); ++y)
        for (int x = 0; x < std::min(img.w, m.w); ++x) img.blend(x, y, c, m.at(x, y) * alpha);
}

Mask dilate(const Mask& m, float r) {
    Mask out(m.w, m.h);
    int ir = int(std::ceil(r));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            for (int dy = -ir; dy <= ir; ++dy)
                for (int dx = -ir; dx <= ir; ++dx) {
                    float d = std::sqrt(float(dx * dx + dy * dy));
                    if (d > r + 0.5f) continue;
                    float edge = clamp01(r + 0.5f - d);  // soft rim of the pen
                    // The strongest pixel under a round pen wins. For r = 1 the direct neighbours
                    // count half and the diagonal ones about 0.09. The work per pixel grows with
                    // the square of r.
                    best = std::max(best, m.at(x + dx, y + dy) * edge);
                }
            out.ref(x, y) = best;
        }
    return out;
}

// Rows go from a to b and columns back from b to a, so each pass ends in a. A radius of 0 returns
// the mask unchanged.
Mask blur(const Mask& m, int r) {
    // Two box passes each way come close enough to a gaussian for glows.
    Mask a = m, b(m.w, m.h);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) s += a.at(x + k, y);
                b.ref(x, y) = s / float(2 * r + 1);
            }
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) s += b.at(x, y + k);
                a.ref(x, y) = s / float(2 * r + 1);
            }
    }
    return a;
}

}  // namespace artgen
