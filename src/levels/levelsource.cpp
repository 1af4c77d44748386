// The level text format and the readable level source: parsing a level text with
// the malformed-text rules, writing one, and compiling and decompiling the form
// a level designer edits.
#include "levels/levelsource.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "levels/catalog.h"

namespace rw {

namespace {

// Windows-1252 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The 32 codes from 0x80 to 0x9F go through the table; the others map to the character of the same
// number, as Windows-1252 and Latin-1 agree there. An undefined byte such as 0x81 gives 0, which
// quoteTitle takes as the sign to escape it.
char32_t cp1252Char(uint8_t b) {
    if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
    return b;
}

// The Windows-1252 byte of a character, or -1 when it has none.
int cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == c) return 0x80 + i;
    return -1;
}

void appendUtf8(std::string& s, char32_t c) {
    // Three bytes are enough, because the largest value cp1252Char returns is 0x2122. The euro
    // sign 0x20AC becomes E2 82 AC.
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
}

// Reads one UTF-8 character at s[i], advancing i; false on a bad sequence.
bool readUtf8(const std::string& s, size_t& i, char32_t& c) {
    // The caller guarantees i < s.size(). On failure i stays where it was, and cp1252FromUtf8
    // relies on that to step over exactly one bad byte. The lead byte tells how many bytes follow
    // and holds the top bits: C3 A9 starts with 3, then (3 << 6) | 0x29 makes 0xE9.
    uint8_t b = uint8_t(s[i]);
    int extra;
    if (b < 0x80) {
        c = b, extra = 0;
    } else if ((b & 0xE0) == 0xC0) {
        c = b & 0x1F, extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0F, extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07, extra = 3;
    } else {
        return false;
    }
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        uint8_t n = uint8_t(s[i + k]);
        if ((n & 0xC0) != 0x80) return false;
        c = (c << 6) | (n & 0x3F);
    }
    // Overlong forms would let two spellings mean one byte.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // C0 A2 would decode to 0x22, a quote mark, in two bytes; kMin[1] is 0x80, so it is refused.
    if (c < kMin[extra] || c > 0x10FFFF) return false;
    i += extra + 1;
    return true;
}

std::string hexByte(uint8_t b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    return buf;
}

// Indexed like LevelData::stock: up, right, down, left. That is not the order of kDirNames, where
// 0 is down and 2 is up, so an index for one must not be used in the other.
constexpr const char* kStockNames[4] = {N_("oben"), N_("rechts"), N_("unten"), N_("links")};

const std::string& (*gTranslate)(const char*) = nullptr;

constexpr const char* kDirNames[4] = {"down", "right", "up", "left"};
constexpr const char* kMapChars = " WTFfHZORULorul";

bool isMapChar(char c) {
    for (const char* p = kMapChars; *p; ++p)
        if (*p == c) return true;
    return false;
}

std::string num(long v) {
    return std::to_string(v);
}

}  // namespace

// --- the level text ---

