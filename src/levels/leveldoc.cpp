// The level being edited, with its undo and redo history as snapshots: a level
// is under a kilobyte, so every edit since the editor opened fits easily.
#include "levels/leveldoc.h"

#include <algorithm>

#include "levels/catalog.h"

namespace rw {

namespace {

// Holds one level under edit and records its history as whole copies. Every edit method goes
// through change, which puts begin and end around it; end stores the copy taken by begin as one
// undo step if the level's text has changed. A caller may open its own begin and end around
// several edits to make them a single step. undo and redo swap the current level with the top of
// their stacks and refuse to work while such a group is open.
LevelData newLevel() {
    LevelData d;
    d.title = std::string(1, char(0x8D)) + trFont("NEUER LEVEL");
    d.title.resize(20, ' ');
    for (int r = 0; r < 15; ++r)
        d.map[r] = r == 0 || r == 14 ? std::string(20, 'W') : "W" + std::string(18, ' ') + "W";
    d.points = 1000;
    d.stock = {5, 5, 5, 5};
    return d;
}

// Compares the written form, so two levels are the same when they would give the same file.
bool same(const LevelData& a, const LevelData& b) {
    return writeLevelText(a) == writeLevelText(b);
}

bool inMap(int col, int row) {
    return col >= 1 && col <= 20 && row >= 1 && row <= 15;
}

}  // namespace

// Members are initialised in the order of their declaration, so d_ must be declared before
// stored_, which is computed from it.
LevelDoc::LevelDoc() : d_(newLevel()), stored_(writeLevelText(d_)) {}

// Parses into a local copy, so a text that is refused leaves the level and its history as they
// were.
bool LevelDoc::open(const std::string& text, std::string& why) {
    LevelData d;
    why = parseLevelText(text, d);
    if (!why.empty()) return false;
    d_ = d;
    undo_.clear();
    redo_.clear();
    // Drops a group still open; its late end then finds depth 0 and does nothing.
    depth_ = 0;
    stored_ = writeLevelText(d_);
    return true;
}

// Only the outermost begin takes the copy; inner ones just count.
void LevelDoc::begin() {
    if (depth_++ == 0) before_ = d_;
}

void LevelDoc::end() {
    // An end without a begin is ignored, and an inner end (depth 2 to 1) stops here; only 1 to 0
    // goes on.
    if (depth_ == 0 || --depth_ > 0) return;
    // A group that paints a cell and then restores it leaves no undo step and keeps the redo
    // steps.
    if (same(before_, d_)) return;
    undo_.push_back(before_);
    redo_.clear();
}

// The result is what f reports; whether a step is recorded is decided by the comparison in end.
template <class F>
bool LevelDoc::change(F f) {
    begin();
    const bool changed = f(d_);
    end();
    return changed;
}

bool LevelDoc::paint(int col, int row, char c) {
    if (!inMap(col, row)) return false;
    return change([&](LevelData& d) {
        char& cell = d.map[row - 1][col - 1];
        if (cell == c) return false;
        cell = c;
        return true;
    });
}

// Searches from the end, so of several persons on one cell the one added last is found. The -1 for
// none is refused by removePerson and turnPerson.
int LevelDoc::personAt(int col, int row) const {
    for (int i = int(d_.persons.size()) - 1; i >= 0; --i)
        if (d_.persons[i].col == col && d_.persons[i].row == row) return i;
    return -1;
}

// A cell that already has a person is accepted. The new one goes to the end, so existing indexes
// stay valid.
bool LevelDoc::placePerson(int col, int row, int16_t kind, int16_t dir) {
    if (!inMap(col, row) || (kind != 1 && kind != 2) || dir < 0 || dir > 3) return false;
    if (d_.persons.size() >= size_t(MAX_PERSONS)) return false;
    return change([&](LevelData& d) {
        d.persons.push_back(PersonRecord{kind, int16_t(col), int16_t(row), dir});
        return true;
    });
}

bool LevelDoc::removePerson(int index) {
    if (index < 0 || index >= int(d_.persons.size())) return false;
    return change([&](LevelData& d) {
        // Later persons move down one, so an index kept from before may now mean another person.
        d.persons.erase(d.persons.begin() + index);
        return true;
    });
}

bool LevelDoc::turnPerson(int index) {
    if (index < 0 || index >= int(d_.persons.size())) return false;
    return change([&](LevelData& d) {
        // 0 down, 1 right, 2 up, 3 left: clockwise on the screen runs backwards.
        int16_t& dir = d.persons[index].dir;
        // Adding 3 steps back by one without a negative remainder: down (0) becomes left (3), then
        // up (2).
        dir = int16_t((dir + 3) % 4);
        return true;
    });
}

bool LevelDoc::setTitle(const std::string& chars) {
    // Appended rather than joined with +, which g++ 12 at -O2 wrongly takes
    // for an overlapping copy (-Wrestrict).
    std::string t(1, char(0x8D));
    t.append(chars, 0, kTitleChars);
    t.resize(20, ' ');
    return change([&](LevelData& d) {
        if (d.title == t) return false;
        d.title = t;
        return true;
    });
}

// The reverse of setTitle: drops the leading character it puts in front and the padding, along
// with any blanks typed at the end.
std::string LevelDoc::titleChars() const {
    std::string s = d_.title.substr(1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool LevelDoc::setPoints(int v) {
    // Clamped before narrowing: 40000 becomes 32767, where a bare cast would wrap to a negative
    // number.
    const int16_t p = int16_t(std::clamp(v, 0, 32767));
    return change([&](LevelData& d) {
        if (d.points == p) return false;
        d.points = p;
        return true;
    });
}

bool LevelDoc::setStock(int k, int v) {
    // A wrong index is refused, while a value out of range is clamped.
    if (k < 0 || k > 3) return false;
    const int16_t s = int16_t(std::clamp(v, 0, 223));
    return change([&](LevelData& d) {
        if (d.stock[k] == s) return false;
        d.stock[k] = s;
        return true;
    });
}

bool LevelDoc::clear() {
    return change([&](LevelData& d) {
        LevelData n = newLevel();
        if (same(n, d)) return false;
        d = n;
        return true;
    });
}

bool LevelDoc::undo() {
    if (undo_.empty() || depth_ > 0) return false;
    // The current level must be saved for redo before it is overwritten.
    redo_.push_back(d_);
    d_ = undo_.back();
    undo_.pop_back();
    return true;
}

bool LevelDoc::redo() {
    if (redo_.empty() || depth_ > 0) return false;
    // Pushed directly, since going through end would clear the remaining redo steps.
    undo_.push_back(d_);
    d_ = redo_.back();
    redo_.pop_back();
    return true;
}

// Other characters only mark a dash as due, and put writes it before the next kept one. So a run
// gives one dash, with none at either end: the new level's title becomes "neuer-level".
std::string levelFileName(const std::string& title) {
    std::string out;
    bool dash = false;
    auto put = [&](const std::string& s) {
        if (dash && !out.empty()) out += '-';
        dash = false;
        out += s;
    };
    // Read as unsigned, or codes from 0x80 up could be negative and miss the umlaut tests.
    for (unsigned char c : title) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            put(std::string(1, char(c)));
        } else if (c >= 'A' && c <= 'Z') {
            put(std::string(1, char(c - 'A' + 'a')));
        } else if (c == 0xC4 || c == 0xE4) {
            put("ae");
        } else if (c == 0xD6 || c == 0xF6) {
            put("oe");
        } else if (c == 0xDC || c == 0xFC) {
            put("ue");
        } else if (c == 0xDF) {
            put("ss");
        } else {
            dash = true;
        }
    }
    return out.empty() ? "level" : out;
}

}  // namespace rw
