// The search for a winning list of moves: a beam over move lists, each played
// to its end on the round's rules. Where a round is lost, the persons to blame
// (the student who burnt, the pair that met, the arsonist at the exit, or the
// students still inside when the points ran out) are looked at cell by cell,
// and each child adds one arrow that turns one of them on a cell it crossed,
// laid just before it gets there; an arrow the way a student goes anyway is
// laid before the start, where it only keeps the fire off its cell; loose
// arrows are taken back to pay for arrows or points. A student left inside or
// burnt also gets children that lay his whole cheapest way out (solve/wayout.h:
// cells and arrows to lay, through the fixed and loose arrows of the level) at
// once, before the start or each arrow just before he gets there. Children
// that drop a move are tried too, since fewer arrows score more. Lists are
// ranked by students out, then by how near the rest came to an exit, then by
// the cost of their way out, then by how long the round lasted. Beams start
// from no arrows and from fireBreaks laid before the start that close each
// fire in. The rounds of a layer are played on every processor at once.
// After the first win the search goes on for better ones: every list one
// edit away from the best wins (a move dropped, made earlier or later, turned
// or laid a cell further), then beams from them with moves dropped or all
// moves from some step on given up, which mend the lists with other arrows,
// and now and then a beam from nothing again. Once a win is known a round
// ends where it can no longer beat it, and the last students out of a win are
// culprits as those left inside are. A search from a position made by a player
// plays his moves first and adds its own from that step on, with the board as
// it stands there in place of the level's start.
#include "solve/solve.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_set>

#if defined(__linux__)
#include <sched.h>
#endif

#include "rules/board.h"
#include "rules/headless.h"
#include "rules/round.h"
#include "solve/wayout.h"

namespace rw::solve {

namespace {

using rules::Board;
using rules::Move;
using rules::Outcome;
using Clock = std::chrono::steady_clock;

struct Exam {
    uint32_t step;
    int16_t person, col, row, dirIn, dirOut;
};

struct Node {
    std::vector<Move> moves;
    Outcome outcome = Outcome::Unfinished;
    uint32_t steps = 0;
    int32_t score = 0;
    int studentsOut = 0;
    bool played = false, traced = false, badMove = false;
    int near = 0;  // the students' distance to an exit at the end
    int way = 0;   // and their way-out cost there
    std::vector<int16_t> culprits;
    std::vector<Exam> exams;
    std::array<int16_t, 101> kinds{};  // who is still in the school at the end
    double fit = 0;
};

constexpr int kFar = 1 << 20;
using Distance = std::array<std::array<int, 22>, 17>;

// Cells a student needs to cross to reach an exit, walls, tables, fire and bombs
// taken as closed.
Distance exitDistance(const Board& b) {
    Distance d;
    for (auto& row : d) row.fill(kFar);
    std::deque<std::pair<int, int>> q;
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 20; ++c)
            if (b.at(c, r) == 'Z') {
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
            const char ch = b.at(nc, nr);
            if (ch == 'W' || ch == 'T' || ch == 'F' || ch == 'H' || ch == 'Z') continue;
            if (d[nr][nc] <= d[r][c] + 1) continue;
            d[nr][nc] = d[r][c] + 1;
            q.push_back({nc, nr});
        }
    }
    return d;
}

std::string key(std::vector<Move> m) {
    std::sort(m.begin(), m.end(), [](const Move& a, const Move& b) {
        return std::tie(a.step, a.col, a.row, a.type, a.lay) <
               std::tie(b.step, b.col, b.row, b.type, b.lay);
    });
    return rules::movesText(m);
}

// The arrow type that sends a person the way of a direction (0 down, 1 right,
// 2 up, 3 left) and the other way round.
constexpr int16_t kTypeOfDir[4] = {2, 1, 0, 3};
constexpr int16_t kDirOfType[4] = {2, 1, 0, 3};

class Search {
public:
    // `now` is the board at the position, after `at.made`; its score is `score`.
    Search(const LevelData& d, const Position& at, const Board& now, int32_t score,
           const Options& o)
        : opt_(o), now_(now), way_(now), fixed_(at.made), from_(at.step) {
        rules::setBoard(start_, d);
        points_ = d.points;
        dist_ = exitDistance(now_);
        // Taken arrows raise the points, so a round may last longer than the budget.
        maxSteps_ = from_ + uint32_t(std::max(score, 0) + 2400);
        threads_ = o.threads ? o.threads : processorsToUse();
        t0_ = Clock::now();
    }

