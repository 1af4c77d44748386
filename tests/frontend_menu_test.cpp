// The main menu through its real frame loop on the scripted platform: layout,
// buttons and their exact bounds, keys, the sliding transition, quitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "display/text.h"
#include "frontend/info.h"
#include "frontend/menu.h"
#include "frontend_kit.h"
#include "levels/hiscore.h"
#include "levels/level.h"

namespace rw::test {
namespace {

struct Menu : FrontGame {
    // The level loop from level n until the menu quits.
    void browse(int16_t n = 1) {
        g.front.levelNr = n;
        run([](Game& g) { levelLoop(g); });
    }
};

TEST(Menu, OpensOnLevelOneWithTheLevelAndABlackPreviousArrow) {
    Menu m;
    Game& g = m.g;
    m.plat.tap(m.t0() + 300, kKeyEscape);
    m.browse();
    ASSERT_EQ(g.front.levelCount, kBuiltinLevels);
    EXPECT_EQ(g.front.levelNr, 1);
    EXPECT_EQ(g.lvl.title, builtin(1).substr(0, 20));

    // The screen holds the last full menu frame before Escape.
    const Surface& scr = *g.disp.surfPrimary;
    const Surface& start = g.disp.surfStart;
    EXPECT_EQ(fontof(g, scr, start, 60, 370, std::string(1, char(142)), 32, false), 4);
    const int next = fontof(g, scr, start, 328, 370, std::string(1, char(141)), 32, false);
    EXPECT_GE(next, 0);
    EXPECT_LT(next, 4) << "the next-level arrow burns while there is a next level";

    // The preview box holds the level picture, scaled to half; the rows between
    // the title and the level counter show nothing but it.
    Surface preview = scr;
    preview.copyScaled(makeRect(50, 120, 320, 240), g.disp.surfLevel, makeRect(0, 0, 640, 480),
                       BLT_WAIT);
    EXPECT_EQ(differ(scr, preview, 50, 136, 320, 208), 0);

    // Title and counter in the plain black font over the preview.
    Surface title = withText(g, preview, 4, 50, 120, g.lvl.title, 16, true);
    EXPECT_EQ(differ(scr, title, 50, 120, 320, 16), 0);
    Surface counter = withText(g, preview, 4, 50, 344, "  Level 1 von 36", 16, false);
    EXPECT_EQ(differ(scr, counter, 50, 344, 320, 16), 0);

    // The grey box with its burning heading.
    Surface grey = scr;
    grey.fillRect(makeRect(400, 120, 239, 240), packRgb(grey, 128, 128, 128));
    EXPECT_EQ(scr.pixel(638, 300), grey.pixel(638, 300));
    EXPECT_LT(fontof(g, scr, grey, 400, 120, "HIGHSCORES", 16, false), 4);
    // Only the part of the name the points do not overlap.
    EXPECT_EQ(fontof(g, scr, grey, 400, 180, g.hiscore[2].name.substr(0, 9), 16, true), 4);
}

// The title and the counter over the preview's outer rows go round the exits
// there: every exit cell of rows 1 and 15 of every built-in level shows the
// preview's own pixels.
TEST(Menu, ThePreviewsTitleAndCounterLeaveEveryExitInSight) {
    int checked = 0;
    for (int16_t n = 1; n <= kBuiltinLevels; ++n) {
        SCOPED_TRACE(testing::Message() << "level " << n);
        Menu m;
        Game& g = m.g;
        m.plat.tap(m.t0() + 300, kKeyEscape);
        m.browse(n);
        const Surface& scr = *g.disp.surfPrimary;
        Surface preview = scr;
        preview.copyScaled(makeRect(50, 120, 320, 240), g.disp.surfLevel, makeRect(0, 0, 640, 480),
                           BLT_WAIT);
        for (int row : {1, rules::kMapRows})
            for (int col = 1; col <= rules::kMapCols; ++col) {
                if (g.lvl.at(col, row) != 'Z') continue;
                const int x = 50 + (col - 1) * 16, y = 120 + (row - 1) * 16;
                EXPECT_EQ(differ(scr, preview, x, y, 16, 16), 0)
                    << "the exit at " << col << "," << row << " is covered";
                ++checked;
            }
        // The counter is still drawn round them.
        EXPECT_GT(differ(scr, preview, 50, 344, 320, 16), 100) << "no counter";
    }
    EXPECT_GE(checked, 6) << "levels 3, 9, 10 and 34 have exits in the outer rows";
}

TEST(Menu, LastLevelShowsABlackNextArrow) {
    Menu m;
    Game& g = m.g;
    m.plat.tap(m.t0() + 300, kKeyEscape);
    m.browse(kBuiltinLevels);
    const Surface& start = g.disp.surfStart;
    EXPECT_EQ(fontof(g, *g.disp.surfPrimary, start, 328, 370, std::string(1, char(141)), 32, false),
              4);
    EXPECT_LT(fontof(g, *g.disp.surfPrimary, start, 60, 370, std::string(1, char(142)), 32, false),
              4);
}

// A click on the START button starts a round (which Escape then ends); on any
// of its four bounds it misses, and the menu goes on until Escape quits it.
TEST(Menu, StartButtonBoundsAreExcluded) {
    struct Case {
        int x, y;
        bool starts;
    } cases[] = {
        {117, 380, false}, {304, 380, false}, {200, 367, false}, {200, 405, false},
        {118, 368, true},  {303, 404, true},  {210, 386, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << "," << c.y);
        Menu m;
        Game& g = m.g;
        const uint32_t t = m.t0();
        m.plat.click(t + 200, c.x, c.y);
        m.plat.tap(t + 3000, kKeyEscape);
        g.front.levelNr = 1;
        prepareLevel(g);
        m.run([](Game& g) { menuLoop(g); });
        EXPECT_EQ(g.front.quitRequested, !c.starts);
        EXPECT_STREQ(rules::outcomeWord(g.round.outcome), c.starts ? "unfinished" : "running");
        if (c.starts)
            EXPECT_EQ(m.sounds(), (std::vector<int>{1, 4}));
        else
            EXPECT_EQ(m.sounds(), (std::vector<int>{1, 5}));
    }
}

// At the ends of the list the arrow that leads nowhere clicks but changes
// nothing, and so does its key.
TEST(Menu, ArrowsAtTheEndsOfTheListDoNothing) {
    struct Case {
        int16_t level;
        int x, y, key;
    } cases[] = {{1, 76, 386, kKeyLeft}, {kBuiltinLevels, 343, 386, kKeyRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        Menu m;
        Game& g = m.g;
        const uint32_t t = m.t0();
        m.plat.click(t + 200, c.x, c.y);
        m.plat.tap(t + 600, c.key);
        m.plat.tap(t + 900, kKeyEscape);
        int moving = 0;
        m.plat.onPump = [&] {
            if (g.front.slideOffset != 0) ++moving;
            return false;
        };
        m.browse(c.level);
        EXPECT_EQ(g.front.levelNr, c.level);
        EXPECT_EQ(moving, 0);
        EXPECT_EQ(m.sounds(), (std::vector<int>{1, 5}));
        EXPECT_TRUE(g.front.quitRequested);
    }
}

// Records the transitions: for every frame the slide offset it ended with.
struct Slides {
    std::vector<std::vector<int16_t>> runs;  // one list of offsets per transition
    int16_t last = 0;
    void see(int16_t s) {
        if (s == last) return;
        if (last == 0) runs.emplace_back();
        runs.back().push_back(s);
        last = s;
    }
};

TEST(Menu, TransitionsTakeFortyThreeThenThirtySixFrames) {
    struct Case {
        int key;
        int16_t from, to;
    } cases[] = {{kKeyRight, 1, 3}, {kKeyLeft, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key == kKeyRight ? "right" : "left");
        Menu m;
        Game& g = m.g;
        const uint32_t t = m.t0();
        m.plat.tap(t + 100, c.key);
        m.plat.tap(t + 1500, c.key);
        m.plat.tap(t + 3000, kKeyEscape);
        Slides sl;
        std::vector<int16_t> steps;  // slideStep when each transition ended
        m.plat.onPump = [&] {
            const int16_t before = sl.last;
            sl.see(g.front.slideOffset);
            if (before != 0 && sl.last == 0) steps.push_back(g.front.slideStep);
            return false;
        };
        m.browse(c.from);
        EXPECT_EQ(g.front.levelNr, c.to);
        ASSERT_EQ(sl.runs.size(), 2u);
        EXPECT_EQ(sl.runs[0].size(), 43u);
        EXPECT_EQ(sl.runs[1].size(), 36u);
        EXPECT_EQ(steps, (std::vector<int16_t>{9, 0}));
        // The first frame of each moves by one more than the step it starts with.
        const int sign = c.key == kKeyRight ? 1 : -1;
        EXPECT_EQ(sl.runs[0].front(), sign * 639);
        EXPECT_EQ(sl.runs[1].front(), sign * 630);
    }
}

// During a transition the band of the preview and the highscores shows the old
// menu moved out by exactly the distance the new one has come in; above and
// below the band the new menu shows at once.
TEST(Menu, TransitionPicturesJoinWithoutGapOrOverlap) {
    for (int key : {kKeyRight, kKeyLeft}) {
        SCOPED_TRACE(key == kKeyRight ? "right" : "left");
        Menu m;
        Game& g = m.g;
        const Display& d = g.disp;
        const uint32_t t = m.t0();
        m.plat.tap(t + 300, key);
        m.plat.tap(t + 1500, kKeyEscape);
        Surface old;        // the last menu picture before the change, without pointer
        int16_t shown = 0;  // the offset the frame on the screen was drawn with
        int frames = 0, bad = 0;
        m.plat.onPump = [&] {
            const int16_t s = g.front.slideOffset;
            if (s == 0 && shown == 0) {
                old = d.surfScratch;
                return false;
            }
            if (shown == 0) shown = int16_t(key == kKeyRight ? 640 : -640);
            if (s == shown) return false;  // the same frame, pumped again
            const Surface& scr = *d.surfPrimary;
            const Surface& now = d.surfFrame;
            const int a = shown < 0 ? -shown : shown;
            for (int y : {120, 201, 359}) {
                for (int x = 0; x < 640; ++x) {
                    uint16_t want;
                    if (shown > 0)
                        want = x >= a ? now.pixel(x - a, y) : old.pixel(x + 640 - a, y);
                    else if (x < 640 - a)
                        want = now.pixel(x + a, y);
                    else
                        continue;  // the old picture's last strip may lag behind
                    if (scr.pixel(x, y) != want) ++bad;
                }
            }
            for (int y : {0, 119, 360, 479}) bad += differ(scr, now, 0, y, 640, 1);
            ++frames;
            shown = s;
            return false;
        };
        m.browse(2);
        EXPECT_EQ(frames, 43);
        EXPECT_EQ(bad, 0);
    }
}

TEST(Menu, HeldRightMovesOneLevelPerTransition) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    m.plat.keyDown(t + 100, kKeyRight);
    std::vector<int16_t> levels{1};
    std::vector<int16_t> offsetAtChange;
    int16_t lastOffset = 0;
    bool released = false;
    m.plat.onPump = [&] {
        if (g.front.levelNr != levels.back()) {
            levels.push_back(g.front.levelNr);
            offsetAtChange.push_back(lastOffset);
        }
        lastOffset = g.front.slideOffset;
        if (!released && g.front.levelNr == 5) {
            released = true;
            m.plat.keyUp(m.plat.now(), kKeyRight);
            m.plat.tap(m.plat.now() + 2000, kKeyEscape);
        }
        return false;
    };
    m.browse();
    EXPECT_EQ(levels, (std::vector<int16_t>{1, 2, 3, 4, 5}));
    // Each next step waited for the previous transition to come to rest.
    EXPECT_EQ(offsetAtChange, (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(g.front.levelNr, 5);
}

TEST(Menu, ShiftCtrlCutsATransitionShortAndKeepsItsStep) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    m.plat.tap(t + 100, kKeyRight);
    int16_t stepAtCut = 0, offsetBefore = 0;
    bool pressed = false, checked = false;
    int16_t afterCutFirst = 0;
    Slides sl;
    m.plat.onPump = [&] {
        const int16_t s = g.front.slideOffset;
        sl.see(s);
        if (!pressed && s > 0 && s < 400) {
            pressed = true;
            offsetBefore = s;
            stepAtCut = g.front.slideStep;
            m.plat.keyDown(m.plat.now(), kKeyShift);
            m.plat.keyDown(m.plat.now(), kKeyControl);
            m.plat.keyUp(m.plat.now() + 40, kKeyShift);
            m.plat.keyUp(m.plat.now() + 40, kKeyControl);
            m.plat.tap(m.plat.now() + 500, kKeyRight);
            m.plat.tap(m.plat.now() + 2500, kKeyEscape);
        } else if (pressed && !checked && s == 0) {
            // The frame that saw both keys showed the whole new menu at once.
            checked = true;
            EXPECT_EQ(g.front.slideStep, stepAtCut);
            EXPECT_EQ(differ(*g.disp.surfPrimary, g.disp.surfFrame, 0, 120, 640, 240), 0);
        } else if (checked && afterCutFirst == 0 && s != 0) {
            afterCutFirst = s;
        }
        return false;
    };
    m.browse();
    ASSERT_TRUE(checked);
    EXPECT_GT(stepAtCut, 1);
    EXPECT_GT(offsetBefore, 0);
    EXPECT_EQ(g.front.levelNr, 3);
    // The next transition starts with the kept step.
    EXPECT_EQ(afterCutFirst, 640 - (stepAtCut + 1));
    ASSERT_EQ(sl.runs.size(), 2u);
    EXPECT_LT(sl.runs[1].size(), 36u);
}

TEST(Menu, ClicksDuringATransitionAreIgnoredKeysActAfterIt) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    m.plat.tap(t + 100, kKeyRight);
    // Both land while level 2 slides in: the click is lost, the key waits.
    m.plat.click(t + 300, 343, 386, 20);
    m.plat.tap(t + 320, kKeyRight, 20);
    m.plat.tap(t + 3000, kKeyEscape);
    std::vector<int16_t> offsetAtChange;
    int16_t level = 1, lastOffset = 0;
    m.plat.onPump = [&] {
        if (g.front.levelNr != level) offsetAtChange.push_back(lastOffset);
        level = g.front.levelNr;
        lastOffset = g.front.slideOffset;
        return false;
    };
    m.browse();
    EXPECT_EQ(g.front.levelNr, 3);
    EXPECT_EQ(offsetAtChange, (std::vector<int16_t>{0, 0})) << "the second waited for the first";
    EXPECT_EQ(m.sounds(), (std::vector<int>{12, 12, 5}));
}

// Quick presses during the slides all count, in the order pressed, each once
// the slide before it is done; one that leads nowhere is dropped.
TEST(Menu, KeysPressedDuringSlidesCountInOrderAfterThem) {
    struct Case {
        const char* name;
        int16_t from;
        std::vector<int> keys;  // tapped 60 ms apart from 100 ms on
        int16_t to;
        std::vector<int16_t> path;
    } cases[] = {
        {"three quick Rights", 1, {kKeyRight, kKeyRight, kKeyRight}, 4, {1, 2, 3, 4}},
        {"there and back", 5, {kKeyRight, kKeyLeft, kKeyLeft}, 4, {5, 6, 5, 4}},
        {"past the end",
         kBuiltinLevels - 1,
         {kKeyRight, kKeyRight, kKeyRight, kKeyLeft},
         kBuiltinLevels - 1,
         {kBuiltinLevels - 1, kBuiltinLevels, kBuiltinLevels - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        Game& g = m.g;
        const uint32_t t = m.t0();
        for (size_t i = 0; i < c.keys.size(); ++i)
            m.plat.tap(t + 100 + 60 * uint32_t(i), c.keys[i]);
        m.plat.tap(t + 6000, kKeyEscape);
        std::vector<int16_t> path{c.from};
        m.plat.onPump = [&] {
            if (g.front.levelNr != path.back()) path.push_back(g.front.levelNr);
            return false;
        };
        m.browse(c.from);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(g.front.levelNr, c.to);
    }
}

// Enter does what START does, also when pressed while a level slides in; a
// level that cannot be played beeps instead.
TEST(Menu, EnterStartsTheRound) {
    struct Case {
        const char* name;
        bool slideFirst, malformed;
    } cases[] = {
        {"idle", false, false}, {"during a slide", true, false}, {"malformed", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        Game& g = m.g;
        if (c.malformed) {
            m.plat.files["/game/kaputt.rwl"] = "zu kurz";
            buildLevelList(g);
        }
        const uint32_t t = m.t0();
        if (c.slideFirst) m.plat.tap(t + 100, kKeyRight);
        m.plat.tap(t + 200, kKeyEnter);
        int16_t roundLevel = 0;
        m.plat.onPump = [&] {
            // Inside the round the menu's level is fixed: note it, then leave.
            if (roundLevel == 0 && g.round.frames > 0) {
                roundLevel = g.front.levelNr;
                m.plat.tap(m.plat.now(), kKeyEscape);
            }
            return false;
        };
        m.plat.tap(t + 4000, kKeyEscape);
        m.browse(c.malformed ? kBuiltinLevels + 1 : 1);
        if (c.malformed) {
            EXPECT_EQ(roundLevel, 0);
            EXPECT_EQ(m.plat.beeps, 1);
            EXPECT_EQ(m.sounds(), (std::vector<int>{5}));
        } else {
            EXPECT_EQ(roundLevel, c.slideFirst ? 2 : 1);
            EXPECT_EQ(g.round.outcome, rules::Outcome::Unfinished);
            EXPECT_EQ(m.sounds(),
                      c.slideFirst ? (std::vector<int>{12, 4, 5}) : (std::vector<int>{4, 5}));
        }
        EXPECT_TRUE(g.front.quitRequested) << "Escape in the menu still quits";
    }
}

// Without a music folder the menu plays its piece of the theme, the round its
// own, and back in the menu the menu's again; M silences whichever plays.
TEST(Menu, TheThemeFollowsTheMenuAndTheRoundAndMSilencesIt) {
    Menu m;
    Game& g = m.g;
    loadSoundLevels(g);
    g.music.startMusic();
    const uint32_t t = m.t0();
    m.plat.tap(t + 200, kKeyEnter);
    bool left = false;
    m.plat.onPump = [&] {
        if (!left && g.round.frames > 0) {
            left = true;
            m.plat.tap(m.plat.now(), kKeyEscape);
        }
        return false;
    };
    m.plat.tap(t + 3000, kKeyM);
    m.plat.tap(t + 5000, kKeyEscape);
    m.browse();
    std::vector<std::string> pieces;
    for (const std::string& c : m.plat.musicCalls)
        if (c.rfind("builtin ", 0) == 0) pieces.push_back(c.substr(8, c.find(' ', 8) - 8));
    EXPECT_EQ(pieces, (std::vector<std::string>{"THEMA_MENU", "THEMA_RUNDE", "THEMA_MENU"}));
    EXPECT_TRUE(m.plat.musicPlaying()) << "the menu's piece plays on";
    EXPECT_EQ(m.plat.musicLevel, 0) << "M switched it off";
}

// Escape on an info page goes back to the menu; only a second Escape quits.
TEST(Menu, EscapeOnAnInfoPageGoesBackToTheMenu) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    m.plat.click(t + 200, 130, 436);  // INFO
    m.plat.tap(t + 600, kKeyEscape);
    bool menuAgain = false;
    m.plat.onPump = [&] {
        if (m.plat.now() > t + 800 && m.plat.now() < t + 1500)
            menuAgain = differ(*g.disp.surfPrimary, g.disp.surfStart, 0, 0, 640, 100) == 0;
        return false;
    };
    m.plat.tap(t + 1500, kKeyEscape);
    m.browse();
    EXPECT_TRUE(menuAgain);
    EXPECT_TRUE(g.front.quitRequested);
    EXPECT_GE(m.plat.now(), t + 1500) << "the first Escape did not quit";
    EXPECT_EQ(m.sounds(), (std::vector<int>{1, 5}));
}

TEST(Menu, EscapeAsksForItsSoundAndQuitsOnlyAfterTheRelease) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    m.plat.keyDown(t + 100, kKeyEscape);
    m.plat.keyUp(t + 700, kKeyEscape);
    std::vector<int> soundsWhileHeld;
    m.plat.onPump = [&] {
        if (m.plat.now() > t + 300 && m.plat.now() < t + 650) soundsWhileHeld = m.sounds();
        return false;
    };
    m.browse();
    EXPECT_TRUE(g.front.quitRequested);
    EXPECT_EQ(soundsWhileHeld, (std::vector<int>{5}));
    EXPECT_EQ(m.sounds(), (std::vector<int>{5}));
    EXPECT_GE(m.plat.now(), t + 700);
}

// Escape twice to leave a round or a shown solution: the second, landing in
// the menu just after, is the round's too and must not end the program; a
// later one quits as ever.
TEST(Menu, AnEscapeJustAfterARoundOrASolutionDoesNotQuit) {
    struct Case {
        const char* name;
        int key;
    } cases[] = {{"a round", kKeyEnter}, {"a shown solution", kKeyL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        Game& g = m.g;
        const uint32_t t = m.t0();
        m.plat.tap(t + 200, c.key);
        bool inside = false;
        m.plat.onPump = [&] {
            if (!inside && g.round.frames > 0) {
                inside = true;
                m.plat.tap(m.plat.now() + 300, kKeyEscape);
                m.plat.tap(m.plat.now() + 550, kKeyEscape);
            }
            return false;
        };
        m.plat.tap(t + 6000, kKeyEscape);
        m.browse();
        EXPECT_TRUE(inside);
        EXPECT_TRUE(g.front.quitRequested);
        EXPECT_GE(m.plat.now(), t + 6000) << "the second Escape ended the program";
    }
}

// A key typed while the box about a table that cannot be repaired is up was
// meant for the box: it must not start a round once the box is closed.
TEST(Menu, AKeyPressedWhileABoxIsUpDoesNotActAfterIt) {
    struct ReadOnly : MemorySettings {
        StoreResult remove(const std::string&, const std::string&) override {
            return {false, "/home/anna/.config/rauchweg/Rauchweg.ini", EROFS};
        }
    } store;
    Menu m;
    Game& g = m.g;
    m.plat.settingsOverride = &store;
    m.load(builtin(1));
    std::string forged = encode(g, 1, 400, "Anna");
    forged[2] = 'B';
    store.save("Rauchweg", g.lvl.title, "Rank1", forged);
    // Both the press and the release wait in the queue until the box is closed.
    m.plat.whileBoxUp = [&] { m.plat.tap(m.plat.now(), kKeyEnter, 0); };
    bool played = false;
    m.plat.onPump = [&] {
        played |= g.round.frames > 0;
        return false;
    };
    m.plat.tap(m.t0() + 2000, kKeyEscape);
    m.browse();
    ASSERT_EQ(m.plat.messages.size(), 1u);
    EXPECT_FALSE(played) << "a key typed into the box started a round";
    EXPECT_TRUE(g.front.quitRequested);
}

TEST(Menu, EndeButtonQuits) {
    Menu m;
    m.plat.click(m.t0() + 200, 290, 436);
    m.browse();
    EXPECT_TRUE(m.g.front.quitRequested);
    EXPECT_EQ(m.sounds(), (std::vector<int>{1, 5}));
}

TEST(Menu, ClickDrawsAWhiteStarOnTheScreenUntilReleased) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    m.plat.mouseMove(t + 100, 500, 420);
    m.plat.keyDown(t + 200, kMouseLeft);
    m.plat.keyUp(t + 500, kMouseLeft);
    m.plat.tap(t + 800, kKeyEscape);
    bool seen = false;
    m.plat.onPump = [&] {
        if (m.plat.now() > t + 300 && m.plat.now() < t + 450) {
            const Surface& s = *g.disp.surfPrimary;
            const uint16_t white = uint16_t(packRgb(s, 255, 255, 255));
            seen = true;
            for (auto [x, y] : {std::pair{497, 417},
                                {503, 423},
                                {503, 417},
                                {497, 423},
                                {500, 417},
                                {500, 423},
                                {497, 420},
                                {503, 420}})
                EXPECT_EQ(s.pixel(x, y), white) << x << "," << y;
        }
        return false;
    };
    m.browse();
    EXPECT_TRUE(seen);
    EXPECT_EQ(m.sounds(), (std::vector<int>{1, 5}));
}

TEST(Menu, InfoButtonShowsThePagesAndComesBackToTheSameLevel) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    m.plat.tap(t + 100, kKeyRight);
    m.plat.click(t + 1200, 130, 436);  // INFO
    m.plat.tap(t + 1600, kKeyEnter);
    m.plat.tap(t + 2000, kKeyEnter);
    m.plat.tap(t + 2600, kKeyEscape);
    markPages(g);
    bool page1 = false, page2 = false;
    Surface info1, info2;
    composeInfo(g, 1, info1);
    composeInfo(g, 2, info2);
    m.plat.onPump = [&] {
        const Surface& s = *g.disp.surfPrimary;
        if (differ(s, info1, 0, 0, 640, 400) == 0) page1 = true;
        if (differ(s, info2, 0, 0, 640, 400) == 0) page2 = page1;
        return false;
    };
    m.browse();
    EXPECT_TRUE(page1);
    EXPECT_TRUE(page2);
    EXPECT_EQ(g.front.levelNr, 2);
    EXPECT_EQ(m.sounds(), (std::vector<int>{12, 1, 5}));
}

TEST(Menu, APressMadeWhileTheDisplayIsLostDoesNotActAfterwards) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    m.plat.at(t + 100, ScriptEvent::LoseDisplay);
    m.plat.tap(t + 150, kKeyRight);
    m.plat.at(t + 300, ScriptEvent::RegainDisplay);
    m.plat.tap(t + 800, kKeyEscape);
    m.browse();
    EXPECT_EQ(m.plat.restores, 1);
    EXPECT_EQ(g.front.levelNr, 1);
    // The menu was drawn afresh after the display came back.
    EXPECT_EQ(differ(*g.disp.surfPrimary, g.disp.surfStart, 0, 0, 640, 100), 0);
}

// The reload after a display loss draws the level picture from the map alone;
// the preview must not lose its persons for it.
TEST(Menu, ThePreviewKeepsItsPersonsAfterADisplayLoss) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    m.plat.at(t + 100, ScriptEvent::LoseDisplay);
    m.plat.at(t + 300, ScriptEvent::RegainDisplay);
    m.plat.tap(t + 800, kKeyEscape);
    // Level 1's first student starts on floor at column 2, row 3.
    int before = -1, after = -1;
    m.plat.onPump = [&] {
        const int n = differ(g.disp.surfLevel, 32, 64, g.disp.surfTiles, 0, 0, 32, 32);
        if (m.plat.now() < t + 100) before = n;
        if (m.plat.now() > t + 600) after = n;
        return false;
    };
    m.browse();
    EXPECT_EQ(m.plat.restores, 1);
    EXPECT_GT(before, 20) << "the student is in the level picture";
    EXPECT_EQ(after, before) << "and again after the reload";
}

