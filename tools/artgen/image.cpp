// The drawing canvas of the art generator: RGB pixels with a transparency mask,
// supersampled shape rendering, and quantising to an 8-bit palette.
#include "image.h"

#include <array>
#include <map>
#include <unordered_map>

namespace artgen {

// The stops are spread evenly over 0 to 1 and t is clamped to that range. At least one stop is
// needed. With seven stops, t = 0.5 scales to 3.0 and gives exactly stops[3].
Col ramp(const std::vector<Col>& stops, float t) {
    // A lone stop has no segment to blend over, and size() - 2 below would wrap around.
    if (stops.size() == 1) return stops[0];
    t = clamp01(t) * float(stops.size() - 1);
    // At t = 1 the index is held at the last segment, so seven stops give i = 5 with a blend of 1,
    // which is the last stop, and i + 1 stays in range.
    size_t i = std::min(size_t(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - float(i));
}

void Image::fillRect(int x0, int y0, int rw, int rh, Col c) {
    for (int y = y0; y < y0 + rh; ++y)
        for (int x = x0; x < x0 + rw; ++x) set(x, y, c);
}

// Transparent source pixels are skipped, so whatever the canvas already holds shows through them.
void Image::paste(const Image& src, int x0, int y0) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            if (!src.isKey(x, y)) set(x0 + x, y0 + y, src.at(x, y));
}

// The rectangle may reach beyond the image: pixels outside it, like transparent ones, are not
// copied and stay as the new canvas started.
Image Image::crop(int x0, int y0, int cw, int ch) const {
    Image out(cw, ch, {}, true);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            if (in(x0 + x, y0 + y) && !isKey(x0 + x, y0 + y)) out.set(x, y, at(x0 + x, y0 + y));
    return out;
}

Image renderShape(int w, int h, int ss, const Shader& shader) {
    Image img(w, h, {}, true);
    const float step = 1.0f / float(ss);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Col sum;
            int hits = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    // Samples sit at the centres of an ss x ss grid within the pixel; for ss = 4
                    // the offsets are 0.125, 0.375, 0.625 and 0.875.
                    Sample s = shader(float(x) + (float(sx) + 0.5f) * step,
                                      float(y) + (float(sy) + 0.5f) * step);
                    if (s.hit) sum += s.c, ++hits;
                }
            // A pixel is either opaque or left out, decided at half coverage: 8 of 16 samples for
            // ss = 4. The colour is averaged over the hits alone, so misses don't darken the edge.
            if (hits * 2 >= ss * ss) img.set(x, y, sum * (1.0f / float(hits)));
        }
    return img;
}

void outline(Image& img, Col c, bool diagonals) {
    // The ring is collected in full before anything is painted. Painting during the scan would
    // make fresh outline pixels count as picture, and the outline would creep on across the image.
    std::vector<uint8_t> ring(img.key.size(), 0);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            if (!img.isKey(x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    if (!dx && !dy) continue;
                    if (!diagonals && dx && dy) continue;
                    near = img.in(x + dx, y + dy) && !img.isKey(x + dx, y + dy);
                }
            ring[size_t(y) * img.w + x] = near;
        }
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (ring[size_t(y) * img.w + x]) img.set(x, y, c);
}

namespace {

using Key = uint32_t;  // 0xRRGGBB

// Rounds and clamps each channel, so (255, 127.6, 0) becomes 0xFF8000.
Key pack(const Col& c) {
    auto q = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    return q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

// The game keys on exact magenta after converting to 5-5-5 or 5-6-5; an opaque
// colour that converts to the same value would punch a hole in the picture.
Rgb safeOpaque(Rgb c) {
    // (250, 10, 245) becomes (250, 24, 245). Green 24 stays above zero when cut to 5 or 6 bits, so
    // the result can't match magenta.
    if (c.r >= 240 && c.b >= 240 && c.g < 24) c.g = 24;
    return c;
}

struct Box {
    std::vector<std::pair<Key, uint32_t>> colours;  // colour and pixel count
};

float channel(Key k, int ch) {
    return float(k >> (16 - 8 * ch) & 255);
}

// Median cut over the histogram, weighting green a little higher as the eye does.
std::vector<Rgb> medianCut(const std::unordered_map<Key, uint32_t>& hist, int want) {
    std::vector<Box> boxes(1);
    for (auto& [k, n] : hist) boxes[0].colours.push_back({k, n});
    // The same picture must give the same file, whatever order the hash map keeps.
    std::sort(boxes[0].colours.begin(), boxes[0].colours.end());
    static const float weight[3] = {1.0f, 1.3f, 0.8f};
    while (int(boxes.size()) < want) {
        // Split the box with the largest weighted spread times its pixel share.
        int best = -1, bestCh = 0;
        // Colours in a box are distinct, so a box with two or more scores above zero in some
        // channel. best stays -1 only when every box is down to one colour.
        double bestScore = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const Box& b = boxes[i];
            if (b.colours.size() < 2) continue;
            double pixels = 0;
            for (auto& c : b.colours) pixels += c.second;
            for (int ch = 0; ch < 3; ++ch) {
                float lo = 255, hi = 0;
                for (auto& c : b.colours) {
                    lo = std::min(lo, channel(c.first, ch));
                    hi = std::max(hi, channel(c.first, ch));
                }
                // The square root keeps large flat areas from taking all the splits: a red spread
                // of 40 over 10000 pixels scores 4000, a spread of 200 over 100 pixels still 2000.
                double score = double(hi - lo) * weight[ch] * std::sqrt(pixels);
                if (score > bestScore) bestScore = score, best = i, bestCh = ch;
            }
        }
        if (best < 0) break;
        Box& b = boxes[best];
        // Stable, so colours equal in this channel keep their earlier order and the result stays
        // repeatable.
        std::stable_sort(b.colours.begin(), b.colours.end(), [&](auto& a, auto& c) {
            return channel(a.first, bestCh) < channel(c.first, bestCh);
        });
        double total = 0;
        for (auto& c : b.colours) total += c.second;
        double run = 0;
        size_t cut = 1;
        // Cuts where half the pixels are reached, but stops before the last colour so neither half
        // is empty. Counts 1, 1, 10 give cut = 2.
        for (size_t i = 0; i + 1 < b.colours.size(); ++i) {
            run += b.colours[i].second;
            cut = i + 1;
            if (run >= total / 2) break;
        }
        Box other;
        other.colours.assign(b.colours.begin() + long(cut), b.colours.end());
        b.colours.resize(cut);
        // b refers into boxes and may dangle after this push, so it has to be shortened first.
        boxes.push_back(std::move(other));
    }
    std::vector<Rgb> pal;
    for (const Box& b : boxes) {
        double s[3] = {0, 0, 0}, n = 0;
        for (auto& c : b.colours) {
            for (int ch = 0; ch < 3; ++ch) s[ch] += channel(c.first, ch) * c.second;
            n += c.second;
        }
        // Each entry is the mean of its box weighted by pixel count.
        pal.push_back({uint8_t(std::lround(s[0] / n)), uint8_t(std::lround(s[1] / n)),
                       uint8_t(std::lround(s[2] / n))});
    }
    return pal;
}

}  // namespace

