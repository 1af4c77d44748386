// Searches for a winning move list of one level.
//
//   solver sim LEVEL.rwl MOVES         play the moves, print the outcome
//   solver solve LEVEL.rwl [--beam N] [--depth N] [--seconds N] [--seed MOVES] [--out FILE]
//
// The search is a beam over move lists. A list is played to its end; where the
// round is lost, the persons to blame (the student who died, the pair that met,
// the arsonist at the exit, or the students still inside when the points ran
// out) are looked at cell by cell, and each child adds one arrow that turns one
// of them on one of the cells it crossed, laid in the last gap before it gets
// there so that nobody else meets it first. Children that drop a move are tried
// too, since fewer arrows score more. Lists are ranked by students out, then by
// how near the rest came to an exit, then by how long the round lasted.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <queue>
#include <set>
#include <sstream>

#include "levels/levelsource.h"
#include "rules/board.h"
#include "rules/headless.h"
#include "rules/moves.h"

namespace {

using rw::rules::Move;
using rw::rules::movesText;
using rw::rules::Outcome;
using rw::rules::outcomeWord;
using Person = rw::rules::Person;

// A level as the search reads it: the board it starts from and its points.
struct Level : rw::rules::Board {
    int points = 0;
};

bool parseLevel(const std::string& text, Level& lvl) {
    rw::LevelData d;
    if (!rw::parseLevelText(text, d).empty()) return false;
    rw::rules::setBoard(lvl, d);
    lvl.points = d.points;
    return true;
}

Move mv(int step, bool lay, int col, int row, int type) {
    return Move{uint32_t(std::max(step, 0)), lay, int16_t(col), int16_t(row), int16_t(type)};
}

// One examination of a person on the cell it has just reached.
struct Exam {
    int step, person, col, row, dirIn, dirOut;
};

struct Result {
    Outcome outcome = Outcome::Unfinished;
    int steps = 0, score = 0;
    int studentsOut = 0;
    std::vector<int> culprits;  // persons (1-based) behind a loss
    bool badMove = false;       // a move did nothing or took an arrow it meant to lay
    std::vector<Exam> exams;    // filled when tracing
    std::array<std::string, 17> grid;
    std::vector<Person> persons;  // index 0 = entry 1
    std::array<int16_t, 4> stock;
};

// A round on the game's own rules, paced as rwl play paces it.
Result play(const Level& lvl, const std::vector<Move>& moves, int maxSteps, bool trace) {
    rw::rules::Events events;
    const rw::rules::Played p = rw::rules::playRound(
        lvl, lvl.points, moves, uint32_t(std::max(maxSteps, 0)), trace ? &events : nullptr);
    Result r;
    r.outcome = p.end.outcome;
    r.steps = int(p.steps);
    r.score = p.score;
    r.studentsOut = p.studentsOut;
    r.badMove = p.badMove;
    r.grid = p.board.grid;
    r.persons.assign(p.board.persons.begin() + 1, p.board.persons.end());
    r.stock = p.board.stock;
    if (p.end.who) r.culprits.push_back(p.end.who);
    if (p.end.other) r.culprits.push_back(p.end.other);
    if (r.outcome == Outcome::Unfinished)
        for (int i = 1; i <= 100; ++i)
            if (p.board.persons[i].kind == rw::rules::Student) r.culprits.push_back(i);
    for (const rw::rules::Event& e : events)
        if (e.kind == rw::rules::Event::Examined)
            r.exams.push_back({int(e.step), e.n, e.x, e.y, e.dir, e.dirOut});
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        std::cerr << "cannot read " << path << "\n";
        std::exit(2);
    }
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool parseMoves(const std::string& text, std::vector<Move>& out) {
    std::string why;
    if (rw::rules::parseMoves(text, out, why)) return true;
    std::cerr << why << "\n";
    return false;
}

// Cells a person needs to cross to reach an exit, walls, tables, fire and bombs
// taken as closed.
std::array<std::array<int, 22>, 17> exitDistance(const Level& lvl) {
    std::array<std::array<int, 22>, 17> d;
    for (auto& row : d) row.fill(1 << 20);
    std::deque<std::pair<int, int>> q;
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 20; ++c)
            if (lvl.grid[r][c - 1] == 'Z') {
                d[r][c] = 0;
                q.push_back({c, r});
            }
    while (!q.empty()) {
        auto [c, r] = q.front();
        q.pop_front();
        const int dc[4] = {0, 1, 0, -1}, dr[4] = {1, 0, -1, 0};
        for (int k = 0; k < 4; ++k) {
            const int nc = c + dc[k], nr = r + dr[k];
            if (nc < 1 || nc > 20 || nr < 1 || nr > 15) continue;
            const char ch = lvl.grid[nr][nc - 1];
            if (ch == 'W' || ch == 'T' || ch == 'F' || ch == 'H' || ch == 'Z') continue;
            if (d[nr][nc] <= d[r][c] + 1) continue;
            d[nr][nc] = d[r][c] + 1;
            q.push_back({nc, nr});
        }
    }
    return d;
}

