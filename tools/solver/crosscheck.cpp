// The solver's old model of the rules against the rules of the game, on random
// move lists: both must end every round the same way, with the same board.
//
//   crosscheck LEVEL.rwl... [--lists N] [--seed S]
//
// The old model refuses a take on a cell without a loose arrow, where the game
// lays the arrow type selected last; such lists are not drawn here.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "levels/levelsource.h"
#include "rules/headless.h"
#include "sim.h"

int main(int argc, char** argv) {
    int lists = 2000;
    unsigned seed = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lists" && i + 1 < argc)
            lists = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            seed = unsigned(std::atoi(argv[++i]));
        else
            files.push_back(a);
    }
    std::mt19937 rng(seed);
    long rounds = 0, differ = 0, steps = 0, bad = 0;
    for (const std::string& path : files) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        const std::string text = s.str();
        solver::Level old;
        rw::LevelData d;
        if (!solver::parseLevel(text, old) || !rw::parseLevelText(text, d).empty()) {
            std::cerr << path << ": not a level\n";
            return 2;
        }
        rw::rules::Board board;
        rw::rules::setBoard(board, d);
        std::vector<std::pair<int, int>> floor, loose;
        for (int r = 2; r <= 15; ++r)
            for (int c = 1; c <= 20; ++c) {
                const char ch = board.at(c, r);
                if (ch == ' ') floor.push_back({c, r});
                if (ch == 'o' || ch == 'r' || ch == 'u' || ch == 'l') loose.push_back({c, r});
            }
        for (int n = 0; n < lists; ++n) {
            std::vector<solver::Move> om;
            std::vector<rw::rules::Move> nm;
            const int count = int(rng() % 16);
            const int span = 20 + int(rng() % 400);
            std::vector<std::pair<int, int>> laid;
            for (int k = 0; k < count; ++k) {
                const int step = int(rng() % span);
                solver::Move m;
                m.step = step;
                if (rng() % 4 == 0 && !loose.empty()) {
                    // A take of a loose arrow of the level, at step 0 so nobody
                    // has walked over it.
                    auto [c, r] = loose[rng() % loose.size()];
                    m = {0, false, c, r, 0};
                } else if (!floor.empty()) {
                    auto [c, r] = floor[rng() % floor.size()];
                    m = {step, true, c, r, int(rng() % 4)};
                }
                om.push_back(m);
                nm.push_back(
                    {uint32_t(m.step), m.lay, int16_t(m.col), int16_t(m.row), int16_t(m.type)});
            }
            std::stable_sort(nm.begin(), nm.end(),
                             [](const auto& a, const auto& b) { return a.step < b.step; });
            // A take that could click floor (its arrow laid and taken already,
            // or gone under a walker) makes the models part by design: skip it.
            const int maxSteps = 3000;
            const solver::Result a = solver::play(old, om, maxSteps, false);
            const rw::rules::Played b =
                rw::rules::playRound(board, d.points, nm, uint32_t(maxSteps));
            ++rounds;
            steps += b.steps;
            if (a.badMove || b.badMove) {
                ++bad;
                // Both must see a move that did not do what it says.
                if (a.badMove != b.badMove) {
                    ++differ;
                    std::cerr << path << " list " << n << ": bad move seen by one model only\n";
                }
                continue;
            }
            bool same = std::string(solver::outcomeName(a.outcome)) ==
                            rw::rules::outcomeWord(b.end.outcome) &&
                        a.steps == int(b.steps) && a.score == b.score;
            for (int r = 1; r <= 15; ++r) same = same && a.grid[r] == b.board.grid[r];
            for (int k = 0; k < 4; ++k) same = same && a.stock[k] == b.board.stock[k];
            for (int i = 1; i <= 100; ++i) {
                const solver::Person& p = a.persons[i - 1];
                const rw::rules::Person& q = b.board.persons[i];
                same = same && p.kind == q.kind && p.x == q.x && p.y == q.y && p.dir == q.dir;
            }
            if (!same) {
                ++differ;
                std::cerr << path << " list " << n << ": old " << solver::outcomeName(a.outcome)
                          << " " << a.steps << " " << a.score << ", rules "
                          << rw::rules::outcomeWord(b.end.outcome) << " " << b.steps << " "
                          << b.score << "\n"
                          << solver::movesText(om);
            }
        }
    }
    std::cout << rounds << " rounds, " << steps << " steps, " << bad
              << " with a move that did nothing (compared as such), " << differ << " differ\n";
    return differ == 0 ? 0 : 1;
}
