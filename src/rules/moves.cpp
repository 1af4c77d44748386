// Reading and writing moves files.
#include "rules/moves.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "levels/levelsource.h"

namespace rw::rules {

namespace {

// The arrow types in the order of their numbers, 0..3: as words and as the
// letters of the German words, which older files use.
const char* const kWords[4] = {"up", "right", "down", "left"};
const char* const kGermanWords[4] = {"oben", "rechts", "unten", "links"};
constexpr const char* kLetters = "orul";

// Tries whole words first, then a single digit, then a single letter by its place in kLetters, so
// "down", "unten", "2" and "u" all give 2. Matching is case-sensitive, and -1 means no match.
int arrowType(const std::string& w) {
    for (int k = 0; k < 4; ++k)
        if (w == kWords[k] || w == kGermanWords[k]) return k;
    if (w.size() == 1 && w[0] >= '0' && w[0] <= '3') return w[0] - '0';
    // strchr also finds the terminating zero of kLetters, so a zero character would otherwise come
    // back as type 4, past the end of kWords.
    if (w.size() == 1 && w[0] != '\0')
        if (const char* at = std::strchr(kLetters, w[0])) return int(at - kLetters);
    return -1;
}

}  // namespace

// On failure the moves read before the bad line stay in the list, unsorted; on success why is left
// untouched.
bool parseMoves(const std::string& text, std::vector<Move>& moves, std::string& why) {
    int line = 0;
    std::string what;
    if (parseMoves(text, moves, line, what)) return true;
    why = lt("moves line ") + std::to_string(line) + ": " + what;
    return false;
}

// Moves are appended to what the list already holds, and the final sort covers both. badLine and
// what are written only on failure.
bool parseMoves(const std::string& text, std::vector<Move>& moves, int& badLine,
                std::string& what) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // The comment is cut before the split into words, so a line holding only a comment counts
        // as empty, yet n still counts it.
        if (auto h = line.find('#'); h != std::string::npos) line.erase(h);
        std::istringstream ls(line);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        auto bad = [&](const std::string& message) {
            badLine = n;
            what = message;
            return false;
        };
        auto num = [](const std::string& s, long& v) {
            // Digits only, so a sign is refused; at most nine of them, so the largest value,
            // 999999999, fits a 32-bit long.
            if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9)
                return false;
            v = std::strtol(s.c_str(), nullptr, 10);
            return true;
        };
        Move m{};
        long s, c, r;
        // The size test comes first because w[0] to w[3] are read from here on.
        if (w.size() < 4 || !num(w[0], s)) return bad(lt("expected 'S lay C R T' or 'S take C R'"));
        m.step = uint32_t(s);
        if (w[1] == "lay" && w.size() == 5) {
            m.lay = true;
            const int type = arrowType(w[4]);
            if (type < 0)
                return bad(
                    lt("arrow type must be up, right, down or left (or oben, rechts, unten, "
                       "links; o, r, u, l; 0..3)"));
            m.type = int16_t(type);
        } else if (w[1] == "take" && w.size() == 4) {
            m.lay = false;
        } else {
            return bad(lt("expected 'S lay C R T' or 'S take C R'"));
        }
        if (!num(w[2], c) || !num(w[3], r)) return bad(lt("column and row must be numbers"));
        // The ranges are checked on the long, before narrowing: 65537 cast to int16_t would pass
        // as column 1.
        if (c < 1 || c > 20) return bad(lt("column must be 1..20"));
        if (r < 2 || r > 15) return bad(lt("row must be 2..15 (row 1 lies under the top bar)"));
        m.col = int16_t(c);
        m.row = int16_t(r);
        moves.push_back(m);
    }
    // A lay and a take on one cell in the same step would mean something else if swapped, so equal
    // steps must keep their order.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return a.step < b.step; });
    return true;
}

// A lay's type indexes kWords and must be 0..3; a take's type is not written, so it reads back as
// 0.
std::string movesText(const std::vector<Move>& moves) {
    std::ostringstream o;
    for (const Move& m : moves) {
        if (m.lay)
            o << m.step << " lay " << m.col << " " << m.row << " " << kWords[m.type] << "\n";
        else
            o << m.step << " take " << m.col << " " << m.row << "\n";
    }
    return o.str();
}

}  // namespace rw::rules