    Found run();

private:
    double elapsed() const { return std::chrono::duration<double>(Clock::now() - t0_).count(); }
    bool timeUp() const { return elapsed() >= opt_.seconds || (opt_.stop && opt_.stop->load()); }
    void play(Node& n, bool traced) const;
    void score(Node& n) const;
    template <class F>
    void parallel(size_t n, F f);
    void playAll(std::vector<Node*>& nodes, bool traced);
    std::vector<std::vector<Move>> children(const Node& n) const;
    std::vector<std::pair<int, int>> looseOf(int type, const std::vector<Move>& moves) const;
    int stockOf(int type, const std::vector<Move>& moves) const;
    void consider(const Node& n);
    void beam(int width, int depth, int spread);
    void improve();
    std::vector<std::vector<Move>> edits(const std::vector<Move>& base) const;
    std::vector<std::vector<Move>> fireBreaks() const;

    const Options& opt_;
    Board start_;
    Board now_;  // the board where the search starts: start_, or after fixed_
    int32_t points_ = 0;
    Distance dist_;
    WayOut way_;
    std::vector<Move> fixed_;  // the moves made before the search starts
    uint32_t from_ = 0;        // and the step they lead to; the search's moves come then or later
    // The way-out cost of a student where he arrives next, capped: beyond a few
    // arrows one far student should not outweigh the rest.
    int wayOf(int col, int row, int dir) const {
        if (col < 1 || col > 20 || row < 1 || row > 15 || dir < 0 || dir > 3) return kWayCap;
        return std::min(way_.at(col, row, dir), kWayCap);
    }
    static constexpr int kWayCap = 10 * kArrowCost;
    uint32_t maxSteps_ = 0;
    // The steps a round is played for: the wins of the built-in levels take
    // under 500, so the search cuts long rounds short first (as unfinished,
    // which it treats as a time-out) and plays them out only in later beams.
    uint32_t cap_ = 0;
    unsigned threads_ = 1;
    Clock::time_point t0_;
    std::unordered_set<std::string> seen_;
    // After the first win: every list played since (by its key's hash), and
    // how many of them were new, so that a search with nothing left stops.
    bool tracking_ = false;
    std::unordered_set<uint64_t> tried_;
    uint64_t fresh_ = 0;
    void track(const std::string& k) {
        if (!tracking_) return;
        if (tried_.size() > (1u << 21)) tried_.clear();  // a big level never runs dry anyway
        if (tried_.insert(std::hash<std::string>{}(k)).second) ++fresh_;
    }
    std::atomic<uint64_t> rounds_{0};
    Found best_;
    // The search's own moves of the best wins, best first.
    std::vector<std::pair<int32_t, std::vector<Move>>> elite_;
    Node bestTry_;
    bool haveTry_ = false;
    // Later beams rank with some noise, so that one that ran dry is not walked again.
    double noise_ = 0;
    uint64_t salt_ = 0;
    // Where each beam starts: no arrows, and the fireBreaks laid before the start.
    std::vector<std::vector<Move>> roots_;
};

