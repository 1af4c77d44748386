// Level codes: the level file squeezed by a small adaptive range coder whose
// contexts know the level text's layout (a map cell is guessed from its left and
// upper neighbours, a person's field from the same field of the person before),
// then written in base64url behind a version character.
//
// The bytes behind the version character: the text's length and the coded
// part's length (both as base-128 varints), the coded part, and a CRC-32 of the
// version and the text. The lengths tell a code cut short from a mistyped one;
// the CRC refuses any other slip before the level is used.
#include "levels/levelcode.h"

#include <array>
#include <cstdint>
#include <vector>

#include "levels/catalog.h"
#include "levels/levelsource.h"

namespace rw {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int alphabetIndex(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

uint32_t crc32(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes) c = table[(c ^ uint8_t(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// --- the model ---
// Each byte is first guessed: a map cell as its upper or its left neighbour, a
// person's field as the same field of the person before (or one off it). A bit
// says whether each guess holds, in a context of the guesses themselves and of
// how the field before was guessed; only a byte no guess names is spelt out, bit
// by bit, in a tree of its field. Short texts learn little, so guesses that are
// usually right are what makes a level small.

constexpr int kProbBits = 11;
constexpr int kAdapt = 4;  // fast: a level is a few hundred bytes, there is little to learn from
constexpr uint32_t kSlots = 4096;  // the guesses' contexts, hashed
constexpr uint32_t kFields = 14;   // title, map, points and stock bytes, person fields

// Where the level text's fixed fields start (0-based).
constexpr size_t kMapStart = 20, kMapEnd = 320, kPersonsStart = 326;

uint32_t mix(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t h =
        a * 0x9E3779B1u ^ (b + 1) * 0x85EBCA77u ^ (c + 1) * 0xC2B2AE3Du ^ (d + 1) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// The field a position belongs to, and its guesses (distinct, best first).
uint32_t fieldOf(const std::string& t, size_t pos, std::vector<uint32_t>& guesses) {
    guesses.clear();
    auto add = [&](int v) {
        if (v < 0 || v > 255) return;
        for (uint32_t g : guesses)
            if (g == uint32_t(v)) return;
        guesses.push_back(uint32_t(v));
    };
    if (pos < kMapStart) {
        if (pos > 0) add(uint8_t(t[pos - 1]));
        return 0;
    }
    if (pos < kMapEnd) {
        if (pos >= kMapStart + 20) add(uint8_t(t[pos - 20]));
        if ((pos - kMapStart) % 20 != 0) add(uint8_t(t[pos - 1]));
        return 1;
    }
    if (pos < kPersonsStart) {
        if (pos > kMapEnd) add(uint8_t(t[pos - 1]));
        return 2 + uint32_t(pos - kMapEnd);
    }
    const uint32_t field = uint32_t(pos - kPersonsStart) % 4;
    if (pos >= kPersonsStart + 4) {
        const int before = uint8_t(t[pos - 4]);
        add(before);
        if (field == 1 || field == 2) add(before + 1), add(before - 1);
    }
    if (field == 0) add(' ');  // the end of the persons
    return 10 + field;
}

struct Model {
    std::vector<uint16_t> probs = std::vector<uint16_t>(kFields * 256, 1 << (kProbBits - 1));
    std::vector<uint16_t> flags = std::vector<uint16_t>(kSlots, 1 << (kProbBits - 1));
    std::vector<uint8_t> how;  // per position: 1 + the guess that held, or 0
    std::vector<uint32_t> guesses;

    // One byte through `io(prob, bit)`: the encoder passes the byte's bits and
    // gets them back, the decoder gets the decoded ones.
    template <class Io>
    uint32_t byte(const std::string& t, size_t pos, uint32_t value, Io&& io) {
        const uint32_t field = fieldOf(t, pos, guesses);
        const uint32_t before = pos > 0 ? how[pos - 1] : 0;
        const uint32_t above = pos >= kMapStart + 20 && pos < kMapEnd ? how[pos - 20] : 0;
        for (size_t i = 0; i < guesses.size(); ++i) {
            const uint32_t ctx =
                mix(field * 8 + uint32_t(i), guesses[i],
                    guesses.size() > 1 ? guesses[1 - (i > 0)] : 256, before * 16 + above);
            if (io(flags[ctx % kSlots], value == guesses[i])) {
                how.push_back(uint8_t(i + 1));
                return guesses[i];
            }
        }
        how.push_back(0);
        uint32_t node = 1;
        for (int i = 7; i >= 0; --i)
            node = node * 2 + uint32_t(io(probs[field * 256 + node], int(value >> i) & 1));
        return node - 256;
    }
};

void adapt(uint16_t& p, int bit) {
    if (bit)
        p -= p >> kAdapt;
    else
        p += ((1 << kProbBits) - p) >> kAdapt;
}

class Encoder {
public:
    void bit(uint16_t& p, int b) {
        const uint32_t bound = (range_ >> kProbBits) * p;
        if (b) {
            low_ += bound;
            range_ -= bound;
        } else {
            range_ = bound;
        }
        adapt(p, b);
        while (range_ < (1u << 24)) {
            range_ <<= 8;
            shiftLow();
        }
    }
    // Ends on the value in the last interval with the most trailing zero bits,
    // so the zero bytes the decoder reads past the end need not be stored.
    std::string finish() {
        for (int k = 32; k > 0; --k) {
            const uint64_t mask = (uint64_t(1) << k) - 1;
            const uint64_t v = (low_ + mask) & ~mask;
            if (v >= low_ && v - low_ < range_) {
                low_ = v;
                break;
            }
        }
        for (int i = 0; i < 5; ++i) shiftLow();
        // The first byte out is always the zero the carry needs room for.
        std::string out = out_.substr(1);
        while (!out.empty() && out.back() == 0) out.pop_back();
        return out;
    }

private:
    void shiftLow() {
        if (uint32_t(low_) < 0xFF000000u || (low_ >> 32) != 0) {
            const uint8_t carry = uint8_t(low_ >> 32);
            uint8_t temp = cache_;
            do {
                out_ += char(uint8_t(temp + carry));
                temp = 0xFF;
            } while (--cacheSize_ != 0);
            cache_ = uint8_t(low_ >> 24);
        }
        ++cacheSize_;
        low_ = (low_ & 0x00FFFFFFu) << 8;
    }
    uint64_t low_ = 0;
    uint32_t range_ = 0xFFFFFFFFu;
    uint8_t cache_ = 0;
    uint64_t cacheSize_ = 1;
    std::string out_;
};

class Decoder {
public:
    explicit Decoder(const std::string& in) : in_(in) {
        for (int i = 0; i < 4; ++i) code_ = (code_ << 8) | next();
    }
    int bit(uint16_t& p) {
        const uint32_t bound = (range_ >> kProbBits) * p;
        int b;
        if (code_ < bound) {
            range_ = bound;
            b = 0;
        } else {
            code_ -= bound;
            range_ -= bound;
            b = 1;
        }
        adapt(p, b);
        while (range_ < (1u << 24)) {
            range_ <<= 8;
            code_ = (code_ << 8) | next();
        }
        return b;
    }

private:
    uint32_t next() { return pos_ < in_.size() ? uint8_t(in_[pos_++]) : 0; }
    const std::string& in_;
    size_t pos_ = 0;
    uint32_t code_ = 0;
    uint32_t range_ = 0xFFFFFFFFu;
};

std::string squeeze(const std::string& text) {
    Model m;
    Encoder e;
    for (size_t pos = 0; pos < text.size(); ++pos)
        m.byte(text, pos, uint8_t(text[pos]), [&](uint16_t& p, int b) {
            e.bit(p, b);
            return b;
        });
    return e.finish();
}

std::string unsqueeze(const std::string& coded, size_t length) {
    Model m;
    Decoder d(coded);
    std::string text;
    text.reserve(length);
    while (text.size() < length)
        text +=
            char(uint8_t(m.byte(text, text.size(), 0, [&](uint16_t& p, int) { return d.bit(p); })));
    return text;
}

void putVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out += char(uint8_t(v | 0x80));
        v >>= 7;
    }
    out += char(uint8_t(v));
}

bool getVarint(const std::string& in, size_t& pos, uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (pos >= in.size()) return false;
        const uint8_t b = uint8_t(in[pos++]);
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

std::string base64url(const std::string& bytes) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : bytes) {
        acc = (acc << 8) | uint8_t(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(acc >> bits) & 63];
        }
    }
    if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
    return out;
}

// False when the last character carries bits that no byte was written with: one
// more way a slip of the finger shows.
bool unbase64url(const std::string& chars, std::string& bytes) {
    uint32_t acc = 0;
    int bits = 0;
    for (char c : chars) {
        acc = (acc << 6) | uint32_t(alphabetIndex(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char(uint8_t(acc >> bits));
        }
    }
    return bits < 6 && (acc & ((1u << bits) - 1)) == 0;
}

std::string versionChecked(const std::string& text) {
    return char(kLevelCodeVersion) + text;
}

}  // namespace

std::string levelCode(const std::string& levelText) {
    const std::string coded = squeeze(levelText);
    std::string bytes;
    putVarint(bytes, levelText.size());
    putVarint(bytes, coded.size());
    bytes += coded;
    const uint32_t check = crc32(versionChecked(levelText));
    for (int k = 0; k < 4; ++k) bytes += char(uint8_t(check >> (8 * k)));
    return kAlphabet[kLevelCodeVersion] + base64url(bytes);
}

bool levelFromCode(const std::string& pasted, std::string& levelText, std::string& why) {
    const std::string code = levelCodeIn(pasted);
    if (code.empty()) {
        why = tr("Der Levelcode ist leer.");
        return false;
    }
    for (size_t i = 0; i < code.size(); ++i)
        if (alphabetIndex(code[i]) < 0) {
            const uint8_t c = uint8_t(code[i]);
            why = tr("Zeichen ") + std::to_string(i + 1) + tr(" des Levelcodes (") +
                  (c > 32 && c < 127 ? "'" + std::string(1, char(c)) + "'"
                                     : tr("Code ") + std::to_string(c)) +
                  tr(") kommt in keinem Levelcode vor: erlaubt sind A-Z a-z 0-9 - _");
            return false;
        }
    const int version = alphabetIndex(code[0]);
    if (version != kLevelCodeVersion) {
        why = tr("Ein Levelcode der Version ") + std::to_string(version) +
              tr("; dieses Spiel liest Codes der Version ") + std::to_string(kLevelCodeVersion) +
              ".";
        return false;
    }
    std::string bytes;
    const bool tidy = unbase64url(code.substr(1), bytes);
    size_t pos = 0;
    uint64_t length = 0, codedLength = 0;
    const bool header = getVarint(bytes, pos, length) && getVarint(bytes, pos, codedLength);
    if (!header || bytes.size() - pos < codedLength + 4) {
        why = tr("Der Levelcode ist unvollständig: Zeichen fehlen am Ende oder sind verschrieben.");
        return false;
    }
    if (bytes.size() - pos > codedLength + 4 || !tidy) {
        why = tr("Der Levelcode ist zu lang: Zeichen zu viel am Ende oder verschrieben.");
        return false;
    }
    uint32_t check = 0;
    for (int k = 0; k < 4; ++k)
        check |= uint32_t(uint8_t(bytes[pos + codedLength + size_t(k)])) << (8 * k);
    // A damaged length must not make the decoder write megabytes before the
    // check can say so.
    std::string text;
    if (length <= LEVEL_MAX_LENGTH) text = unsqueeze(bytes.substr(pos, codedLength), length);
    if (length > LEVEL_MAX_LENGTH || crc32(versionChecked(text)) != check) {
        why = tr("Der Prüfwert des Levelcodes stimmt nicht: ein Zeichen ist verschrieben.");
        return false;
    }
    LevelData d;
    const std::string problem = parseLevelText(text, d);
    if (!problem.empty()) {
        why = tr("Der Levelcode enthält kein spielbares Level: ") + problem;
        return false;
    }
    levelText = text;
    return true;
}

std::string levelCodeIn(const std::string& pasted) {
    const char* blanks = " \t\r\n";
    const size_t b = pasted.find_first_not_of(blanks);
    if (b == std::string::npos) return "";
    std::string s = pasted.substr(b, pasted.find_last_not_of(blanks) - b + 1);
    for (const char* key : {"#level=", "?level=", "&level="}) {
        const size_t k = s.rfind(key);
        if (k == std::string::npos) continue;
        s = s.substr(k + 7);
        return s.substr(0, s.find_first_of("&#"));
    }
    return s;
}

std::string levelLink(const std::string& pageUrl, const std::string& code) {
    return pageUrl.substr(0, pageUrl.find('#')) + "#level=" + code;
}

}  // namespace rw
