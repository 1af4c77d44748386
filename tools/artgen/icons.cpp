// iconsgen: draws the game's icon (a student running from a flame along an
// arrow on the floor) at every size a desktop asks for, as PNG, and the
// window's own icon as a 32-bit BMP the game builds in.
//   iconsgen OUTDIR      writes OUTDIR/rauchweg-N.png for N = 16 ... 256, and
//                        OUTDIR/window.bmp (64 x 64)
// The picture is drawn from shapes at each size, not scaled from one bitmap:
// at 16 and 32 pixels the outlines are whole pixels and the details that would
// only blur (hair, the backpack, the inner flame tongue) are left out.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

struct V {
    float x, y;
};

Rgba hex(uint32_t v, float a = 1) {
    return {float(v >> 16 & 255) / 255, float(v >> 8 & 255) / 255, float(v & 255) / 255, a};
}

Rgba mix(Rgba p, Rgba q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
}

// Straight colour over straight colour.
Rgba over(Rgba top, Rgba below) {
    const float a = top.a + below.a * (1 - top.a);
    if (a <= 0) return {};
    auto ch = [&](float t, float b) { return (t * top.a + b * below.a * (1 - top.a)) / a; };
    return {ch(top.r, below.r), ch(top.g, below.g), ch(top.b, below.b), a};
}

// Signed distances: negative inside. Coordinates are in units of the icon's
// side, y downwards.
float sdCircle(V p, V c, float r) {
    return std::hypot(p.x - c.x, p.y - c.y) - r;
}

float sdRoundBox(V p, V c, V half, float r) {
    const float qx = std::fabs(p.x - c.x) - half.x + r, qy = std::fabs(p.y - c.y) - half.y + r;
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

float sdPolygon(V p, const std::vector<V>& v) {
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V e{v[j].x - v[i].x, v[j].y - v[i].y}, w{p.x - v[i].x, p.y - v[i].y};
        const float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.f, 1.f);
        const V b{w.x - e.x * t, w.y - e.y * t};
        d = std::min(d, b.x * b.x + b.y * b.y);
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float sdCapsule(V p, V a, V b, float r) {
    const V pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
    const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.f, 1.f);
    return std::hypot(pa.x - ba.x * h, pa.y - ba.y * h) - r;
}

// A flame from its tip down to a round foot, leaning with the draught.
std::vector<V> flame(V tip, float height, float width, float lean) {
    std::vector<V> right, left;
    const int n = 48;
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) / n;  // 0 at the tip, 1 at the foot
        const float w = width * std::pow(t, 0.65f) * std::sqrt(std::max(0.f, 1 - std::pow(t, 5.f)));
        const float cx = tip.x - lean * (1 - t) * (1 - t) + lean;
        const float y = tip.y + height * t;
        // A ripple on the edges, stronger towards the tip, makes it flicker.
        const float ripple = 0.06f * width * std::sin(t * 9.5f) * (1 - t);
        right.push_back({cx + w + ripple, y});
        left.push_back({cx - w + ripple * 0.6f, y});
    }
    std::vector<V> poly = right;
    for (auto it = left.rbegin(); it != left.rend(); ++it) poly.push_back(*it);
    return poly;
}

struct Icon {
    int size;
    bool small;  // 16 and 32: whole-pixel outlines, fewer details
    float px;    // one pixel in icon units
    float line;  // outline width in icon units

    explicit Icon(int s) : size(s), small(s <= 32), px(1.f / s) {
        line = s <= 16 ? px : s <= 32 ? 1.2f * px : s <= 64 ? 2 * px : s / 40.f * px;
    }

    // Coverage of a shape by its distance at a sample point.
    static float in(float d) { return d <= 0 ? 1.f : 0.f; }

