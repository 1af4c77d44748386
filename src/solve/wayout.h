// What a student's walk costs from arriving on a cell with a heading to leaving
// through an exit, counting cells crossed and arrows that would have to be laid
// on bare floor on the way: fixed and loose arrows already there turn him
// whether the player likes it or not, so in a maze of them the way out by
// distance alone can be one he never walks. The search ranks its tries by it
// and lays whole cheapest ways at once.
#pragma once

#include <array>
#include <vector>

#include "rules/board.h"

namespace rw::solve {

constexpr int kArrowCost = 40;  // an arrow to lay, in cells crossed
constexpr int kNoWay = 1 << 20;

struct WayOut {
    // A state: a student arriving on (c, r) facing d, before the cell turns him.
    static int id(int c, int r, int d) { return (r * 22 + c) * 4 + d; }
    static constexpr int kOut = -1, kDead = -2;
    // By state: the cost from there (kNoWay: none), and the state reached next
    // as the cell is (0), with arrow type t of "orul" laid on bare floor or in
    // place of a loose arrow (1 + t), or with a loose arrow taken back or a
    // fixed one gone (5); kOut and kDead where the walk ends.
    std::vector<int> cost;
    std::vector<std::array<int, 6>> next;
    std::vector<bool> fixedCell;  // by (row * 22 + col)

    // The fire and the bombs of the start are closed; fire that spreads later
    // is not foreseen.
    explicit WayOut(const rules::Board& start);
    int at(int c, int r, int d) const;
    // The arrows {col, row, type, cells walked before it} of the cheapest way
    // out from a state, type 4 for a loose arrow taken back (a type laid where
    // a loose arrow lies needs it taken first) or a fixed one that has to be
    // gone (an arsonist takes it); empty when he walks out by himself, false
    // when there is no way out.
    bool plan(int c, int r, int d, std::vector<std::array<int, 4>>& arrows) const;
};

}  // namespace rw::solve