// Fire spreads only onto bare floor, and an arrow on the floor is no longer
// bare: arrows on every floor cell beside a fire, laid before the start, keep
// that fire where it is. One list for each patch of fire the stock can close in,
// and one for all of them together. Each arrow points a person who walks onto it
// nearer to an exit, so that closing the fire in sends nobody astray; the beam
// drops the arrows that turn out to be in the way.
std::vector<std::vector<Move>> Search::fireBreaks() const {
    auto burning = [&](int c, int r) {
        return c >= 1 && c <= 20 && r >= 1 && r <= 15 &&
               (now_.at(c, r) == 'F' || now_.at(c, r) == 'f');
    };
    const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};  // by arrow type
    std::array<std::array<int, 22>, 17> patch{};
    int patches = 0;
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 20; ++c) {
            if (!burning(c, r) || patch[r][c]) continue;
            ++patches;
            std::deque<std::pair<int, int>> q{{c, r}};
            patch[r][c] = patches;
            while (!q.empty()) {
                auto [qc, qr] = q.front();
                q.pop_front();
                for (int k = 0; k < 4; ++k) {
                    const int nc = qc + dc[k], nr = qr + dr[k];
                    if (burning(nc, nr) && !patch[nr][nc]) {
                        patch[nr][nc] = patches;
                        q.push_back({nc, nr});
                    }
                }
            }
        }
    // The floor cells around each patch (a cell beside two patches counts for both).
    std::vector<std::vector<std::pair<int, int>>> rings(size_t(patches) + 1);
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 20; ++c) {
            if (now_.at(c, r) != ' ') continue;
            std::set<int> near;
            for (int k = 0; k < 4; ++k)
                if (burning(c + dc[k], r + dr[k])) near.insert(patch[r + dr[k]][c + dc[k]]);
            for (int p : near) rings[size_t(p)].push_back({c, r});
        }
    auto lay = [&](const std::vector<std::pair<int, int>>& cells, std::vector<Move>& m) {
        std::array<int, 4> stock{now_.stock[0], now_.stock[1], now_.stock[2], now_.stock[3]};
        for (auto [c, r] : cells) {
            bool done = false;
            for (const Move& x : m) done |= x.col == c && x.row == r;
            if (done) continue;
            // The types by how near to an exit they send a person; walls last.
            std::array<std::pair<int, int>, 4> order;
            for (int t = 0; t < 4; ++t) {
                const int nc = c + dc[t], nr = r + dr[t];
                const bool open = nc >= 1 && nc <= 20 && nr >= 1 && nr <= 15 &&
                                  rules::walkable(now_, int16_t(nc), int16_t(nr));
                order[size_t(t)] = {open ? dist_[nr][nc] : 2 * kFar, t};
            }
            std::sort(order.begin(), order.end());
            bool laid = false;
            for (auto [d, t] : order)
                if (stock[size_t(t)] > 0) {
                    --stock[size_t(t)];
                    m.push_back({from_, true, int16_t(c), int16_t(r), int16_t(t)});
                    laid = true;
                    break;
                }
            if (!laid) return false;
        }
        return true;
    };
    std::vector<std::vector<Move>> out;
    std::vector<std::pair<int, int>> all;
    for (int p = 1; p <= patches; ++p) {
        std::vector<Move> m;
        if (!rings[size_t(p)].empty() && lay(rings[size_t(p)], m)) out.push_back(m);
        all.insert(all.end(), rings[size_t(p)].begin(), rings[size_t(p)].end());
    }
    std::vector<Move> m;
    if (patches > 1 && lay(all, m)) out.push_back(m);
    return out;
}

void Search::play(Node& n, bool traced) const {
    rules::Events trace;
    trace.kinds = 1u << rules::Event::Examined;  // the crackle of every fire cell is no use here
    std::vector<Move> all = fixed_;
    all.insert(all.end(), n.moves.begin(), n.moves.end());
    // Once a win is known, a round is over as soon as it cannot beat it: the
    // points fall by one a step, so a list of as many arrows has to be won
    // sooner. What is left inside then is what the children bring out faster.
    uint32_t cap = cap_;
    if (tracking_ && best_.won) {
        int32_t most =
            points_ + 60 * (start_.stock[0] + start_.stock[1] + start_.stock[2] + start_.stock[3]);
        for (const Move& m : all) most += m.lay ? -60 : 60;
        const int64_t last = int64_t(most) - best_.score - 1;
        cap = uint32_t(std::clamp<int64_t>(last, 0, cap));
    }
    const rules::Played p =
        rules::playRound(start_, points_, std::move(all), cap, traced ? &trace : nullptr);
    n.played = true;
    n.traced = traced;
    n.outcome = p.end.outcome;
    n.steps = p.steps;
    n.score = p.score;
    n.studentsOut = p.studentsOut;
    n.badMove = p.badMove;
    n.culprits.clear();
    n.exams.clear();
    n.near = 0;
    n.way = 0;
    for (int i = 1; i <= p.board.lastPerson; ++i) {
        const rules::Person& q = p.board.persons[i];
        n.kinds[i] = q.kind;
        // Without a trace, where the students left inside ended up.
        if (q.kind != rules::Student) continue;
        n.near += std::min(dist_[q.y / 32 + 1][q.x / 32 + 1], 60);
        // The cell he arrives on next: on the way right or down the one past
        // the cell his corner is in, up or left that cell itself (unless he
        // stands exactly on it).
        int col = q.x / 32 + 1, row = q.y / 32 + 1;
        const bool on = q.x % 32 == 0 && q.y % 32 == 0;
        if (on || q.dir == rules::Down || q.dir == rules::Right) {
            col += rules::dirCol(q.dir);
            row += rules::dirRow(q.dir);
        }
        n.way += wayOf(col, row, q.dir);
    }
    if (p.end.who) n.culprits.push_back(p.end.who);
    if (p.end.other) n.culprits.push_back(p.end.other);
    // What the persons met before the search's first moves cannot be changed.
    for (const rules::Event& e : trace)
        if (e.kind == rules::Event::Examined && e.step > from_)
            n.exams.push_back({e.step, e.n, e.x, e.y, e.dir, e.dirOut});
    score(n);
    if (noise_ > 0 && n.outcome != Outcome::Won) {
        const uint64_t h = std::hash<std::string>{}(key(n.moves)) ^ (salt_ * 0x9E3779B97F4A7C15ull);
        n.fit += noise_ * double(h % 10007) / 10007.0;
    }
}