    Rgba sample(V p) const {
        Rgba c{};
        auto paint = [&](float d, Rgba col) {
            if (d <= 0) c = over(col, c);
        };
        const Rgba ink = hex(0x14100e);

        // The floor tile the scene stands on: dark stone, lighter at the top.
        const float tile = sdRoundBox(p, {0.5f, 0.5f}, {0.48f, 0.48f}, small ? 0.12f : 0.16f);
        paint(tile, hex(0x101216));
        paint(tile + line, mix(hex(0x4a505c), hex(0x262a31), std::clamp(p.y, 0.f, 1.f)));

        // The fire, behind everything: red outside, yellow at the heart.
        const auto outer = flame({0.66f, 0.05f}, 0.80f, 0.29f, -0.05f);
        const auto middle = flame({0.66f, 0.25f}, 0.60f, 0.20f, -0.04f);
        const auto core = flame({0.66f, 0.48f}, 0.37f, 0.11f, -0.02f);
        const float fo = sdPolygon(p, outer);
        paint(fo, mix(hex(0xff5a14), hex(0xc81e0a), std::clamp((p.y - 0.1f) / 0.8f, 0.f, 1.f)));
        paint(sdPolygon(p, middle), hex(0xff9a1c));
        paint(sdPolygon(p, core), hex(0xffe45a));
        if (!small) {
            // A second tongue licking up on the left.
            const auto tongue = flame({0.47f, 0.30f}, 0.50f, 0.09f, -0.04f);
            const float ft = sdPolygon(p, tongue);
            paint(ft, hex(0xe8400f));
            paint(sdPolygon(p, flame({0.47f, 0.50f}, 0.30f, 0.045f, -0.02f)), hex(0xffa726));
        }

        // The student, running left: blue shirt, orange backpack, dark trousers.
        const float s = small ? 1.08f : 1.f;  // a little larger where pixels are few
        auto at = [&](float x, float y) {
            return V{0.31f + (x - 0.31f) * s, 0.44f + (y - 0.44f) * s};
        };
        const V head = at(0.31f, 0.20f);
        const float headR = 0.105f * s;
        const V hip = at(0.33f, 0.58f), shoulder = at(0.30f, 0.37f);
        const float bodyR = 0.085f * s;
        const V footA = at(0.20f, 0.72f), footB = at(0.45f, 0.70f);
        const V handA = at(0.17f, 0.46f), handB = at(0.45f, 0.47f);
        const float limb = (small ? 0.05f : 0.04f) * s;
        const float legs = std::min(sdCapsule(p, hip, footA, limb), sdCapsule(p, hip, footB, limb));
        const float arms = std::min(sdCapsule(p, shoulder, handA, limb * 0.9f),
                                    sdCapsule(p, shoulder, handB, limb * 0.9f));
        const float body = sdCapsule(p, shoulder, hip, bodyR);
        const float pack = sdRoundBox(p, at(0.42f, 0.44f), {0.055f * s, 0.09f * s}, 0.03f * s);
        const float hd = sdCircle(p, head, headR);
        float figure = std::min({legs, arms, body, hd});
        if (!small) figure = std::min(figure, pack);
        paint(figure - line, ink);
        paint(legs, hex(0x2b2e4a));
        if (!small) paint(pack, hex(0xe07a1f));
        paint(arms, hex(0x2f6fd6));
        paint(body, mix(hex(0x3f86ea), hex(0x2456b0), std::clamp((p.y - 0.3f) / 0.3f, 0.f, 1.f)));
        paint(hd, hex(0xf2c48d));
        if (!small) {
            // Hair over the top of the head.
            const float hair = std::max(hd, (p.y - head.y) + 0.35f * (p.x - head.x) + 0.01f);
            paint(hair, hex(0x5a3210));
            // An eye on the side it runs to.
            paint(sdCircle(p, {head.x - 0.05f * s, head.y + 0.01f * s}, 0.016f * s), ink);
        }

        // The arrow on the floor, pointing the way out, as the game draws them:
        // light with a dark rim.
        const float ay = 0.84f, ah = small ? 0.19f : 0.13f, sh = small ? 0.075f : 0.055f;
        const std::vector<V> arrow = {{0.05f, ay},
                                      {0.05f + ah * 1.1f, ay - ah},
                                      {0.05f + ah * 1.1f, ay - sh},
                                      {0.80f, ay - sh},
                                      {0.80f, ay + sh},
                                      {0.05f + ah * 1.1f, ay + sh},
                                      {0.05f + ah * 1.1f, ay + ah}};
        const float da = sdPolygon(p, arrow);
        paint(da - line, ink);
        paint(da, mix(hex(0xffffff), hex(0xbfc6cf),
                      std::clamp((p.y - (ay - ah)) / (2 * ah), 0.f, 1.f)));

        // Nothing outside the tile.
        if (tile > 0) c.a = 0;
        return c;
    }

