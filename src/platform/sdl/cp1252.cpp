// Windows-1252 <-> UTF-8: the game's texts are Windows-1252 bytes, SDL speaks UTF-8.
#include <cstdint>
#include <string>

#include "platform/sdl/sdl_platform.h"

namespace rw::cp1252 {

namespace {

// Unicode code points of bytes 0x80..0x9F; 0 where Windows-1252 has no character.
const uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

// The byte of a code point, or -1.
int toCp1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == cp) return 0x80 + i;
    return -1;
}

void putUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; false (and i past one byte) on a bad one.
bool nextCodePoint(const std::string& s, size_t& i, uint32_t& cp) {
    const uint8_t c = uint8_t(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + size_t(len) > s.size()) {
        ++i;
        return false;
    }
    cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        uint8_t d = uint8_t(s[i + size_t(k)]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = cp << 6 | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    bool ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    i += ok ? size_t(len) : 1;
    return ok;
}

}  // namespace

std::string fromUtf8(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp;
        if (!nextCodePoint(utf8, i, cp)) continue;
        int b = toCp1252(cp);
        if (b >= 0) out += char(b);
    }
    return out;
}

std::string toUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        uint32_t cp = c;
        if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
        putUtf8(out, cp);
    }
    return out;
}

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        uint32_t cp;
        if (!nextCodePoint(s, i, cp)) return false;
    }
    return true;
}

}  // namespace rw::cp1252
