// The readable level source: what compiles to which bytes, which sources are
// turned away at which line, and the decoded form of odd texts.
#include <gtest/gtest.h>

#include <string>

#include "levels/level.h"
#include "levels/levelsource.h"

namespace rw {
namespace {

const std::string kMap =
    "map\n"
    " 1 |WWWWWWWWWWWWWWWWWWWW|\n"
    " 2 |W                  W|\n"
    " 3 |W  T      F     H  W|\n"
    " 4 |W                  W|\n"
    " 5 |W  oruLORU  lf     W|\n"
    " 6 |W                  W|\n"
    " 7 |W                  W|\n"
    " 8 |W                  Z|\n"
    " 9 |W                  W|\n"
    "10 |W                  W|\n"
    "11 |W                  W|\n"
    "12 |W                  W|\n"
    "13 |W                  W|\n"
    "14 |W                  W|\n"
    "15 |WWWWWWWWWWWWWWWWWWWW|\n";

// The defaults mix accepted spellings: a hex escape beside UTF-8, a person with and one without a
// running number, a direction as word and as digit. An argument replaces its whole section, so it
// brings its own line ends, and an empty one drops the section.
std::string source(const std::string& title = "title \"\\x8DJ\xC3\x84GER \\\"#1\\\" \\\\\"\n",
                   const std::string& persons =
                       "persons\n  1 student 2 3 right\n"
                       "arsonist 20 15 3\n") {
    return "# a comment line\n" + title + "points 999   # Punkte\nstock 1 2 3 223\n" + kMap +
           persons;
}

TEST(LevelSource, CompilesToTheExactText) {
    std::string text, why;
    ASSERT_TRUE(compileLevelSource(source(), text, why)) << why;
    LevelData d;
    ASSERT_EQ(parseLevelText(text, d), "");
    // The escape gives the leading byte, UTF-8 "Ä" the byte 0xC4; "#" inside the
    // quotes is no comment; the title is padded to 20 with spaces.
    EXPECT_EQ(d.title, "\x8DJ\xC4GER \"#1\" \\       ");
    EXPECT_EQ(d.map[2], "W  T      F     H  W");
    EXPECT_EQ(d.map[4], "W  oruLORU  lf     W");
    EXPECT_EQ(d.map[7], "W                  Z");
    EXPECT_EQ(d.points, 999);
    EXPECT_EQ(d.stock, (std::array<int16_t, 4>{1, 2, 3, 223}));
    // Student compiles to kind 2, arsonist to kind 1. Column 20 and row 15 are the largest
    // allowed, as positions count from 1.
    ASSERT_EQ(d.persons.size(), 2u);
    EXPECT_EQ(d.persons[0].kind, 2);
    EXPECT_EQ(d.persons[0].col, 2);
    EXPECT_EQ(d.persons[0].row, 3);
    EXPECT_EQ(d.persons[0].dir, 1);
    EXPECT_EQ(d.persons[1].kind, 1);
    EXPECT_EQ(d.persons[1].col, 20);
    EXPECT_EQ(d.persons[1].row, 15);
    EXPECT_EQ(d.persons[1].dir, 3);
    // 326 bytes come before the persons, each person takes 4, so two take 8, and 4 spaces close
    // the text.
    EXPECT_EQ(text.size(), 326u + 8 + 4);
    EXPECT_EQ(text.substr(text.size() - 4), "    ");
}

TEST(LevelSource, LineEndingsAndSectionOrderDoNotMatter) {
    std::string a, b, why, s = source();
    ASSERT_TRUE(compileLevelSource(s, a, why)) << why;
    std::string crlf;
    for (char c : s) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(compileLevelSource(crlf, b, why)) << why;
    EXPECT_EQ(a, b);
    // Persons first, then the rest; no persons at all is a sound level too.
    std::string reordered = "persons\n1 student 2 3 1\n2 arsonist 20 15 left\n" +
                            source("title \"\\x8DJ\xC3\x84GER \\\"#1\\\" \\\\\"\n", "");
    // Only the spelling differs here: 1 for right, left for 3, and a number before the arsonist.
    // The bytes must not change.
    ASSERT_TRUE(compileLevelSource(reordered, b, why)) << why;
    EXPECT_EQ(a, b);
    // Every blank character separates words, and a line of them is empty.
    std::string blanks = source();
    blanks.replace(blanks.find("points 999"), 10, "\v\f\n\v\f\npoints\t\v999");
    ASSERT_TRUE(compileLevelSource(blanks, b, why)) << why;
    EXPECT_EQ(a, b);
    ASSERT_TRUE(compileLevelSource(source("title \"x\"\n", ""), b, why)) << why;
    EXPECT_EQ(b.size(), 330u);
}

TEST(LevelSource, BadSourcesAreTurnedAwayAtTheirLine) {
    // Changes the first match only. A pattern that is not found fails right here, since the
    // unchanged sound source would otherwise fail its case for a confusing reason.
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        size_t p = s.find(from);
        EXPECT_NE(p, std::string::npos) << from;
        return p == std::string::npos ? s : s.replace(p, from.size(), to);
    };
    const std::string s = source();
    struct Case {
        std::string src;
        std::string why;
    };
    const Case cases[] = {
        {"", "line 0: the source holds no level"},
        {replace(s, "title", "titel"), "line 2: unknown line \"titel\""},
        {replace(s, "\\x8D", "\\x8"), "line 2: a backslash in the title"},
        {replace(s, "\\x8D", "\xE2\x86\x92"), "line 2: character U+2192 has no Windows-1252 byte"},
        {replace(s, "\\x8D", "\xC3"), "line 2: the title is not valid UTF-8"},
        {replace(s, "\\x8D", "\\x8D12345678901"),
         "line 2: the title has 24 characters, at most 20"},
        {replace(s, "title \"", "title '"), "line 2: the title goes between double quotes"},
        {replace(s, "points 999", "points 32768"), "line 3: points is one number in 0..32767"},
        {replace(s, "points 999", "points -1"), "line 3: points is one number in 0..32767"},
        {replace(s, "stock 1 2 3 223", "stock 1 2 3"), "line 4: stock is four counts"},
        {replace(s, "stock 1 2 3 223", "stock 1 2 3 224"), "line 4: stock is four counts"},
        {replace(s, " 3 |W  T", " 3 |W  X"), "line 8: map row 3, column 4: no map character"},
        {replace(s, " 4 |W      ", " 4 |W     "),
         "line 9: map row 4 has 19 characters between the bars, not 20"},
        {replace(s, " 5 |", " 6 |"), "line 10: this is map row 5, not \"6\""},
        {replace(s, "15 |WWWWWWWWWWWWWWWWWWWW|\n", ""),
         "line 20: the map ends after 14 of 15 rows"},
        {replace(s, " 9 |W                  W|", " 9 W                  W"),
         "line 14: map row 9 goes between two bars"},
        {replace(s, "  1 student", "  2 student"), "line 22: this is person 1, not \"2\""},
        {replace(s, "student", "teacher"), "line 22: kind \"teacher\": student or arsonist"},
        {replace(s, "student 2 3", "student 21 3"), "line 22: column \"21\" is not in 1..20"},
        {replace(s, "arsonist 20 15", "arsonist 20 0"), "line 23: row \"0\" is not in 1..15"},
        {replace(s, "right", "north"), "line 22: direction \"north\""},
        {replace(s, "points 999", "points 999\npoints 1"), "line 4: a second \"points\""},
        {replace(s, "stock 1 2 3 223\n", ""), "line 22: the source has no \"stock\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A refused source must leave the caller's text as it was; this marker would show a write.
        std::string text = "unchanged", why;
        EXPECT_FALSE(compileLevelSource(c.src, text, why));
        EXPECT_EQ(why.substr(0, c.why.size()), c.why);
        EXPECT_EQ(text, "unchanged");
    }
    std::string many = "persons\n";
    for (int i = 0; i < 101; ++i) many += "student 2 2 down\n";
    std::string text, why;
    EXPECT_FALSE(compileLevelSource(source("title \"x\"\n", many), text, why));
    EXPECT_EQ(why, "line 122: more than 100 persons");
}

TEST(LevelSource, OddTextsDecodeVisiblyAndDoNotCompileBackUnnoticed) {
    std::string text, src, why;
    ASSERT_TRUE(compileLevelSource(source(), text, why)) << why;
    text[0] = '\x01';           // a control byte in the title
    text[1] = '\x80';           // the euro sign
    text[20 + 20 * 2 + 5] = 0;  // row 3, column 6: no map character
    // Decoding accepts these bytes: the control byte turns into an escape, the euro sign into
    // UTF-8, the bad map byte into a question mark with a note of its value.
    ASSERT_TRUE(decompileLevel(text, src, why)) << why;
    EXPECT_NE(src.find("title  \"\\x01\xE2\x82\xAC\xC3\x84GER"), std::string::npos) << src;
    EXPECT_NE(src.find(" 3 |W  T ?    F     H  W|"), std::string::npos) << src;
    EXPECT_NE(src.find("# row 3, column 6: byte 0x00"), std::string::npos) << src;
    std::string again;
    // The question mark is no map character, so compiling stops at the same row and column instead
    // of silently making another level.
    EXPECT_FALSE(compileLevelSource(src, again, why));
    EXPECT_NE(why.find("map row 3, column 6"), std::string::npos) << why;

    EXPECT_FALSE(decompileLevel("zu kurz", src, why));
    EXPECT_EQ(why, "Zu kurz: 7 Zeichen, mindestens 326");
}

}  // namespace
}  // namespace rw
