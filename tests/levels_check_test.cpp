// The warnings about sound levels, each from a small level that shows it, and
// telling a level source from a level text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "levels/catalog.h"
#include "levels/levelcheck.h"
#include "platform/resources.h"

namespace rw {
namespace {

// A walled room with an exit, one student and the given stock and points.
LevelData room() {
    // The baseline for the cases below: it draws no warning itself, so whatever a changed copy
    // draws comes from the change.
    LevelData d;
    d.title = std::string(20, ' ');
    for (int r = 0; r < 15; ++r)
        d.map[r] = r == 0 || r == 14 ? std::string(20, 'W') : "W" + std::string(18, ' ') + "W";
    // Map indexes count from 0, so this is column 19, row 8, just inside the right wall.
    d.map[7][18] = 'Z';
    d.points = 500;
    d.stock = {1, 0, 0, 0};
    // Kind 2 is a student, then column 3 and row 3. Persons count cells from 1, so this one stands
    // on map[2][2], the cell that several cases overwrite.
    d.persons.push_back({2, 3, 3, 1});
    return d;
}

// Keeps only the kinds, in the order they were reported. A comparison with a list therefore also
// fails on an extra warning or a different order.
std::vector<LevelWarning::Kind> kinds(const LevelData& d) {
    std::vector<LevelWarning::Kind> k;
    for (const LevelWarning& w : levelWarnings(d)) k.push_back(w.kind);
    return k;
}

TEST(LevelWarnings, ASoundRoomHasNone) {
    EXPECT_TRUE(levelWarnings(room()).empty());
}

TEST(LevelWarnings, EachFromTheLevelThatShowsIt) {
    using K = LevelWarning::Kind;
    struct Case {
        const char* what;
        // A plain function pointer: a lambda converts to it only while it captures nothing, so a
        // case has to work on its LevelData argument alone.
        void (*change)(LevelData&);
        std::vector<K> expect;
    } cases[] = {
        {"no student", [](LevelData& d) { d.persons[0].kind = 1; }, {K::NoStudent}},
        {"no exit", [](LevelData& d) { d.map[7][18] = 'W'; }, {K::NoExit}},
        {"in a wall", [](LevelData& d) { d.persons[0].col = 1; }, {K::InWall}},
        {"on a table", [](LevelData& d) { d.map[2][2] = 'T'; }, {K::OnTable}},
        {"on fire", [](LevelData& d) { d.map[2][2] = 'F'; }, {K::OnFire}},
        {"on fresh fire", [](LevelData& d) { d.map[2][2] = 'f'; }, {K::OnFire}},
        {"on a bomb", [](LevelData& d) { d.map[2][2] = 'H'; }, {K::OnBomb}},
        {"meeting",
         [](LevelData& d) {
             // Kind 1 is an arsonist, placed on the student's own cell. The next case puts a
             // second student there instead and expects no warning, so it is the mix of kinds that
             // counts.
             d.persons.push_back({1, 3, 3, 0});
         },
         {K::Meeting}},
        {"two students share a cell",
         [](LevelData& d) {
             d.persons.push_back({2, 3, 3, 0});
         },
         {}},
        {"no arrow at all",
         [](LevelData& d) {
             // The room has no loose arrows either, so the player has nothing to lay. With 500
             // points left, price plays no part.
             d.stock = {0, 0, 0, 0};
         },
         {K::NoArrow}},
        // One arrow laid from 0 points leaves 0: the first step loses.
        {"arrow too dear", [](LevelData& d) { d.points = 1; }, {K::ArrowTooDear}},
        {"two arrows pay for one",
         [](LevelData& d) {
             // Even at 0 points a second arrow in stock lifts the warning that the case above gets
             // with one arrow and 1 point.
             d.points = 0, d.stock = {1, 1, 0, 0};
         },
         {}},
        // Taking loose arrows back pays: the stock may be empty and the points 0.
        {"loose arrows pay",
         [](LevelData& d) {
             // Lower-case letters in the map are loose arrows, here one at column 6 and one at
             // column 8 of row 6.
             d.points = 0, d.stock = {0, 0, 0, 0}, d.map[5][5] = 'o', d.map[5][7] = 'l';
         },
         {}},
        {"one loose arrow pays nothing",
         [](LevelData& d) {
             d.points = 0, d.stock = {0, 0, 0, 0}, d.map[5][5] = 'o';
         },
         {K::ArrowTooDear}},
        {"fixed arrows are no stock",
         [](LevelData& d) {
             // The capital letter marks a fixed arrow. The result is the same as with an empty
             // stock and a bare map.
             d.stock = {0, 0, 0, 0}, d.map[5][5] = 'O';
         },
         {K::NoArrow}},
    };
    for (const Case& c : cases) {
        // A fresh room for each case, so no change carries over into the next one.
        LevelData d = room();
        c.change(d);
        EXPECT_EQ(kinds(d), c.expect) << c.what;
    }
}

TEST(LevelWarnings, NamePersonAndCell) {
    LevelData d = room();
    d.persons.push_back({1, 10, 12, 0});
    // Row index 11 and column index 9 are the cell at column 10, row 12, where the person just
    // added stands. The texts below must show the numbers counted from 1.
    d.map[11][9] = 'W';
    const auto w = levelWarnings(d);
    // Has to stop the test on failure, since everything below reads w[0].
    ASSERT_EQ(w.size(), 1u);
    // Persons are numbered from 1 too: the room's student is 1 and the one added here is 2.
    EXPECT_EQ(w[0].person, 2);
    // The tool's sentence and the editor's short line, in each language.
    struct Case {
        Language lang;
        const char* text;
        const char* line;
    } cases[] = {
        {Language::English, "person 2 starts in a wall (column 10, row 12)",
         "Person 2 in wall 10, 12"},
        {Language::German, "Person 2 beginnt in einer Wand (Spalte 10, Zeile 12)",
         "Person 2 in der Wand 10, 12"},
    };
    for (const Case& c : cases) {
        setLanguage(c.lang);
        EXPECT_EQ(warningText(w[0]), c.text);
        EXPECT_EQ(warningLine(w[0]), c.line);
    }
    // The language is shared state that outlasts this test, so German is put back for tests that
    // run later in the same process. The loop uses EXPECT, so a mismatch there still reaches this
    // line.
    setLanguage(Language::German);
}

// Every built-in level can be won (a stored solution wins it): none of them may
// draw a warning that says it cannot.
TEST(LevelWarnings, NoBuiltInLevelIsCalledUnwinnable) {
    for (int n = 1; n <= 18; ++n) {
        std::string text;
        ASSERT_TRUE(builtinString(100 + n, text));
        LevelData d;
        ASSERT_EQ(parseLevelText(text, d), "");
        // A person starting in a wall, on a table, on fire or on a bomb may still be reported
        // here; only the kinds listed below contradict a level that can be won.
        for (LevelWarning::Kind k : kinds(d))
            EXPECT_TRUE(k != LevelWarning::NoStudent && k != LevelWarning::NoExit &&
                        k != LevelWarning::NoArrow && k != LevelWarning::ArrowTooDear &&
                        k != LevelWarning::Meeting)
                << "level " << n << ": " << warningText({k});
    }
}

// Each sample is first tried as a level text, and isLevelSource gets that result along with the
// bytes. The hard cases are a source too broken to build, which must still count as a source, and
// a valid level text whose title begins with a source keyword, which must not. Replacing 5 bytes
// by the 5 of "title" leaves every later field in its place.
TEST(LevelSource, ToldFromALevelText) {
    std::ifstream f(RW_SOURCE_DIR "/assets/levels/01.txt", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    const std::string source = s.str();
    std::string text;
    ASSERT_TRUE(builtinString(101, text));
    struct Case {
        const char* what;
        std::string bytes;
        bool source;
    } cases[] = {
        {"a built-in source", source, true},
        {"a source that does not build", "# mine\ntitle \"x\"\npoints 5\n", true},
        {"a source with the map first", "\n\n map\n |W|\n", true},
        {"a level text", text, false},
        {"a level text titled like a keyword", "title" + text.substr(5), false},
        {"a short stray text", "hello\n", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        LevelData d;
        const bool loads = parseLevelText(c.bytes, d).empty();
        EXPECT_EQ(isLevelSource(c.bytes, loads), c.source) << c.what;
    }
}

}  // namespace
}  // namespace rw