void Search::score(Node& n) const {
    if (n.outcome == Outcome::Won) {
        n.fit = 1e9 + n.score;
        return;
    }
    // How near each student left inside came to an exit during the round (or,
    // untraced, where he ended up).
    int near = n.near, way = n.way;
    if (n.traced) {
        std::map<int, std::pair<int, int>> nearest;
        for (const Exam& e : n.exams) {
            if (start_.persons[e.person].kind != rules::Student) continue;
            const int d = dist_[e.row][e.col], w = wayOf(e.col, e.row, e.dirIn);
            auto it = nearest.find(e.person);
            if (it == nearest.end()) {
                nearest[e.person] = {d, w};
            } else {
                it->second.first = std::min(it->second.first, d);
                it->second.second = std::min(it->second.second, w);
            }
        }
        near = way = 0;
        for (auto& [p, dw] : nearest)
            if (n.kinds[p] == rules::Student) {
                near += std::min(dw.first, 60);
                way += dw.second;
            }
    }
    n.fit =
        n.studentsOut * 1000.0 - near * 10.0 - way * 1.0 + std::min<uint32_t>(n.steps, 2000) * 0.05;
}

// Runs f(i) for every i below n on every processor, until the time is up.
template <class F>
void Search::parallel(size_t n, F f) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < n;) {
            if (timeUp()) return;
            f(i);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads_ && t < n; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

void Search::playAll(std::vector<Node*>& nodes, bool traced) {
    parallel(nodes.size(), [&](size_t i) {
        play(*nodes[i], traced);
        ++rounds_;
    });
}

std::vector<std::pair<int, int>> Search::looseOf(int type, const std::vector<Move>& moves) const {
    std::vector<std::pair<int, int>> v;
    for (int r = 2; r <= 15; ++r)
        for (int c = 1; c <= 20; ++c)
            if (now_.at(c, r) == rules::kArrows[type]) {
                bool taken = false;
                for (const Move& m : moves) taken |= !m.lay && m.col == c && m.row == r;
                if (!taken) v.push_back({c, r});
            }
    return v;
}

int Search::stockOf(int type, const std::vector<Move>& moves) const {
    int have = now_.stock[type];
    for (const Move& m : moves) {
        if (m.lay && m.type == type) --have;
        if (!m.lay && now_.at(m.col, m.row) == rules::kArrows[type]) ++have;
    }
    return have;
}

std::vector<std::vector<Move>> Search::children(const Node& n) const {
    std::vector<std::vector<Move>> out;
    // Fewer arrows first: every move dropped is worth a try.
    for (size_t i = 0; i < n.moves.size(); ++i) {
        auto m = n.moves;
        m.erase(m.begin() + long(i));
        out.push_back(m);
    }
    // A win is only made better once one is found: then the last students out,
    // who decide when it is won, are shown shorter ways as a time-out would be.
    if (n.outcome == Outcome::Won && (!tracking_ || !n.traced)) return out;
    // Points used up at once: only taking loose arrows back buys time.
    if (n.outcome == Outcome::LostTime && n.steps < from_ + 40)
        for (int t = 0; t < 4; ++t)
            for (auto [lc, lr] : looseOf(t, n.moves)) {
                auto m = n.moves;
                m.push_back({from_, false, int16_t(lc), int16_t(lr), 0});
                out.push_back(m);
            }

    std::set<int> culprits(n.culprits.begin(), n.culprits.end());
    const bool timeout = n.outcome == Outcome::LostTime || n.outcome == Outcome::Unfinished ||
                         n.outcome == Outcome::Won;
    if (timeout)
        for (int i = 1; i <= 100; ++i)
            if (n.kinds[i] == rules::Student) culprits.insert(i);
    if (n.outcome == Outcome::Won) {
        std::vector<std::pair<uint32_t, int>> left;  // when each student left
        for (const Exam& e : n.exams)
            if (e.dirOut < 0 && start_.persons[e.person].kind == rules::Student)
                left.push_back({e.step, e.person});
        std::sort(left.rbegin(), left.rend());
        for (size_t k = 0; k < left.size() && k < 2; ++k) culprits.insert(left[k].second);
    }

    // Exams of the culprits, the latest first for a loss; for a time-out the
    // first visit of each cell, since the rest only repeats a loop.
    std::vector<Exam> ex;
    std::map<int, std::set<std::pair<int, int>>> visited;
    for (const Exam& e : n.exams) {
        if (!culprits.count(e.person) || e.dirOut < 0) continue;
        if (timeout && !visited[e.person].insert({e.col, e.row}).second) continue;
        ex.push_back(e);
    }
    std::vector<Exam> pick;
    std::map<int, int> per;
    if (timeout) {
        for (const Exam& e : ex)
            if (per[e.person]++ < 40) pick.push_back(e);
    } else {
        for (auto it = ex.rbegin(); it != ex.rend(); ++it)
            if (per[it->person]++ < 24) pick.push_back(*it);
    }

    auto lay = [&](std::vector<Move> m, Move arrow) {
        if (stockOf(arrow.type, m) > 0) {
            m.push_back(arrow);
            out.push_back(std::move(m));
            return;
        }
        // Pick up a loose arrow of that type first.
        int tries = 0;
        for (auto [lc, lr] : looseOf(arrow.type, m)) {
            if (tries++ >= 4) break;
            auto with = m;
            with.push_back({from_, false, int16_t(lc), int16_t(lr), 0});
            with.push_back(arrow);
            out.push_back(std::move(with));
        }
    };

    const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};  // by arrow type
    for (const Exam& e : pick) {
        if (e.step < 1) continue;
        const char c = now_.at(e.col, e.row);
        if (c != 0 && std::string("orul").find(c) != std::string::npos) {
            auto m = n.moves;
            m.push_back({e.step - 1, false, e.col, e.row, 0});
            out.push_back(m);
        }
        for (int16_t t = 0; t < 4; ++t) {
            if (kDirOfType[t] == e.dirOut) continue;
            if (timeout) {
                const int nc = e.col + dc[t], nr = e.row + dr[t];
                if (nc < 1 || nc > 20 || nr < 1 || nr > 15) continue;
                // Only arrows that point a student nearer to an exit, by distance
                // or by the cost of his way out from there.
                const bool nearer = dist_[nr][nc] < dist_[e.row][e.col];
                const bool cheaper =
                    kArrowCost + 1 + wayOf(nc, nr, kDirOfType[t]) < wayOf(e.col, e.row, e.dirIn);
                if (!nearer && !cheaper) continue;
            }
            lay(n.moves, {e.step - 1, true, e.col, e.row, t});
            // Laid before the start, an arrow also keeps the fire off its cell.
            if (e.step - 1 > from_) lay(n.moves, {from_, true, e.col, e.row, t});
        }
    }
    // The whole cheapest way out of a student left inside or burnt, from the
    // cells of his walk where it is cheapest and from where he was first seen,
    // laid at once: in a maze of fixed arrows one arrow alone seldom brings him
    // nearer, and a beam that lays them one by one has long lost the thread.
    if (timeout || n.outcome == Outcome::LostFire) {
        std::map<int, std::vector<const Exam*>> of;
        for (const Exam& e : n.exams)
            if (culprits.count(e.person) && start_.persons[e.person].kind == rules::Student &&
                e.step >= 1)
                of[e.person].push_back(&e);
        std::vector<std::array<int, 4>> arrows;
        for (auto& [person, list] : of) {
            std::vector<const Exam*> from{list.front()};
            std::vector<const Exam*> byCost = list;
            std::stable_sort(byCost.begin(), byCost.end(), [&](const Exam* a, const Exam* b) {
                return way_.at(a->col, a->row, a->dirIn) < way_.at(b->col, b->row, b->dirIn);
            });
            std::set<std::tuple<int, int, int>> states;
            for (const Exam* e : byCost) {
                if (from.size() >= 4) break;
                if (states.insert({e->col, e->row, e->dirIn}).second) from.push_back(e);
            }
            for (const Exam* e : from) {
                if (!way_.plan(e->col, e->row, e->dirIn, arrows) || arrows.empty()) continue;
                for (bool atOnce : {true, false}) {
                    auto m = n.moves;
                    bool ok = true;
                    for (const auto& a : arrows) {
                        const uint32_t when =
                            atOnce ? from_ : std::max(from_, e->step + 4 * uint32_t(a[3]) - 1);
                        const int16_t col = int16_t(a[0]), row = int16_t(a[1]);
                        // An arrow of another type laid there before gives way to
                        // this one: the plan is made for the level's own floor.
                        bool laid = false, taken = false;
                        m.erase(std::remove_if(m.begin(), m.end(),
                                               [&](const Move& x) {
                                                   return x.lay && x.col == col && x.row == row &&
                                                          x.type != a[2];
                                               }),
                                m.end());
                        for (const Move& x : m)
                            if (x.col == col && x.row == row) {
                                if (x.lay) laid = true;
                                if (!x.lay) taken = true;
                            }
                        const char was = now_.at(col, row);
                        // A fixed arrow in the way is left to the arsonists.
                        if (was != ' ' && !std::strchr(rules::kArrows, was)) continue;
                        const bool loose = was != ' ';
                        if (!ok) break;
                        if (loose && !taken) m.push_back({when, false, col, row, 0});
                        if (a[2] == 4 || laid) continue;
                        const Move arrow{when, true, col, row, int16_t(a[2])};
                        if (stockOf(a[2], m) <= 0) {
                            auto spare = looseOf(a[2], m);
                            if (spare.empty()) {
                                ok = false;
                                break;
                            }
                            m.push_back({from_, false, int16_t(spare[0].first),
                                         int16_t(spare[0].second), 0});
                        }
                        m.push_back(arrow);
                    }
                    if (ok) out.push_back(std::move(m));
                }
            }
        }
    }
    // A student who burnt: arrows the way he went anyway, laid before the
    // start on the floor he crossed, change nothing for him but stop the fire.
    if (n.outcome == Outcome::LostFire)
        for (const Exam& e : pick)
            if (start_.persons[e.person].kind == rules::Student && e.dirOut >= 0 &&
                now_.at(e.col, e.row) == ' ')
                lay(n.moves, {from_, true, e.col, e.row, kTypeOfDir[e.dirOut]});
    return out;
}

