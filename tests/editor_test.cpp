// The level editor through its real screen loop on the scripted platform: the
// brush and its strokes, persons, the fields typed in place, storing, leaving
// with unsaved changes, the test play, and drawing only when something changed.
#include "frontend/editor.h"

#include <gtest/gtest.h>

#include "display/editdraw.h"
#include "frontend_kit.h"
#include "levels/level.h"
#include "levels/levelcode.h"
#include "levels/leveldoc.h"
#include "levels/levellist.h"
#include "rules/headless.h"
#include "version.h"
#include "levels/catalog.h"

namespace rw::test {
namespace {

constexpr int kWall = 1, kFloor = 0;

int itemX(int item) {
    const Rect r = paletteRect(item);
    return (r.left + r.right) / 2;
}

struct EditGame : FrontGame {
    Editor e;
    uint32_t t = 0;
    EditGame() { t = t0() + 200; }
    // The next scripted moment, a tenth of a second after the last one.
    uint32_t next() { return t += 100; }
    void click(int x, int y) { plat.click(next(), x, y); }
    void rclick(int x, int y) {
        const uint32_t at = next();
        plat.mouseMove(at, x, y);
        plat.keyDown(at, kMouseRight);
        plat.keyUp(at + 30, kMouseRight);
    }
    void cell(int col, int row) { click((col - 1) * 32 + 16, (row - 1) * 32 + 16); }
    void tool(int item) { click(itemX(item), 16); }
    void key(int c) { plat.typeChar(next(), c); }
    void text(const std::string& s) {
        plat.typeText(next(), s, 20);
        t += 20 * uint32_t(s.size());
    }
    void esc() { plat.tap(next(), kKeyEscape); }
    void pad(int code, int times = 1) {
        for (int n = 0; n < times; ++n) plat.tap(next(), code, 5);
    }
    void edit() {
        run([this](Game& g) { editorLoop(g, e); });
    }
    std::string path(const std::string& name) const { return plat.dataFolder + "/levels/" + name; }
};

// A room with a student two cells left of the exit, facing it.
std::string nearExit() {
    std::string rows = std::string(20, 'W');
    for (int r = 2; r <= 14; ++r) rows += r == 8 ? "W    Z             W" : "W                  W";
    rows += std::string(20, 'W');
    return TestGame::levelText(rows, 500, {1, 1, 1, 1}, {{2, 3, 8, 1}});
}

TEST(Editor, AStrokePaintsEveryCellOnItsWayAndIsUndoneAsOne) {
    EditGame m;
    m.tool(kWall);
    // A quick diagonal drag: the cells between the samples are painted too.
    uint32_t at = m.next();
    m.plat.mouseMove(at, 3 * 32 + 16, 2 * 32 + 16);  // column 4, row 3
    m.plat.keyDown(at, kMouseLeft);
    m.plat.mouseMove(at + 40, 9 * 32 + 16, 4 * 32 + 16);  // column 10, row 5
    m.plat.keyUp(at + 80, kMouseLeft);
    m.t += 100;
    m.plat.mouseMove(m.next(), 600, 300);
    m.esc();     // modified: asks
    m.key('v');  // leave without storing
    m.edit();
    const LevelData& d = m.e.doc.data();
    int walls = 0;
    for (int r = 2; r <= 13; ++r)
        for (int c = 1; c <= 18; ++c) walls += d.map[r][c] == 'W';
    EXPECT_EQ(walls, 7) << "columns 4..10 on a line from row 3 to row 5";
    EXPECT_EQ(d.map[2][3], 'W');
    EXPECT_EQ(d.map[4][9], 'W');
    // The level picture shows the wall tile there.
    EXPECT_EQ(differ(m.g.disp.surfLevel, 3 * 32, 2 * 32, m.g.disp.surfTiles, 64, 0, 32, 32), 0);
    ASSERT_TRUE(m.e.doc.undo());
    EXPECT_EQ(m.e.doc.text(), LevelDoc().text()) << "the whole stroke was one step";
}

TEST(Editor, UndoRedoNewAndTheHiddenBarsByKey) {
    EditGame m;
    m.tool(kWall);
    m.cell(5, 5);
    m.cell(6, 6);
    m.key(26);  // Ctrl+Z: column 6 goes
    m.key(26);  // and column 5
    m.key(25);  // Ctrl+Y: column 5 is back
    // Tab hides the bars: the top row under them can be painted.
    m.key(9);
    m.tool(kFloor);  // under the hidden bar this is the map: a wall is painted there
    m.key(9);
    m.tool(kFloor);  // the bar again: the floor is chosen
    m.key(9);
    m.cell(8, 1);
    m.esc();
    m.key('v');
    m.edit();
    const LevelData& d = m.e.doc.data();
    EXPECT_EQ(d.map[4][4], 'W');
    EXPECT_EQ(d.map[5][5], ' ');
    EXPECT_EQ(d.map[0][0], 'W') << "painted wall on wall: no change";
    EXPECT_EQ(d.map[0][7], ' ') << "the floor painted into the top row";
}

TEST(Editor, PersonsArePlacedTurnedByTheRightButtonAndRemovedByASecondClick) {
    EditGame m;
    m.tool(kStudentItem);
    m.cell(5, 3);
    m.rclick(4 * 32 + 10, 2 * 32 + 10);  // down becomes left
    m.tool(kArsonistItem);
    m.cell(9, 9);
    m.cell(9, 9);  // removed again
    m.cell(12, 4);
    m.rclick(11 * 32 + 16, 3 * 32 + 16);
    m.rclick(11 * 32 + 16, 3 * 32 + 16);  // left, then up
    m.plat.mouseMove(m.next(), 600, 300);
    m.esc();
    m.key('v');
    m.edit();
    const auto& p = m.e.doc.data().persons;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ((std::array<int, 4>{p[0].kind, p[0].col, p[0].row, p[0].dir}),
              (std::array<int, 4>{2, 5, 3, 3}));
    EXPECT_EQ((std::array<int, 4>{p[1].kind, p[1].col, p[1].row, p[1].dir}),
              (std::array<int, 4>{1, 12, 4, 2}));
    // The screen shows the student facing left, in the round's first frame.
    Surface ref = m.g.disp.surfLevel;
    ref.copyRect(4 * 32, 2 * 32, m.g.disp.surfGood, makeRect(0, 3 * 32, 32, 32),
                 kCopyPlain | kCopyKeyed);
    EXPECT_EQ(differ(*m.g.disp.surfPrimary, ref, 4 * 32, 2 * 32, 32, 32), 0);
}

// Title, points and stock are typed where they are shown; Enter or Tab keeps
// what was typed, Esc gives it up, the first key replaces the old value.
// Without a mouse: W A S D move the framed cell, Q and E the brush, Space paints
// or places a person, R turns him, F goes into the fields.
TEST(Editor, TheKeysAloneMoveTheCellPaintPlacePersonsAndReachTheFields) {
    EditGame m;
    // The brush starts as the wall.
    for (int k = 0; k < 3; ++k) m.key('a');  // from (10, 8) to (7, 8)
    m.key(' ');                              // a wall there
    m.key('w');
    m.key(' ');                                                 // and on (7, 7)
    for (int k = 0; k < kStudentItem - kWall; ++k) m.key('e');  // on to the student
    m.key('d');
    m.key(' ');  // a student on (8, 7)
    m.key('r');  // turned
    m.key('f');  // the title field
    m.text("Ohne Maus");
    m.key(13);
    m.key(19);  // Ctrl+S
    m.esc();    // the note where the file went
    m.esc();    // leaves
    m.edit();
    const LevelData& d = m.e.doc.data();
    EXPECT_EQ(d.map[7][6], 'W');
    EXPECT_EQ(d.map[6][6], 'W');
    ASSERT_EQ(d.persons.size(), 1u);
    EXPECT_EQ(d.persons[0].kind, 2);
    EXPECT_EQ(d.persons[0].col, 8);
    EXPECT_EQ(d.persons[0].row, 7);
    EXPECT_NE(d.persons[0].dir, 0) << "turned by R";
    EXPECT_EQ(d.title.substr(1, 9), "Ohne Maus");
}

// A pad alone: the D-pad moves the framed cell, A paints, the shoulders choose
// the brush, X turns a person, Y goes into the fields, where the D-pad writes
// and the shoulders go on; Start's menu saves, and B leaves.
TEST(Editor, APadAlonePaintsWritesTheFieldsAndSaves) {
    EditGame m;
    m.pad(kPadLeft, 3);  // from (10, 8) to (7, 8)
    m.pad(kPadA);        // a wall there
    m.pad(kPadRightShoulder, kStudentItem - kWall);
    m.pad(kPadUp);
    m.pad(kPadA);       // a student on (7, 7)
    m.pad(kPadX);       // turned
    m.pad(kPadY);       // the title
    m.pad(kPadX, 12);   // "Neuer Level" erased, and once more on nothing
    m.pad(kPadUp, 16);  // P
    m.pad(kPadRight);   // A
    m.pad(kPadRight);
    m.pad(kPadUp, 3);          // D
    m.pad(kPadRightShoulder);  // on to the points
    m.pad(kPadUp, 3);
    m.pad(kPadRight);          // and ten more
    m.pad(kPadRightShoulder);  // the first stock count
    m.pad(kPadDown);
    m.pad(kPadLeftShoulder);  // back to the points, the stock count kept
    m.pad(kPadA);             // done
    m.pad(kPadStart);         // the menu
    m.pad(kPadDown, 2);       // Sichern
    m.pad(kPadA);             // a new file: the note where it went
    m.pad(kPadA);             // closed
    m.pad(kPadStart);
    m.pad(kPadDown, 10);  // Hilfe
    m.pad(kPadA);         // the pad's buttons
    m.pad(kPadA);
    m.pad(kPadB);                                 // nothing unsaved: leaves
    std::vector<std::vector<std::string>> boxes;  // each box's lines as it first showed
    m.plat.onPump = [&] {
        if (m.e.box == Editor::Box::Message && m.e.padSeen == Editor::Box::Message &&
            (boxes.empty() || boxes.back() != m.e.view.lines))
            boxes.push_back(m.e.view.lines);
        return false;
    };
    m.edit();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].back(), "A: weiter") << "the note says how a pad goes on";
    EXPECT_EQ(boxes[1][0], "Steuerkreuz  Feld") << "the help names the pad's buttons";
    const LevelData& d = m.e.doc.data();
    EXPECT_EQ(d.map[7][6], 'W');
    ASSERT_EQ(d.persons.size(), 1u);
    EXPECT_EQ((std::array<int, 3>{d.persons[0].kind, d.persons[0].col, d.persons[0].row}),
              (std::array<int, 3>{2, 7, 7}));
    EXPECT_NE(d.persons[0].dir, 0) << "turned by X";
    EXPECT_EQ(m.e.doc.titleChars(), "PAD");
    EXPECT_EQ(d.points, 1013);
    EXPECT_EQ(d.stock[0], 4);
    ASSERT_EQ(m.e.path, m.path("pad.rwl"));
    EXPECT_EQ(m.plat.files[m.e.path], m.e.doc.text());
    EXPECT_FALSE(m.e.doc.modified());
}

