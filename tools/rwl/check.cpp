// rwl check's warnings about a sound level, printed after its verdict: what a
// level designer needs to hear although the loader takes the level.
#include <iomanip>
#include <iostream>

#include "levels/catalog.h"
#include "levels/levelcheck.h"
#include "levels/levelsource.h"
#include "rwl.h"
#include "solve/solve.h"

namespace rw {

void rwlCheckWarnings(const std::string& arg, const std::string& text, std::ostream& out,
                      double solveSeconds) {
    LevelData d;
    if (!parseLevelText(text, d).empty()) return;
    for (const LevelWarning& w : levelWarnings(d))
        out << arg << tr(": warning: ") << warningText(w) << "\n";
    if (solveSeconds <= 0) return;
    solve::Options o;
    o.seconds = solveSeconds;
    o.first = true;  // whether it can be won; rwl solve looks for the best
    const solve::Found f = solve::solveLevel(d, o);
    if (f.won)
        out << arg << tr(": rwl solve wins it: score ") << f.score << ", " << f.moves.size()
            << tr(" moves (first win after ") << std::fixed << std::setprecision(1) << f.firstWin
            << std::defaultfloat << " s)\n";
    else
        out << arg << tr(": warning: rwl solve found no win within ") << solveSeconds << " s\n";
}

}  // namespace rw
