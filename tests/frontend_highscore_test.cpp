// The highscore screen: where a result goes, the name entry, what is saved and
// what is not, the screen itself, and the move to the next level.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/highscore.h"
#include "frontend_kit.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "rules/safenr.h"

namespace rw::test {
namespace {

// Counts the writes, so a test can tell "nothing was saved" from "the same
// values were saved again", and one change from several.
struct CountingSettings : MemorySettings {
    int saves = 0;
    void save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override {
        ++saves;
        MemorySettings::save(app, section, key, value);
    }
    StoreResult update(const std::string& app, const std::string& section,
                       const std::function<bool(Keys&)>& edit) override {
        return MemorySettings::update(app, section, [&](Keys& keys) {
            const bool write = edit(keys);
            saves += write;
            return write;
        });
    }
};

// A store on a disk that may be full: while it is, every change fails as a
// full disk's would and nothing is written.
struct FullDiskSettings : CountingSettings {
    bool full = false;
    StoreResult update(const std::string& app, const std::string& section,
                       const std::function<bool(Keys&)>& edit) override {
        if (full) return {false, "/home/anna/.config/rauchweg/Rauchweg.ini", ENOSPC};
        return CountingSettings::update(app, section, edit);
    }
};

std::string padded(const std::string& n) {
    return n + std::string(15 - n.size(), ' ');
}

struct Screen : FrontGame {
    FullDiskSettings store;
    std::string level = builtin(3);
    Screen() { plat.settingsOverride = &store; }