// A failed save with a pad: its message closes with A and the changes stay;
// B asks about them, and the pad's choice of "go on editing" keeps the editor;
// the menu's save tried again stores them once the disk takes them.
TEST(Editor, APadTriesAFailedSaveAgainAndAnswersTheLeavingBox) {
    EditGame m;
    m.plat.failWrites = {m.path("neuer-level.rwl")};
    m.pad(kPadA);  // a wall on (10, 8)
    m.pad(kPadStart);
    m.pad(kPadDown, 2);
    m.pad(kPadA);  // refused: a message
    bool refused = false;
    m.plat.onPump = [&] {
        if (!refused && m.e.box == Editor::Box::Message) {
            refused = m.e.view.heading == "Nicht gesichert";
            m.plat.failWrites.clear();
        }
        return false;
    };
    m.pad(kPadA);        // closed
    m.pad(kPadB);        // unsaved: asks
    m.pad(kPadDown, 5);  // down to its last answer, and no further
    m.pad(kPadA);        // go on editing
    m.pad(kPadStart);
    m.pad(kPadDown, 2);
    m.pad(kPadA);  // stored this time
    m.pad(kPadA);
    m.pad(kPadB);
    m.edit();
    EXPECT_TRUE(refused);
    EXPECT_EQ(m.e.path, m.path("neuer-level.rwl"));
    EXPECT_EQ(m.plat.files[m.e.path], m.e.doc.text());
    EXPECT_EQ(m.e.doc.data().map[7][9], 'W');
    EXPECT_FALSE(m.e.doc.modified());
}