Indexed quantize(const Image& img, const QuantizeOptions& opt) {
    bool anyKey = std::any_of(img.key.begin(), img.key.end(), [](uint8_t k) { return k; });
    std::unordered_map<Key, uint32_t> hist;
    for (size_t i = 0; i < img.px.size(); ++i)
        if (!img.key[i]) ++hist[pack(img.px[i])];

    Indexed out;
    out.w = img.w, out.h = img.h;
    // Transparent pixels are never written below and keep index 0, which is why the magenta entry
    // must come first in the palette.
    out.px.assign(img.px.size(), 0);
    if (anyKey) out.palette.push_back({255, 0, 255});
    const int room = opt.colours - int(out.palette.size());
    const size_t first = out.palette.size();
    const bool exact = int(hist.size()) <= room;
    if (exact) {
        std::vector<Key> keys;
        for (auto& [k, n] : hist) keys.push_back(k);
        // Sorted so that the palette order doesn't depend on the hash map.
        std::sort(keys.begin(), keys.end());
        for (Key k : keys)
            out.palette.push_back(safeOpaque({uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)}));
    } else {
        for (Rgb c : medianCut(hist, room)) out.palette.push_back(safeOpaque(c));
    }

    std::unordered_map<Key, uint8_t> cache;
    auto nearest = [&](const Col& c) -> uint8_t {
        Key k = pack(c);
        auto it = cache.find(k);
        if (it != cache.end()) return it->second;
        // Measures from the packed colour, not from c, so a cached answer is the same whichever
        // pixel asked first.
        float r = channel(k, 0), g = channel(k, 1), b = channel(k, 2);
        float best = 1e30f;
        uint8_t bi = uint8_t(first);
        // Starts after the key entry, so an opaque pixel can't be matched to the transparent
        // index.
        for (size_t i = first; i < out.palette.size(); ++i) {
            const Rgb& p = out.palette[i];
            float dr = r - p.r, dg = g - p.g, db = b - p.b;
            float d = dr * dr * 1.0f + dg * dg * 1.6f + db * db * 0.7f;
            if (d < best) best = d, bi = uint8_t(i);
        }
        cache.emplace(k, bi);
        return bi;
    };

    std::vector<Col> work = img.px;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            size_t i = size_t(y) * img.w + x;
            if (img.key[i]) continue;
            Col c = work[i];
            // Carried error can push a colour out of range; clamping here keeps it from building
            // up from pixel to pixel.
            c = {std::clamp(c.r, 0.f, 255.f), std::clamp(c.g, 0.f, 255.f),
                 std::clamp(c.b, 0.f, 255.f)};
            uint8_t idx = nearest(c);
            out.px[i] = idx;
            if (!opt.dither || exact) continue;
            const Rgb& p = out.palette[idx];
            Col err = (c - Col(p.r, p.g, p.b)) * opt.ditherStrength;
            auto spread = [&](int dx, int dy, float f) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || nx >= img.w || ny >= img.h) return;
                size_t j = size_t(ny) * img.w + nx;
                // The share meant for a transparent neighbour is dropped, not passed on to others.
                if (!img.key[j]) work[j] += err * f;
            };
            // Floyd-Steinberg weights, which add up to 1 and reach only pixels still to be
            // visited. An error of 16 is passed on as 7, 3, 5 and 1.
            spread(1, 0, 7 / 16.f);
            spread(-1, 1, 3 / 16.f);
            spread(0, 1, 5 / 16.f);
            spread(1, 1, 1 / 16.f);
        }
    return out;
}

Image expand(const Indexed& img) {
    Image out(img.w, img.h, {}, true);
    // Relies on quantize: it puts pure magenta first only as the key, and safeOpaque keeps opaque
    // entries from being that colour.
    const bool keyed = !img.palette.empty() && img.palette[0] == Rgb{255, 0, 255};
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            uint8_t i = img.at(x, y);
            if (keyed && i == 0) continue;
            const Rgb& p = img.palette[i];
            out.set(x, y, {float(p.r), float(p.g), float(p.b)});
        }
    return out;
}

}  // namespace artgen