struct Node {
    std::vector<Move> moves;
    Result res;
    double fit = 0;
};

struct Solver {
    Level lvl;
    std::array<std::array<int, 22>, 17> dist;
    int maxSteps = 0;
    int beam = 150, depth = 12;
    bool early = false;
    int spread = 3;
    double seconds = 60;
    std::set<std::string> seen;
    Node best;
    bool haveWin = false;
    long played = 0;
    std::string out;  // where each better win is written at once, so a long run loses nothing

    static std::string key(std::vector<Move> m) {
        std::sort(m.begin(), m.end(), [](const Move& a, const Move& b) {
            return std::tie(a.step, a.col, a.row, a.type, a.lay) <
                   std::tie(b.step, b.col, b.row, b.type, b.lay);
        });
        return movesText(m);
    }

    double fitness(const Result& r) {
        if (r.outcome == Outcome::Won) return 1e9 + r.score;
        // How near each student left inside came to an exit during the round.
        std::map<int, int> nearest;
        for (const Exam& e : r.exams) {
            if (r.persons[e.person - 1].kind != 2) continue;
            const int d = dist[e.row][e.col];
            auto it = nearest.find(e.person);
            if (it == nearest.end() || d < it->second) nearest[e.person] = d;
        }
        int near = 0;
        for (auto& [p, d] : nearest) near += std::min(d, 60);
        return r.studentsOut * 1000.0 - near * 10.0 + std::min(r.steps, 2000) * 0.05;
    }

    bool evaluate(Node& n) {
        if (!seen.insert(key(n.moves)).second) return false;
        n.res = play(lvl, n.moves, maxSteps, true);
        ++played;
        if (n.res.badMove) return false;
        n.fit = fitness(n.res);
        if (n.res.outcome == Outcome::Won && (!haveWin || n.res.score > best.res.score)) {
            haveWin = true;
            best = n;
            std::cerr << "win: score " << n.res.score << ", " << n.moves.size() << " moves, "
                      << n.res.steps << " steps\n";
            if (!out.empty()) {
                std::ofstream f(out);
                f << "# won " << n.res.score << "\n" << movesText(n.moves);
            }
        }
        return true;
    }

    // Loose arrows of the level that could be taken to fill the stock of a type.
    std::vector<std::pair<int, int>> looseOf(int type, const std::vector<Move>& moves) {
        std::vector<std::pair<int, int>> v;
        for (int r = 2; r <= 15; ++r)
            for (int c = 1; c <= 20; ++c)
                if (lvl.grid[r][c - 1] == "orul"[type]) {
                    bool taken = false;
                    for (const Move& m : moves) taken |= !m.lay && m.col == c && m.row == r;
                    if (!taken) v.push_back({c, r});
                }
        return v;
    }