TEST(Editor, FieldsAreTypedInPlaceAndStored) {
    EditGame m;
    m.click(100, kBottomBar + 8);
    m.text("Kellerbrand");
    m.key(13);
    m.click(440, kBottomBar + 8);
    m.text("99999");
    m.key(9);  // Tab: on to the first stock count
    m.text("7");
    m.key(9);
    m.text("12");
    m.esc();    // the second count keeps its value
    m.key(19);  // Ctrl+S
    m.esc();    // closes the note where the new file went
    m.esc();    // nothing unsaved: leaves
    m.edit();
    const LevelData& d = m.e.doc.data();
    EXPECT_EQ(d.title,
              "\x8D"
              "Kellerbrand        ");
    EXPECT_EQ(d.points, 32767);
    EXPECT_EQ(d.stock[0], 7);
    EXPECT_EQ(d.stock[1], 5);
    ASSERT_EQ(m.e.path, m.path("kellerbrand.rwl"));
    ASSERT_TRUE(m.plat.files.count(m.e.path));
    EXPECT_EQ(m.plat.files[m.e.path], m.e.doc.text());
    EXPECT_FALSE(m.e.doc.modified());

    // Opened again, it is the same level, byte for byte.
    Editor again;
    std::string why;
    ASSERT_TRUE(editorOpen(m.g, again, m.e.path, why)) << why;
    EXPECT_EQ(again.doc.text(), m.plat.files[m.e.path]);
}

