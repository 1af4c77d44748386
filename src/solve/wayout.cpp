// The way-out costs, from lone students walked one cell at a time on the rules.
#include "solve/wayout.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "rules/frame.h"

namespace rw::solve {

using rules::Board;
using rules::Outcome;

namespace {

struct Heading {
    int16_t col = 0, row = 0, dir = 0;  // the next cell he arrives on, and how
    bool out = false, dead = false;
};

// A lone student arriving on (col, row) facing dir, with the cell set to cell.
Heading walkOnce(Board& scratch, int16_t col, int16_t row, int16_t dir, char cell) {
    Heading h;
    char& ch = scratch.at(col, row);
    const char was = ch;
    ch = cell;
    rules::Person& p = scratch.persons[1];
    p.kind = rules::Student;
    p.dir = dir;
    // One walk at step phase 0 moves him the last 8 pixels onto the cell and
    // examines it there.
    p.x = int16_t((col - 1) * 32 - 8 * rules::dirCol(dir));
    p.y = int16_t((row - 1) * 32 - 8 * rules::dirRow(dir));
    rules::Clock c;
    const rules::Ending e = rules::walk(scratch, c, true, nullptr);
    ch = was;
    if (e.outcome == Outcome::LostFire) {
        h.dead = true;
    } else if (p.kind != rules::Student) {
        h.out = true;
    } else {
        h.dir = p.dir;
        h.col = int16_t(col + rules::dirCol(p.dir));
        h.row = int16_t(row + rules::dirRow(p.dir));
        h.dead = !rules::walkable(scratch, h.col, h.row);
    }
    return h;
}

// A loose arrow taken back is paid for in stock and points; it costs a click.
// A fixed arrow only goes when an arsonist walks over it: a way through one
// costs dear, but it is a way, and what else it needs is worth laying.
int optionCost(int o, bool fixed) {
    return o == 0 ? 0 : o != 5 ? kArrowCost : fixed ? 3 * kArrowCost : kArrowCost / 2;
}

}  // namespace

int WayOut::at(int c, int r, int d) const {
    if (c < 1 || c > 20 || r < 1 || r > 15 || d < 0 || d > 3) return kNoWay;
    return cost[size_t(id(c, r, d))];
}

WayOut::WayOut(const Board& start) {
    const size_t n = size_t(17 * 22 * 4);
    cost.assign(n, kNoWay);
    next.assign(n, {kDead, kDead, kDead, kDead, kDead, kDead});
    fixedCell.assign(17 * 22, false);
    Board scratch = start;
    for (rules::Person& p : scratch.persons) p = rules::Person{};
    // Edges backwards: from the state reached to the state it was reached from.
    struct Edge {
        int from, cost;
    };
    std::vector<std::vector<Edge>> back(n);
    std::vector<int> goal;
    for (int16_t r = 1; r <= 15; ++r)
        for (int16_t c = 1; c <= 20; ++c) {
            if (!rules::walkable(start, c, r)) continue;
            const char here = start.at(c, r);
            const bool bare = here == ' ', loose = here != 0 && std::strchr(rules::kArrows, here);
            const bool fixed = here != 0 && std::strchr("ORUL", here);
            fixedCell[size_t(r * 22 + c)] = fixed;
            for (int16_t d = 0; d < 4; ++d)
                for (int o = 0; o < (bare ? 5 : loose || fixed ? 6 : 1); o += fixed && o == 0 ? 5 : 1) {
                    const char cell = o == 0 ? here : o == 5 ? ' ' : rules::kArrows[o - 1];
                    const Heading h = walkOnce(scratch, c, r, d, cell);
                    int& to = next[size_t(id(c, r, d))][size_t(o)];
                    if (h.out) {
                        to = kOut;
                        if (o == 0) goal.push_back(id(c, r, d));
                    } else if (!h.dead) {
                        to = id(h.col, h.row, h.dir);
                        back[size_t(to)].push_back({id(c, r, d), 1 + optionCost(o, fixed)});
                    }
                }
        }
    using Item = std::pair<int, int>;
    std::vector<Item> heap;
    auto cmp = [](const Item& a, const Item& b) { return a.first > b.first; };
    for (int g : goal) {
        cost[size_t(g)] = 0;
        heap.push_back({0, g});
    }
    std::make_heap(heap.begin(), heap.end(), cmp);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), cmp);
        const auto [d, s] = heap.back();
        heap.pop_back();
        if (d > cost[size_t(s)]) continue;
        for (const Edge& e : back[size_t(s)])
            if (d + e.cost < cost[size_t(e.from)]) {
                cost[size_t(e.from)] = d + e.cost;
                heap.push_back({d + e.cost, e.from});
                std::push_heap(heap.begin(), heap.end(), cmp);
            }
    }
}

bool WayOut::plan(int c, int r, int d, std::vector<std::array<int, 4>>& arrows) const {
    arrows.clear();
    int s = at(c, r, d) < kNoWay ? id(c, r, d) : kDead;
    if (s == kDead) return false;
    for (int k = 0; k < 17 * 22 * 4; ++k) {
        if (cost[size_t(s)] == 0) return true;
        int pick = -1;
        for (int o = 0; o < 6 && pick < 0; ++o) {
            const int to = next[size_t(s)][size_t(o)];
            if (to >= 0 && cost[size_t(to)] + 1 + optionCost(o, fixedCell[size_t(s / 4)]) == cost[size_t(s)]) pick = o;
        }
        if (pick < 0) return false;
        if (pick > 0) arrows.push_back({s / 4 % 22, s / 4 / 22, pick - 1, k});
        s = next[size_t(s)][size_t(pick)];
    }
    return false;
}

}  // namespace rw::solve