    // Stores a table (ranks 1..10, names "N1".."N10") for the level and loads it.
    void table(const std::array<int, 10>& pts) {
        load(level);
        for (int r = 1; r <= 10; ++r)
            store.save("Rauchweg", g.lvl.title, "Rank" + std::to_string(r),
                       encode(g, int16_t(r), int16_t(pts[r - 1]), "N" + std::to_string(r)));
        load(level);
        store.saves = 0;
    }
    // Runs the screen for a result; the codes are typed from 200 ms on, then Enter.
    void enter(int32_t result, const std::vector<int>& typed) {
        uint32_t t = plat.now() + 200;
        for (int c : typed) plat.typeChar(t, c), t += 40;
        plat.typeChar(t, 13);
        SafeNr pkt;
        pkt.set(result);
        run([&](Game& g) { enterHighscore(g, pkt); });
    }
    std::string stored(int r) {
        return store.get("Rauchweg", g.lvl.title, "Rank" + std::to_string(r), "");
    }
};

TEST(Highscore, AResultTakesTheFirstRowItBeatsAndEqualGoesBelow) {
    struct Case {
        const char* what;
        std::array<int, 10> stored;
        int result;
        int pos;  // 0: no row
    } cases[] = {
        {"between", {500, 400, 300, 200, 100, 0, 0, 0, 0, 7}, 350, 3},
        {"equal to one", {500, 400, 300, 200, 100, 0, 0, 0, 0, 7}, 400, 3},
        {"equal to two", {500, 400, 400, 300, 100, 0, 0, 0, 0, 7}, 400, 4},
        {"best", {500, 400, 300, 200, 100, 0, 0, 0, 0, 7}, 501, 1},
        {"beats only the last", {900, 800, 700, 600, 500, 400, 300, 200, 100, 7}, 150, 9},
        {"one on an empty table", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.table(c.stored);
        s.enter(c.result, {'N', 'e', 'u'});
        // Rows above stay, the new row, rows below move down one, the old 9 drops out.
        for (int r = 1; r <= 9; ++r) {
            std::string want;
            if (r < c.pos)
                want = encode(s.g, int16_t(r), int16_t(c.stored[r - 1]), "N" + std::to_string(r));
            else if (r == c.pos)
                want = encode(s.g, int16_t(r), int16_t(c.result), "Neu");
            else
                want =
                    encode(s.g, int16_t(r), int16_t(c.stored[r - 2]), "N" + std::to_string(r - 1));
            EXPECT_EQ(s.stored(r), want) << "rank " << r;
        }
        // Rank 10 is never written by this screen.
        EXPECT_EQ(s.stored(10), encode(s.g, 10, int16_t(c.stored[9]), "N10"));
        EXPECT_EQ(s.store.saves, 1) << "the table is written as one change";
    }
}

TEST(Highscore, AResultThatBeatsNoRowSavesNothing) {
    struct Case {
        const char* what;
        std::array<int, 10> stored;
        int result;
    } cases[] = {
        {"zero on the default table", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"below every row", {900, 800, 700, 600, 500, 400, 300, 200, 100, 0}, 50},
        {"equal to the last row", {900, 800, 700, 600, 500, 400, 300, 200, 100, 0}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.table(c.stored);
        s.enter(c.result, {'X'});
        EXPECT_EQ(s.store.saves, 0);
        EXPECT_EQ(s.stored(1), encode(s.g, 1, int16_t(c.stored[0]), "N1"));
    }
    // A level never played before holds the defaults; 0 does not enter them either.
    Screen s;
    s.load(s.level);
    s.store.saves = 0;
    s.enter(0, {});
    EXPECT_EQ(s.store.saves, 0);
    EXPECT_EQ(s.stored(1), encode(s.g, 1, 0, "- - - - -      "));
}

// An entry forged in the store after the level was loaded must not come out
// of the move with a valid check: the table counts as deleted, as the next
// load would have found it, and the new result goes into the empty one.
TEST(Highscore, AForgedStoredEntryIsNotCarriedIntoTheNewTable) {
    for (int forgedRank : {2, 9, 10}) {
        SCOPED_TRACE(forgedRank);
        Screen s;
        s.table({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
        std::string v = s.stored(forgedRank);
        v[0] = char(v[0] + 1);  // more points than were won
        s.store.save("Rauchweg", s.g.lvl.title, "Rank" + std::to_string(forgedRank), v);
        s.enter(450, {'N', 'e', 'u'});
        EXPECT_EQ(s.stored(1), encode(s.g, 1, 450, "Neu"));
        for (int r = 2; r <= 9; ++r)
            EXPECT_EQ(s.stored(r), encode(s.g, int16_t(r), 0, "- - - - -      ")) << r;
        EXPECT_EQ(s.stored(10), "") << "rank 10 goes with the forged table";
        // The next load finds a sound table and plays on.
        s.load(s.level);
        EXPECT_EQ(s.g.hiscore[1].pkt->get(), 450);
        EXPECT_EQ(s.stored(10), encode(s.g, 10, 0, "- - - - -      "));
    }
}

TEST(Highscore, TheTypedNameIsWhatIsSaved) {
    struct Case {
        const char* what;
        std::vector<int> typed;
        std::string name;
    } cases[] = {
        {"backspace", {'A', 'b', 'c', 'x', 8, 'd'}, "Abcd"},
        {"empty", {}, ""},
        {"a tenth character", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}, "ABCDEFGHI"},
        {"backspace on nothing", {8, 'Q'}, "Q"},
        {"control codes", {9, 27, 'Z', 1}, "Z"},
        {"letters of the code page", {0xE4, 0xDF}, "\xE4\xDF"},
        {"backspace after nine",
         {'1', '2', '3', '4', '5', '6', '7', '8', '9', 'X', 8, 'Y'},
         "12345678Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.table({100, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        s.enter(200, c.typed);
        EXPECT_EQ(s.stored(1), encode(s.g, 1, 200, c.name));
        EXPECT_EQ(s.stored(2), encode(s.g, 2, 100, "N1"));
    }
}

// A full name is refused aloud, and the row shows where the name must end:
// a mark after the ninth letter's place on the row being written only.
TEST(Highscore, TheNameFieldShowsItsEndAndATenthLetterBeeps) {
    Screen s;
    s.table({500, 400, 0, 0, 0, 0, 0, 0, 0, 0});
    const uint32_t t = s.plat.now();
    s.plat.typeText(t + 100, "Anna M");  // then the code page's ü
    s.plat.typeChar(t + 400, 0xFC);
    s.plat.typeText(t + 440, "ll");
    s.plat.typeChar(t + 800, 'e');
    s.plat.typeChar(t + 900, 'r');
    s.plat.typeChar(t + 1400, 13);
    const Surface& scr = *s.g.disp.surfPrimary;
    int beepsAtNine = -1;
    bool markOnRow = false, markElsewhere = false, cursorWhenFull = false;
    s.plat.onPump = [&] {
        const uint16_t white = uint16_t(packRgb(scr, 255, 255, 255));
        if (s.plat.now() > t + 600 && beepsAtNine < 0) beepsAtNine = s.plat.beeps;
        markOnRow |= scr.pixel(322, 100 + 32 * 3 + 16) == white;
        // The cursor's place after nine letters, once all nine are there.
        if (s.plat.now() > t + 600) cursorWhenFull |= scr.pixel(336, 100 + 32 * 3 + 31) == white;
        markElsewhere |= scr.pixel(322, 100 + 32 * 1 + 16) == white ||
                         scr.pixel(322, 100 + 32 * 4 + 16) == white;
        return false;
    };
    SafeNr pkt;
    pkt.set(300);
    s.run([&](Game& g) { enterHighscore(g, pkt); });
    EXPECT_EQ(beepsAtNine, 0) << "nine letters fit";
    EXPECT_EQ(s.plat.beeps, 2) << "the tenth and the eleventh are refused aloud";
    EXPECT_EQ(s.stored(3), encode(s.g, 3, 300, "Anna M\xFCll"));
    EXPECT_TRUE(markOnRow);
    EXPECT_FALSE(markElsewhere);
    EXPECT_FALSE(cursorWhenFull) << "no cursor beyond the end of a full name";
}

// A save on a full disk is told in a box naming the file and the reason; the
// result stays in memory and goes into its own level's table at the next save.
TEST(Highscore, AFailedSaveIsToldAndTriedAgainAtTheNextSave) {
    Screen s;
    s.table({100, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string title3 = s.g.lvl.title;
    const std::string anna = encode(s.g, 1, 200, "Anna"), n1 = encode(s.g, 2, 100, "N1");
    s.store.full = true;
    s.enter(200, {'A', 'n', 'n', 'a'});
    ASSERT_EQ(s.plat.messages.size(), 1u);
    const std::string& box = s.plat.messages[0].second;
    for (const char* part :
         {"ließ sich nicht speichern", "Datei: /home/anna/.config/rauchweg/Rauchweg.ini",
          "Grund: Auf dem Datenträger ist kein Platz mehr frei.",
          "beim nächsten Speichern wieder versucht"})
        EXPECT_NE(box.find(part), std::string::npos) << part << " in:\n" << box;
    EXPECT_EQ(s.stored(1), encode(s.g, 1, 100, "N1")) << "nothing was written";
    ASSERT_EQ(s.g.unsavedScores.size(), 1u);

    // Still full at the next save: both are kept, and the new failure is told.
    s.load(builtin(4));
    s.enter(300, {'B', 'o'});
    EXPECT_EQ(s.plat.messages.size(), 2u);
    EXPECT_EQ(s.g.unsavedScores.size(), 2u);

    // Room again: the next save writes all three, each into its own table.
    s.store.full = false;
    s.enter(250, {'C'});
    EXPECT_TRUE(s.g.unsavedScores.empty());
    EXPECT_EQ(s.plat.messages.size(), 2u);
    EXPECT_EQ(s.store.get("Rauchweg", title3, "Rank1", ""), anna);
    EXPECT_EQ(s.store.get("Rauchweg", title3, "Rank2", ""), n1);
    EXPECT_EQ(s.stored(1), encode(s.g, 1, 300, "Bo"));
    EXPECT_EQ(s.stored(2), encode(s.g, 2, 250, "C"));
}

// A player with a pad alone cannot answer the system's box: the failure is
// told in the game's picture instead, and the pad's A closes it.
TEST(Highscore, AFailedSaveIsToldToAPadPlayerInTheGamesOwnBox) {
    Screen s;
    s.table({100, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    s.store.full = true;
    const uint32_t t = s.plat.now();
    s.plat.tap(t + 200, kPadUp, 5);  // A
    s.plat.tap(t + 400, kPadA, 5);   // stored: refused
    s.plat.tap(t + 1500, kPadA, 5);  // the box closed
    Surface table;
    bool boxSeen = false, gone = false;
    s.plat.onPump = [&] {
        const uint32_t now = s.plat.now();
        if (now > t + 300 && now < t + 390) table = *s.g.disp.surfPrimary;
        // The box stands over the middle of the table until the A that closes it.
        if (now > t + 700 && now < t + 1500 && table.width() > 0)
            boxSeen = differ(*s.g.disp.surfPrimary, table, 100, 200, 440, 80) > 2000;
        return false;
    };
    SafeNr pkt;
    pkt.set(200);
    s.run([&](Game& g) { enterHighscore(g, pkt); });
    gone = differ(*s.g.disp.surfPrimary, table, 100, 200, 440, 80) < 2000;
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(gone) << "the picture under the box is back";
    EXPECT_TRUE(s.plat.messages.empty()) << "no system box";
    EXPECT_GE(s.plat.now(), t + 1500) << "the box waited for its answer";
    ASSERT_EQ(s.g.unsavedScores.size(), 1u);
    EXPECT_EQ(s.g.unsavedScores[0].name, "A");
}

TEST(Highscore, ALeftClickLeavesTooKeepingTheNameSoFar) {
    Screen s;
    s.table({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const uint32_t t = s.plat.now();
    s.plat.typeText(t + 200, "Kim");
    s.plat.click(t + 600, 300, 300);
    SafeNr pkt;
    pkt.set(77);
    s.run([&](Game& g) { enterHighscore(g, pkt); });
    EXPECT_EQ(s.stored(1), encode(s.g, 1, 77, "Kim"));
    EXPECT_GE(s.plat.now(), t + 600);
}

// A click as quick as a touchpad tap, landing in any of the screen's pumps
// (the paced wait or the wait for release after it), leaves at once.
TEST(Highscore, AnInstantClickInAnyPumpLeaves) {
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(testing::Message() << "click in pump " << k);
        Screen s;
        s.table({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        const uint32_t t = s.plat.now();
        s.plat.typeText(t + 200, "Kim");
        s.plat.typeChar(t + 5000, 13);  // only if the click was lost
        int pumps = 0;
        uint32_t clickedAt = 0;
        s.plat.onPump = [&] {
            if (s.plat.now() >= t + 500 && ++pumps == k) {
                clickedAt = s.plat.now();
                s.plat.click(clickedAt, 300, 300, 0);
            }
            return false;
        };
        SafeNr pkt;
        pkt.set(77);
        s.run([&](Game& g) { enterHighscore(g, pkt); });
        ASSERT_NE(clickedAt, 0u);
        EXPECT_LT(s.plat.now(), t + 5000) << "the click was lost";
        EXPECT_EQ(s.stored(1), encode(s.g, 1, 77, "Kim"));
    }
}

TEST(Highscore, TheSelectionMovesOnAndFromTheLastToTheFirst) {
    struct Case {
        int16_t nr, next;
        int result;
    } cases[] = {{3, 4, 500}, {kBuiltinLevels, 1, 500}, {kBuiltinLevels, 1, 0}, {1, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.nr << ", result " << c.result);
        Screen s;
        s.table({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        s.g.front.levelNr = c.nr;
        s.enter(c.result, {});
        EXPECT_EQ(s.g.front.levelNr, c.next);
    }
}

TEST(Highscore, ALostDisplayIsWaitedOutAndTheScreenCarriesOn) {
    Screen s;
    s.table({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const uint32_t t = s.plat.now();
    s.plat.typeText(t + 200, "Li");
    s.plat.at(t + 400, ScriptEvent::LoseDisplay);
    s.plat.at(t + 900, ScriptEvent::RegainDisplay);
    s.plat.typeText(t + 1000, "sa");
    s.plat.typeChar(t + 1200, 13);
    SafeNr pkt;
    pkt.set(300);
    s.run([&](Game& g) { enterHighscore(g, pkt); });
    EXPECT_EQ(s.plat.restores, 1);
    EXPECT_EQ(s.stored(1), encode(s.g, 1, 300, "Lisa"));
    // The screen was drawn again after the loss.
    Surface back = s.g.disp.surfHigh;
    highscoreBackground(s.g, back);
    EXPECT_EQ(differ(*s.g.disp.surfPrimary, back, 0, 0, 640, 100), 0);
}

// What the screen shows: the row being written blinks with a cursor line after
// the name; with no row won, the points blink at the bottom instead.
TEST(Highscore, TheNewRowBlinksWithACursorOrThePointsBlinkBelow) {
    for (bool wins : {true, false}) {
        SCOPED_TRACE(wins ? "a row is won" : "no row is won");
        Screen s;
        Game& g = s.g;
        s.table({500, 400, 300, 200, 100, 90, 80, 70, 60, 0});
        const uint32_t t = s.plat.now();
        s.plat.typeText(t + 100, "Ab");
        s.plat.typeChar(t + 1200, 13);
        std::vector<int> fonts;  // the font of the blinking points, pass by pass
        bool cursor = false, pointsBelow = false;
        const Surface& scr = *g.disp.surfPrimary;
        Surface grey(672, 512, scr.format());
        grey.fillRect(makeRect(0, 0, 672, 512), packRgb(grey, 128, 128, 128));
        s.plat.onPump = [&] {
            if (s.plat.now() < t + 400) return false;
            const uint16_t white = uint16_t(packRgb(scr, 255, 255, 255));
            // Rank 3 for 350: name "Ab" is 2 letters, so the line runs at x 100..124.
            if (scr.pixel(110, 100 + 32 * 3 + 31) == white) cursor = true;
            if (differ(scr, grey, 320, 420, 120, 24) != 0) pointsBelow = true;
            const int f = wins ? fontof(g, scr, grey, 448, 196, "00350", 32, true)
                               : fontof(g, scr, grey, 320, 420, "00050", 24, false);
            if (fonts.empty() || fonts.back() != f) fonts.push_back(f);
            return false;
        };
        SafeNr pkt;
        pkt.set(wins ? 350 : 50);
        s.run([&](Game& g) { enterHighscore(g, pkt); });
        EXPECT_EQ(cursor, wins);
        EXPECT_EQ(pointsBelow, !wins);
        // The flame fonts in turn, pass after pass.
        ASSERT_GE(fonts.size(), 5u);
        for (size_t i = 1; i < fonts.size(); ++i) EXPECT_EQ(fonts[i], (fonts[i - 1] + 1) % 4);
        // One blink step per pass, ten passes a second: 0.8 s shows about eight.
        EXPECT_GE(fonts.size(), 7u);
        EXPECT_LE(fonts.size(), 10u);
    }
}

// The built-in levels 1..17 and a level of our own as the 18th and last.
struct Menu18 : FrontGame {
    Menu18(SettingsStore& store, const std::string& last) {
        plat.settingsOverride = &store;
        for (int n = 1; n <= 17; ++n) plat.strings[100 + n] = builtin(n);
        plat.strings[118] = last;
        buildLevelList(g);
        g.front.levelNr = 18;
    }
};

// A won round, played with real clicks, through the highscore screen with a
// typed name into the real settings store, and the name in the menu on the
// next visit of that level.
TEST(Highscore, AWonRoundIsSavedAndShownOnTheNextVisit) {
    char dirTemplate[] = "/tmp/rw-front-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    FileSettings files(dir);

    // Level 18 of the list: the student walks down to an arrow the player lays,
    // turns right and walks out.
    std::string exitLevel = TestGame::oneArrowLevel();
    exitLevel.replace(1, 19, "Hinaus             ");

    Menu18 m(files, exitLevel);
    Game& g = m.g;
    ASSERT_EQ(g.front.levelCount, 18);
    const uint32_t t = m.plat.now();
    m.plat.click(t + 100, 210, 386);  // START
    // The round reads the pointer before the pump that brings the press, so
    // the pointer gets there first, as a hand does.
    auto press = [&](uint32_t at, int x, int y) {
        m.plat.mouseMove(at - 50, x, y);
        m.plat.click(at, x, y);
    };
    press(t + 1200, 150, 10);  // the right arrow in the top bar
    press(t + 1400, 48, 144);  // laid on column 2, row 5
    press(t + 1600, 500, 10);  // PAUSE: the round runs
    enum { Playing, Typed, Browsing, Done } phase = Playing;
    int16_t levelAfterWin = 0;
    m.plat.onPump = [&] {
        const uint32_t now = m.plat.now();
        if (phase == Playing && g.round.outcome == rules::Outcome::Won) {
            phase = Typed;
            m.plat.typeText(now + 200, "Abcx");
            m.plat.typeChar(now + 400, 8);
            m.plat.typeChar(now + 440, 'd');
            m.plat.typeChar(now + 600, 13);
        } else if (phase == Typed && g.round.outcome == rules::Outcome::Won &&
                   g.front.slideOffset == 0 && g.lvl.title.compare(1, 6, "Hinaus") != 0) {
            // Back in the menu: held Right browses to the last level again.
            phase = Browsing;
            levelAfterWin = g.front.levelNr;
            m.plat.keyDown(now, kKeyRight);
        } else if (phase == Browsing && g.front.levelNr == 18) {
            phase = Done;
            m.plat.keyUp(now, kKeyRight);
            m.plat.tap(now + 1500, kKeyEscape);
        }
        return false;
    };
    m.run([](Game& g) { levelLoop(g); });
    ASSERT_EQ(phase, Done);
    EXPECT_EQ(levelAfterWin, 1);
    const int32_t score = g.round.finalScore;
    EXPECT_GT(score, 900);

    // The store on disk, read afresh.
    FileSettings again(dir);
    EXPECT_EQ(again.get("Rauchweg", g.lvl.title, "Rank1", ""),
              encode(g, 1, int16_t(score), "Abcd"));
    EXPECT_EQ(g.hiscore[1].name, padded("Abcd"));
    EXPECT_EQ(g.hiscore[1].pkt->get(), score);

    // The menu shows it in the burning font on the grey box.
    const Surface& scr = *g.disp.surfPrimary;
    Surface grey(672, 512, scr.format());
    grey.fillRect(makeRect(0, 0, 672, 512), packRgb(grey, 128, 128, 128));
    const int f = fontof(g, scr, grey, 400, 160, "Abcd", 16, true);
    EXPECT_GE(f, 0);
    EXPECT_LT(f, 4);
    // The points up to the box's edge (the last column is the background's).
    EXPECT_GE(fontof(g, scr, grey, 560, 160, fiveDigits(score).substr(0, 4), 16, false), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rw::test