std::string parseLevelText(const std::string& t, LevelData& out) {
    // Cleared first, or persons left from an earlier parse into the same object would stay in
    // front of the new ones.
    out = LevelData{};
    // Every numeric field is the byte's code minus 32; bytes are unsigned codes.
    auto value = [&](size_t pos) { return int(uint8_t(t[pos - 1])) - 32; };
    // This test must come before any use of value(), which indexes the text unchecked. 326 is 20
    // title bytes, 300 map bytes, 2 for the points and 4 for the stock.
    if (t.size() < LEVEL_MIN_LENGTH)
        return lt("Zu kurz: ") + num(long(t.size())) + lt(" Zeichen, mindestens 326");
    if (t.size() > LEVEL_MAX_LENGTH) return lt("Zu lang: mehr als 64 KB, kein Level");
    out.title = t.substr(0, 20);
    for (int r = 0; r < 15; ++r) out.map[r] = t.substr(20 + 20 * r, 20);
    // The format never uses codes below 32; a negative digit would give a second
    // spelling of one value, or a negative points value.
    for (int k = 0; k < 2; ++k)
        if (value(321 + k) < 0)
            return lt("Punkte (Zeichen ") + num(321 + k) + lt("): Ziffer ") + num(value(321 + k)) +
                   lt(", erlaubt 0..223");
    // Worked in int: a 16-bit sum would wrap for the values this rule turns away.
    int pts = value(321) * 224 + value(322);
    // Two digits of 0..223 reach 223 * 224 + 223 = 50175, more than an int16_t holds. The largest
    // pair let through is 146 and 63: 146 * 224 + 63 = 32767.
    if (pts > 32767) return lt("Punkte (Zeichen 321): ") + num(pts) + lt(", erlaubt 0..32767");
    out.points = int16_t(pts);
    for (int k = 0; k < 4; ++k) {
        int s = value(323 + k);
        // A code below 32 would be a negative count the round could never spend.
        if (s < 0)
            return lt("Vorrat ") + lt(kStockNames[k]) + lt(" (Zeichen ") + num(323 + k) +
                   "): " + num(s) + lt(", erlaubt 0..223");
        out.stock[k] = int16_t(s);
    }
    size_t pos = 327;
    int n = 0;
    // Persons follow in groups of four until a space or the end of the text. A space can be the
    // end mark because its value is 0, which is no valid kind. Only the first byte of a group is
    // tested for it: in the fourth, a space is simply direction 0, down.
    while (pos <= t.size() && t[pos - 1] != ' ') {
        ++n;
        std::string at = lt(" (Zeichen ") + num(long(pos)) + ")";
        if (n > MAX_PERSONS) return lt("Mehr als 100 Personen") + at;
        std::string who = lt("Person ") + num(n);
        if (pos + 3 > t.size())
            return who + at + lt(": nach ") + num(long(t.size() - pos + 1)) +
                   lt(" von 4 Zeichen zu Ende");
        PersonRecord p;
        p.kind = int16_t(value(pos));
        p.col = int16_t(value(pos + 1));
        p.row = int16_t(value(pos + 2));
        p.dir = int16_t(value(pos + 3));
        auto field = [&](size_t off) {
            return who + lt(" (Zeichen ") + num(long(pos + off)) + "): ";
        };
        if (p.kind != 1 && p.kind != 2)
            return field(0) + lt("Art ") + num(p.kind) + lt(", erlaubt 1 oder 2");
        if (p.col < 1 || p.col > 20)
            return field(1) + lt("Spalte ") + num(p.col) + lt(", erlaubt 1..20");
        if (p.row < 1 || p.row > 15)
            return field(2) + lt("Zeile ") + num(p.row) + lt(", erlaubt 1..15");
        if (p.dir < 0 || p.dir > 3)
            return field(3) + lt("Richtung ") + num(p.dir) + lt(", erlaubt 0..3");
        out.persons.push_back(p);
        pos += 4;
    }
    return "";
}

std::string writeLevelText(const LevelData& d) {
    // The fields have fixed positions, so title and rows are cut or padded to exactly 20 bytes;
    // one byte more or less would shift what follows. The numbers are not checked here: points
    // must be 0 or more and the counts 0..223 for parseLevelText to read the same values back.
    std::string t = d.title.substr(0, 20);
    t.resize(20, ' ');
    for (const std::string& row : d.map) {
        std::string r = row.substr(0, 20);
        r.resize(20, ' ');
        t += r;
    }
    // Base 224 keeps each digit plus 32 within one byte. 1000 points give 4 and 104, stored as
    // bytes 36 and 136, and 4 * 224 + 104 reads back as 1000.
    t += char(32 + d.points / 224);
    t += char(32 + d.points % 224);
    for (int16_t s : d.stock) t += char(32 + s);
    for (const PersonRecord& p : d.persons) {
        t += char(32 + p.kind);
        t += char(32 + p.col);
        t += char(32 + p.row);
        t += char(32 + p.dir);
    }
    // The first of these spaces ends the person list in parseLevelText.
    t += "    ";
    return t;
}