void Search::consider(const Node& n) {
    if (n.outcome == Outcome::Won) {
        // Moves after the step the round was won in are never made.
        std::vector<Move> own;
        for (const Move& m : n.moves)
            if (m.step < n.steps) own.push_back(m);
        std::stable_sort(own.begin(), own.end(),
                         [](const Move& a, const Move& b) { return a.step < b.step; });
        // The few best wins are where the search for better ones starts.
        constexpr size_t kElite = 8;
        bool known = false;
        for (const auto& [score, moves] : elite_) known |= moves == own;
        if (!known && (elite_.size() < kElite || n.score > elite_.back().first)) {
            auto at = std::find_if(elite_.begin(), elite_.end(),
                                   [&](const auto& e) { return e.first < n.score; });
            elite_.insert(at, {n.score, own});
            if (elite_.size() > kElite) elite_.pop_back();
        }
        if (best_.won && n.score <= best_.score) return;
        best_.won = true;
        best_.moves = fixed_;
        best_.moves.insert(best_.moves.end(), own.begin(), own.end());
        best_.score = n.score;
        best_.steps = n.steps;
        if (best_.firstWin < 0) best_.firstWin = elapsed();
        if (opt_.onWin) {
            Found f = best_;
            f.rounds = rounds_;
            f.seconds = elapsed();
            opt_.onWin(f);
        }
    } else if (!best_.won && (!haveTry_ || n.fit > bestTry_.fit)) {
        bestTry_ = n;
        haveTry_ = true;
    }
}

