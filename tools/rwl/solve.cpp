// rwl solve: searches for moves that win a level, on every processor, and
// prints them as a moves file that rwl play wins with, with its score.
#include "solve/solve.h"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/catalog.h"
#include "levels/levelcheck.h"
#include "levels/levelsource.h"
#include "platform/platform.h"
#include "rules/moves.h"
#include "rwl.h"

namespace rw {

namespace {}  // namespace

std::string rwlMovesFile(const LevelData& d, const solve::Found& f) {
    std::string title = d.title;
    while (!title.empty() && (title.back() == ' ')) title.pop_back();
    // The font's arrow in front of a title is no letter.
    if (!title.empty() && uint8_t(title[0]) == 0x8D) title.erase(0, 1);
    while (!title.empty() && title[0] == ' ') title.erase(0, 1);
    std::ostringstream o;
    o << "# " << title << ": won, score " << f.score << "\n" << rules::movesText(f.moves);
    return o.str();
}

bool rwlLoadForSolve(const std::string& arg, LevelData& d, std::string& why) {
    std::string text;
    if (!rwlReadLevel(arg, text, why)) return false;
    const std::string problem = parseLevelText(text, d);
    if (isLevelSource(text, problem.empty())) {
        why = arg + tr(": this is a level source; build it with rwl build");
        return false;
    }
    if (!problem.empty()) {
        why = arg + ": " + problem;
        return false;
    }
    return true;
}

int rwlSolve(int argc, char** argv) {
    std::vector<std::string> args;
    std::string out;
    int64_t seconds = 60;
    bool badSeconds = false;
    const int rc = rwlOptions(
        "solve", argc, argv,
        {{"seconds", required_argument, nullptr, 's'}, {"output", required_argument, nullptr, 'o'}},
        "o:",
        [&](int c, const char* v) {
            if (c == 's') badSeconds = !rwlNumber(v, 1, 86400, seconds);
            if (c == 'o') out = v;
        },
        args);
    if (rc >= 0) return rc;
    if (badSeconds) return rwlUsageError("solve", tr("--seconds wants a whole number of seconds"));
    if (args.size() != 1) return rwlUsageError("solve", tr("one level, please"));
    const std::string& level = args[0];
    LevelData d;
    std::string why;
    if (!rwlLoadForSolve(level, d, why)) {
        std::cerr << "rwl solve: " << why << "\n";
        return 2;
    }
    solve::Options o;
    o.seconds = double(seconds);
    // A long search loses nothing: every better win goes into FILE at once.
    if (!out.empty())
        o.onWin = [&](const solve::Found& f) {
            std::string ignored;
            writeFileAtomic(out, rwlMovesFile(d, f), ignored);
        };
    const solve::Found f = solve::solveLevel(d, o);
    const double rate = f.seconds > 0 ? double(f.rounds) / f.seconds : 0;
    std::cerr << "rwl solve: " << level << ": " << (f.won ? "won" : "no win") << " after "
              << f.seconds << " s, " << f.rounds << " rounds (" << uint64_t(rate) << " rounds/s)";
    if (f.won)
        std::cerr << "; first win after " << f.firstWin << " s; score " << f.score << ", "
                  << f.moves.size() << " moves, " << f.steps << " steps";
    std::cerr << "\n";
    if (!f.won) return 1;
    const std::string text = rwlMovesFile(d, f);
    if (out.empty()) {
        std::cout << text;
        std::cout.flush();
        return std::cout ? 0 : 2;
    }
    if (!writeFileAtomic(out, text, why)) {
        std::cerr << tr("rwl solve: cannot write ") << out << ": " << why << "\n";
        std::cout << text;
        return 2;
    }
    return 0;
}

}  // namespace rw
