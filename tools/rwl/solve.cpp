// rwl solve: searches for moves that win a level, on every processor it may
// use, and prints them as a moves file that rwl play wins with, with its score.
// rwl hint: the same search from the position after a step of a moves file.
#include "solve/solve.h"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/catalog.h"
#include "levels/levelcheck.h"
#include "levels/levelsource.h"
#include "platform/fileio.h"
#include "rules/moves.h"
#include "rwl.h"

namespace rw {

namespace {

// --threads N; without it the search takes every processor it may run on.
bool threadsOption(const char* v, unsigned& threads) {
    // The caller's count changes only after the range check, so a refused value leaves it as it
    // was. The cast loses nothing, since n is at most 1024 here.
    int64_t n = 0;
    if (!rwlNumber(v, 1, 1024, n)) return false;
    threads = unsigned(n);
    return true;
}

}  // namespace

// Builds the header as one comment line, then the moves. Trailing spaces go first, then a leading
// arrow byte, then the spaces that followed it. rwlHint cuts the result at its first line break,
// so the header has to stay a single line.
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

// True means d holds a level ready for the search. On false, why carries a message that begins
// with the argument, and d must not be used, because the parser may already have worked on it.
bool rwlLoadForSolve(const std::string& arg, LevelData& d, std::string& why) {
    std::string text;
    if (!rwlReadLevel(arg, text, why)) return false;
    const std::string problem = parseLevelText(text, d);
    // This test comes before the parse problem is reported, so that a level source gets the advice
    // to build it and not a parse error about a format it was never in.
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

// Returns RWL_OK once the winning moves are written, 1 when the search ends without a win, and 2
// when the level cannot be loaded. Progress and the summary go to the standard error, so the
// standard output carries nothing but the moves file.
int rwlSolve(int argc, char** argv) {
    std::vector<std::string> args;
    std::string out;
    int64_t seconds = 60;
    bool badSeconds = false, badThreads = false, first = false;
    unsigned threads = 0;
    const int rc = rwlOptions(
        "solve", argc, argv,
        {{"seconds", required_argument, nullptr, 's'},
         {"output", required_argument, nullptr, 'o'},
         {"threads", required_argument, nullptr, 't'},
         {"first", no_argument, nullptr, 'f'}},
        "o:",
        [&](int c, const char* v) {
            // Bad values are only noted here and reported after the options are read. Each call
            // overwrites its flag, so of a repeated option the last value decides.
            if (c == 's') badSeconds = !rwlNumber(v, 1, 86400, seconds);
            if (c == 'o') out = v;
            if (c == 't') badThreads = !threadsOption(v, threads);
            if (c == 'f') first = true;
        },
        args);
    // A result of 0 or more is already the exit code; only a negative one lets the command go on.
    if (rc >= 0) return rc;
    if (badSeconds)
        return rwlUsageError("solve",
                             tr("--seconds wants a whole number of seconds from 1 to 86400"));
    if (badThreads)
        return rwlUsageError("solve", tr("--threads wants a whole number from 1 to 1024"));
    if (args.size() != 1) return rwlUsageError("solve", tr("one level, please"));
    const std::string& level = args[0];
    // Checked before the search, so that a path that cannot be written fails at once and not after
    // as much as a day of searching.
    if (std::string why; !out.empty() && !outputAllowed(out, why)) {
        std::cerr << tr("rwl solve: cannot write ") << out << ": " << why << "\n";
        return RWL_USAGE;
    }
    LevelData d;
    std::string why;
    if (!rwlLoadForSolve(level, d, why)) {
        std::cerr << "rwl solve: " << why << "\n";
        return 2;
    }
    solve::Options o;
    o.seconds = double(seconds);
    // 0 stands for "not given": the option itself accepts nothing below 1.
    o.threads = threads;
    o.first = first;
    // A long search loses nothing: every better win goes into FILE at once
    // (the standard output gets only the best, at the end).
    bool told = false;
    // The callback holds references to out, d and told, so it must not be called after this
    // function has returned. The write stands before the test of told: a failed write is reported
    // once, yet each later win still tries the file again.
    o.onWin = [&](const solve::Found& f) {
        std::cerr << "rwl solve: score " << f.score << " after " << f.seconds << " s\n";
        std::string why;
        if (!out.empty() && out != "-" && !writeOutput(out, rwlMovesFile(d, f), why) && !told) {
            std::cerr << tr("rwl solve: cannot write ") << out << ": " << why << "\n";
            told = true;
        }
    };
    const solve::Found f = solve::solveLevel(d, o);
    // Guards the division when no time was measured. For example, 90000 rounds in 60 s print as
    // 1500 rounds/s.
    const double rate = f.seconds > 0 ? double(f.rounds) / f.seconds : 0;
    std::cerr << "rwl solve: " << level << ": " << (f.won ? "won" : "no win") << " after "
              << f.seconds << " s, " << f.rounds << " rounds (" << uint64_t(rate) << " rounds/s, "
              << f.threads << (f.threads == 1 ? " thread)" : " threads)");
    if (f.won)
        std::cerr << "; first win after " << f.firstWin << " s; score " << f.score << ", "
                  << f.moves.size() << " moves, " << f.steps << " steps";
    std::cerr << "\n";
    if (!f.won) return 1;
    const std::string text = rwlMovesFile(d, f);
    if (out.empty() || out == "-") return rwlWrite("solve", "-", text);
    // The file is written once more from the final result, whatever onWin put there during the
    // search.
    if (rwlWrite("solve", out, text) != RWL_OK) {
        // The win is not lost with the file.
        rwlWrite("solve", "-", text);
        return RWL_USAGE;
    }
    return RWL_OK;
}

int rwlHint(int argc, char** argv) {
    std::vector<std::string> args;
    std::string movesPath;
    // -1 marks a step that was not given, since 0 is a valid step.
    int64_t seconds = 60, step = -1;
    bool badSeconds = false, badStep = false, badThreads = false;
    unsigned threads = 0;
    const int rc = rwlOptions(
        "hint", argc, argv,
        {{"moves", required_argument, nullptr, 'm'},
         {"step", required_argument, nullptr, 'n'},
         {"seconds", required_argument, nullptr, 's'},
         {"threads", required_argument, nullptr, 't'}},
        "",
        [&](int c, const char* v) {
            if (c == 'm') movesPath = v;
            // The upper limit fits into 32 bits, so the cast to at.step below cannot cut the
            // number.
            if (c == 'n') badStep = !rwlNumber(v, 0, 1000000000, step);
            if (c == 's') badSeconds = !rwlNumber(v, 1, 86400, seconds);
            if (c == 't') badThreads = !threadsOption(v, threads);
        },
        args);
    if (rc >= 0) return rc;
    if (badSeconds)
        return rwlUsageError("hint",
                             tr("--seconds wants a whole number of seconds from 1 to 86400"));
    // Stands before the test for a missing step, so that a refused value is called wrong and not
    // absent.
    if (badStep) return rwlUsageError("hint", tr("--step wants a whole number"));
    if (badThreads)
        return rwlUsageError("hint", tr("--threads wants a whole number from 1 to 1024"));
    if (movesPath.empty() || step < 0)
        return rwlUsageError("hint", tr("--moves and --step, please"));
    if (args.size() != 1) return rwlUsageError("hint", tr("one level, please"));
    const std::string& level = args[0];
    LevelData d;
    std::string why;
    if (!rwlLoadForSolve(level, d, why)) {
        std::cerr << tr("rwl hint: ") << why << "\n";
        return 2;
    }
    std::string text;
    std::vector<rules::Move> moves;
    int line = 0;
    if (!rwlReadLevel(movesPath, text, why)) {
        std::cerr << tr("rwl hint: ") << why << "\n";
        return 2;
    }
    if (!rules::parseMoves(text, moves, line, why)) {
        std::cerr << movesPath << ":" << line << ": " << why << "\n";
        return 2;
    }
    solve::Position at;
    // The position is the step plus the moves made up to and including it. With moves at steps 3,
    // 10 and 12, --step 10 keeps the first two and leaves the third to the search.
    at.step = uint32_t(step);
    for (const rules::Move& m : moves)
        if (m.step <= at.step) at.made.push_back(m);
    rules::Outcome end;
    uint32_t endStep = 0;
    // The kept moves are tried before any time is spent on searching. Only a round still running
    // goes on from here; end and endStep are read only when it has ended.
    switch (solve::checkPosition(d, at, end, endStep)) {
        case solve::From::Running:
            break;
        case solve::From::Ended:
            std::cerr << tr("rwl hint: the round ended (") << rules::outcomeWord(end)
                      << tr(") at step ") << endStep << tr(", before step ") << step << tr(" of ")
                      << movesPath << "\n";
            return 1;
        case solve::From::BadMove:
            std::cerr << tr("rwl hint: ") << movesPath << tr(": a move up to step ") << step
                      << tr(" does nothing where it is made\n");
            return 2;
    }
    solve::Options o;
    o.seconds = double(seconds);
    o.threads = threads;
    // A hint is a way out, wanted soon: the first win found is it.
    o.first = true;
    const solve::Found f = solve::solveFrom(d, at, o);
    // The message names the time limit, not the time the search took.
    if (!f.won) {
        std::cerr << tr("rwl hint: no win from step ") << step << tr(" found within ") << seconds
                  << " s\n";
        return 1;
    }
    // f.moves starts with the kept moves, and the rest of the function relies on it: with 2 kept
    // and 9 in all, 7 are new. A shorter list would wrap this unsigned difference and put the cuts
    // below out of range.
    std::cerr << "rwl hint: won after " << f.seconds << " s, " << f.rounds << " rounds on "
              << f.threads << (f.threads == 1 ? " thread" : " threads") << "; score " << f.score
              << ", " << f.moves.size() - at.made.size() << " moves from step " << step << "\n";
    // The moves kept, then those found: a moves file that rwl play wins with.
    const std::vector<rules::Move> kept(f.moves.begin(), f.moves.begin() + long(at.made.size()));
    const std::vector<rules::Move> found(f.moves.begin() + long(at.made.size()), f.moves.end());
    const std::string whole = rwlMovesFile(d, f);
    // Takes only the header line from the whole file, its line break included, so that the marker
    // comment can go between the kept and the found moves.
    std::cout << whole.substr(0, whole.find('\n') + 1) << rules::movesText(kept)
              << "# found from step " << step << " on:\n"
              << rules::movesText(found);
    // Flushed before the stream is tested, so that output which fails only when it leaves the
    // buffer still gives 2.
    std::cout.flush();
    return std::cout ? 0 : 2;
}

}  // namespace rw
