// The 18 built-in levels: each text against the overview of the level set, the
// decoding examples, and a round trip through the readable form kept in assets/.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game.h"
#include "levels/level.h"
#include "levels/levelsource.h"
#include "platform/resources.h"
#include "platform/scripted/scripted_platform.h"

namespace rw {
namespace {

// Holds the embedded level texts against three sources: a table typed in by hand, single values
// decoded by hand, and the readable sources under assets/levels. builtin() fetches a text by level
// number, the fixture's Game opens it, and the checks read the result from g.lvl. The round trip
// needs no Game and compares texts alone.
struct Overview {
    const char* title;  // after the leading byte 0x8D, Windows-1252
    int points;
    std::array<int16_t, 4> stock;  // up, right, down, left
    int students, arsonists;
    // Whole text in bytes. In each row it equals 330 + 4 * (students + arsonists): level 1 has 6
    // persons, 330 + 24 = 354; level 6 has 51, 330 + 204 = 534.
    size_t length;
};

// Transcribed from the level set's overview table, not from the assets.
const Overview kLevels[18] = {
    {"  Klein aber fein  ", 800, {4, 4, 4, 4}, 3, 3, 354},
    {" DASSELBE NOCHMAL  ", 999, {2, 2, 2, 2}, 3, 3, 354},
    {"   EIN LABYRINTH   ", 999, {2, 9, 2, 1}, 12, 0, 378},
    {"    TRICKY         ", 999, {5, 5, 5, 5}, 4, 6, 370},
    {"    TRICKY II      ", 999, {6, 6, 6, 6}, 4, 6, 370},
    {" IM KLASSENZIMMER  ", 999, {10, 10, 10, 10}, 50, 1, 534},
    {"UMWEGE UND IRRWEGE ", 999, {5, 5, 5, 5}, 4, 0, 346},
    {"UMWEGE ODER WAS?   ", 999, {5, 5, 5, 5}, 3, 1, 346},
    {"AULA HORRORIS      ", 0, {10, 10, 10, 10}, 36, 2, 482},
    {"GROSSFEUER         ", 1000, {10, 10, 10, 10}, 12, 3, 390},
    {"J\xC4GER UND SAMMLER  ", 1000, {0, 0, 0, 0}, 18, 12, 450},
    {"ENGE GASSEN        ", 1000, {3, 3, 3, 3}, 14, 3, 398},
    {"FIRE!!!            ", 520, {2, 2, 2, 2}, 6, 2, 362},
    {"INDIANER!?         ", 100, {10, 10, 10, 10}, 1, 0, 334},
    {"EIN LEVEL          ", 0, {0, 0, 0, 0}, 22, 8, 450},
    {"ORDNUNG IM CHAOS   ", 780, {3, 3, 3, 3}, 18, 4, 418},
    {"SPARSAM SPARSAM    ", 940, {1, 0, 0, 0}, 4, 1, 350},
    {"TOILET             ", 1000, {5, 5, 5, 5}, 12, 2, 386},
};

// Uses EXPECT because ASSERT needs a function returning void. After a failed lookup the caller
// goes on with whatever t holds.
std::string builtin(int n) {
    std::string t;
    EXPECT_TRUE(builtinString(100 + n, t)) << "resource " << 100 + n;
    return t;
}

// plat has to stay declared before g, which is built from it: members are constructed in that
// order and destroyed in reverse.
struct BuiltinTest : ::testing::Test {
    ScriptedPlatform plat;
    Game g{plat};
};

TEST_F(BuiltinTest, EveryTextMatchesTheOverview) {
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const Overview& o = kLevels[n - 1];
        std::string t = builtin(n);
        EXPECT_EQ(t.size(), o.length);
        ASSERT_EQ(levelProblem(t), "");
        EXPECT_EQ(t.substr(t.size() - 4), "    ");  // the four closing spaces
        // One Game opens all 18 levels in turn, so a person left over from the level before would
        // upset the counts below: level 7 has 4 persons and follows level 6 with 51.
        openLevel(g, t);
        // Joined at run time because a hex escape takes in every hex digit after it: in a single
        // literal, \x8D would swallow the first letter of EIN or FIRE.
        EXPECT_EQ(g.lvl.title, std::string("\x8D") + o.title);
        EXPECT_EQ(g.lvl.points->get(), o.points);
        EXPECT_EQ(g.lvl.stock, o.stock);
        int students = 0, arsonists = 0, last = 0;
        for (int k = 1; k <= 100; ++k) {
            // Slots count from 1; kind is 0 for an empty slot, 1 for an arsonist and 2 for a
            // student.
            students += g.lvl.persons[k].kind == 2;
            arsonists += g.lvl.persons[k].kind == 1;
            if (g.lvl.persons[k].kind) last = k;
        }
        EXPECT_EQ(students, o.students);
        EXPECT_EQ(arsonists, o.arsonists);
        EXPECT_EQ(last, o.students + o.arsonists);  // no gaps: records fill 1..n
        // Border cells hold only wall, exit, table, fire or bomb: a persons'
        // walk never leaves the map.
        for (int c = 1; c <= 20; ++c)
            for (int r = 1; r <= 15; ++r)
                if (c == 1 || c == 20 || r == 1 || r == 15) {
                    EXPECT_NE(std::string("WZTFH").find(g.lvl.at(c, r)), std::string::npos)
                        << "column " << c << " row " << r;
                }
    }
    std::string none;
    EXPECT_FALSE(builtinString(119, none));  // the list of built-ins ends here
}

TEST_F(BuiltinTest, DecodingExamples) {
    std::string one = builtin(1), two = builtin(2);
    // The points follow 20 title bytes and 300 map cells, as two base 224 digits each stored plus
    // 32: '#' is 35 and gives 3, 0xA0 is 160 and gives 128.
    EXPECT_EQ(one.substr(320, 2), "#\xA0");  // 3 * 224 + 128 = 800
    EXPECT_EQ(two.substr(320, 2), "$\x87");  // 4 * 224 + 103 = 999

    openLevel(g, one);
    const Person& p = g.lvl.persons[1];
    EXPECT_EQ(p.kind, 2);
    EXPECT_EQ(p.x, 32);
    EXPECT_EQ(p.y, 64);
    EXPECT_EQ(p.dir, 1);

    openLevel(g, builtin(6));
    for (int k = 1; k <= 51; ++k) EXPECT_NE(g.lvl.persons[k].kind, 0) << k;
    for (int k = 52; k <= 100; ++k) EXPECT_EQ(g.lvl.persons[k].kind, 0) << k;

    openLevel(g, builtin(15));
    EXPECT_EQ(g.lvl.points->get(), 0);
    std::string map;
    for (int r = 1; r <= 15; ++r) map += g.lvl.grid[r];
    EXPECT_NE(map.find_first_of("orul"), std::string::npos);  // loose arrows all the same
}

TEST_F(BuiltinTest, LevelElevenKeepsItsUmlautInTheSettingsSection) {
    openLevel(g, builtin(11));
    const auto& app = plat.memSettings.data["Rauchweg"];
    // The key is the whole 20-byte title. 0x8D and 0xC4 must arrive as single bytes; a title
    // converted to UTF-8 would not be found.
    EXPECT_EQ(app.count("\x8DJ\xC4GER UND SAMMLER  "), 1u);
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened yields an empty
// string, so the failure shows only in the caller.
std::string readAsset(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "/%02d.txt", n);
    std::ifstream f(std::string(RW_SOURCE_DIR) + "/assets/levels" + name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST_F(BuiltinTest, ReadableFormRoundTrips) {
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string t = builtin(n), fromAsset, again, source, why;
        ASSERT_TRUE(compileLevelSource(readAsset(n), fromAsset, why)) << why;
        EXPECT_EQ(fromAsset, t);  // the embedded text is the asset's
        // The regenerated source is not compared with the asset, so its wording and layout may
        // differ; only the level text compiled from it has to match.
        ASSERT_TRUE(decompileLevel(t, source, why)) << why;
        ASSERT_TRUE(compileLevelSource(source, again, why)) << why;
        EXPECT_EQ(again, t);
    }
}

}  // namespace
}  // namespace rw
