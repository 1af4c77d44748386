// rwl play: one round with no window and no sound, through the game's own round
// loop on the scripted platform, driven by a file of moves; prints the result as
// one JSON object.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/mapdraw.h"
#include "game.h"
#include "game/round.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "platform/resources.h"
#include "platform/scripted/scripted_platform.h"
#include "rwl.h"

namespace rw {

namespace {

struct Move {
    uint32_t step;
    bool lay;
    int col, row, type;
};

bool parseMoves(const std::string& text, std::vector<Move>& moves, std::string& why) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (auto h = line.find('#'); h != std::string::npos) line.erase(h);
        std::istringstream ls(line);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        // "LINE: message", after the file's name: the form editors jump to.
        auto bad = [&](const std::string& what) {
            why = std::to_string(n) + ": " + what;
            return false;
        };
        // Every number as the command line reads them; the ranges are checked below.
        auto num = [](const std::string& s, int64_t& v) { return rwlNumber(s, 0, 1000000000, v); };
        Move m{};
        int64_t s, c, r;
        if (w.size() < 4 || !num(w[0], s)) return bad("expected 'S lay C R T' or 'S take C R'");
        m.step = uint32_t(s);
        if (w[1] == "lay" && w.size() == 5) {
            m.lay = true;
            static const std::string types = "orul";
            if (w[4].size() == 1 && types.find(w[4][0]) != std::string::npos)
                m.type = int(types.find(w[4][0]));
            else if (w[4].size() == 1 && w[4][0] >= '0' && w[4][0] <= '3')
                m.type = w[4][0] - '0';
            else
                return bad("arrow type must be o, r, u, l or 0..3");
        } else if (w[1] == "take" && w.size() == 4) {
            m.lay = false;
        } else {
            return bad("expected 'S lay C R T' or 'S take C R'");
        }
        if (!num(w[2], c) || !num(w[3], r)) return bad("column and row must be numbers");
        if (c < 1 || c > 20) return bad("column must be 1..20");
        if (r < 2 || r > 15) return bad("row must be 2..15 (row 1 lies under the top bar)");
        m.col = int(c);
        m.row = int(r);
        moves.push_back(m);
    }
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return a.step < b.step; });
    return true;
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

// One scripted input: an event to inject, then pumps to let pass before the next.
struct Action {
    ScriptEvent::Type type;
    int a, b;
    int gap;
};

}  // namespace

int rwlPlay(int argc, char** argv) {
    std::string movesPath;
    int64_t maxSteps = 20000;
    bool badSteps = false;
    std::string stepsArg;
    std::vector<std::string> args;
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
        return rwlUsageError(
            "play", "--max-steps: '" + stepsArg + "' is not a whole number from 1 to 1000000000");
    if (args.size() != 1)
        return rwlUsageError("play", args.empty() ? "no level named" : "one level, please");
    const std::string levelArg = args[0];
    std::string text, why;
    if (!rwlReadLevel(levelArg, text, why)) {
        std::cerr << "rwl play: " << why << "\n";
        return RWL_USAGE;
    }
    if (std::string p = levelProblem(text); !p.empty()) {
        std::cerr << "rwl play: " << levelArg << ": " << p << "\n";
        return RWL_FAULTS;
    }
    std::vector<Move> moves;
    if (!movesPath.empty()) {
        std::ifstream f(movesPath, std::ios::binary);
        if (!f) {
            std::cerr << "rwl play: cannot read " << movesPath << "\n";
            return RWL_USAGE;
        }
        std::stringstream s;
        s << f.rdbuf();
        if (!parseMoves(s.str(), moves, why)) {
            std::cerr << movesPath << ":" << why << "\n";
            return RWL_USAGE;
        }
    }

    ScriptedPlatform plat;
    plat.noSoundDevice = true;
    plat.deadline = UINT32_MAX;
    Game g(plat);
    plat.keyDown(0, VK_CONTROL);  // no loading waits
    initdd(g);
    plat.keyUp(plat.now(), VK_CONTROL);
    plat.pumpEvents();
    // One level on its own: a win moves the selection round to it again.
    g.front.levelCount = 1;
    freshholders(g);
    openlevel(g, text);
    drawlevel(g, true);

    RoundState& R = g.round;
    std::vector<Action> queue;
    size_t next = 0, qpos = 0;
    int wait = 0;
    bool unpaused = false, ending = false;
    plat.onPump = [&]() -> bool {
        if (R.frames == 0) return false;  // still sliding in
        if (qpos == queue.size()) {
            queue.clear();
            qpos = 0;
            if (!R.outcome.empty()) {
                // Answer the red ring or the highscore screen: Enter, typed and held.
                queue.push_back({ScriptEvent::KeyDown, VK_RETURN, 0, 1});
                queue.push_back({ScriptEvent::Char, 13, 0, 1});
                queue.push_back({ScriptEvent::KeyUp, VK_RETURN, 0, 1});
            } else if (next < moves.size() && moves[next].step == R.steps) {
                const Move& m = moves[next++];
                auto click = [&](int x, int y) {
                    queue.push_back({ScriptEvent::MouseMove, x, y, 3});  // at rest before the press
                    queue.push_back({ScriptEvent::KeyDown, VK_LBUTTON, 0, 1});
                    queue.push_back({ScriptEvent::KeyUp, VK_LBUTTON, 0, 3});
                };
                if (m.lay) click(32 + 96 * m.type + 40, 16);
                click((m.col - 1) * 32 + 16, (m.row - 1) * 32 + 16);
            } else if (!unpaused) {
                unpaused = true;
                queue.push_back({ScriptEvent::KeyDown, VK_PAUSE, 0, 1});
                queue.push_back({ScriptEvent::KeyUp, VK_PAUSE, 0, 3});
            } else if (!ending && R.steps >= uint64_t(maxSteps)) {
                ending = true;
                queue.push_back({ScriptEvent::KeyDown, VK_ESCAPE, 0, 1});
                queue.push_back({ScriptEvent::KeyUp, VK_ESCAPE, 0, 1});
            } else {
                return false;  // let the clock run to the next step
            }
        }
        if (wait > 0) {
            --wait;
            return true;
        }
        const Action& a = queue[qpos++];
        plat.at(plat.now(), a.type, a.a, a.b);
        wait = a.gap;
        return true;
    };
    spiel(g);
    plat.onPump = nullptr;

    std::string outcome = R.outcome == "esc" || R.outcome.empty() ? "unfinished" : R.outcome;
    std::ostringstream o;
    o << "{\"outcome\": \"" << outcome << "\", \"steps\": " << R.steps
      << ", \"score\": " << R.finalScore << ", \"ring\": ";
    if (R.ringShown)
        o << "[" << R.ringX << ", " << R.ringY << "]";
    else
        o << "null";
    o << ", \"stock\": [" << g.lvl.stock[0] << ", " << g.lvl.stock[1] << ", " << g.lvl.stock[2]
      << ", " << g.lvl.stock[3] << "], \"grid\": [";
    for (int r = 1; r <= 15; ++r) o << (r > 1 ? ", " : "") << jsonString(g.lvl.grid[r]);
    o << "], \"persons\": [";
    for (int i = 1; i <= 100; ++i) {
        const Person& p = g.lvl.persons[i];
        o << (i > 1 ? ", " : "") << "[" << p.kind << ", " << p.x << ", " << p.y << ", " << p.dir
          << "]";
    }
    o << "]}\n";
    std::cout << o.str();
    return 0;
}

}  // namespace rw
