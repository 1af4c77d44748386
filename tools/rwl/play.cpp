// rwl play: one round without a window, driven by a file of moves, on the rules
// alone (no pictures, no sound, no pacing by a clock); prints the result as one
// JSON object.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/catalog.h"
#include "levels/levelsource.h"
#include "platform/fileio.h"
#include "rules/board.h"
#include "rules/headless.h"
#include "rules/moves.h"
#include "rwl.h"

namespace rw {

namespace {

// Takes each byte as one character, so a grid row has as many characters in the JSON as it has
// bytes in the board, and columns can be counted alike in both.
std::string jsonString(const std::string& bytes) {
    std::string o = "\"";
    // The unsigned type matters: as negative values, bytes from 0x80 up would pass the test for
    // control characters below 0x20.
    for (unsigned char ch : bytes) {
        if (ch == '"' || ch == '\\') {
            o += '\\';
            o += char(ch);
        } else if (ch < 0x20 || ch == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            o += buf;
        } else if (ch < 0x80) {
            o += char(ch);
        } else {  // the character of the same code point, in UTF-8
            // Two bytes are enough for 0x80 to 0xFF. For 0xE4 the top two bits give 0xC3 and the
            // low six 0xA4.
            o += char(0xC0 | (ch >> 6));
            o += char(0x80 | (ch & 0x3F));
        }
    }
    return o + "\"";
}

std::string resultJson(const rules::Played& p) {
    const rules::Board& b = p.board;
    std::ostringstream o;
    o << "{\"outcome\": \"" << rules::outcomeWord(p.end.outcome) << "\", \"steps\": " << p.steps
      << ", \"score\": " << p.score << ", \"ring\": ";
    if (p.ring)
        o << "[" << p.end.ringX << ", " << p.end.ringY << "]";
    else
        o << "null";
    o << ", \"stock\": [" << b.stock[0] << ", " << b.stock[1] << ", " << b.stock[2] << ", "
      << b.stock[3] << "], \"grid\": [";
    // Row 0 is left out, so the array's first element is grid[1]. The persons below are shifted by
    // one in the same way, and all 100 slots are written whatever their kind, which keeps a
    // person's number readable from the position.
    for (int r = 1; r <= 15; ++r) o << (r > 1 ? ", " : "") << jsonString(b.grid[r]);
    o << "], \"persons\": [";
    for (int i = 1; i <= 100; ++i) {
        const rules::Person& q = b.persons[i];
        o << (i > 1 ? ", " : "") << "[" << q.kind << ", " << q.x << ", " << q.y << ", " << q.dir
          << "]";
    }
    o << "]}\n";
    return o.str();
}

}  // namespace

int rwlPlay(int argc, char** argv) {
    std::string movesPath;
    int64_t maxSteps = 20000;
    bool badSteps = false;
    std::string stepsArg;
    std::vector<std::string> args;
    // The callback cannot end the command itself, so a bad step count is only noted here and
    // reported once the options are read. A later good value does not clear the mark.
    auto on = [&](int c, const char* v) {
        if (c == 'm') movesPath = v;
        if (c == 's' && !rwlNumber(v, 1, 1000000000, maxSteps)) badSteps = true, stepsArg = v;
    };
    // getopt_long through the command line's shared parser: --opt=V and --opt V.
    if (int rc = rwlOptions("play", argc, argv,
                            {{"moves", required_argument, nullptr, 'm'},
                             {"max-steps", required_argument, nullptr, 's'}},
                            "", on, args);
        rc >= 0)
        return rc;
    if (badSteps)
        return rwlUsageError("play", tr("--max-steps: '") + stepsArg +
                                         tr("' is not a whole number from 1 to 1000000000"));
    if (args.size() != 1)
        return rwlUsageError("play", args.empty() ? tr("no level named") : tr("one level, please"));
    const std::string levelArg = args[0];
    std::string text, why;
    if (!rwlReadLevel(levelArg, text, why)) {
        std::cerr << "rwl play: " << why << "\n";
        return RWL_USAGE;
    }
    LevelData d;
    if (std::string p = parseLevelText(text, d); !p.empty()) {
        std::cerr << "rwl play: " << levelArg << ": " << p << "\n";
        return RWL_FAULTS;
    }
    // Without --moves the list stays empty and the round is still played, up to the step limit.
    std::vector<rules::Move> moves;
    if (!movesPath.empty()) {
        std::string movesText;
        if (!rwlReadFile(movesPath, kMovesFileBytes, movesText, why)) {
            std::cerr << tr("rwl play: cannot read ") << why << "\n";
            return RWL_USAGE;
        }
        // parseMoves reports the place of a fault through line, which makes the message FILE:LINE:
        // reason.
        int line = 0;
        if (!rules::parseMoves(movesText, moves, line, why)) {
            std::cerr << movesPath << ":" << line << ": " << why << "\n";
            return RWL_USAGE;
        }
    }

    rules::Board board;
    rules::setBoard(board, d);
    // The cast loses nothing, since maxSteps is either the default 20000 or a number accepted up
    // to 1000000000, which fits in 32 bits.
    const rules::Played p = rules::playRound(board, d.points, moves, uint32_t(maxSteps));
    // The exit code comes from the writing alone; how the round ended is told only in the JSON.
    return rwlWrite("play", "-", resultJson(p));
}

}  // namespace rw