// --- the readable source ---

namespace {

struct Line {
    int no;
    std::string text;  // without comment and surrounding blanks
};

// Cuts a "#" comment, but not one inside a quoted title or between map bars.
std::string stripComment(const std::string& s) {
    // A quote counts only outside bars and a bar only outside quotes, so a title may hold '|' and
    // '#'. Inside quotes a backslash skips the next character, so \" does not close the title. An
    // unclosed quote keeps the rest of the line for the later checks to judge.
    bool quoted = false, barred = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"' && !barred) {
            quoted = true;
        } else if (c == '|') {
            barred = !barred;
        } else if (c == '#' && !barred) {
            return s.substr(0, i);
        }
    }
    return s;
}

// Blanks between words: trim and words must agree, or a line of vertical tabs
// would be text with no words in it.
constexpr const char* kBlanks = " \t\v\f\r";

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(kBlanks);
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(kBlanks);
    return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    for (size_t a = s.find_first_not_of(kBlanks); a != std::string::npos;
         a = s.find_first_not_of(kBlanks, a)) {
        size_t b = s.find_first_of(kBlanks, a);
        w.push_back(s.substr(a, b - a));
        a = b;
    }
    return w;
}

bool toInt(const std::string& s, int& v) {
    // The whole word must be the number: "12x" fails because a character is left over, and so do
    // an empty word, a leading plus and a value too large for int. A minus is accepted, so the
    // callers check the range.
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

// These words end a person list and cut a map short in Compiler::run, so a new section has to be
// added here as well as to the chain there.
bool isKeyword(const std::string& w) {
    return w == "title" || w == "points" || w == "stock" || w == "map" || w == "persons";
}

// Holds one compilation. run splits the source into numbered lines and hands them to title, mapRow
// and person, which check a line and store it in d_; the first fault lands in why_ and stops the
// run. Neither member is reset, so each source needs a fresh object, as compileLevelSource gives
// it.
class Compiler {
public:
    bool run(const std::string& source, std::string& text, std::string& why);

private:
    bool fail(int line, const std::string& msg) {
        why_ = "line " + num(line) + ": " + msg;
        return false;
    }
    bool title(const Line& l, const std::string& rest);
    bool mapRow(const Line& l, int row);
    bool person(const Line& l);

    LevelData d_;
    std::string why_;
};

bool Compiler::title(const Line& l, const std::string& rest) {
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
        return fail(l.no, lt("the title goes between double quotes"));
    std::string bytes;
    std::string in = rest.substr(1, rest.size() - 2);
    for (size_t i = 0; i < in.size();) {
        if (in[i] == '\\') {
            // When the last quote is really an escaped one, as in "abc\", a lone backslash is left
            // at the end of in; neither branch takes it, and the line fails below.
            if (i + 1 < in.size() && (in[i + 1] == '\\' || in[i + 1] == '"')) {
                bytes += in[i + 1];
                i += 2;
                continue;
            }
            unsigned v = 0;
            // from_chars stops at the first character that is no hex digit, so comparing the end
            // pointer demands both digits: \x4G stops one short. The byte is stored as given,
            // without the code page, so even an undefined one such as \x81 can be written.
            if (i + 3 < in.size() && in[i + 1] == 'x' &&
                std::from_chars(in.data() + i + 2, in.data() + i + 4, v, 16).ptr ==
                    in.data() + i + 4) {
                bytes += char(v);
                i += 4;
                continue;
            }
            return fail(l.no, lt("a backslash in the title starts \\\\, \\\" or \\xHH"));
        }
        if (in[i] == '"') return fail(l.no, lt("a quote inside the title is written \\\""));
        char32_t c;
        if (!readUtf8(in, i, c)) return fail(l.no, lt("the title is not valid UTF-8"));
        if (c < 0x20 || c == 0x7F)
            return fail(l.no, lt("a control character in the title: use \\xHH"));
        int b = cp1252Byte(c);
        if (b < 0) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
            return fail(l.no,
                        std::string(lt("character ")) + buf + lt(" has no Windows-1252 byte"));
        }
        bytes += char(b);
    }
    if (bytes.size() > 20)
        return fail(l.no,
                    lt("the title has ") + num(long(bytes.size())) + lt(" characters, at most 20"));
    bytes.resize(20, ' ');
    d_.title = bytes;
    return true;
}

