// A compact copy of the round rules for the solver: the same walking, turning,
// fire and scoring as the game's round, without pictures, sound or pacing, so a
// search can play thousands of rounds a second. Every solution it finds is
// replayed through the real round by `rwl play` before it is kept, so a drift
// between these rules and the game's shows up as a rejected solution.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace solver {

enum class Outcome { Won, LostTime, LostFire, LostExit, LostCollision, Unfinished };

inline const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Won:
            return "won";
        case Outcome::LostTime:
            return "lost-time";
        case Outcome::LostFire:
            return "lost-fire";
        case Outcome::LostExit:
            return "lost-exit";
        case Outcome::LostCollision:
            return "lost-collision";
        default:
            return "unfinished";
    }
}

struct Person {
    int kind = 0, x = 0, y = 0, dir = 0;
};

// "After step `step`, click cell (col, row)": a lay with the arrow type selected
// first, or a take of a loose arrow.
struct Move {
    int step = 0;
    bool lay = true;
    int col = 0, row = 0, type = 0;  // type: 0 up, 1 right, 2 down, 3 left
    bool operator==(const Move&) const = default;
};

struct Level {
    std::string title;
    std::array<std::string, 17> grid;  // rows 1..15 used, 20 columns each
    int points = 0;
    int stock[4] = {0, 0, 0, 0};
    std::vector<Person> persons;  // index 0 = entry 1
};

bool parseLevel(const std::string& text, Level& lvl);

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
    std::vector<Person> persons;
    int stock[4];
};

Result play(const Level& lvl, std::vector<Move> moves, int maxSteps, bool trace);

std::string movesText(const std::vector<Move>& moves);

}  // namespace solver