// The lists one edit away from base: a move dropped, made a few steps earlier
// or later, a laid arrow turned or laid a cell further. A win laid a little
// sooner or with one arrow less is the commonest better one.
std::vector<std::vector<Move>> Search::edits(const std::vector<Move>& base) const {
    std::vector<std::vector<Move>> out;
    const int shifts[] = {-32, -16, -8, -4, -2, -1, 1, 2, 4, 8, 16, 32};
    const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};
    for (size_t i = 0; i < base.size(); ++i) {
        auto m = base;
        m.erase(m.begin() + long(i));
        out.push_back(std::move(m));
        const Move& x = base[i];
        for (int d : shifts) {
            const int64_t to = int64_t(x.step) + d;
            if (to < int64_t(from_)) continue;
            m = base;
            m[i].step = uint32_t(to);
            out.push_back(std::move(m));
        }
        if (!x.lay) continue;
        for (int16_t t = 0; t < 4; ++t) {
            if (t == x.type) continue;
            m = base;
            m[i].type = t;
            out.push_back(std::move(m));
        }
        for (int k = 0; k < 4; ++k) {
            const int c = x.col + dc[k], r = x.row + dr[k];
            if (c < 1 || c > 20 || r < 2 || r > 15 || now_.at(c, r) != ' ') continue;
            m = base;
            m[i].col = int16_t(c);
            m[i].row = int16_t(r);
            out.push_back(std::move(m));
        }
    }
    return out;
}