TEST(Menu, AMalformedLevelShowsItsReasonAndCannotBeStarted) {
    Menu m;
    Game& g = m.g;
    m.plat.files["/game/kaputt.rwl"] = "zu kurz";
    buildLevelList(g);
    ASSERT_EQ(g.front.levelCount, kBuiltinLevels + 1);
    const uint32_t t = m.t0();
    m.plat.click(t + 200, 210, 386);  // START
    m.plat.tap(t + 800, kKeyLeft);    // browsing goes on
    m.plat.tap(t + 2000, kKeyEscape);
    bool checked = false;
    m.plat.onPump = [&] {
        if (!checked && m.plat.now() > t + 100) {
            checked = true;
            EXPECT_FALSE(g.lvl.malformed.empty());
            // A light panel, not the black box: the reason is readable on it.
            const Surface& s = *g.disp.surfPrimary;
            EXPECT_EQ(s.pixel(360, 350), uint16_t(packRgb(s, 176, 176, 176)));
            Surface panel = s;
            panel.fillRect(makeRect(50, 168, 320, 16), packRgb(s, 176, 176, 176));
            EXPECT_GT(differ(s, panel, 50, 168, 320, 16), 0) << "the reason is written";
        }
        return false;
    };
    m.browse(kBuiltinLevels + 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(m.plat.beeps, 1);
    EXPECT_STREQ(rules::outcomeWord(g.round.outcome), "running");
    EXPECT_EQ(g.front.levelNr, kBuiltinLevels);
    EXPECT_EQ(m.sounds(), (std::vector<int>{1, 12, 5}));
}

// After a win the level carries the check mark beside its counter, and the
// count of won levels under the highscores grows: here with a list of two, a
// level won in two steps and built-in level 1.
TEST(Menu, AWonLevelIsMarkedAndCounted) {
    Menu m;
    Game& g = m.g;
    std::string rows = "WWWWWWWWWWWWWWWWWWWWW ZWWWWWWWWWWWWWWWWW";
    for (int r = 3; r <= 15; ++r) rows += "WWWWWWWWWWWWWWWWWWWW";
    m.plat.strings[101] = TestGame::levelText(rows, 500, {0, 0, 0, 0}, {{2, 2, 2, 1}});
    m.plat.strings[102] = builtin(1);
    buildLevelList(g);
    ASSERT_EQ(g.front.levelCount, 2);
    const Surface grey = [&] {
        Surface s = g.disp.surfStart;
        s.fillRect(makeRect(400, 120, 239, 240), packRgb(s, 128, 128, 128));
        return s;
    }();
    // "N von 2 gelöst" in the font's own code page.
    auto counted = [](int n) { return std::to_string(n) + " von 2 gel\xF6" + "st"; };
    // The count on the screen, and the screen itself, at three moments.
    struct Look {
        int16_t level = 0;
        Surface screen;
        std::string count;
    };
    std::vector<Look> looks;
    auto look = [&] {
        Look l{g.front.levelNr, *g.disp.surfPrimary, ""};
        for (int n = 0; n <= 2; ++n) {
            const std::string text = counted(n);
            const int x = 636 - 14 * int(text.size()), w = 14 * int(text.size());
            if (differ(l.screen, withText(g, grey, 4, x, 342, text, 14, false), x, 342, w, 14) == 0)
                l.count = text;
        }
        looks.push_back(l);
    };
    const uint32_t t = m.t0();
    enum { First, Playing, Typed, Back, Done } phase = First;
    m.plat.onPump = [&] {
        const uint32_t now = m.plat.now();
        if (phase == First && now > t + 200) {
            look();
            phase = Playing;
            m.plat.tap(now, kKeyEnter);
            m.plat.tap(now + 800, kKeyPause);
        } else if (phase == Playing && g.round.outcome == rules::Outcome::Won) {
            phase = Typed;
            m.plat.typeText(now + 200, "Kim");
            m.plat.typeChar(now + 400, 13);
        } else if (phase == Typed && g.round.outcome == rules::Outcome::Won &&
                   g.front.levelNr == 2 && g.front.slideOffset == 0 && g.round.frames > 0 &&
                   now > t + 3000) {
            phase = Back;
            look();  // level 2, not won
            m.plat.tap(now, kKeyLeft);
        } else if (phase == Back && g.front.levelNr == 1 && g.front.slideOffset == 0) {
            phase = Done;
            m.plat.tap(now + 300, kKeyEscape);
        }
        return false;
    };
    m.browse();
    look();  // the last frame: level 1 again
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[0].level, 1);
    EXPECT_EQ(looks[0].count, counted(0));
    EXPECT_EQ(looks[1].level, 2);
    EXPECT_EQ(looks[1].count, counted(1));
    EXPECT_EQ(looks[2].level, 1);
    EXPECT_EQ(looks[2].count, counted(1));
    // The same level picture, now with the check mark in the counter's first
    // space and nothing else changed in the row.
    const Surface marked =
        withText(g, looks[0].screen, 4, 54, 344, std::string(1, char(143)), 16, false);
    EXPECT_GT(differ(marked, looks[0].screen, 50, 344, 320, 16), 0);
    EXPECT_EQ(differ(looks[2].screen, marked, 50, 344, 320, 16), 0);
    EXPECT_EQ(differ(looks[1].screen, looks[0].screen, 50, 344, 32, 16), 0)
        << "level 2 has no mark";
}

