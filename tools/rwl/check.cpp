// rwl check's report on one level: the verdict (well-formed, or why not), a level
// source named as such, then the warnings a level designer needs.
#include <iomanip>
#include <iostream>

#include "levels/levelcheck.h"
#include "levels/levelsource.h"
#include "rwl.h"
#include "solve/solve.h"

namespace rw {

bool rwlCheckReport(const std::string& arg, std::ostream& out, double solveSeconds) {
    std::string text, why;
    if (!rwlReadLevel(arg, text, why)) {
        out << why << "\n";
        return false;
    }
    // A source can pass for a level text of garbage: it is asked first.
    LevelData d;
    const std::string problem = parseLevelText(text, d);
    if (isLevelSource(text, problem.empty())) {
        out << arg << ": this is a level source; build it with rwl build\n";
        return false;
    }
    if (!problem.empty()) {
        out << arg << ": " << problem << "\n";
        return false;
    }
    out << arg << ": ok\n";
    for (const LevelWarning& w : levelWarnings(d))
        out << arg << ": warning: " << warningText(w) << "\n";
    if (solveSeconds > 0) {
        solve::Options o;
        o.seconds = solveSeconds;
        const solve::Found f = solve::solveLevel(d, o);
        if (f.won)
            out << arg << ": rwl solve wins it: score " << f.score << ", " << f.moves.size()
                << " moves (first win after " << std::fixed << std::setprecision(1) << f.firstWin
                << std::defaultfloat << " s)\n";
        else
            out << arg << ": warning: rwl solve found no win within " << solveSeconds << " s\n";
    }
    return true;
}

}  // namespace rw
