// The level being edited: edits, their undo and redo, the stored mark, the
// round trip of level texts, and the file names made from titles.
#include <gtest/gtest.h>

#include "levels/leveldoc.h"
#include "platform/resources.h"

namespace rw {
namespace {

// Exercises LevelDoc, the level behind the editor, through its public calls. Most tests edit a
// document and compare text(), the whole level as bytes, with an earlier snapshot, so that a
// change anywhere in the level shows. Edits return whether they changed something, and only those
// that did leave an undo step; begin() and end() join several into one. Built-in texts come in
// through open(), which refuses malformed ones.
std::string builtin(int n) {
    std::string s;
    builtinString(100 + n, s);
    return s;
}

TEST(LevelDoc, ANewLevelIsFloorClosedByWallsAndUnmodified) {
    LevelDoc doc;
    const LevelData& d = doc.data();
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 20; ++c) {
            const bool edge = r == 0 || r == 14 || c == 0 || c == 19;
            EXPECT_EQ(d.map[r][c], edge ? 'W' : ' ') << "row " << r + 1 << " column " << c + 1;
        }
    EXPECT_TRUE(d.persons.empty());
    // The cast matters: where char is signed, title[0] is negative and would never equal the int
    // 0x8D.
    EXPECT_EQ(d.title[0], char(0x8D)) << "the title starts with the font's arrow";
    EXPECT_FALSE(doc.modified());
    EXPECT_FALSE(doc.canUndo());
    LevelData back;
    EXPECT_EQ(parseLevelText(doc.text(), back), "") << "a new level is a sound text";
}

// Opening a level and writing it again gives the very same bytes, for every
// built-in level, and nothing counts as changed.
TEST(LevelDoc, BuiltInLevelsRoundTripByteForByte) {
    for (int n = 1; n <= 18; ++n) {
        // A new document per level, so nothing carries over from the one before.
        LevelDoc doc;
        std::string why;
        ASSERT_TRUE(doc.open(builtin(n), why)) << n << ": " << why;
        EXPECT_EQ(doc.text(), builtin(n)) << "level " << n;
        EXPECT_FALSE(doc.modified()) << "level " << n;
    }
}

TEST(LevelDoc, AMalformedTextIsRefusedAndTheLevelKept) {
    LevelDoc doc;
    // Edited first, so that a refused open which fell back to a new level would be noticed.
    doc.paint(3, 3, 'T');
    const std::string before = doc.text();
    std::string why;
    EXPECT_FALSE(doc.open("too short", why));
    EXPECT_NE(why, "");
    EXPECT_EQ(doc.text(), before);
}

// A stroke of many cells is one step back; each single change is its own.
TEST(LevelDoc, AStrokeIsOneUndoStepAndRedoBringsItBack) {
    LevelDoc doc;
    const std::string fresh = doc.text();
    doc.begin();
    // Five cells, columns 2 to 6 of row 4, inside one begin and end.
    for (int c = 2; c <= 6; ++c) EXPECT_TRUE(doc.paint(c, 4, 'W'));
    EXPECT_FALSE(doc.paint(6, 4, 'W')) << "painting a cell the same changes nothing";
    doc.end();
    const std::string stroked = doc.text();
    // Outside a stroke, so this and the person below are a step each: three steps in all.
    EXPECT_TRUE(doc.paint(9, 9, 'Z'));
    EXPECT_TRUE(doc.placePerson(5, 5, 2, 0));

    // Steps come back newest first: the person, then the exit, then the whole stroke.
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.data().persons.size(), 0u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.text(), stroked);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.text(), fresh);
    EXPECT_FALSE(doc.undo()) << "nothing before the first edit";

    // Only the stroke is redone. The exit and the person are still waiting, and they are what the
    // next edit drops.
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.text(), stroked);
    // A new edit after going back drops what could have been redone.
    EXPECT_TRUE(doc.paint(2, 2, 'H'));
    EXPECT_FALSE(doc.canRedo());
    EXPECT_FALSE(doc.redo());
}

TEST(LevelDoc, AStrokeThatChangesNothingLeavesNoUndoStep) {
    LevelDoc doc;
    doc.begin();
    // The corner is already wall in a new level.
    doc.paint(1, 1, 'W');
    doc.end();
    EXPECT_FALSE(doc.canUndo());
    // Columns run from 1 to 20 and rows from 1 to 15. A cell just outside is refused and leaves no
    // step either.
    EXPECT_FALSE(doc.paint(0, 5, 'W'));
    EXPECT_FALSE(doc.paint(21, 5, 'W'));
    EXPECT_FALSE(doc.paint(5, 16, 'W'));
    EXPECT_FALSE(doc.canUndo());
}