bool Compiler::mapRow(const Line& l, int row) {
    size_t a = l.text.find('|');
    size_t b = a == std::string::npos ? a : l.text.find('|', a + 1);
    if (b == std::string::npos)
        return fail(l.no, lt("map row ") + num(row) + lt(" goes between two bars: |...|"));
    std::string lead = trim(l.text.substr(0, a));
    int given;
    // The leading number is optional, but when present it must be the row's own, which catches a
    // row lost, doubled or swapped while editing.
    if (!lead.empty() && (!toInt(lead, given) || given != row))
        return fail(l.no, lt("this is map row ") + num(row) + lt(", not \"") + lead + "\"");
    if (!trim(l.text.substr(b + 1)).empty())
        return fail(l.no, lt("text after the closing bar of map row ") + num(row));
    std::string cells = l.text.substr(a + 1, b - a - 1);
    if (cells.size() != 20)
        return fail(l.no, lt("map row ") + num(row) + lt(" has ") + num(long(cells.size())) +
                              lt(" characters between the bars, not 20"));
    for (size_t c = 0; c < 20; ++c)
        if (!isMapChar(cells[c]))
            return fail(l.no, lt("map row ") + num(row) + lt(", column ") + num(long(c + 1)) +
                                  lt(": no map character (one of \"") + kMapChars + "\")");
    d_.map[row - 1] = cells;
    return true;
}

bool Compiler::person(const Line& l) {
    std::vector<std::string> w = words(l.text);
    int no;
    if (w.size() == 5) {
        if (!toInt(w[0], no) || no != int(d_.persons.size()) + 1)
            return fail(l.no, lt("this is person ") + num(long(d_.persons.size()) + 1) +
                                  lt(", not \"") + w[0] + "\"");
        w.erase(w.begin());
    }
    if (w.size() != 4) return fail(l.no, lt("a person is: [No.] kind column row direction"));
    if (d_.persons.size() == size_t(MAX_PERSONS)) return fail(l.no, lt("more than 100 persons"));
    PersonRecord p;
    int v;
    if (w[0] == "arsonist" || w[0] == "1")
        p.kind = 1;
    else if (w[0] == "student" || w[0] == "2")
        p.kind = 2;
    else
        return fail(l.no, lt("kind \"") + w[0] + lt("\": student or arsonist"));
    if (!toInt(w[1], v) || v < 1 || v > 20)
        return fail(l.no, lt("column \"") + w[1] + lt("\" is not in 1..20"));
    p.col = int16_t(v);
    if (!toInt(w[2], v) || v < 1 || v > 15)
        return fail(l.no, lt("row \"") + w[2] + lt("\" is not in 1..15"));
    p.row = int16_t(v);
    // The field's own default 0 means down; without the -1 an unknown word would pass as that
    // direction.
    p.dir = -1;
    for (int k = 0; k < 4; ++k)
        if (w[3] == kDirNames[k] || w[3] == num(k)) p.dir = int16_t(k);
    if (p.dir < 0)
        return fail(l.no, lt("direction \"") + w[3] + lt("\": down, right, up, left or 0..3"));
    d_.persons.push_back(p);
    return true;
}

