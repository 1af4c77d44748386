// rwl play: one round without a window, driven by a file of moves, on the rules
// alone (no pictures, no sound, no pacing by a clock); prints the result as one
// JSON object.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/levelsource.h"
#include "rules/board.h"
#include "rules/headless.h"
#include "rules/moves.h"
#include "rwl.h"

namespace rw {

namespace {

struct PlayOptions {
    std::string level, moves;
    long maxSteps = 20000;
};

// 0 when the arguments are sound, else the exit status after a message.
int parsePlayOptions(int argc, char** argv, PlayOptions& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--moves" && i + 1 < argc) {
            o.moves = argv[++i];
        } else if (a == "--max-steps" && i + 1 < argc) {
            char* end;
            o.maxSteps = std::strtol(argv[++i], &end, 10);
            if (*end || o.maxSteps < 0) {
                std::cerr << "rwl play: --max-steps wants a whole number\n";
                return 2;
            }
        } else if (o.level.empty() && (a.empty() || a[0] != '-')) {
            o.level = a;
        } else {
            std::cerr << "usage: rwl play LEVEL [--moves FILE] [--max-steps N]\n";
            return 2;
        }
    }
    if (o.level.empty()) {
        std::cerr << "usage: rwl play LEVEL [--moves FILE] [--max-steps N]\n";
        return 2;
    }
    return 0;
}

std::string jsonString(const std::string& bytes) {
    std::string o = "\"";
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
    PlayOptions opt;
    if (int st = parsePlayOptions(argc, argv, opt)) return st;
    std::string text, why;
    if (!rwlReadLevel(opt.level, text, why)) {
        std::cerr << "rwl play: " << why << "\n";
        return 2;
    }
    LevelData d;
    if (std::string p = parseLevelText(text, d); !p.empty()) {
        std::cerr << "rwl play: " << opt.level << ": " << p << "\n";
        return 2;
    }
    std::vector<rules::Move> moves;
    if (!opt.moves.empty()) {
        std::ifstream f(opt.moves, std::ios::binary);
        if (!f) {
            std::cerr << "rwl play: cannot read " << opt.moves << "\n";
            return 2;
        }
        std::stringstream s;
        s << f.rdbuf();
        if (!rules::parseMoves(s.str(), moves, why)) {
            std::cerr << "rwl play: " << opt.moves << ": " << why << "\n";
            return 2;
        }
    }

    rules::Board board;
    rules::setBoard(board, d);
    const rules::Played p = rules::playRound(board, d.points, moves, uint32_t(opt.maxSteps));
    std::cout << resultJson(p);
    return 0;
}

}  // namespace rw