// After a win, in turns: the edits of one of the best wins (each in turn) are
// played at once, and where none is better, a beam from it with one or two
// moves dropped or its tail given up mends the hole with other arrows, ranked
// a little differently each time; every third turn a beam starts from nothing.
// Turns that play nothing new, once for each of the best wins twice over, end
// the search: there is nothing left to try.
void Search::improve() {
    tracking_ = true;
    int dry = 0;  // turns in a row that played nothing new
    for (int turn = 0; !timeUp() && best_.won && !elite_.empty(); ++turn) {
        const int32_t before = best_.score;
        const uint64_t freshBefore = fresh_;
        const std::vector<Move> base = elite_[size_t(turn) % elite_.size()].second;
        std::vector<Node> next;
        for (auto& m : edits(base)) {
            std::stable_sort(m.begin(), m.end(),
                             [](const Move& a, const Move& b) { return a.step < b.step; });
            const uint64_t had = fresh_;
            track(key(m));
            if (fresh_ == had) continue;
            Node c;
            c.moves = std::move(m);
            next.push_back(std::move(c));
        }
        std::vector<Node*> all;
        for (Node& c : next) all.push_back(&c);
        noise_ = 0;
        playAll(all, false);
        for (Node* c : all)
            if (c->played && !c->badMove) consider(*c);
        if (best_.score > before || timeUp()) continue;
        noise_ = 10.0 * (turn % 5);
        salt_ = uint64_t(turn) + 1000;
        cap_ = turn % 2 ? maxSteps_ : std::min<uint32_t>(maxSteps_, from_ + 1200);
        if (turn % 3 == 2) {
            // Now and then a beam from nothing again, ranked differently: a
            // better win may be far from the ones found.
            roots_ = {{}};
            for (std::vector<Move>& m : fireBreaks()) roots_.push_back(std::move(m));
            const int widths[] = {150, 400, 1000, 2500};
            const int k = turn / 3;
            noise_ = 30.0 * (k / 4 % 4);
            beam(widths[k % 4], 20, 3);
            continue;
        }
        // No edit of it is better: mend it with moves dropped, and with all its
        // moves from some step on given up, found afresh.
        roots_.clear();
        for (size_t i = 0; i < base.size(); ++i) {
            for (size_t j = i; j < base.size(); ++j) {
                auto m = base;
                m.erase(m.begin() + long(j));
                if (j != i) m.erase(m.begin() + long(i));
                roots_.push_back(std::move(m));
            }
            if (i > 0 && base[i].step != base[i - 1].step)
                roots_.emplace_back(base.begin(), base.begin() + long(i));
        }
        if (roots_.empty()) roots_.push_back(base);
        beam(200 + 100 * (turn % 4), 10, 3);
        // Wins that no edit and no mending changes are as good as this search gets.
        dry = fresh_ == freshBefore ? dry + 1 : 0;
        if (dry >= 2 * int(elite_.size())) return;
    }
}

void Search::beam(int width, int depth, int spread) {
    // Each beam looks at every list afresh: a wider one keeps what a narrower
    // one dropped.
    seen_.clear();
    std::vector<Node> layer;
    for (const std::vector<Move>& r : roots_) {
        const std::string k = key(r);
        if (!seen_.insert(k).second) continue;
        track(k);
        Node n;
        n.moves = r;
        play(n, true);
        ++rounds_;
        consider(n);
        if (!n.badMove) layer.push_back(std::move(n));
    }
    for (int d = 0; d < depth && !layer.empty() && !timeUp(); ++d) {
        // Asked for the first win, the search ends with it; otherwise the beam
        // goes on, as its later layers hold better wins.
        if (best_.won && opt_.first) break;
        // The children of every list, made on every processor, then the new ones kept.
        std::vector<std::vector<std::vector<Move>>> made(layer.size());
        std::vector<std::vector<std::string>> keys(layer.size());
        parallel(layer.size(), [&](size_t i) {
            made[i] = children(layer[i]);
            for (auto& m : made[i]) {
                // The round takes a list's moves in step order: a move behind
                // a later one would be passed over.
                std::stable_sort(m.begin(), m.end(),
                                 [](const Move& a, const Move& b) { return a.step < b.step; });
                keys[i].push_back(key(m));
            }
        });
        std::vector<Node> next;
        for (size_t i = 0; i < made.size(); ++i)
            for (size_t k = 0; k < made[i].size(); ++k) {
                if (!seen_.insert(keys[i][k]).second) continue;
                track(keys[i][k]);
                Node c;
                c.moves = std::move(made[i][k]);
                next.push_back(std::move(c));
            }
        // All are played quickly first; only the most promising are played
        // again with a trace of who went where, which ranks them finer and is
        // what their children are made from.
        std::vector<Node*> all;
        for (Node& c : next) all.push_back(&c);
        playAll(all, false);
        std::vector<Node*> kept;
        for (Node* c : all)
            if (c->played && !c->badMove) {
                consider(*c);
                kept.push_back(c);
            }
        std::sort(kept.begin(), kept.end(),
                  [](const Node* a, const Node* b) { return a->fit > b->fit; });
        if (kept.size() > size_t(3 * width)) kept.resize(size_t(3 * width));
        playAll(kept, true);
        std::vector<Node*> ranked;
        for (Node* c : kept)
            if (c->traced) ranked.push_back(c);
        std::sort(ranked.begin(), ranked.end(),
                  [](const Node* a, const Node* b) { return a->fit > b->fit; });
        // Lists that end the same way are mostly the same list: keep a few of
        // each ending so the beam does not fill with one idea.
        std::map<std::tuple<int, uint32_t, int>, int> ends;
        std::vector<Node> kept2;
        for (Node* c : ranked) {
            if (int(kept2.size()) >= width) break;
            auto k = std::make_tuple(int(c->outcome), c->steps, c->studentsOut);
            if (c->outcome != Outcome::Won && ends[k]++ >= spread) continue;
            kept2.push_back(std::move(*c));
        }
        layer = std::move(kept2);
    }
}