bool Compiler::run(const std::string& source, std::string& text, std::string& why) {
    std::vector<Line> lines;
    {
        std::istringstream in(source);
        std::string s;
        int no = 0;
        while (std::getline(in, s)) {
            // Counted before blank and comment lines are dropped, so messages name the line in the
            // designer's file. A line that is kept has at least one word, which makes w[0] below
            // valid.
            ++no;
            if (!s.empty() && s.back() == '\r') s.pop_back();
            std::string t = trim(stripComment(s));
            if (!t.empty()) lines.push_back({no, t});
        }
        if (lines.empty()) {
            why = "line " + num(no) + lt(": the source holds no level");
            return false;
        }
    }
    bool haveTitle = false, havePoints = false, haveStock = false, haveMap = false,
         havePersons = false;
    bool inPersons = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        std::vector<std::string> w = words(l.text);
        const std::string& key = w[0];
        if (inPersons && !isKeyword(key)) {
            if (!person(l)) break;
            continue;
        }
        inPersons = false;
        auto once = [&](bool& seen) {
            if (seen) return fail(l.no, lt("a second \"") + key + "\"");
            seen = true;
            return true;
        };
        if (key == "title") {
            if (!once(haveTitle) || !title(l, trim(l.text.substr(5)))) break;
        } else if (key == "points") {
            int v;
            if (!once(havePoints)) break;
            if (w.size() != 2 || !toInt(w[1], v) || v < 0 || v > 32767) {
                fail(l.no, lt("points is one number in 0..32767"));
                break;
            }
            d_.points = int16_t(v);
        } else if (key == "stock") {
            if (!once(haveStock)) break;
            bool ok = w.size() == 5;
            for (size_t k = 1; ok && k < 5; ++k) {
                int v;
                ok = toInt(w[k], v) && v >= 0 && v <= 223;
                if (ok) d_.stock[k - 1] = int16_t(v);
            }
            if (!ok) {
                fail(l.no, lt("stock is four counts in 0..223: up right down left"));
                break;
            }
        } else if (key == "map") {
            if (!once(haveMap)) break;
            if (w.size() != 1) {
                fail(l.no, lt("the map rows follow on the lines after \"map\""));
                break;
            }
            int row = 1;
            for (; row <= 15; ++row) {
                // Row 1 is the line after "map", at i + 1. over is tested first, because lines[i +
                // row] does not exist past the end of the source; the message then names the last
                // line there is.
                bool over = i + row >= lines.size();
                if (over || isKeyword(words(lines[i + row].text)[0])) {
                    fail(over ? lines.back().no : lines[i + row].no,
                         lt("the map ends after ") + num(row - 1) + lt(" of 15 rows"));
                    break;
                }
                if (!mapRow(lines[i + row], row)) break;
            }
            // The breaks above leave only the row loop, and a row still at 15 or below shows that
            // one was taken. After 15 good rows i moves onto the last of them, and the outer
            // loop's ++i goes on to the next section.
            if (row <= 15) break;
            i += 15;
        } else if (key == "persons") {
            if (!once(havePersons)) break;
            if (w.size() != 1) {
                fail(l.no, lt("the persons follow on the lines after \"persons\""));
                break;
            }
            inPersons = true;
        } else {
            fail(l.no,
                 lt("unknown line \"") + key + lt("\": title, points, stock, map or persons"));
            break;
        }
    }
    // The loop is left at a fault as well as at the end of the source; why_ tells the two apart.
    if (!why_.empty()) {
        why = why_;
        return false;
    }
    // A missing "persons" is not reported: a level without any is valid, and havePersons only
    // serves to refuse a second list.
    int end = lines.back().no;
    const char* missing = !haveTitle    ? "title"
                          : !havePoints ? "points"
                          : !haveStock  ? "stock"
                          : !haveMap    ? "map"
                                        : nullptr;
    if (missing) {
        why = "line " + num(end) + lt(": the source has no \"") + missing + "\"";
        return false;
    }
    text = writeLevelText(d_);
    return true;
}

