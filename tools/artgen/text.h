// Letters through FreeType: coverage masks of strings, and wrapped paragraphs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image.h"

namespace artgen {

// Coverage 0..1 per pixel.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int w_, int h_) : w(w_), h(h_), v(size_t(w_) * h_, 0.0f) {}
    float at(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[size_t(y) * w + x];
    }
    float& ref(int x, int y) { return v[size_t(y) * w + x]; }
};

std::u32string utf8(const std::string& s);

class Font {
public:
    explicit Font(const std::string& path);  // exits the program if the file is missing
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool hasGlyph(char32_t c) const;
    // Advance width of a string at a pixel size, kerning included.
    float measure(const std::u32string& s, float size) const;
    // Adds the string's coverage to m with the pen starting at (x, baseline);
    // sx stretches horizontally.
    void draw(Mask& m, const std::u32string& s, float size, float x, float baseline,
              float sx = 1.0f) const;
    // Bounding box of a glyph's outline at a size, in pixels, y up from the baseline.
    void glyphBox(char32_t c, float size, float sx, float sy, float& x0, float& y0, float& x1,
                  float& y1, float& advance) const;
    // Adds one glyph with its origin at (x, baseline), scaled by sx and sy.
    void drawGlyph(Mask& m, char32_t c, float size, float x, float baseline, float sx,
                   float sy) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Breaks a paragraph into lines no wider than width.
std::vector<std::u32string> wrap(const Font& f, const std::u32string& text, float size,
                                 float width);

// Paints colour c into img with the mask as alpha.
void paintMask(Image& img, const Mask& m, Col c, float alpha = 1.0f);
// Grows a mask by radius r pixels (a round pen), for outlines and glows.
Mask dilate(const Mask& m, float r);
Mask blur(const Mask& m, int r);

}  // namespace artgen
