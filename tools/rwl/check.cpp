// rwl check's report on one level: the verdict (well-formed, or why not), a level
// source named as such, then the warnings a level designer needs.
#include <iostream>

#include "levels/levelcheck.h"
#include "levels/levelsource.h"
#include "rwl.h"

namespace rw {

bool rwlCheckReport(const std::string& arg, std::ostream& out) {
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
    return true;
}

}  // namespace rw