// The title in quotes, every byte a designer could mistake or not see escaped.
std::string quoteTitle(const std::string& t) {
    // The counterpart of Compiler::title: what is written here reads back as the same bytes. Byte
    // 0xFC goes out as ü and comes back as 0xFC; 0x81 has no character and goes out as \x81. A
    // non-breaking space (0xA0) and a soft hyphen (0xAD) do have characters, but look like a space
    // or like nothing, so they are escaped too.
    std::string s = "\"";
    for (char ch : t) {
        uint8_t b = uint8_t(ch);
        if (ch == '"' || ch == '\\') {
            s += '\\';
            s += ch;
        } else if (b >= 0x20 && b < 0x7F) {
            s += ch;
        } else if (b >= 0x80 && b != 0xA0 && b != 0xAD && cp1252Char(b) != 0) {
            appendUtf8(s, cp1252Char(b));
        } else {
            s += hexByte(b);
        }
    }
    return s + "\"";
}

std::string pad(const std::string& s, size_t w) {
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

}  // namespace

bool compileLevelSource(const std::string& source, std::string& text, std::string& why) {
    return Compiler().run(source, text, why);
}

bool decompileLevel(const std::string& text, std::string& source, std::string& why) {
    // The whole text is parsed before anything is written, so below each row has 20 bytes and each
    // direction is a valid index into kDirNames. On failure source is left untouched.
    LevelData d;
    why = parseLevelText(text, d);
    if (!why.empty()) return false;
    std::ostringstream o;
    o << "title  " << quoteTitle(d.title) << "\n";
    o << "points " << d.points << "\n";
    o << "stock  " << d.stock[0] << ' ' << d.stock[1] << ' ' << d.stock[2] << ' ' << d.stock[3]
      << "  # up right down left\n";
    // The letters are those of the German words: "u" is down (unten), not up.
    o << "# map: W wall, T table, F fire, f new fire, H bomb, Z exit, space floor;\n"
      << "# fixed arrows O R U L, loose o r u l: o up (oben), r right (rechts),\n"
      << "# u down (unten), l left (links)\n";
    o << "map\n";
    std::string unknown;
    for (int r = 0; r < 15; ++r) {
        std::string row = d.map[r];
        // parseLevelText lets odd map bytes through. Replacing them keeps the row readable, for a
        // '|' in a cell would close the bars early. '?' is no map character either, so compiling
        // the result fails until the designer picks one.
        for (int c = 0; c < 20; ++c)
            if (!isMapChar(row[c])) {
                char buf[80];
                std::snprintf(buf, sizeof buf, "# row %d, column %d: byte 0x%02X, shown as ?\n",
                              r + 1, c + 1, unsigned(uint8_t(row[c])));
                unknown += buf;
                row[c] = '?';
            }
        o << pad(num(r + 1), 2) << " |" << row << "|\n";
    }
    if (!unknown.empty()) o << "# These cells hold no map character the game knows:\n" << unknown;
    o << "persons\n";
    o << "# No. kind      column row direction\n";
    for (size_t n = 0; n < d.persons.size(); ++n) {
        const PersonRecord& p = d.persons[n];
        std::string kind = p.kind == 1 ? "arsonist" : "student ";
        o << pad(num(long(n + 1)), 5) << " " << kind << " " << pad(num(p.col), 6) << " "
          << pad(num(p.row), 3) << " " << kDirNames[p.dir] << "\n";
    }
    source = o.str();
    return true;
}

std::string cp1252FromUtf8(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        // Each bad byte gives one '?' and reading resumes at the very next byte, so a broken
        // sequence does not swallow the good characters after it. The output has one byte per
        // character, which lets levelFileCaption cut it to 19 by length.
        if (!readUtf8(utf8, i, c)) {
            out += '?';
            ++i;
            continue;
        }
        const int b = cp1252Byte(c);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

std::string lt(const char* text) {
    return gTranslate ? gTranslate(text) : std::string(text);
}

void setFaultTranslator(const std::string& (*translate)(const char*)) {
    gTranslate = translate;
}

}  // namespace rw
