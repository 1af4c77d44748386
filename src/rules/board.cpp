// The board, setting it from a level, and the rules of place.
#include "rules/board.h"

#include "levels/levelsource.h"

namespace rw::rules {

Board::Board() {
    // setBoard replaces only rows 1 to 15, so the zero bytes in rows 0 and 16 last as long as the
    // board.
    grid.fill(std::string(20, '\0'));
}

void setBoard(Board& b, const LevelData& d) {
    for (int r = 1; r <= 15; ++r) b.grid[r] = d.map[r - 1];
    b.stock = d.stock;
    // Emptying every slot first keeps persons of an earlier level from lingering when the new one
    // has fewer.
    for (int n = 1; n <= 100; ++n) b.persons[n] = Person{};
    for (size_t i = 0; i < d.persons.size() && i < 100; ++i) {
        const PersonRecord& p = d.persons[i];
        Person& q = b.persons[i + 1];
        q.kind = p.kind;
        // Cells count from 1, pixels from 0: column 3 gives x = 64.
        q.x = int16_t((p.col - 1) * 32);
        q.y = int16_t((p.row - 1) * 32);
        q.dir = p.dir;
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
        // Covers 4 as well, which like Down changes only the row.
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
    // Must precede at(), which does not check its indices.
    if (col < 1 || col > 20 || row < 1 || row > 15) return false;
    const char c = b.at(col, row);
    return c != 'W' && c != 'T';
}

}  // namespace rw::rules
