// The 36 built-in levels: each text against the overview of the level set, the
// decoding examples, a round trip through the readable form kept in assets/,
// and no map a near-copy of another.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game.h"
#include "levels/level.h"
#include "levels/levelsource.h"
#include "platform/resources.h"
#include "platform/scripted/scripted_platform.h"

namespace rw {
namespace {

struct Overview {
    const char* title;  // after the leading byte 0x8D, Windows-1252
    int points;
    std::array<int16_t, 4> stock;  // up, right, down, left
    int students, arsonists;
    size_t length;
};

// Levels 1..18 transcribed from the level set's overview table, not from the
// assets; 19..36, the second pack, as its designer wrote them down.
const Overview kLevels[] = {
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
    {"UMR\xC4UMEN           ", 600, {0, 0, 0, 0}, 3, 0, 342},
    {"EINBAHNSTRASSE     ", 900, {2, 2, 2, 2}, 3, 0, 342},
    {"FINGER WEG!        ", 600, {0, 1, 0, 0}, 3, 1, 346},
    {"DER N\xDCTZLICHE      ", 900, {0, 0, 1, 0}, 3, 1, 346},
    {"ES WIRD HEISS      ", 900, {2, 2, 2, 2}, 3, 0, 342},
    {"FL\xC4"
     "CHENBRAND       ",
     999,
     {3, 3, 3, 3},
     4,
     0,
     346},
    {"BOMBENSTIMMUNG     ", 900, {2, 2, 2, 2}, 2, 1, 342},
    {"MINENFELD          ", 999, {4, 4, 4, 4}, 2, 0, 338},
    {"VERSCHLOSSEN       ", 999, {1, 1, 1, 1}, 3, 1, 346},
    {"T\xDCRSTEHER          ", 999, {2, 2, 2, 2}, 3, 2, 350},
    {"BEGEGNUNG          ", 999, {3, 3, 3, 3}, 3, 1, 346},
    {"GEGENVERKEHR       ", 999, {4, 4, 4, 4}, 3, 3, 354},
    {"KNAPP BEMESSEN     ", 283, {1, 1, 1, 1}, 1, 0, 334},
    {"JEDER SCHRITT Z\xC4HLT", 100, {0, 1, 4, 0}, 3, 0, 342},
    {"ZWEI AUSG\xC4NGE      ", 999, {3, 3, 3, 3}, 3, 2, 350},
    {"WELCHE T\xDCR?        ", 999, {3, 3, 3, 3}, 4, 1, 350},
    {"BRANDSCHNEISE      ", 999, {2, 2, 2, 2}, 3, 0, 342},
    {"FEUERPROBE         ", 80, {1, 1, 2, 1}, 4, 2, 354},
};

constexpr int kBuiltins = int(sizeof kLevels / sizeof kLevels[0]);
static_assert(kBuiltins == 36, "two packs of 18");

std::string builtin(int n) {
    std::string t;
    EXPECT_TRUE(builtinString(100 + n, t)) << "resource " << 100 + n;
    return t;
}

struct BuiltinTest : ::testing::Test {
    ScriptedPlatform plat;
    Game g{plat};
};

TEST_F(BuiltinTest, EveryTextMatchesTheOverview) {
    for (int n = 1; n <= kBuiltins; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const Overview& o = kLevels[n - 1];
        std::string t = builtin(n);
        EXPECT_EQ(t.size(), o.length);
        ASSERT_EQ(levelProblem(t), "");
        EXPECT_EQ(t.substr(t.size() - 4), "    ");  // the four closing spaces
        openLevel(g, t);
        EXPECT_EQ(g.lvl.title, std::string("\x8D") + o.title);
        EXPECT_EQ(g.lvl.points->get(), o.points);
        EXPECT_EQ(g.lvl.stock, o.stock);
        int students = 0, arsonists = 0, last = 0;
        for (int k = 1; k <= 100; ++k) {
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
    EXPECT_FALSE(builtinString(100 + kBuiltins + 1, none));  // the list of built-ins ends here
}

// A map that repeats another with a few cells moved gives the player nothing
// new to find. The first pack has such pairs of its own (a level and its
// "again", open halls that differ in a few tables), kept as they were made;
// every other pair must differ in at least a quarter of the 300 cells.
TEST_F(BuiltinTest, NoMapIsANearCopyOfAnother) {
    const std::set<std::pair<int, int>> firstPackNearPairs = {
        {1, 2},  {1, 7},  {1, 11},  {1, 13},  {1, 16},  {1, 17},  {2, 7},   {2, 11},
        {2, 13}, {2, 16}, {2, 17},  {4, 5},   {6, 7},   {6, 16},  {6, 17},  {7, 8},
        {7, 16}, {7, 17}, {11, 13}, {11, 16}, {11, 17}, {13, 16}, {13, 17}, {16, 17}};
    std::vector<std::string> maps(kBuiltins + 1);
    for (int n = 1; n <= kBuiltins; ++n) {
        openLevel(g, builtin(n));
        for (int r = 1; r <= 15; ++r) maps[n] += g.lvl.grid[r];
        ASSERT_EQ(maps[n].size(), 300u) << "level " << n;
    }
    for (int a = 1; a <= kBuiltins; ++a)
        for (int b = a + 1; b <= kBuiltins; ++b) {
            int differ = 0;
            for (size_t k = 0; k < 300; ++k) differ += maps[a][k] != maps[b][k];
            if (firstPackNearPairs.count({a, b})) continue;
            EXPECT_GE(differ * 4, 300) << "level " << b << " is a near-copy of level " << a << ": "
                                       << differ << " of 300 cells differ";
        }
}

TEST_F(BuiltinTest, DecodingExamples) {
    std::string one = builtin(1), two = builtin(2);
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
    EXPECT_EQ(app.count("\x8DJ\xC4GER UND SAMMLER  "), 1u);
}

std::string readAsset(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "/%02d.txt", n);
    std::ifstream f(std::string(RW_SOURCE_DIR) + "/assets/levels" + name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST_F(BuiltinTest, ReadableFormRoundTrips) {
    for (int n = 1; n <= kBuiltins; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string t = builtin(n), fromAsset, again, source, why;
        ASSERT_TRUE(compileLevelSource(readAsset(n), fromAsset, why)) << why;
        EXPECT_EQ(fromAsset, t);  // the embedded text is the asset's
        ASSERT_TRUE(decompileLevel(t, source, why)) << why;
        ASSERT_TRUE(compileLevelSource(source, again, why)) << why;
        EXPECT_EQ(again, t);
    }
}

}  // namespace
}  // namespace rw