// Left alone, the menu draws only the flames' next phase; a moved pointer is
// drawn within the next refresh all the same.
TEST(Menu, FlamesKeepTheirRateAndThePointerFollowsAtOnce) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    const uint32_t moved = t + 1100;
    m.plat.mouseMove(moved, 300, 200);
    m.plat.tap(t + 1500, kKeyEscape);
    int phases = 0, composed = 0;
    uint8_t font = g.front.menuFont;
    uint64_t frame = g.disp.surfFrame.version();
    uint32_t drawnAt = 0;
    std::optional<Surface> before;
    m.plat.onPump = [&] {
        const uint32_t now = m.plat.now();
        if (now <= t + 1000) {
            if (g.front.menuFont != font) ++phases, font = g.front.menuFont;
            if (g.disp.surfFrame.version() != frame) ++composed, frame = g.disp.surfFrame.version();
        }
        if (now < moved) before = *g.disp.surfPrimary;
        if (now >= moved && drawnAt == 0 && before &&
            differ(*g.disp.surfPrimary, *before, 300, 200, 32, 32) > 0)
            drawnAt = now;
        return false;
    };
    m.browse();
    // One second of menu, with the first frame.
    const int rate = int(1000 / kMenuFlameMs);
    EXPECT_GE(phases, rate - 1);
    EXPECT_LE(phases, rate + 2);
    EXPECT_LE(composed, rate + 2) << "frames drawn while nothing but the flames changed";
    ASSERT_NE(drawnAt, 0u) << "the pointer never showed where it went";
    EXPECT_LE(drawnAt - moved, 17u) << "the pointer waited for the flames";
}