TEST(LevelDoc, PersonsArePlacedTurnedClockwiseAndRemoved) {
    LevelDoc doc;
    ASSERT_TRUE(doc.placePerson(4, 7, 2, 0));
    // A cell may hold several persons; this one gets index 1.
    ASSERT_TRUE(doc.placePerson(4, 7, 1, 0));
    EXPECT_EQ(doc.personAt(4, 7), 1) << "the last one placed on a cell is the one found";
    EXPECT_EQ(doc.personAt(5, 7), -1);
    // Down, left, up, right as seen on the screen, and round again.
    const int16_t expect[] = {3, 2, 1, 0};
    for (int16_t dir : expect) {
        ASSERT_TRUE(doc.turnPerson(1));
        EXPECT_EQ(doc.data().persons[1].dir, dir);
    }
    ASSERT_TRUE(doc.removePerson(1));
    ASSERT_EQ(doc.data().persons.size(), 1u);
    EXPECT_EQ(doc.data().persons[0].kind, 2);
    // The list has closed up, so index 1 is now past its end. The -1 below is what personAt gives
    // for an empty cell.
    EXPECT_FALSE(doc.removePerson(1));
    EXPECT_FALSE(doc.turnPerson(-1));
}

TEST(LevelDoc, NoMoreThanAHundredPersons) {
    LevelDoc doc;
    // Fills columns 2 to 19 row by row from row 2. The last, i = 99, lands on column 2 + 9 = 11,
    // row 2 + 5 = 7, so nobody stands in a wall.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(doc.placePerson(2 + i % 18, 2 + i / 18, 2, 0));
    // Refused for the count alone, since sharing a cell is allowed.
    EXPECT_FALSE(doc.placePerson(3, 3, 1, 0));
    EXPECT_EQ(doc.data().persons.size(), 100u);
    std::string why;
    LevelDoc again;
    EXPECT_TRUE(again.open(doc.text(), why)) << why;
}

// Title, points and stock: what is typed, and the values the format can hold.
TEST(LevelDoc, FieldsKeepToWhatTheFormatHolds) {
    struct Case {
        const char* what;
        int value;
        // Values out of range are clamped, not refused: 99999 becomes 32767, -5 becomes 0, and a
        // stock of 500 becomes 223.
        int kept;
    } cases[] = {{"points", 800, 800}, {"points", 32767, 32767}, {"points", 99999, 32767},
                 {"points", -5, 0},    {"stock", 7, 7},          {"stock", 223, 223},
                 {"stock", 500, 223},  {"stock", 0, 0}};
    for (const Case& c : cases) {
        LevelDoc doc;
        if (std::string(c.what) == "points") {
            doc.setPoints(c.value);
            EXPECT_EQ(doc.data().points, c.kept) << c.value;
        } else {
            doc.setStock(2, c.value);
            EXPECT_EQ(doc.data().stock[2], c.kept) << c.value;
            EXPECT_EQ(doc.data().stock[0], 5) << "the other counts stay";
        }
        std::string why;
        // Whatever was typed, the text written from the kept value must open again.
        EXPECT_TRUE(LevelDoc().open(doc.text(), why)) << why;
    }

    LevelDoc doc;
    EXPECT_TRUE(doc.setTitle("Brand im Keller"));
    // The arrow byte, 15 characters and 4 spaces make 20. The literal is split because a hex
    // escape takes in every hex digit after it, and B is one.
    EXPECT_EQ(doc.data().title,
              "\x8D"
              "Brand im Keller    ");
    // Without the arrow byte and the padding.
    EXPECT_EQ(doc.titleChars(), "Brand im Keller");
    EXPECT_FALSE(doc.setTitle("Brand im Keller")) << "the same title is no change";
    doc.setTitle("A title of more than nineteen");
    EXPECT_EQ(doc.data().title.size(), 20u);
    EXPECT_EQ(doc.titleChars(), "A title of more tha");
}

TEST(LevelDoc, StoredMarksTheTextAndClearStartsAfresh) {
    LevelDoc doc;
    doc.paint(5, 5, 'F');
    EXPECT_TRUE(doc.modified());
    doc.stored();
    EXPECT_FALSE(doc.modified());
    doc.paint(5, 5, ' ');
    EXPECT_TRUE(doc.modified());
    // The mark follows the level's content, not the number of edits: undoing the floor brings back
    // the stored fire.
    doc.undo();
    EXPECT_FALSE(doc.modified()) << "back at the stored level";

    doc.placePerson(3, 3, 2, 1);
    doc.setTitle("Alt");
    ASSERT_TRUE(doc.clear());
    EXPECT_EQ(doc.text(), LevelDoc().text());
    // This must leave no undo step, or the undo below would not reach the level titled "Alt".
    EXPECT_FALSE(doc.clear()) << "a new level cleared is no change";
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.titleChars(), "Alt");
}

TEST(LevelDoc, FileNamesFromTitles) {
    struct Case {
        // Letters become lower case, umlauts and sharp s are spelled out, and a run of other
        // characters becomes one hyphen, with none at either end. Dots and slashes go the same
        // way, so no path gets into the name. A title with nothing left is called "level".
        std::string title, name;
    } cases[] = {
        {"\x8D  Klein aber fein  ", "klein-aber-fein"},
        {"\x8D"
         "DER K\xC4"
         "FIG",
         "der-kaefig"},
        {"\xDC"
         "ber Stra\xDF"
         "e 3",
         "ueber-strasse-3"},
        {"  ../../etc/passwd", "etc-passwd"},
        {"\x8D      ", "level"},
        {"a--b", "a-b"},
    };
    for (const Case& c : cases) EXPECT_EQ(levelFileName(c.title), c.name) << c.title;
}

}  // namespace
}  // namespace rw
