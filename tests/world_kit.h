// A small level written as map rows, for tests of the rules and of the search:
// up to 20 x 15 cells, rows given shorter or fewer walled up so that a small
// world stays closed, and persons as level source lines ("student 2 3 right").
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "levels/levelsource.h"

namespace rw::test {

inline LevelData worldLevel(const std::vector<std::string>& rows, const std::string& persons,
                            int points, std::array<int, 4> stock, const std::string& title) {
    std::string src = "title \"" + title + "\"\npoints " + std::to_string(points) + "\nstock";
    for (int s : stock) src += " " + std::to_string(s);
    src += "\nmap\n";
    for (int r = 0; r < 15; ++r) {
        std::string row = r < int(rows.size()) ? rows[r] : "";
        row.resize(20, 'W');
        src += "|" + row + "|\n";
    }
    src += "persons\n" + persons + "\n";
    std::string text, why;
    EXPECT_TRUE(compileLevelSource(src, text, why)) << why;
    LevelData d;
    EXPECT_EQ(parseLevelText(text, d), "");
    return d;
}

}  // namespace rw::test
