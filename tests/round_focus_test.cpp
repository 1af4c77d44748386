// A round and the world around it: another window taking the focus pauses it,
// and presses made before the round (in the menu, on the loss picture) leave it
// as it starts: paused.
#include <gtest/gtest.h>

#include "frontend/round.h"
#include "frontend_kit.h"

namespace rw::test {

namespace {

// A closed room: the student walks into walls for as long as the points last.
std::string endlessRoom() {
    std::string map;
    for (int r = 1; r <= 15; ++r)
        map += r == 1 || r == 15 ? std::string(20, 'W') : "W                  W";
    return TestGame::levelText(map, 5000, {0, 0, 0, 0}, {{2, 5, 8, 1}});
}

TEST(RoundFocus, ALostFocusPausesARunningRoundAndReturningLeavesItPaused) {
    TestGame t;
    t.initScreen();
    t.load(endlessRoom());
    RoundState& R = t.g.round;
    enum { Unpause, Running, Lost, Back, Resumed, Done } phase = Unpause;
    uint32_t at = 0, stepsAtLoss = 0, stepsWhileAway = 0, stepsBack = 0;
    t.plat.onPump = [&] {
        const uint32_t now = t.plat.now();
        if (R.frames == 0) return false;
        switch (phase) {
            case Unpause:
                t.plat.tap(now, kKeyPause, 1);
                phase = Running;
                break;
            case Running:
                if (R.steps() >= 5) {
                    t.plat.at(now, ScriptEvent::LoseFocus);
                    stepsAtLoss = R.steps();
                    at = now;
                    phase = Lost;
                }
                break;
            case Lost:
                if (now >= at + 3000) {
                    stepsWhileAway = R.steps();
                    t.plat.at(now, ScriptEvent::GainFocus);
                    at = now;
                    phase = Back;
                }
                break;
            case Back:
                if (now >= at + 3000) {
                    stepsBack = R.steps();
                    t.plat.tap(now, kKeyPause, 1);  // the player's own choice
                    phase = Resumed;
                }
                break;
            case Resumed:
                if (R.steps() >= stepsBack + 5) {
                    t.plat.tap(now, kKeyEscape, 1);
                    phase = Done;
                }
                break;
            case Done:
                break;
        }
        return false;
    };
    playLevel(t.g);
    t.plat.onPump = nullptr;
    EXPECT_EQ(R.outcome, rules::Outcome::Unfinished);
    ASSERT_EQ(phase, Done);
    // The step already decided in the frame of the loss may still be taken.
    EXPECT_LE(stepsWhileAway, stepsAtLoss + 1) << "3 s away from the window";
    EXPECT_EQ(stepsBack, stepsWhileAway) << "3 s back in the window, not yet unpaused";
}

TEST(RoundFocus, AFocusLostWhilePausedDoesNotStartTheRound) {
    TestGame t;
    t.initScreen();
    t.load(endlessRoom());
    RoundState& R = t.g.round;
    t.plat.onPump = [&] {
        if (R.frames == 1) {
            const uint32_t now = t.plat.now();
            t.plat.at(now + 500, ScriptEvent::LoseFocus);
            t.plat.at(now + 1000, ScriptEvent::GainFocus);
            t.plat.at(now + 1500, ScriptEvent::LoseFocus);
            t.plat.tap(now + 4000, kKeyEscape, 1);
        }
        return false;
    };
    playLevel(t.g);
    t.plat.onPump = nullptr;
    EXPECT_EQ(R.outcome, rules::Outcome::Unfinished);
    EXPECT_EQ(R.steps(), 0u);
}

// Level 15 is lost by time at its first step, so a round that starts running
// on its own is lost before the player has done anything.
TEST(RoundFocus, APausePressedBeforeTheRoundDoesNotStartIt) {
    struct Case {
        const char* name;
        bool lossFirst;  // the Pause comes on the loss picture of a round before
    } cases[] = {{"pause in the menu", false}, {"pause on the loss picture", true}};
    for (const Case& c : cases) {
        FrontGame f;
        Game& g = f.g;
        RoundState& R = g.round;
        g.front.levelNr = 15;
        int rounds = 0;  // rounds begun
        bool counted = false, answered = false, left = false;
        rules::Outcome firstOutcome = rules::Outcome::Running;
        uint32_t roundStart = 0;
        if (!c.lossFirst) f.plat.tap(f.t0() + 100, kKeyPause);
        f.plat.click(f.t0() + 300, 210, 386);  // START
        f.plat.onPump = [&] {
            const uint32_t now = f.plat.now();
            if (R.frames == 0) {
                counted = false;
                return false;
            }
            if (!counted && R.outcome == rules::Outcome::Running) {
                counted = true;
                ++rounds;
                roundStart = now;
                if (c.lossFirst && rounds == 1) f.plat.tap(now, kKeyPause, 1);  // lost at once
            }
            if (c.lossFirst && rounds == 1 && R.ringShown && !answered) {
                answered = true;
                firstOutcome = R.outcome;
                f.plat.tap(now + 200, kKeyPause);
                f.plat.tap(now + 600, kKeyEnter);
                f.plat.click(now + 2000, 210, 386);  // START again, from the menu
            }
            const int last = c.lossFirst ? 2 : 1;
            if (rounds == last && !left && now >= roundStart + 3000) {
                left = true;
                f.plat.tap(now, kKeyEscape);         // answers the ring, if there is one
                f.plat.tap(now + 1500, kKeyEscape);  // quits the menu
            }
            return false;
        };
        f.run([](Game& g) { levelLoop(g); });
        f.plat.onPump = nullptr;
        if (c.lossFirst) {
            EXPECT_EQ(firstOutcome, rules::Outcome::LostTime) << c.name;
        }
        ASSERT_EQ(rounds, c.lossFirst ? 2 : 1) << c.name;
        EXPECT_EQ(R.outcome, rules::Outcome::Unfinished) << c.name;
        EXPECT_EQ(R.steps(), 0u) << c.name;
    }
}

}  // namespace
}  // namespace rw::test
