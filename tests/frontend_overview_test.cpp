// The level overview through the real menu on the scripted platform: opened by
// its button and its key, levels chosen by keys, clicks and pages, what a tile
// shows, and where the game opens; levels that cannot be played yet.
#include <gtest/gtest.h>

#include "display/overviewdraw.h"
#include "frontend/overview.h"
#include "frontend_kit.h"
#include "levels/hiscore.h"
#include "levels/level.h"

namespace rw::test {
namespace {

constexpr int kButtonX = 500, kButtonY = 386;  // ÜBERSICHT in the menu

struct Overview : FrontGame {
    // `n` custom levels after the built-in ones, each a student walking to an exit.
    void customLevels(int n) {
        for (int k = 1; k <= n; ++k) {
            std::string text = oneArrowLevel();
            char title[21];
            std::snprintf(title, sizeof title, "%cEigenes %-11d", char(141), k);
            text.replace(0, 20, title);
            char name[32];
            std::snprintf(name, sizeof name, "/game/eigen%03d.rwl", k);
            plat.files[name] = text;
        }
        buildLevelList(g);
    }
    // Level n won with these points in its stored table.
    void win(int n, int32_t points) {
        load(g.front.levelTexts[size_t(n)]);
        saveHighscores(g, points, "Kim");
    }
    // The level loop from level `from` until the menu quits; the overview's
    // own frames are seen by `inside`.
    int16_t browse(int16_t from, const std::function<void()>& inside = {}) {
        g.front.levelNr = from;
        if (inside)
            plat.onPump = [&] {
                inside();
                return false;
            };
        run([](Game& g) { levelLoop(g); });
        return g.front.levelNr;
    }
};

// The keys from the menu on level 1: Down opens the overview, the cursor keys,
// Page Up and Down, Home and End move the choice, Enter takes it, Escape goes
// back to the menu's own level. The list holds 36 built-in and 30 custom
// levels, six pages.
TEST(Overview, KeysChooseAnyLevel) {
    struct Case {
        const char* name;
        int16_t from;
        std::vector<int> keys;
        int16_t chosen;
    } cases[] = {
        {"right twice", 1, {kKeyRight, kKeyRight}, 3},
        {"a row down", 2, {kKeyDown}, 5},
        {"down into the next page", 8, {kKeyDown}, 11},
        {"up from the first row stays", 2, {kKeyUp}, 2},
        {"left from the first stays", 1, {kKeyLeft}, 1},
        {"a page on", 4, {kKeyPageDown}, 13},
        {"a page back", 13, {kKeyPageUp}, 4},
        {"to the end", 1, {kKeyEnd}, kBuiltinLevels + 30},
        {"past the end stays", kBuiltinLevels + 30, {kKeyRight, kKeyDown, kKeyPageDown}, kBuiltinLevels + 30},
        {"to the start", 40, {kKeyHome}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overview o;
        o.customLevels(30);
        ASSERT_EQ(o.g.front.levelCount, kBuiltinLevels + 30);
        uint32_t t = o.t0() + 300;
        o.plat.tap(t, kKeyDown);
        for (int k : c.keys) o.plat.tap(t += 200, k);
        o.plat.tap(t += 200, kKeyEnter);
        o.plat.tap(t += 600, kKeyEscape);
        bool slid = false;
        const int16_t at = o.browse(c.from, [&] { slid |= o.g.front.slideOffset != 0; });
        EXPECT_EQ(at, c.chosen);
        EXPECT_FALSE(slid) << "the chosen level is there at once";
        EXPECT_TRUE(o.g.front.quitRequested);
        EXPECT_STREQ(rules::outcomeWord(o.g.round.outcome), "running") << "no round was played";
    }
}

TEST(Overview, EscapeGoesBackToTheMenusLevel) {
    Overview o;
    const uint32_t t = o.t0() + 300;
    o.plat.click(t, kButtonX, kButtonY);
    o.plat.tap(t + 300, kKeyRight);
    o.plat.tap(t + 600, kKeyEscape);   // out of the overview
    o.plat.tap(t + 1200, kKeyEscape);  // out of the menu
    int overviewFrames = 0;
    EXPECT_EQ(o.browse(7,
                       [&] {
                           // The overview's bottom bar is grey where the menu shows flames.
                           const Surface& s = *o.g.disp.surfPrimary;
                           if (s.pixel(300, 478) == uint16_t(packRgb(s, 128, 128, 128)))
                               ++overviewFrames;
                       }),
              7);
    EXPECT_GT(overviewFrames, 10);
    EXPECT_TRUE(o.g.front.quitRequested);
}

// One click on a tile takes its level; a page button turns the page first.
TEST(Overview, OneClickTakesALevel) {
    struct Case {
        const char* name;
        int pages;  // clicks on the next-page button
        int slot;
        int16_t chosen;
    } cases[] = {{"first page", 0, 4, 5}, {"second page", 1, 0, 10}, {"last page", 7, 2, kBuiltinLevels + 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overview o;
        o.customLevels(30);
        uint32_t t = o.t0() + 300;
        o.plat.click(t, kButtonX, kButtonY);
        const Rect next = overviewPageRect(+1);
        for (int k = 0; k < c.pages; ++k) o.plat.click(t += 300, next.left + 10, next.top + 10);
        const Rect r = overviewTileRect(c.slot);
        o.plat.click(t += 300, r.left + 50, r.top + 50);
        o.plat.tap(t += 600, kKeyEscape);
        EXPECT_EQ(o.browse(1), c.chosen);
        EXPECT_TRUE(o.g.front.quitRequested);
    }
}

// A click beside the tiles and beside the button chooses nothing; the last
// page's empty slots neither.
TEST(Overview, ClicksBesideTheTilesChooseNothing) {
    Overview o;
    o.customLevels(2);  // 20 levels: the third page holds two
    uint32_t t = o.t0() + 300;
    o.plat.click(t, 380, 386);  // between the next-level arrow and the button
    o.plat.click(t += 300, kButtonX, kButtonY);
    o.plat.click(t += 300, 20, 100);  // left of the first column
    o.plat.tap(t += 300, kKeyEnd);
    const Rect empty = overviewTileRect(5);
    o.plat.click(t += 300, empty.left + 50, empty.top + 50);
    o.plat.tap(t += 300, kKeyEscape);
    o.plat.tap(t += 600, kKeyEscape);
    EXPECT_EQ(o.browse(3), 3);
}

// The tiles of a page: each the level's picture, its number, and for a won
// level the check mark and the best points on the strip under it. Seen here
// as the difference between the same page before and after level 2 was won.
TEST(Overview, AWonLevelCarriesItsMarkAndPoints) {
    auto page = [](int32_t points) {
        Overview o;
        if (points > 0) o.win(2, points);
        const uint32_t t = o.t0() + 300;
        o.plat.tap(t, kKeyDown);
        o.plat.mouseMove(t + 100, 630, 20);  // over no tile
        Surface shot;
        o.plat.onPump = [&] {
            if (o.plat.now() > t + 500 && shot.width() == 0) {
                shot = *o.g.disp.surfPrimary;
                o.plat.tap(o.plat.now(), kKeyEscape);
                o.plat.tap(o.plat.now() + 400, kKeyEscape);
            }
            return false;
        };
        o.run([](Game& g) { levelLoop(g); });
        return shot;
    };
    const Surface none = page(0), won = page(1234), more = page(2345);
    ASSERT_EQ(none.width(), 640);
    const Rect a = overviewTileRect(0), b = overviewTileRect(1);
    const int strip = b.bottom - 14;
    EXPECT_EQ(differ(none, won, a.left, a.top, 160, 120), 0) << "level 1 is not won";
    EXPECT_EQ(differ(none, won, b.left, b.top, 160, strip - b.top), 0) << "the picture stays";
    EXPECT_GT(differ(none, won, b.left, strip, 160, 14), 0) << "the mark and points show";
    EXPECT_GT(differ(won, more, b.left, strip, 160, 14), 0) << "the points are the best stored";
    // The picture is the level's own: level 1's and level 2's differ.
    EXPECT_GT(differ(none, a.left, a.top, none, b.left, b.top, 160, 100), 500);
}

// The level counter and a custom level without a student, one without an
// exit and a malformed one: in the overview each carries its band, in the
// menu the unfinished ones say why and START and L only beep.
TEST(Overview, LevelsThatCannotBePlayedAreMarkedAndDoNotStart) {
    std::string rows;
    for (int r = 1; r <= 15; ++r)
        rows += r == 1 || r == 15 ? std::string(20, 'W') : "W" + std::string(18, ' ') + "W";
    std::string withExit = rows;
    withExit[20 + 19] = 'Z';
    struct Case {
        const char* name;
        std::string text;
        std::string reason;  // "" for a malformed level
    } cases[] = {
        {"no student", TestGame::levelText(withExit), "Kein Sch\xFCler"},
        {"no exit", TestGame::levelText(rows, 999, {5, 5, 5, 5}, {{2, 5, 5, 0}}), "Kein Ausgang"},
        {"neither", TestGame::levelText(rows), "Kein Sch\xFCler und kein Ausgang"},
        {"malformed", "zu kurz", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string label, reason;
        EXPECT_TRUE(unplayable(c.text, label, reason));
        EXPECT_EQ(label, c.reason.empty() ? "FEHLERHAFT" : "UNFERTIG");
        if (!c.reason.empty()) {
            EXPECT_EQ(reason, c.reason);
        }

        Overview o;
        Game& g = o.g;
        o.plat.files["/game/mine.rwl"] = c.text;
        o.plat.files["/game/mine.moves"] = "0 lay 2 5 r\n";
        buildLevelList(g);
        ASSERT_EQ(g.front.levelCount, kBuiltinLevels + 1);
        // A win stored while the level could still be played counts no more.
        if (!c.reason.empty()) o.win(kBuiltinLevels + 1, 2200);
        const uint32_t t0 = o.t0();
        uint32_t t = t0 + 300;
        o.plat.click(t, 210, 386);        // START
        o.plat.tap(t += 300, kKeyEnter);  // and Enter
        o.plat.tap(t += 300, kKeyL);
        o.plat.tap(t += 300, kKeyDown);
        o.plat.tap(t += 300, kKeyEnd);
        Surface menu, tiles;
        o.plat.onPump = [&] {
            const uint32_t now = o.plat.now();
            if (menu.width() == 0 && now > t0 + 250) menu = *g.disp.surfPrimary;
            if (tiles.width() == 0 && now > t + 300) {
                tiles = *g.disp.surfPrimary;
                o.plat.tap(now, kKeyEscape);
                o.plat.tap(now + 400, kKeyEscape);
            }
            return false;
        };
        o.browse(kBuiltinLevels + 1);
        EXPECT_EQ(o.plat.beeps, 3);
        EXPECT_STREQ(rules::outcomeWord(g.round.outcome), "running");
        EXPECT_EQ(g.front.solvedCount, 0);
        EXPECT_EQ(g.front.playableCount, kBuiltinLevels);
        // A damaged file's bytes are no title: the menu names it by its file.
        if (c.reason.empty()) {
            Surface named = menu;
            named.fillRect(makeRect(50, 120, 320, 16), packRgb(menu, 176, 176, 176));
            named = withText(g, named, Black, 50, 120, std::string(1, char(141)) + "mine", 16, true);
            EXPECT_EQ(differ(menu, named, 50, 120, 320, 16), 0);
        }
        // The grey band across the preview, and the reason written on it.
        if (!c.reason.empty()) {
            EXPECT_EQ(g.front.unfinished, c.reason);
            EXPECT_EQ(menu.pixel(360, 240), uint16_t(packRgb(menu, 176, 176, 176)));
        }
        // The overview's last page: level 37's tile has its band.
        const Rect r = overviewTileRect(0);
        EXPECT_EQ(tiles.pixel(r.right - 3, r.top + 32), uint16_t(packRgb(tiles, 176, 176, 176)));
    }
}

// Under each tile: a level's title without its leading arrow; a damaged file,
// whose bytes are no title, by its name, as the player saved it.
TEST(Overview, TilesAreCaptionedByTitleOrADamagedFilesName) {
    Overview o;
    o.customLevels(1);
    o.plat.files["/game/k\xC3\xBCrzer als kurz und l\xC3\xA4nger.rwl"] = "kurz";
    o.plat.files["/game/nur.rwl"] = "nonsense";
    buildLevelList(o.g);
    ASSERT_EQ(o.g.front.levelCount, kBuiltinLevels + 3);
    std::vector<std::string> captions;
    for (int n : {1, kBuiltinLevels + 1, kBuiltinLevels + 2, kBuiltinLevels + 3})
        captions.push_back(overviewTile(o.g, n).caption);
    // The list is sorted by file name; a name is cut to a title's 19 letters.
    const std::vector<std::string> expected = {"  Klein aber fein  ", "Eigenes 1          ",
                                               "k\xFCrzer als kurz und", "nur"};
    EXPECT_EQ(captions, expected);
}

// L on a level without a stored solution beeps and says so over the preview,
// for a few seconds; a level with one shows it.
TEST(Overview, LWithoutASolutionSaysSoOnTheScreen) {
    Overview o;
    Game& g = o.g;
    o.customLevels(1);
    const uint32_t t = o.t0() + 300;
    o.plat.tap(t, kKeyL);
    Surface before, during, after;
    o.plat.onPump = [&] {
        const uint32_t now = o.plat.now();
        if (before.width() == 0 && now > t - 100) before = *g.disp.surfPrimary;
        if (during.width() == 0 && now > t + 500) during = *g.disp.surfPrimary;
        if (after.width() == 0 && now > t + 4000) {
            after = *g.disp.surfPrimary;
            o.plat.tap(now, kKeyEscape);
        }
        return false;
    };
    o.browse(kBuiltinLevels + 1);
    EXPECT_EQ(o.plat.beeps, 1);
    EXPECT_GT(differ(before, during, 50, 200, 320, 80), 1000) << "the note is shown";
    EXPECT_EQ(differ(before, after, 50, 136, 320, 200), 0) << "and goes again";
    EXPECT_STREQ(rules::outcomeWord(g.round.outcome), "running");
}

// The game opens at the first level that can be played and is not won.
TEST(Overview, TheFirstLevelNotWon) {
    struct Case {
        const char* name;
        std::vector<int> won;
        bool unfinishedFirst;  // a custom level without a student comes first
        int16_t first;
    } cases[] = {
        {"none won", {}, false, 1},
        {"the first two", {1, 2}, false, 3},
        {"a gap", {1, 3}, false, 2},
        {"all", {1, 2, 3}, false, 1},
        {"an unfinished one is passed", {1, 2}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overview o;
        Game& g = o.g;
        o.plat.strings[101] = builtin(1);
        o.plat.strings[102] = builtin(2);
        if (!c.unfinishedFirst) o.plat.strings[103] = builtin(3);
        if (c.unfinishedFirst) {
            o.plat.files["/game/a.rwl"] = TestGame::levelText(std::string(300, ' '));
            o.plat.files["/game/b.rwl"] = TestGame::oneArrowLevel();
        }
        buildLevelList(g);
        // Without the unfinished one the list is three built-in levels.
        ASSERT_EQ(g.front.levelCount, c.unfinishedFirst ? 4 : 3);
        for (int n : c.won) o.win(n, 1000);
        EXPECT_EQ(firstUnsolved(g), c.first);
    }
}

}  // namespace
}  // namespace rw::test
