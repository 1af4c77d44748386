// The board of a round: the map with its arrows and fire, the persons and the
// arrow stock, and the small rules of place that every other rule asks: which
// way a direction steps and which cells can be entered.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rw {
struct LevelData;
}

namespace rw::rules {

// The numbers are the ones the level text stores.
enum PersonKind : int16_t { Nobody = 0, Arsonist = 1, Student = 2 };
enum Dir : int16_t { Down = 0, Right = 1, Up = 2, Left = 3 };

struct Person {
    int16_t kind = Nobody;  // a PersonKind; Nobody for an empty entry or one gone
    int16_t x = 0, y = 0;   // pixel corner of the 32 x 32 picture
    int16_t dir = Down;     // a Dir
};

struct Board {
    // Rows 1..15 are the map, 20 bytes each; rows 0 and 16 hold code 0, so a
    // look one row off the map reads nothing that blocks or burns.
    std::array<std::string, 17> grid;
    std::array<int16_t, 4> stock{};     // up, right, down, left ("orul")
    std::array<Person, 101> persons{};  // 1..100; 0 unused
    Board();
    char& at(int col, int row) { return grid[row][col - 1]; }  // col 1..20, row 0..16
    char at(int col, int row) const { return grid[row][col - 1]; }
};

// The map, the stock and the persons of a sound level text taken apart; entries
// after the level's persons are emptied.
void setBoard(Board& b, const LevelData& d);

// The column and row step of a direction; -1 and 4 are the neighbours of 0 and
// 3, so a turn can ask d - 1 and d + 1 without wrapping.
int16_t dirCol(int16_t richt);
int16_t dirRow(int16_t richt);

// Whether a person can walk onto the cell; outside the 20 x 15 map nothing can
// be entered, so nobody walks off an open map.
bool walkable(const Board& b, int16_t col, int16_t row);

}  // namespace rw::rules