TEST(Editor, ANewFileNeverOverwritesAnotherLevelAndAFailedWriteKeepsTheChanges) {
    EditGame m;
    m.plat.files[m.path("neuer-level.rwl")] = "somebody else's level";
    m.plat.failWrites = {m.path("neuer-level-2.rwl")};
    m.tool(kWall);
    m.cell(4, 4);
    m.key(19);  // refused: a message
    m.esc();
    m.esc();  // unsaved: asks
    m.key('v');
    m.edit();
    EXPECT_EQ(m.plat.files[m.path("neuer-level.rwl")], "somebody else's level");
    EXPECT_EQ(m.plat.files.count(m.path("neuer-level-2.rwl")), 0u);
    EXPECT_TRUE(m.e.doc.modified());
    EXPECT_EQ(m.e.path, "") << "nothing was stored, so there is no file yet";

    EditGame ok;
    ok.plat.files[ok.path("neuer-level.rwl")] = "somebody else's level";
    ok.tool(kWall);
    ok.cell(4, 4);
    ok.key(19);
    ok.esc();
    ok.esc();
    ok.edit();
    EXPECT_EQ(ok.e.path, ok.path("neuer-level-2.rwl"));
    EXPECT_EQ(ok.plat.files[ok.e.path], ok.e.doc.text());
    EXPECT_EQ(ok.plat.files[ok.path("neuer-level.rwl")], "somebody else's level");
}

// Esc with unsaved changes asks; each answer does what it says.
TEST(Editor, LeavingWithUnsavedChangesAsks) {
    struct Case {
        const char* what;
        std::vector<int> answers;  // typed characters; 27 taps Esc
        bool stored;
    } cases[] = {
        {"discard", {'v'}, false},
        {"store", {'s'}, true},
        {"back to editing, then discard", {27, 27, 'V'}, false},
    };
    for (const Case& c : cases) {
        EditGame m;
        m.e.path = "/levels/mine.rwl";
        m.tool(kWall);
        m.cell(7, 7);
        m.esc();
        for (int a : c.answers) a == 27 ? m.esc() : m.key(a);
        m.edit();
        EXPECT_TRUE(m.e.done) << c.what;
        EXPECT_EQ(m.plat.files.count("/levels/mine.rwl"), c.stored ? 1u : 0u) << c.what;
        EXPECT_EQ(m.e.doc.modified(), !c.stored) << c.what;
    }
}

// Closing the window asks like Esc when there are unsaved changes, and lets
// the program end when there are none.
TEST(Editor, ClosingTheWindowAsksAboutUnsavedChanges) {
    EditGame m;
    m.tool(kWall);
    m.cell(7, 7);
    const uint32_t closeAt = m.next();
    m.plat.mouseMove(closeAt, 300, 300);  // the pump stops there
    std::vector<bool> answers;
    m.plat.onPump = [&]() {
        if (m.plat.now() >= closeAt && answers.empty()) answers.push_back(m.plat.onCloseWindow());
        return false;
    };
    m.key('s');  // the answer to the question: store and leave
    m.edit();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_TRUE(m.e.done) << "the editor left on 's'";
    EXPECT_EQ(m.plat.files.count(m.path("neuer-level.rwl")), 1u);
    EXPECT_FALSE(m.plat.onCloseWindow) << "the editor's question is gone with it";

    EditGame clean;
    const uint32_t at = clean.next();
    clean.plat.mouseMove(at, 300, 300);
    bool ended = false;
    clean.plat.onPump = [&]() {
        if (clean.plat.now() >= at && !ended && clean.plat.onCloseWindow) {
            ended = clean.plat.onCloseWindow();
            if (ended) clean.plat.tap(clean.plat.now() + 50, kKeyEscape);
        }
        return false;
    };
    clean.edit();
    EXPECT_TRUE(ended) << "nothing unsaved: closing ends at once";
}

TEST(Editor, CtrlNStartsANewLevelInANewFile) {
    EditGame m;
    m.plat.files["/work/mine.rwl"] = nearExit();
    std::string why;
    ASSERT_TRUE(editorOpen(m.g, m.e, "/work/mine.rwl", why)) << why;
    m.key(14);  // Ctrl+N
    m.key(19);  // Ctrl+S
    m.esc();
    m.esc();
    m.edit();
    EXPECT_EQ(m.plat.files["/work/mine.rwl"], nearExit()) << "the opened level keeps its file";
    EXPECT_EQ(m.e.path, m.path("neuer-level.rwl"));
    EXPECT_EQ(m.plat.files[m.e.path], LevelDoc().text());
}

