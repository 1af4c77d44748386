// The level loader: what openLevel makes of sound texts, and how a malformed text
// is named and shown without reading or writing out of bounds.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game.h"
#include "levels/level.h"
#include "platform/scripted/scripted_platform.h"

namespace rw {
namespace {

using Rec = std::array<int, 4>;  // kind, column, row, direction

// A sound level text: a 20-byte title, a map whose every row differs, points,
// stock, the records and nothing after them unless `tail` says so.
std::string levelText(const std::vector<Rec>& persons = {}, int points = 999,
                      const std::string& tail = "") {
    std::string t = "Testlevel mit Namen!";
    for (int r = 1; r <= 15; ++r) {
        std::string row = "W" + std::string(18, ' ') + "W";
        // Index r runs from 1 to 15, so the T stays between the two walls at index 0 and 19; row 1
        // has it in column 2, row 15 in column 16.
        row[r] = 'T';  // a table on the diagonal tells the rows apart
        t += row;
    }
    // Points are two digits in base 224, high digit first, each stored as its value plus 32. 999
    // is 4 * 224 + 103, so the characters have codes 36 and 135; 32767 gives the digits 146 and
    // 63.
    t += char(32 + points / 224);
    t += char(32 + points % 224);
    // Stock takes characters 323 to 326, counted from 1, after 20 of title, 300 of map and 2 of
    // points. The first record therefore starts at character 327, and record n at 327 + 4 * (n -
    // 1).
    t += std::string{char(32 + 1), char(32 + 2), char(32 + 3), char(32 + 4)};
    for (const Rec& p : persons)
        for (int v : p) t += char(32 + v);
    return t + tail;
}

std::vector<Rec> many(int n) {
    std::vector<Rec> v;
    // Kinds alternate 2 and 1, and column, row and direction cycle within their allowed ranges, so
    // any number of records up to 100 is sound. Every fourth direction is 0 and thus written as a
    // space, which also checks that a space inside a record does not end the list.
    for (int i = 0; i < n; ++i) v.push_back({2 - i % 2, 1 + i % 20, 1 + i % 15, i % 4});
    return v;
}

struct LoaderTest : ::testing::Test {
    ScriptedPlatform plat;
    // Built from plat, so it has to be declared after it: members are initialised in declaration
    // order.
    Game g{plat};
    const Person& person(int n) const { return g.lvl.persons[n]; }
    // Kind 0 marks an unused entry. The whole range 1 to 100 is scanned instead of stopping at the
    // first gap, so a leftover person further back is counted too.
    int personCount() const {
        int c = 0;
        for (int n = 1; n <= 100; ++n) c += g.lvl.persons[n].kind != 0;
        return c;
    }
};

TEST_F(LoaderTest, LoadsEveryFieldOfASoundText) {
    std::string t = levelText({{2, 1, 1, 1}, {1, 20, 15, 3}, {2, 7, 9, 2}});
    ASSERT_EQ(levelProblem(t), "");
    openLevel(g, t);
    EXPECT_EQ(g.lvl.malformed, "");
    EXPECT_EQ(g.lvl.title, t.substr(0, 20));
    // The title fills offsets 0 to 19, so row r, counted from 1, starts at offset 20 * r.
    for (int r = 1; r <= 15; ++r) EXPECT_EQ(g.lvl.grid[r], t.substr(20 * r, 20)) << "row " << r;
    // Rows outside the map keep their code-0 cells, which match no map character.
    EXPECT_EQ(g.lvl.grid[0], std::string(20, '\0'));
    EXPECT_EQ(g.lvl.grid[16], std::string(20, '\0'));
    EXPECT_EQ(g.lvl.points->get(), 999);
    EXPECT_EQ(g.lvl.stock, (std::array<int16_t, 4>{1, 2, 3, 4}));
    // Corners: column 1 / row 1 are pixel 0, column 20 / row 15 the last cell.
    EXPECT_EQ(person(1).kind, 2);
    EXPECT_EQ(person(1).x, 0);
    EXPECT_EQ(person(1).y, 0);
    EXPECT_EQ(person(1).dir, 1);
    EXPECT_EQ(person(2).kind, 1);
    EXPECT_EQ(person(2).x, 608);
    EXPECT_EQ(person(2).y, 448);
    EXPECT_EQ(person(2).dir, 3);
    // A cell is 32 pixels wide and high: column 7 gives (7 - 1) * 32 = 192 and row 9 gives (9 - 1)
    // * 32 = 256.
    EXPECT_EQ(person(3).x, 192);
    EXPECT_EQ(person(3).y, 256);
    EXPECT_EQ(personCount(), 3);
    EXPECT_EQ(g.lvl.persons[0].kind, 0);  // entry 0 is never written
}

TEST_F(LoaderTest, TheListEndsAtTheFirstSpaceOrAtTheEndOfTheText) {
    struct Case {
        const char* what;
        std::string text;
        int persons;
    };
    const Case cases[] = {
        {"exactly 326 characters", levelText(), 0},
        {"a space at 327, junk after it", levelText({}, 999, " \xFF\x01 bogus"), 0},
        {"records then four spaces", levelText(many(2), 999, "    "), 2},
        // Whatever follows the end of the list is not read, however bad.
        {"a space ends the list before bad records", levelText(many(1), 999, " \x05\x7F"), 1},
        {"100 records run up to the end", levelText(many(100)), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(levelProblem(c.text), "");
        openLevel(g, c.text);
        EXPECT_EQ(g.lvl.malformed, "");
        EXPECT_EQ(personCount(), c.persons);
    }
}

TEST_F(LoaderTest, ASpaceAsDirectionIsDown) {
    // The record is built with direction 1 and changed afterwards, so the 0 expected below must
    // come from the space itself. A space has code 32, hence digit 0; it ends the list only where
    // a kind is due.
    std::string t = levelText({{2, 3, 4, 1}});
    t.back() = ' ';  // the direction character of record 1
    openLevel(g, t);
    EXPECT_EQ(g.lvl.malformed, "");
    EXPECT_EQ(person(1).kind, 2);
    EXPECT_EQ(person(1).dir, 0);
    EXPECT_EQ(personCount(), 1);
}

TEST_F(LoaderTest, AShortListAfterALongOneLeavesNoOldPersons) {
    openLevel(g, levelText(many(51)));
    ASSERT_EQ(personCount(), 51);
    openLevel(g, levelText(many(3)));
    EXPECT_EQ(personCount(), 3);
    // The count looks at kind alone; a position or direction left over from the 51 persons would
    // show only here.
    for (int n = 4; n <= 100; ++n) {
        EXPECT_EQ(person(n).kind, 0) << n;
        EXPECT_EQ(person(n).x, 0) << n;
        EXPECT_EQ(person(n).y, 0) << n;
        EXPECT_EQ(person(n).dir, 0) << n;
    }
}

TEST_F(LoaderTest, ThePointsHolderIsMadeOnceAndReused) {
    openLevel(g, levelText({}, 800));
    const SafeNr* first = g.lvl.points.get();
    ASSERT_NE(first, nullptr);
    openLevel(g, levelText({}, 32767));
    // The same address proves that the second load set the value in the existing holder. 32767 and
    // 0 are the two ends of the allowed range.
    EXPECT_EQ(g.lvl.points.get(), first);
    EXPECT_EQ(g.lvl.points->get(), 32767);
    openLevel(g, levelText({}, 0));
    EXPECT_EQ(g.lvl.points->get(), 0);
}

TEST_F(LoaderTest, MapCharactersAreTakenAsTheyStand) {
    std::string t = levelText();
    // Offsets 20 and 39 are the first and last cell of row 1, and 319 is the last cell of row 15.
    // at() takes the column first, then the row, both counted from 1.
    t[20] = 'q';
    t[39] = '\0';
    t[319] = char(0xFF);
    openLevel(g, t);
    EXPECT_EQ(g.lvl.malformed, "");
    EXPECT_EQ(g.lvl.at(1, 1), 'q');
    EXPECT_EQ(g.lvl.at(20, 1), '\0');
    EXPECT_EQ(g.lvl.at(20, 15), char(0xFF));
}

// --- malformed texts ---

struct Bad {
    const char* what;
    std::function<std::string()> text;
    const char* reason;
};

// pos1 counts from 1, like the character numbers in the reasons, so a case can use the number it
// expects to read. The text is taken by value, and code 0 works as well because the replacement is
// given as a count and a character.
std::string withByte(std::string t, size_t pos1, int code) {
    t.replace(pos1 - 1, 1, 1, char(code));
    return t;
}

// Each text comes from a function, so it is built only when a test asks for it. Within a record
// the kind is at its first character, then column, row and direction: the column of person 3 is at
// 327 + 8 + 1 = 336.
const Bad kBad[] = {
    {"empty file", [] { return std::string(); }, "Zu kurz: 0 Zeichen, mindestens 326"},
    {"one short", [] { return levelText().substr(0, 325); },
     "Zu kurz: 325 Zeichen, mindestens 326"},
    // 146 * 224 + 64 = 32768
    {"points 32768", [] { return withByte(withByte(levelText(), 321, 32 + 146), 322, 32 + 64); },
     "Punkte (Zeichen 321): 32768, erlaubt 0..32767"},
    {"points from the highest codes",
     [] { return withByte(withByte(levelText(), 321, 255), 322, 255); },
     "Punkte (Zeichen 321): 50175, erlaubt 0..32767"},
    {"high points digit below 0", [] { return withByte(levelText(), 321, 31); },
     "Punkte (Zeichen 321): Ziffer -1, erlaubt 0..223"},
    // 55 * 224 - 22 would be a sound 12298 spelled the way the format never does
    {"low points digit below 0", [] { return withByte(withByte(levelText(), 321, 87), 322, 10); },
     "Punkte (Zeichen 322): Ziffer -22, erlaubt 0..223"},
    {"stock below 0", [] { return withByte(levelText(), 325, 0); },
     "Vorrat unten (Zeichen 325): -32, erlaubt 0..223"},
    {"record of one character", [] { return levelText() + "\""; },
     "Person 1 (Zeichen 327): nach 1 von 4 Zeichen zu Ende"},
    {"third record of three characters", [] { return levelText(many(2)) + "\"#$"; },
     "Person 3 (Zeichen 335): nach 3 von 4 Zeichen zu Ende"},
    {"101 records", [] { return levelText(many(101)); }, "Mehr als 100 Personen (Zeichen 727)"},
    {"kind 3",
     [] {
         return levelText({{2, 1, 1, 0}, {3, 1, 1, 0}});
     },
     "Person 2 (Zeichen 331): Art 3, erlaubt 1 oder 2"},
    {"kind from code 0", [] { return levelText() + std::string("\0!!!", 4); },
     "Person 1 (Zeichen 327): Art -32, erlaubt 1 oder 2"},
    {"column 0",
     [] {
         // Column 0 is written as a space. In second place it does not end the list, so it must be
         // reported as out of range.
         return levelText({{2, 0, 1, 0}});
     },
     "Person 1 (Zeichen 328): Spalte 0, erlaubt 1..20"},
    {"column 25",
     [] {
         return levelText({{2, 2, 2, 0}, {2, 2, 2, 0}, {1, 25, 3, 0}});
     },
     "Person 3 (Zeichen 336): Spalte 25, erlaubt 1..20"},
    {"row 0",
     [] {
         return levelText({{1, 20, 0, 0}});
     },
     "Person 1 (Zeichen 329): Zeile 0, erlaubt 1..15"},
    {"row 16",
     [] {
         return levelText({{1, 20, 16, 0}});
     },
     "Person 1 (Zeichen 329): Zeile 16, erlaubt 1..15"},
    {"direction 4",
     [] {
         return levelText({{2, 1, 1, 4}});
     },
     "Person 1 (Zeichen 330): Richtung 4, erlaubt 0..3"},
    {"direction from the highest code",
     [] {
         // 32 + 223 is code 255, the highest a byte can hold. The expected 223 requires reading
         // the byte as unsigned; as a signed char it would come out as -33.
         return levelText({{2, 1, 1, 223}});
     },
     "Person 1 (Zeichen 330): Richtung 223, erlaubt 0..3"},
    {"bad record 100",
     [] {
         // 99 sound records put record 100 at character 723 and its column at 724, which shows
         // that the last permitted entry is checked as well.
         auto v = many(99);
         v.push_back({2, 21, 1, 0});
         return levelText(v);
     },
     "Person 100 (Zeichen 724): Spalte 21, erlaubt 1..20"},
};

TEST_F(LoaderTest, MalformedTextsNameTheRuleAndTheCharacter) {
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.what);
        std::string reason = levelProblem(b.text());
        EXPECT_EQ(reason, b.reason);
        // The menu shows the reason in a 320-pixel box of 16-pixel letters.
        EXPECT_LE(reason.size(), 60u);
    }
}

TEST_F(LoaderTest, AMalformedTextShowsAsAClosedEmptyMapAndLeavesTheStoreAlone) {
    // A sound level first, so every field has something to lose.
    openLevel(g, levelText(many(5), 800));
    ASSERT_EQ(g.lvl.malformed, "");
    // The sound load has written its default table. With an empty store, the comparison at the end
    // of each case could not notice a deleted table.
    ASSERT_FALSE(plat.memSettings.data.empty());
    MemorySettings before = plat.memSettings;

    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.what);
        std::string t = b.text();
        openLevel(g, t);
        EXPECT_EQ(g.lvl.malformed, b.reason);
        // The title is whatever the first 20 characters hold, filled up with spaces; the empty
        // text gives 20 spaces, and texts that are bad only further on keep their full title.
        std::string title = t.substr(0, 20);
        title.resize(20, ' ');
        EXPECT_EQ(g.lvl.title, title);
        for (int r = 1; r <= 15; ++r) EXPECT_EQ(g.lvl.grid[r], std::string(20, 'W'));
        EXPECT_EQ(g.lvl.grid[0], std::string(20, '\0'));
        EXPECT_EQ(g.lvl.points->get(), 0);
        EXPECT_EQ(g.lvl.stock, (std::array<int16_t, 4>{0, 0, 0, 0}));
        EXPECT_EQ(personCount(), 0);
        for (int k = 1; k <= 10; ++k) {
            ASSERT_TRUE(g.hiscore[k].pkt);
            EXPECT_EQ(g.hiscore[k].pkt->get(), 0);
            EXPECT_EQ(g.hiscore[k].name, "- - - - -      ");
        }
        // Compared after each case, so a default table written under the malformed title, or a
        // section removed, is pinned to the text that caused it.
        EXPECT_EQ(plat.memSettings.data, before.data);
    }
    // And the next sound text loads as if nothing had happened.
    openLevel(g, levelText(many(2), 700));
    EXPECT_EQ(g.lvl.malformed, "");
    EXPECT_EQ(g.lvl.points->get(), 700);
    EXPECT_EQ(personCount(), 2);
}

TEST_F(LoaderTest, AMalformedTextOnAFreshGameMakesItsHolders) {
    // No sound level has been loaded before, so the malformed path has to create the points and
    // highscore holders itself; code that reads them through the pointer would otherwise meet
    // null.
    openLevel(g, "kurz");
    ASSERT_TRUE(g.lvl.points);
    EXPECT_EQ(g.lvl.title, "kurz                ");
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(g.hiscore[k].pkt);
}

}  // namespace
}  // namespace rw