    // Each pixel is the mean of 8 x 8 samples.
    std::vector<Rgba> render() const {
        const int ss = 8;
        std::vector<Rgba> out(size_t(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int j = 0; j < ss; ++j)
                    for (int i = 0; i < ss; ++i) {
                        const Rgba c =
                            sample({(x + (i + 0.5f) / ss) * px, (y + (j + 0.5f) / ss) * px});
                        r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                    }
                Rgba& o = out[size_t(y) * size + x];
                o.a = a / (ss * ss);
                if (a > 0) o.r = r / a, o.g = g / a, o.b = b / a;
            }
        return out;
    }
};

uint8_t byte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

void be32(std::string& s, uint32_t v) {
    for (int k = 24; k >= 0; k -= 8) s += char(v >> k & 255);
}

void le(std::string& s, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) s += char(v >> (8 * k) & 255);
}

std::string png(const std::vector<Rgba>& px, int w, int h) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += char(0);  // no filter
        for (int x = 0; x < w; ++x) {
            const Rgba& c = px[size_t(y) * w + x];
            raw += char(byte(c.r)), raw += char(byte(c.g)), raw += char(byte(c.b));
            raw += char(byte(c.a));
        }
    }
    uLongf n = compressBound(uLong(raw.size()));
    std::string z(n, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    z.resize(n);
    std::string out = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const char* type, const std::string& data) {
        be32(out, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        be32(out,
             uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string ihdr;
    be32(ihdr, uint32_t(w));
    be32(ihdr, uint32_t(h));
    ihdr += "\x08\x06";            // 8 bits, RGBA
    ihdr += std::string(3, '\0');  // deflate, no filter method, no interlace
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", "");
    return out;
}

// A BITMAPV4 with an alpha mask: SDL reads its alpha.
std::string bmp32(const std::vector<Rgba>& px, int w, int h) {
    const uint32_t header = 14 + 108, data = uint32_t(w * h * 4);
    std::string s = "BM";
    le(s, header + data, 4);
    le(s, 0, 4);
    le(s, header, 4);
    le(s, 108, 4);
    le(s, uint32_t(w), 4);
    le(s, uint32_t(h), 4);  // bottom-up
    le(s, 1, 2);
    le(s, 32, 2);
    le(s, 3, 4);  // BI_BITFIELDS
    le(s, data, 4);
    le(s, 2835, 4);
    le(s, 2835, 4);
    le(s, 0, 4);
    le(s, 0, 4);
    le(s, 0x00FF0000, 4);
    le(s, 0x0000FF00, 4);
    le(s, 0x000000FF, 4);
    le(s, 0xFF000000, 4);
    le(s, 0x73524742, 4);             // "sRGB"
    s += std::string(36 + 12, '\0');  // endpoints and gamma, unused for sRGB
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgba& c = px[size_t(y) * w + x];
            s += char(byte(c.b)), s += char(byte(c.g)), s += char(byte(c.r)), s += char(byte(c.a));
        }
    return s;
}

bool write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: iconsgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const Icon icon(size);
        const std::string path = dir + "/rauchweg-" + std::to_string(size) + ".png";
        if (!write(path, png(icon.render(), size, size))) {
            std::fprintf(stderr, "iconsgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
        if (size == 64 && !write(dir + "/window.bmp", bmp32(icon.render(), size, size))) {
            std::fprintf(stderr, "iconsgen: cannot write %s/window.bmp\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