TEST(Editor, CtrlShiftCShowsAndCopiesTheLevelsLink) {
    EditGame m;
    m.plat.files["/work/mine.rwl"] = nearExit();
    std::string why;
    ASSERT_TRUE(editorOpen(m.g, m.e, "/work/mine.rwl", why)) << why;
    m.key(3);  // Ctrl+C alone: not the link
    const uint32_t at = m.next();
    m.plat.keyDown(at, kKeyShift);
    m.key(3);
    m.plat.keyUp(m.next(), kKeyShift);
    m.esc();  // the box with the link
    m.esc();
    m.edit();
    const std::string& link = m.plat.clipboard;
    ASSERT_EQ(link.rfind(RW_WEB_URL "#level=", 0), 0u) << link;
    std::string text;
    ASSERT_TRUE(levelFromCode(link, text, why)) << why;
    EXPECT_EQ(text, nearExit());
    EXPECT_EQ(m.e.view.status, "Link kopiert");

    EditGame plain;
    plain.key(3);  // Ctrl+C alone
    plain.esc();
    plain.edit();
    EXPECT_EQ(plain.plat.clipboard, "");
}

TEST(Editor, OpensLevelFilesAndNothingElse) {
    setLanguage(Language::English);  // the reasons are checked in English
    EditGame m;
    m.plat.files["/l/good.rwl"] = nearExit();
    m.plat.files["/l/short.rwl"] = "kurz";
    m.plat.files["/l/source.txt"] = "title \"x\"\npoints 3\n";
    m.plat.files["/l/dir.rwl"] = ScriptedPlatform::kFolderMark;
    struct Case {
        std::string file;
        bool opens;
        std::string why;  // a part of the reason
    } cases[] = {
        {"", true, ""},
        {"/l/good.rwl", true, ""},
        {"/l/new.rwl", true, ""},
        {"/l/short.rwl", false, "/l/short.rwl: Too short"},
        {"/l/source.txt", false, "this is a level source"},
        {"/l/dir.rwl", false, "is a folder"},
    };
    for (const Case& c : cases) {
        Editor e;
        std::string why;
        EXPECT_EQ(editorOpen(m.g, e, c.file, why), c.opens) << c.file;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.file << ": " << why;
        if (c.opens) {
            EXPECT_EQ(e.path, c.file);
        }
    }
    Editor e;
    std::string why;
    ASSERT_TRUE(editorOpen(m.g, e, "/l/good.rwl", why));
    EXPECT_EQ(e.doc.text(), nearExit());
}

// F5 plays the real round on the level as it stands; a win writes no
// highscore, and the editor comes back with its level unchanged.
TEST(Editor, TestPlayRunsTheRealRoundAndKeepsNoHighscore) {
    EditGame m;
    m.plat.files["/l/near.rwl"] = nearExit();
    std::string why;
    ASSERT_TRUE(editorOpen(m.g, m.e, "/l/near.rwl", why)) << why;
    m.g.front.levelNr = 3;
    m.plat.tap(m.next(), kKeyF5);
    m.t += 1000;  // the slide
    // The round starts paused; the key toggles on every frame it is held.
    m.plat.tap(m.next(), kKeyPause, 1);
    m.t += 4000;  // two cells at 200 ms a step and more
    m.plat.mouseMove(m.next(), 600, 300);
    m.esc();  // the win is not kept as the solution
    m.esc();
    m.edit();
    EXPECT_EQ(m.g.round.outcome, rules::Outcome::Won);
    EXPECT_EQ(m.plat.files.count("/l/near.moves"), 0u);
    EXPECT_GT(m.g.round.steps(), 0u);
    EXPECT_FALSE(m.g.front.testPlay);
    EXPECT_TRUE(m.plat.memSettings.data.empty()) << "no highscore table was written";
    EXPECT_EQ(m.g.front.levelNr, 3);
    EXPECT_EQ(m.e.doc.text(), nearExit());
    EXPECT_FALSE(m.e.doc.modified());
    EXPECT_EQ(m.g.lvl.persons[1].kind, 2) << "the student is back at his start";
    EXPECT_EQ(m.g.lvl.persons[1].x, 2 * 32);
    EXPECT_EQ(m.e.view.status.substr(0, 9), "Gewonnen:");
    // The editor's bar is on the screen again, not the round's.
    EXPECT_EQ(m.g.disp.surfPrimary->pixel(528, 30), packRgb(*m.g.disp.surfPrimary, 128, 128, 128));
}

