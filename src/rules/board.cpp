// The board, setting it from a level, and the rules of place.
#include "rules/board.h"

#include <algorithm>

#include "levels/levelsource.h"

namespace rw::rules {

Board::Board() {
    grid.fill(std::string(20, '\0'));
}

void setBoard(Board& b, const LevelData& d) {
    for (int r = 1; r <= 15; ++r) b.grid[r] = d.map[r - 1];
    b.stock = d.stock;
    for (int n = 1; n <= kMaxPersons; ++n) b.persons[n] = Person{};
    for (size_t i = 0; i < d.persons.size() && i < size_t(kMaxPersons); ++i) {
        const PersonRecord& p = d.persons[i];
        Person& q = b.persons[i + 1];
        q.kind = p.kind;
        q.x = int16_t((p.col - 1) * 32);
        q.y = int16_t((p.row - 1) * 32);
        q.dir = p.dir;
    }
    b.lastPerson = int16_t(std::min<size_t>(d.persons.size(), 100));
}

int16_t arrowDir(char cell) {
    switch (cell) {
        case 'O':
        case 'o':
            return Up;
        case 'R':
        case 'r':
            return Right;
        case 'U':
        case 'u':
            return Down;
        case 'L':
        case 'l':
            return Left;
        default:
            return -1;
    }
}

int16_t dirCol(int16_t richt) {
    switch (richt) {
        case -1:
            return -1;
        case 1:
            return 1;
        case 3:
            return -1;
        default:
            return 0;
    }
}

int16_t dirRow(int16_t richt) {
    switch (richt) {
        case 0:
            return 1;
        case 2:
            return -1;
        case 4:
            return 1;
        default:
            return 0;
    }
}

bool walkable(const Board& b, int16_t col, int16_t row) {
    if (col < 1 || col > kMapCols || row < 1 || row > kMapRows) return false;
    const Cell c = b.cell(col, row);
    return c != Cell::Wall && c != Cell::Table;
}

}  // namespace rw::rules
