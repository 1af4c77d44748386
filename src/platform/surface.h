// Surfaces: 16-bit pixel buffers in the display's pixel format, and every copy,
// fill and line operation the game draws with. Shared by the SDL and the scripted
// platform, so tests read the very pixels the game would show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

// right and bottom are exclusive.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

Rect makeRect(int32_t x, int32_t y, int32_t b, int32_t h);

struct PixelFormat {
    uint32_t rMask, gMask, bMask;
    static PixelFormat rgb565() { return {0xF800, 0x07E0, 0x001F}; }
    static PixelFormat rgb555() { return {0x7C00, 0x03E0, 0x001F}; }
    bool operator==(const PixelFormat&) const = default;
};

// Copy flags, with the values the game passes.
enum CopyFlags : uint32_t {
    kCopyPlain = 16,
    kCopyKeyed = 1,  // 17 = wait + source key
    BLT_WAIT = 16777216,
    BLT_KEYSRC = 32768,  // 16809984 = wait + source key
};

class Surface {
public:
    Surface() = default;
    Surface(int w, int h, PixelFormat fmt);

    int width() const { return w_; }
    int height() const { return h_; }
    const PixelFormat& format() const { return fmt_; }

    uint16_t pixel(int x, int y) const { return px_[size_t(y) * w_ + x]; }
    void setPixel(int x, int y, uint16_t v);
    const uint16_t* data() const { return px_.data(); }
    uint16_t* data() { return px_.data(); }

    // Source colour key: one pixel value used as low and high key.
    void setColorKey(uint16_t key) { hasKey_ = true, key_ = key; }
    void clearColorKey() { hasKey_ = false; }
    bool hasColorKey() const { return hasKey_; }
    uint16_t colorKey() const { return key_; }

    // Unstretched copy of srcRect of src to (x, y); flags 16 or 17. An all-zero
    // srcRect means the whole source. Clips to both surfaces.
    void copyRect(int32_t x, int32_t y, const Surface& src, Rect srcRect, uint32_t flags);
    // Stretched copy of srcRect into dst; flags 16777216 or 16809984. Key pixels
    // stay transparent at every scale: sampling is nearest-neighbour.
    void copyScaled(Rect dst, const Surface& src, Rect srcRect, uint32_t flags);
    void fillRect(Rect r, uint32_t value);

    void setPenColor(uint32_t value) { fore_ = uint16_t(value); }
    void setPenWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }
    int drawWidth() const { return drawWidth_; }
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void drawCircle(int32_t cx, int32_t cy, int32_t r);

    // Bumped by every write; the SDL platform presents the screen when it changed.
    uint64_t version() const { return version_; }
    // For a writer through data(): counts as a write.
    void written() { ++version_; }

    // Re-creates the pixel memory after a display loss; the contents are lost.
    void restore();

private:
    void plot(int x, int y);  // a pen dot of drawWidth_
    int w_ = 0, h_ = 0;
    PixelFormat fmt_ = PixelFormat::rgb565();
    std::vector<uint16_t> px_;
    bool hasKey_ = false;
    uint16_t key_ = 0;
    uint16_t fore_ = 0;
    int drawWidth_ = 1;
    uint64_t version_ = 0;
};

// The pixel value of an RGB colour in a surface's format, from its masks alone.
uint32_t packRgb(const Surface& surf, int32_t red, int32_t green, int32_t blue);
uint32_t packRgb(const PixelFormat& fmt, int32_t red, int32_t green, int32_t blue);

// Decodes a BMP file into a surface of the given format: 8-bit palettised
// (uncompressed or RLE8), 24-bit or 32-bit, bottom-up or top-down, every pixel
// through packRgb so pure magenta becomes exactly the key. Returns false with a
// reason on bad data and leaves `out` alone.
bool loadBmp(const std::string& bytes, PixelFormat fmt, Surface& out, std::string* why = nullptr);

}  // namespace rw
