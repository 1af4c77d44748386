// A gamepad alone through the real loops on the scripted platform: every
// button of the menu, the overview's pages, the info pages, a level won and
// its name written in the highscore table, with no key and no mouse at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "display/overviewdraw.h"
#include "frontend/highscore.h"
#include "frontend/info.h"
#include "frontend/input.h"
#include "frontend_kit.h"
#include "levels/catalog.h"
#include "levels/level.h"
#include "rules/headless.h"
#include "rules/moves.h"

namespace rw::test {
namespace {

struct PadGame : FrontGame {
    uint32_t t = 0;
    PadGame() { t = t0() + 200; }
    // A short press of a pad control, a little after the last one.
    void pad(int code, int times = 1, uint32_t gap = 150) {
        for (int n = 0; n < times; ++n) plat.tap(t += gap, code, 5);
    }
    void browse(int16_t n = 1) {
        g.front.levelNr = n;
        run([](Game& g) { levelLoop(g); });
    }
};

// Each of the menu's controls with the pad, and what it reached; then B quits,
// and not before.
TEST(Pad, EveryControlOfTheMenuIsReached) {
    struct Case {
        const char* name;
        int16_t from;
        std::function<void(PadGame&)> press;
        std::function<void(PadGame&)> check;
    };
    const int16_t page = kOverviewPerPage;
    const Case cases[] = {
        {"right and left browse", 1,
         [](PadGame& m) {
             m.pad(kPadRight), m.t += 1000, m.pad(kPadRight), m.t += 1000;
             m.pad(kPadLeft), m.t += 1000;
         },
         [](PadGame& m) { EXPECT_EQ(m.g.front.levelNr, 2); }},
        {"down opens the overview, a shoulder turns its page on, A chooses", 1,
         [](PadGame& m) {
             m.pad(kPadDown), m.pad(kPadRightShoulder), m.pad(kPadRight), m.pad(kPadA);
             m.t += 1000;
         },
         [&](PadGame& m) { EXPECT_EQ(m.g.front.levelNr, 2 + page); }},
        {"the other shoulder turns the overview's page back", int16_t(1 + 2 * page),
         [](PadGame& m) {
             m.pad(kPadDown), m.pad(kPadLeftShoulder), m.pad(kPadA);
             m.t += 1000;
         },
         [&](PadGame& m) { EXPECT_EQ(m.g.front.levelNr, 1 + page); }},
        {"B leaves the overview without a choice", 1,
         [](PadGame& m) {
             m.pad(kPadDown), m.pad(kPadRight), m.pad(kPadB);
             m.t += 1200;
         },
         [](PadGame& m) { EXPECT_EQ(m.g.front.levelNr, 1); }},
        {"up opens the highscores, B leaves them for the menu", 1,
         [](PadGame& m) {
             m.pad(kPadUp), m.t += 500, m.pad(kPadB);
             m.t += 1200;  // a B that left a screen does not quit the menu at once
         },
         [](PadGame& m) { EXPECT_EQ(m.g.front.levelNr, 1); }},
        {"back switches the language", 1, [](PadGame& m) { m.pad(kPadBack), m.t += 500; },
         [](PadGame&) {
             EXPECT_EQ(currentLanguage(), Language::English);
             setLanguage(Language::German);
         }},
        {"the shoulders switch the effects and the music", 1,
         [](PadGame& m) { m.pad(kPadLeftShoulder), m.pad(kPadRightShoulder), m.t += 500; },
         [](PadGame& m) {
             EXPECT_FALSE(m.g.snd.effectsOn);
             EXPECT_FALSE(m.g.snd.musicOn);
             EXPECT_EQ(m.plat.memSettings.get("KRM2003", "Settings", "Music", ""), "off");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadGame m;
        m.g.snd.effectsOn = m.g.snd.musicOn = true;
        c.press(m);
        m.pad(kPadB);
        m.browse(c.from);
        EXPECT_TRUE(m.g.front.quitRequested) << "B quits the menu";
        EXPECT_GE(m.plat.now(), m.t) << "nothing quit before B";
        c.check(m);
    }
}

// X shows the info pages, A turns them and comes back to the menu; Y shows the
// level's solution, A starts a round; B leaves each.
TEST(Pad, InfoSolutionAndRoundAreReachedAndLeft) {
    PadGame m;
    Game& g = m.g;
    Surface page1, page2;
    composeInfo(g, 1, page1);
    composeInfo(g, 2, page2);
    bool sawPage1 = false, sawPage2 = false, solutionLaid = false, roundRan = false;
    enum { Info, Solution, Round } stage = Info;
    m.pad(kPadX);
    m.pad(kPadA, 2, 600);
    m.t += 800;
    m.pad(kPadY);
    m.plat.onPump = [&] {
        const Surface& s = *g.disp.surfPrimary;
        if (stage == Info) {
            sawPage1 = sawPage1 || differ(s, page1, 0, 0, 640, 40) == 0;
            sawPage2 = sawPage2 || differ(s, page2, 0, 0, 640, 40) == 0;
            if (g.round.frames > 0) stage = Solution;
        }
        if (stage == Solution && !g.round.history.moves().empty() && !solutionLaid) {
            // The hand of the solution lays its arrows; nobody else does.
            solutionLaid = true;
            m.plat.tap(m.plat.now() + 50, kPadB, 5);
            m.plat.tap(m.plat.now() + 1600, kPadA, 5);
            stage = Round;
        }
        if (stage == Round && g.round.frames > 3 && !roundRan && g.round.history.moves().empty()) {
            roundRan = true;
            m.plat.tap(m.plat.now() + 50, kPadB, 5);
            m.plat.tap(m.plat.now() + 1600, kPadB, 5);
        }
        return false;
    };
    m.browse();
    EXPECT_TRUE(sawPage1);
    EXPECT_TRUE(sawPage2);
    EXPECT_TRUE(solutionLaid);
    EXPECT_TRUE(roundRan);
    EXPECT_EQ(g.round.outcome, rules::Outcome::Unfinished) << "B left the round";
    EXPECT_TRUE(g.front.quitRequested);
}

// The whole game with a pad: A starts level 1, the D-pad, the shoulders and A
// lay its solution, Start runs it, and the D-pad writes the winner's name
// (X takes a letter back), A stores it. The menu shows it on level 1 again.
TEST(Pad, ALevelIsWonAndTheNameWrittenWithThePadAlone) {
    PadGame m;
    Game& g = m.g;
    const std::vector<rules::Move> moves = storedSolution(1);
    m.pad(kPadA);
    enum { Menu, Playing, Naming, Back } phase = Menu;
    m.plat.onPump = [&] {
        const uint32_t now = m.plat.now();
        if (phase == Menu && g.round.frames >= 2) {
            phase = Playing;
            int col = 10, row = 8, type = 0;
            m.t = now;
            for (const rules::Move& mv : moves) {
                m.pad(mv.col > col ? kPadRight : kPadLeft, std::abs(mv.col - col), 20);
                m.pad(mv.row > row ? kPadDown : kPadUp, std::abs(mv.row - row), 20);
                if (mv.lay) m.pad(kPadRightShoulder, (mv.type - type + 4) % 4, 20), type = mv.type;
                m.pad(kPadA, 1, 20);
                col = mv.col, row = mv.row;
            }
            m.pad(kPadStart, 1, 20);
        } else if (phase == Playing && g.round.outcome == rules::Outcome::Won) {
            phase = Naming;
            m.t = now + 300;
            m.pad(kPadUp, 18);  // R, from the wheel's A on
            m.pad(kPadRight);   // a second place, at A
            m.pad(kPadUp, 22);  // W
            m.pad(kPadRight);   // a third place
            m.pad(kPadX);       // taken back
            m.pad(kPadA);       // stored
            m.t += 1500;
            m.pad(kPadLeft);  // the menu has gone on to level 2: back to level 1
            m.t += 1500;
            m.pad(kPadB);
            phase = Back;
        }
        return false;
    };
    m.browse();
    ASSERT_EQ(phase, Back);
    EXPECT_EQ(g.front.levelNr, 1);
    EXPECT_EQ(g.hiscore[1].name.substr(0, g.hiscore[1].name.find(' ')), "RW");
    EXPECT_EQ(g.hiscore[1].pkt->get(),
              rules::playRound(g.lvl, g.lvl.points->get(), moves, 1u << 20).score);
    EXPECT_TRUE(g.front.quitRequested);
}

// A direction held steps on through the letters, as a held key repeats; a
// press of the round before the screen (its Start) is no letter and no answer.
TEST(Pad, AHeldDirectionStepsOnAndAnEarlierPressIsNoAnswer) {
    PadGame m;
    Game& g = m.g;
    m.load(builtin(3));
    m.plat.tap(m.plat.now() + 1, kPadStart, 2);
    for (int n = 0; n < 3; ++n) pumpInput(g);
    const uint32_t t = m.plat.now();
    m.plat.keyDown(t + 200, kPadUp);
    m.plat.keyUp(t + 1700, kPadUp);
    m.plat.tap(t + 2000, kPadA, 5);
    SafeNr pkt;
    pkt.set(30000);
    m.run([&](Game& g) { enterHighscore(g, pkt); });
    m.load(builtin(3));  // the table as stored
    const std::string name = g.hiscore[1].name.substr(0, g.hiscore[1].name.find(' '));
    ASSERT_EQ(name.size(), 1u) << "one place, its letter turned on";
    EXPECT_GT(name[0], 'E') << "held for one and a half seconds, it stepped more than four times";
    EXPECT_GE(m.plat.now(), t + 2000) << "the Start of before did not end the screen";
}

// The letters a pad writes, one control at a time.
TEST(Pad, TheLetterWheel) {
    struct Case {
        const char* before;
        int control;
        size_t most;
        const char* after;
        bool changed;
    } cases[] = {
        {"", kPadUp, 9, "A", true},          {"", kPadDown, 9, ".", true},
        {"AB", kPadUp, 9, "AC", true},       {"AZ", kPadUp, 9, "A\xC4", true},
        {"A.", kPadUp, 9, "AA", true},       {"AA", kPadDown, 9, "A.", true},
        {"Ab", kPadUp, 9, "AA", true},  // a typed small letter turns from the wheel's start
        {"AB", kPadRight, 9, "ABA", true},   {"", kPadRight, 9, "A", true},
        {"ABC", kPadRight, 3, "ABC", false}, {"AB", kPadLeft, 9, "A", true},
        {"AB", kPadX, 9, "A", true},         {"", kPadX, 9, "", false},
        {"AB", kPadA, 9, "AB", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + std::to_string(c.control));
        std::string s = c.before;
        EXPECT_EQ(padLetter(s, c.control, c.most), c.changed);
        EXPECT_EQ(s, c.after);
    }
}

}  // namespace
}  // namespace rw::test