Found Search::run() {
    // Wider and deeper beams in turn while there is time and no win.
    const int widths[] = {150, 400, 1000, 2500, 6000};
    const int depths[] = {12, 16, 20, 24, 28};
    const int spreads[] = {3, 2, 4, 3, 5};
    cap_ = std::min<uint32_t>(maxSteps_, from_ + 1200);
    roots_ = {{}};
    for (std::vector<Move>& m : fireBreaks()) roots_.push_back(std::move(m));
    for (int k = 0; k < 5 && !timeUp(); ++k) {
        beam(widths[k], depths[k], spreads[k]);
        if (best_.won) break;
    }
    // Beams that ran dry before the time was up: again, each ranked differently.
    for (int k = 1; !best_.won && !timeUp(); ++k) {
        noise_ = 30.0 * k;
        salt_ = uint64_t(k);
        cap_ = k % 2 ? maxSteps_ : std::min<uint32_t>(maxSteps_, from_ + 1200);
        beam(800, 24, 2 + k % 4);
    }
    if (!opt_.first) improve();
    Found f = best_;
    if (!f.won && haveTry_) {
        f.moves = fixed_;
        f.moves.insert(f.moves.end(), bestTry_.moves.begin(), bestTry_.moves.end());
        f.score = bestTry_.score;
        f.steps = bestTry_.steps;
    }
    f.rounds = rounds_;
    f.seconds = elapsed();
    f.threads = threads_;
    return f;
}

}  // namespace

unsigned processorsToUse() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

From checkPosition(const LevelData& level, const Position& at, Outcome& end, uint32_t& endStep) {
    end = Outcome::Running;
    endStep = 0;
    for (const Move& m : at.made)
        if (m.step > at.step) return From::BadMove;
    Board b;
    rules::setBoard(b, level);
    const rules::Played p = rules::playRound(b, level.points, at.made, at.step);
    if (p.end.outcome != Outcome::Unfinished) {
        end = p.end.outcome;
        endStep = p.steps;
        return From::Ended;
    }
    return p.badMove ? From::BadMove : From::Running;
}

Found solveFrom(const LevelData& level, const Position& at, const Options& options) {
    Outcome end;
    uint32_t endStep;
    if (checkPosition(level, at, end, endStep) != From::Running) return Found{};
    Board b;
    rules::setBoard(b, level);
    const rules::Played now = rules::playRound(b, level.points, at.made, at.step);
    Search s(level, at, now.board, now.score, options);
    Found f = s.run();
    if (f.won) {
        // Played once more from the level, through the moves' own text, before
        // anyone is told it wins.
        std::vector<Move> again;
        std::string why;
        const bool parsed = rules::parseMoves(rules::movesText(f.moves), again, why);
        const rules::Played p = rules::playRound(b, level.points, again, 1u << 20);
        if (!parsed || p.end.outcome != Outcome::Won || p.badMove || p.score != f.score) {
            f.won = false;
            f.firstWin = -1;
        }
    }
    return f;
}

Found solveLevel(const LevelData& level, const Options& options) {
    return solveFrom(level, Position{}, options);
}

}  // namespace rw::solve