// Idle frames put back only where the last frame drew its flames and pointer;
// after the pointer has crossed the flame letters, such a frame must equal one
// composed whole with the same flame phase and pointer.
TEST(Menu, AFrameDrawnInPlacesEqualsOneDrawnWhole) {
    Menu m;
    Game& g = m.g;
    const uint32_t t = m.t0();
    const int path[][2] = {{130, 380}, {180, 372}, {240, 425}, {420, 380}, {450, 130}, {200, 300}};
    for (int k = 0; k < 6; ++k)
        m.plat.mouseMove(t + 100 + 60 * uint32_t(k), path[k][0], path[k][1]);
    m.plat.tap(t + 2000, kKeyEscape);
    std::optional<Surface> inPlaces, whole;
    uint8_t font = g.front.menuFont;
    bool forced = false;
    m.plat.onPump = [&] {
        const bool newFrame = g.front.menuFont != font;
        font = g.front.menuFont;
        if (!newFrame || m.plat.now() < t + 800) return false;
        if (!inPlaces && font == 0) {
            inPlaces = *g.disp.surfPrimary;
        } else if (inPlaces && !forced && font == kFlamePhases - 1) {
            g.front.menuKey.clear();  // the next frame is composed whole
            forced = true;
        } else if (forced && !whole && font == 0) {
            whole = *g.disp.surfPrimary;
        }
        return false;
    };
    m.browse();
    ASSERT_TRUE(inPlaces && whole);
    EXPECT_EQ(differ(*inPlaces, *whole, 0, 0, 640, 480), 0);
}

}  // namespace
}  // namespace rw::test