    std::vector<std::vector<Move>> children(const Node& n) {
        std::vector<std::vector<Move>> out;
        const Result& r = n.res;
        // Fewer arrows first: every move dropped is worth a try.
        for (size_t i = 0; i < n.moves.size(); ++i) {
            auto m = n.moves;
            m.erase(m.begin() + long(i));
            out.push_back(m);
        }
        if (r.outcome == Outcome::Won) return out;
        // Points used up at once: only taking loose arrows back buys time.
        if (r.outcome == Outcome::LostTime && r.steps < 40)
            for (int t = 0; t < 4; ++t)
                for (auto [lc, lr] : looseOf(t, n.moves)) {
                    auto m = n.moves;
                    m.push_back(mv(0, false, lc, lr, 0));
                    out.push_back(m);
                }

        std::set<int> culprits(r.culprits.begin(), r.culprits.end());
        const bool timeout = r.outcome == Outcome::LostTime || r.outcome == Outcome::Unfinished;
        if (timeout)
            for (int i = 1; i <= 100; ++i)
                if (r.persons[i - 1].kind == 2) culprits.insert(i);

        // Exams of the culprits, the latest first for a loss; for a time-out the
        // first visit of each cell, since the rest only repeats a loop.
        std::vector<Exam> ex;
        std::map<int, std::set<std::pair<int, int>>> visited;
        for (const Exam& e : r.exams) {
            if (!culprits.count(e.person) || e.dirOut < 0) continue;
            if (timeout && !visited[e.person].insert({e.col, e.row}).second) continue;
            ex.push_back(e);
        }
        std::vector<Exam> pick;
        if (timeout) {
            std::map<int, int> per;
            for (const Exam& e : ex)
                if (per[e.person]++ < 40) pick.push_back(e);
        } else {
            std::map<int, int> per;
            for (auto it = ex.rbegin(); it != ex.rend(); ++it)
                if (per[it->person]++ < 24) pick.push_back(*it);
        }
        const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};  // by arrow type
        const int dirOfType[4] = {2, 1, 0, 3};
        for (const Exam& e : pick) {
            if (e.step < 1) continue;
            const char c = lvl.grid[e.row][e.col - 1];
            if (c >= 'a' && std::string("orul").find(c) != std::string::npos) {
                auto m = n.moves;
                m.push_back(mv(e.step - 1, false, e.col, e.row, 0));
                out.push_back(m);
            }
            for (int t = 0; t < 4; ++t) {
                if (dirOfType[t] == e.dirOut) continue;
                if (timeout) {
                    // Only arrows that point a student nearer to an exit.
                    const int nc = e.col + dc[t], nr = e.row + dr[t];
                    if (nc < 1 || nc > 20 || nr < 1 || nr > 15) continue;
                    if (dist[nr][e.col > 0 ? nc : nc] >= dist[e.row][e.col]) continue;
                }
                Move lay = mv(e.step - 1, true, e.col, e.row, t);
                int have = lvl.stock[t];
                for (const Move& m : n.moves) {
                    if (m.lay && m.type == t) --have;
                    if (!m.lay && lvl.grid[m.row][m.col - 1] == "orul"[t]) ++have;
                }
                if (have > 0) {
                    auto m = n.moves;
                    m.push_back(lay);
                    out.push_back(m);
                    if (early && lay.step > 0) {
                        // Laid before the start, an arrow also keeps fire off its cell.
                        m.back().step = 0;
                        out.push_back(m);
                    }
                } else {
                    // Pick up a loose arrow of that type first.
                    int tries = 0;
                    for (auto [lc, lr] : looseOf(t, n.moves)) {
                        if (tries++ >= 4) break;
                        auto m = n.moves;
                        m.push_back(mv(0, false, lc, lr, 0));
                        m.push_back(lay);
                        out.push_back(m);
                    }
                }
            }
        }
        return out;
    }

    void run(std::vector<Move> seed) {
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&]() {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        Node root;
        root.moves = std::move(seed);
        evaluate(root);
        std::vector<Node> layer{root};
        for (int d = 0; d < depth && !layer.empty() && elapsed() < seconds; ++d) {
            std::vector<Node> next;
            for (const Node& n : layer) {
                for (auto& m : children(n)) {
                    Node c;
                    c.moves = std::move(m);
                    if (evaluate(c)) next.push_back(std::move(c));
                }
                if (elapsed() > seconds) break;
            }
            std::sort(next.begin(), next.end(),
                      [](const Node& a, const Node& b) { return a.fit > b.fit; });
            // Lists that end the same way are mostly the same list: keep a few
            // of each ending so the beam does not fill with one idea.
            std::map<std::tuple<int, int, int>, int> ends;
            std::vector<Node> kept;
            for (Node& c : next) {
                if (int(kept.size()) >= beam) break;
                auto k = std::make_tuple(int(c.res.outcome), c.res.steps, c.res.studentsOut);
                if (c.res.outcome != Outcome::Won && ends[k]++ >= spread) continue;
                kept.push_back(std::move(c));
            }
            next = std::move(kept);
            if (!next.empty())
                std::cerr << "depth " << d + 1 << ": " << next.size() << " kept, best "
                          << outcomeWord(next[0].res.outcome) << " out " << next[0].res.studentsOut
                          << " steps " << next[0].res.steps << " fit " << next[0].fit << " ("
                          << played << " played)\n";
            layer = std::move(next);
        }
        if (!haveWin && !layer.empty()) best = layer[0];
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: solver sim LEVEL MOVES | solver solve LEVEL [--beam N] [--depth N] "
                     "[--seconds N] [--seed MOVES] [--out FILE]\n";
        return 2;
    }
    const std::string mode = argv[1];
    Level lvl;
    if (!parseLevel(readFile(argv[2]), lvl)) {
        std::cerr << "not a level text: " << argv[2] << "\n";
        return 2;
    }
    const int budget =
        lvl.points + 60 * (lvl.stock[0] + lvl.stock[1] + lvl.stock[2] + lvl.stock[3]);
    if (mode == "sim") {
        std::vector<Move> moves;
        if (argc > 3 && !parseMoves(readFile(argv[3]), moves)) return 2;
        Result r = play(lvl, moves, 20000, false);
        std::cout << "{\"outcome\": \"" << outcomeWord(r.outcome) << "\", \"steps\": " << r.steps
                  << ", \"score\": " << r.score << ", \"bad\": " << r.badMove << "}\n";
        return 0;
    }
    if (mode == "trace") {
        // Where every person was examined, for reading a level by hand.
        std::vector<Move> moves;
        if (argc > 3 && !parseMoves(readFile(argv[3]), moves)) return 2;
        const int upto = argc > 4 ? std::atoi(argv[4]) : 400;
        Result r = play(lvl, moves, upto, true);
        for (const Exam& e : r.exams)
            std::cout << e.step << " p" << e.person << " (" << e.col << "," << e.row << ") "
                      << e.dirIn << "->" << e.dirOut << "\n";
        std::cout << outcomeWord(r.outcome) << " " << r.steps << " " << r.score << "\n";
        return 0;
    }
    if (mode == "map") {
        // The map as it stands after each of the given steps, persons drawn on
        // the cell they are in (a/s walking, with their direction as v > ^ <).
        std::vector<Move> moves;
        if (argc > 3 && !parseMoves(readFile(argv[3]), moves)) return 2;
        for (int i = 4; i < argc; ++i) {
            const int upto = std::atoi(argv[i]);
            Result r = play(lvl, moves, upto, false);
            auto g = r.grid;
            std::cout << "after step " << r.steps << " (" << outcomeWord(r.outcome) << ", score "
                      << r.score << ")\n";
            for (size_t k = 0; k < r.persons.size(); ++k) {
                const Person& q = r.persons[k];
                if (q.kind == 0) continue;
                g[q.y / 32 + 1][q.x / 32] = q.kind == 2 ? "v>^<"[q.dir] : "d}a{"[q.dir];
            }
            std::cout << "    12345678901234567890\n";
            for (int row = 1; row <= 15; ++row) std::printf("%2d  %s\n", row, g[row].c_str());
            for (size_t k = 0; k < r.persons.size(); ++k) {
                const Person& q = r.persons[k];
                if (q.kind == 0) continue;
                std::printf(" p%zu%s(%d,%d)+%d,%d d%d", k + 1, q.kind == 2 ? "s" : "a",
                            q.x / 32 + 1, q.y / 32 + 1, q.x % 32, q.y % 32, q.dir);
            }
            std::cout << "\n";
        }
        return 0;
    }
    if (mode == "static") {
        // Every set of up to K arrows laid before the start, on any floor cell:
        // small enough for a level with few persons and few free cells.
        const int k = argc > 3 ? std::atoi(argv[3]) : 2;
        std::vector<Move> opts;
        for (int r = 2; r <= 15; ++r)
            for (int c = 1; c <= 20; ++c)
                if (lvl.grid[r][c - 1] == ' ')
                    for (int t = 0; t < 4; ++t)
                        if (lvl.stock[t] > 0) opts.push_back(mv(0, true, c, r, t));
        std::vector<Move> cur, bestMoves;
        int bestScore = -1;
        long n = 0;
        std::function<void(size_t)> rec = [&](size_t from) {
            Result r = play(lvl, cur, budget + 100, false);
            ++n;
            if (!r.badMove && r.outcome == Outcome::Won && r.score > bestScore) {
                bestScore = r.score;
                bestMoves = cur;
                std::cerr << "win: score " << r.score << "\n";
            }
            if (int(cur.size()) == k) return;
            for (size_t i = from; i < opts.size(); ++i) {
                bool clash = false;
                for (const Move& m : cur) clash |= m.col == opts[i].col && m.row == opts[i].row;
                if (clash) continue;
                cur.push_back(opts[i]);
                rec(i + 1);
                cur.pop_back();
            }
        };
        rec(0);
        std::cerr << n << " played\n";
        std::cout << "# " << (bestScore >= 0 ? "won " : "none ") << bestScore << "\n"
                  << movesText(bestMoves);
        return bestScore >= 0 ? 0 : 1;
    }
    Solver s;
    s.lvl = lvl;
    s.dist = exitDistance(lvl);
    // Taken arrows raise the points, so a round may last longer than the budget.
    s.maxSteps = std::max(budget, 0) + 2400;
    std::vector<Move> seed;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--beam" && i + 1 < argc)
            s.beam = std::atoi(argv[++i]);
        else if (a == "--depth" && i + 1 < argc)
            s.depth = std::atoi(argv[++i]);
        else if (a == "--spread" && i + 1 < argc)
            s.spread = std::atoi(argv[++i]);
        else if (a == "--out" && i + 1 < argc)
            s.out = argv[++i];
        else if (a == "--early")
            s.early = true;
        else if (a == "--seconds" && i + 1 < argc)
            s.seconds = std::atof(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            if (!parseMoves(readFile(argv[++i]), seed)) return 2;
    }
    s.run(seed);
    std::cout << "# " << outcomeWord(s.best.res.outcome) << " " << s.best.res.score << "\n"
              << movesText(s.best.moves);
    return s.haveWin ? 0 : 1;
}