// F6 searches for a win and shows it; the check button lists the warnings.
TEST(Editor, SolveAndCheckReportInABox) {
    EditGame m;
    m.plat.files["/l/near.rwl"] = nearExit();
    std::string why;
    ASSERT_TRUE(editorOpen(m.g, m.e, "/l/near.rwl", why)) << why;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> lines;
    m.plat.onPump = [&]() {
        if (!m.e.view.heading.empty() &&
            (headings.empty() || headings.back() != m.e.view.heading)) {
            headings.push_back(m.e.view.heading);
            lines.push_back(m.e.view.lines);
        }
        return false;
    };
    m.plat.tap(m.next(), kKeyF6);
    m.t += 500;
    m.key(13);  // closes the box
    m.key(14);  // Ctrl+N: a level without students and exit
    m.click(buttonRect(EditButton::Check).left + 16, 16);  // the check button
    m.key(13);
    m.esc();
    m.key('v');
    m.edit();
    ASSERT_GE(headings.size(), 3u);
    EXPECT_EQ(headings[headings.size() - 3], "Gewinnbar!");
    EXPECT_EQ(lines[headings.size() - 3][0].substr(0, 7), "Punkte ");
    EXPECT_NE(lines[headings.size() - 3][0].find(", 0 Klicks"), std::string::npos)
        << "the student walks out by himself";
    EXPECT_EQ(headings[headings.size() - 2],
              "Pr\xFC"
              "fung");
    EXPECT_EQ(lines[headings.size() - 2][0],
              "Kein Sch\xFC"
              "ler im Level");
    EXPECT_EQ(lines[headings.size() - 2][1], "Kein Ausgang im Level");
    EXPECT_EQ(headings.back(), "Nicht gesichert!");
}

// Nothing moves in the editor on its own: without input no frame is drawn;
// a move of the pointer draws one.
TEST(Editor, DrawsOnlyWhenSomethingChanged) {
    EditGame m;
    const uint32_t t0 = m.t0();
    std::vector<std::pair<uint32_t, uint64_t>> seen;
    m.plat.onPump = [&]() {
        seen.emplace_back(m.plat.now(), m.g.disp.surfPrimary->version());
        return false;
    };
    m.plat.mouseMove(t0 + 5000, 300, 300);
    m.plat.tap(t0 + 9000, kKeyEscape);
    m.edit();
    uint64_t idle = 0, moved = 0;
    int idlePumps = 0;
    for (auto [at, v] : seen) {
        if (at > t0 + 500 && at < t0 + 5000) {
            if (idle == 0) idle = v;
            EXPECT_EQ(v, idle) << "drawn at " << at << " with nothing changed";
            ++idlePumps;
        }
        if (at > t0 + 5000 && at < t0 + 9000) moved = v;
    }
    EXPECT_GT(idlePumps, 0);
    EXPECT_GT(moved, idle) << "the pointer moved and nothing was drawn";
}

// "@N" opens a copy of built-in level N: it has no file, so saving stores it
// as a new one in the levels folder; a number that names no level is refused.
TEST(Editor, OpensACopyOfABuiltInLevel) {
    setLanguage(Language::English);  // the reasons are checked in English
    struct Case {
        std::string arg;
        bool opens;
        std::string why;
    } cases[] = {
        {"@3", true, ""},
        {"@36", true, ""},
        {"@37", false, "@37: there is no built-in level 37"},
        {"@0", false, "@0: there is no built-in level 0"},
        {"@123456789", false, "there is no built-in level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        EditGame m;
        std::string why;
        ASSERT_EQ(editorOpen(m.g, m.e, c.arg, why), c.opens);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        if (!c.opens) continue;
        EXPECT_EQ(m.e.path, "");
        EXPECT_EQ(m.e.doc.text(), builtin(std::stoi(c.arg.substr(1))));
        EXPECT_FALSE(m.e.doc.modified());
        m.key(19);  // Ctrl+S
        m.key(13);  // the box that says where it went
        m.esc();
        m.edit();
        EXPECT_EQ(m.e.path.rfind(m.path(""), 0), 0u) << m.e.path;
        EXPECT_EQ(m.plat.files[m.e.path], builtin(std::stoi(c.arg.substr(1))));
    }
}

// Ctrl+O lists every level in the overview; the one chosen is edited: a
// built-in one as a copy without a file, an own one in its file. With unsaved
// changes it asks first, as leaving does.
TEST(Editor, CtrlOOpensAnyLevelFromTheList) {
    struct Case {
        const char* name;
        bool modified;
        std::vector<int> answers;  // typed in the question; 27 taps Esc
        std::vector<int> keys;     // in the overview
        std::string opened;        // "" for the level kept
        std::string path;
        bool stored;  // the changed level was stored before
    } cases[] = {
        {"a built-in level", false, {}, {kKeyRight, kKeyEnter}, "builtin2", "", false},
        {"an own level", false, {}, {kKeyEnd, kKeyEnter}, "own", "/game/own.rwl", false},
        {"back from the list", false, {}, {kKeyEscape}, "", "/l/near.rwl", false},
        {"changes discarded", true, {'v'}, {kKeyHome, kKeyEnter}, "builtin1", "", false},
        {"changes stored", true, {'s'}, {kKeyHome, kKeyEnter}, "builtin1", "", true},
        {"not asked twice", true, {27}, {}, "", "/l/near.rwl", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditGame m;
        m.plat.files["/l/near.rwl"] = nearExit();
        m.plat.files["/game/own.rwl"] = TestGame::oneArrowLevel();
        std::string why;
        ASSERT_TRUE(editorOpen(m.g, m.e, "/l/near.rwl", why)) << why;
        if (c.modified) {
            m.tool(kWall);
            m.cell(10, 10);
        }
        m.key(15);  // Ctrl+O
        for (int a : c.answers) a == 27 ? m.esc() : m.key(a);
        for (int k : c.keys) m.plat.tap(m.next(), k);
        m.plat.mouseMove(m.next(), 600, 300);
        m.esc();
        m.key('v');  // should anything be unsaved
        m.edit();
        EXPECT_TRUE(m.e.done);
        const std::string want = c.opened == "builtin1"   ? builtin(1)
                                 : c.opened == "builtin2" ? builtin(2)
                                 : c.opened == "own"      ? TestGame::oneArrowLevel()
                                                          : m.e.doc.text();
        EXPECT_EQ(m.e.doc.text(), want);
        if (c.opened.empty() && !c.modified) {
            EXPECT_EQ(m.e.doc.text(), nearExit());
        }
        EXPECT_EQ(m.e.path, c.path);
        EXPECT_EQ(m.plat.files["/l/near.rwl"] != nearExit(), c.stored);
        EXPECT_EQ(m.plat.files["/game/own.rwl"], TestGame::oneArrowLevel());
    }
}

// Ctrl+S stores a level that cannot be played yet and says why the menu will
// not start it.
TEST(Editor, SavingAnUnfinishedLevelSaysWhy) {
    struct Case {
        const char* name;
        std::vector<int> items;  // placed at column 5, row 5 and on
        std::string first;       // the box's first line; "" for no box
    } cases[] = {
        {"empty", {}, "Kein Sch\xFCler und kein"},
        {"a student", {kStudentItem}, "Kein Ausgang."},
        {"an exit", {3}, "Kein Sch\xFCler."},
        {"both", {kStudentItem, 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditGame m;
        m.e.path = "/l/mine.rwl";
        int col = 5;
        for (int item : c.items) {
            m.tool(item);
            m.cell(col++, 5);
        }
        std::string heading;
        std::vector<std::string> lines;
        m.plat.onPump = [&]() {
            if (heading.empty() && !m.e.view.heading.empty()) {
                heading = m.e.view.heading;
                lines = m.e.view.lines;
            }
            return false;
        };
        m.key(19);
        m.key(13);
        m.esc();
        m.edit();
        EXPECT_EQ(m.plat.files["/l/mine.rwl"], m.e.doc.text()) << "stored all the same";
        if (c.first.empty()) {
            EXPECT_EQ(heading, "");
            continue;
        }
        EXPECT_EQ(heading, "Gesichert, unfertig");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.first);
        if (c.items.empty()) {
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[1], "Ausgang.") << "the reason goes on in the next line";
        }
    }
}

// A win of F6 or of a test play is offered as the level's solution: J stores
// it beside the level file as the moves L plays, N and Enter keep nothing.
TEST(Editor, AWinIsKeptAsTheSolutionWhenAsked) {
    struct Case {
        const char* name;
        bool testPlay;
        int answer;
        bool kept;
    } cases[] = {
        {"F6, yes", false, 'j', true},       {"F6, no", false, 'n', false},
        {"F6, Enter", false, 13, false},     {"test play, yes", true, 'J', true},
        {"test play, no", true, 'N', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditGame m;
        // The student needs the one arrow in stock, laid right on column 2, row 5.
        m.plat.files[m.path("one.rwl")] = TestGame::oneArrowLevel();
        std::string why;
        ASSERT_TRUE(editorOpen(m.g, m.e, m.path("one.rwl"), why)) << why;
        std::string heading;
        m.plat.onPump = [&]() {
            if (heading.empty() && !m.e.view.heading.empty() && m.e.box == Editor::Box::Keep)
                heading = m.e.view.heading;
            return false;
        };
        if (c.testPlay) {
            m.plat.tap(m.next(), kKeyF5);
            m.t += 1000;                                       // the slide
            m.plat.click(m.next(), 1 * 32 + 10, 4 * 32 + 10);  // "up": none in stock
            m.plat.keyDown(m.next(), kMouseRight);             // "right" chosen
            m.plat.keyUp(m.next(), kMouseRight);
            m.plat.click(m.next(), 1 * 32 + 10, 4 * 32 + 10);  // laid
            m.plat.click(m.next(), 1 * 32 + 10, 4 * 32 + 10);  // taken back
            m.plat.click(m.next(), 1 * 32 + 10, 4 * 32 + 10);  // laid again
            m.plat.tap(m.next(), kKeyPause, 1);
            m.t += 8000;  // six cells at four steps each, 200 ms a step
        } else {
            m.plat.tap(m.next(), kKeyF6);
            m.t += 2000;
        }
        m.key(c.answer);
        m.plat.mouseMove(m.next(), 600, 300);
        m.esc();
        m.edit();
        EXPECT_EQ(heading, c.testPlay ? "Gewonnen!" : "Gewinnbar!");
        const std::string file = m.path("one.moves");
        ASSERT_EQ(m.plat.files.count(file), c.kept ? 1u : 0u);
        if (!c.kept) continue;
        // The stored moves win the level: L in the menu plays them.
        std::vector<rules::Move> moves;
        ASSERT_TRUE(rules::parseMoves(m.plat.files[file], moves, why)) << why;
        // Its first line gives the score the moves win with, as rwl solve writes it.
        rules::Board board;
        LevelData d;
        ASSERT_EQ(parseLevelText(TestGame::oneArrowLevel(), d), "");
        rules::setBoard(board, d);
        const rules::Played p = rules::playRound(board, d.points, moves, 10000);
        EXPECT_EQ(p.end.outcome, rules::Outcome::Won);
        EXPECT_EQ(m.plat.files[file].substr(0, m.plat.files[file].find('\n')),
                  "# TESTLEVEL: won, score " + std::to_string(p.score));
        if (c.testPlay) {
            // The hand laid, took back and laid again in one step: what it kept is
            // the one lay that stood.
            const std::vector<rules::Move> hand = {{0, true, 2, 5, 1}};
            EXPECT_EQ(moves, hand) << m.plat.files[file];
        }
        buildLevelList(m.g);
        ASSERT_EQ(m.g.front.levelCount, kBuiltinLevels + 1);
        m.g.front.levelNr = kBuiltinLevels + 1;
        prepareLevel(m.g);
        m.plat.tap(m.plat.now() + 300, kKeyL);
        m.plat.mouseMove(m.plat.now() + 20000, 600, 300);  // the script lasts the demo
        bool won = false;
        m.plat.onPump = [&]() {
            if (!won && m.g.round.outcome == rules::Outcome::Won) {
                won = true;
                m.plat.tap(m.plat.now() + 300, kKeyEnter);
                m.plat.tap(m.plat.now() + 1500, kKeyEscape);
            }
            return false;
        };
        m.g.round.outcome = rules::Outcome::Running;
        m.run([](Game& g) { menuLoop(g); });
        m.run([](Game& g) { menuLoop(g); });
        EXPECT_TRUE(won) << m.plat.files[file];
    }
}

// Ctrl+S on a level whose kept solution no longer wins it says so; when it
// still wins, or there is none, saving says nothing.
TEST(Editor, SavingSaysWhenTheKeptSolutionNoLongerWins) {
    struct Case {
        const char* name;
        int col, row;  // where fire is painted
        bool moves;    // a moves file beside the level
        bool told;
    } cases[] = {
        {"still wins", 10, 3, true, false},
        {"fire in the way", 5, 8, true, true},
        {"no solution kept", 5, 8, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditGame m;
        m.plat.files["/l/near.rwl"] = nearExit();
        if (c.moves) m.plat.files["/l/near.moves"] = "# near: won\n";  // he walks out alone
        std::string why;
        ASSERT_TRUE(editorOpen(m.g, m.e, "/l/near.rwl", why)) << why;
        std::string heading;
        m.plat.onPump = [&]() {
            if (heading.empty()) heading = m.e.view.heading;
            return false;
        };
        m.tool(4);  // fire
        m.cell(c.col, c.row);
        m.key(19);
        m.key(13);
        m.esc();
        m.edit();
        EXPECT_EQ(m.plat.files["/l/near.rwl"], m.e.doc.text());
        EXPECT_EQ(heading, c.told ? "Gesichert" : "");
    }
}

}  // namespace
}  // namespace rw::test
