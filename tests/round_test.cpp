// The round through the real round loop on the scripted platform: pacing, pause,
// speed, end conditions and their order, persons, fire, arrows and the ring.
#include "frontend/round.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/mapdraw.h"
#include "display/text.h"
#include "frontend/person.h"
#include "levels/level.h"
#include "sound/sound.h"
#include "testkit.h"

namespace rw::test {
namespace {

// A walled room of floor; cells are set with put(col, row, c).
struct Map {
    std::vector<std::string> rows;
    Map() {
        rows.assign(15, "W                  W");
        rows[0] = rows[14] = std::string(20, 'W');
    }
    Map& put(int col, int row, char c) {
        rows[row - 1][col - 1] = c;
        return *this;
    }
    // A horizontal corridor in row 8 from col a to col b, walls above and below.
    Map& corridor(int a, int b) {
        for (int c = 2; c <= 19; ++c) put(c, 7, 'W').put(c, 9, 'W');
        for (int c = a; c <= b; ++c) put(c, 8, ' ');
        return *this;
    }
    std::string block() const {
        std::string s;
        for (auto& r : rows) s += r + "\n";
        return s;
    }
};

constexpr int STUDENT = 2, ARSONIST = 1;
constexpr int32_t kSilentVolume = -10000;
constexpr int DOWN = 0, RIGHT = 1, UP = 2, LEFT = 3;

// A round driven by a hook that sees the game at every pump.
struct Round : TestGame {
    std::map<uint32_t, uint32_t> stepTimes;  // step -> virtual tick of the frame that took it
    std::function<void()> each;
    bool finished = false;
    Round() {
        initScreen();
        plat.deadline = plat.now() + 120000;
        g.front.levelCount = 1;  // a won round moves the selection on
    }
    void start(const Map& m, int points, std::array<int, 4> stock,
               std::vector<std::array<int, 4>> persons) {
        load(levelText(m.block(), points, stock, persons));
    }
    // Runs the round; the hook records steps and runs `each`.
    void play() {
        plat.onPump = [this] {
            if (g.round.frames > 0 && !stepTimes.count(g.round.steps()))
                stepTimes[g.round.steps()] = plat.now();
            if (each) each();
            return false;
        };
        playLevel(g);
        plat.onPump = nullptr;
        finished = true;
    }
    // Schedules the unpause once the frame loop runs, and Esc when `steps` are done.
    void unpauseThenEscAt(uint32_t steps) {
        each = [this, steps, unpaused = false, escaped = false, answered = 0u]() mutable {
            if (g.round.frames == 0) return;
            if (!unpaused) {
                plat.tap(plat.now(), kKeyPause, 1);
                unpaused = true;
            }
            if (!escaped && g.round.steps() >= steps) {
                plat.tap(plat.now(), kKeyEscape, 1);
                escaped = true;
            }
            // Answer the ring now and then; a key held all the time would hold it.
            if (g.round.outcome != rules::Outcome::Running &&
                g.round.outcome != rules::Outcome::Unfinished && plat.now() >= answered + 200) {
                answered = plat.now();
                plat.tap(plat.now(), kKeyEnter, 1);
            }
        };
    }
};

TEST(RoundPacing, StartsPausedAndNothingMovesWithoutInput) {
    Round t;
    t.start(Map().corridor(2, 18), 500, {1, 1, 1, 1},
            {{STUDENT, 3, 8, RIGHT}, {ARSONIST, 10, 8, RIGHT}});
    t.plat.tap(20000, kKeyEscape);
    t.play();
    EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), "unfinished");
    EXPECT_EQ(t.g.round.steps(), 0u);
    EXPECT_EQ(t.g.round.finalScore, 500 + 4 * 60);
    EXPECT_EQ(t.g.round.play.board.persons[1].x, 64);
    EXPECT_EQ(t.g.round.play.board.persons[2].x, 9 * 32);
}

TEST(RoundPacing, FirstStepAfterALongPauseComesAtOnceThenEveryDelay) {
    Round t;
    t.start(Map().corridor(2, 18), 900, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}});
    uint32_t unpausedAt = 0;
    t.each = [&] {
        if (t.g.round.frames > 0 && !unpausedAt && t.plat.now() > 5000) {
            unpausedAt = t.plat.now();
            t.plat.tap(unpausedAt, kKeyPause, 1);
        }
        if (t.g.round.steps() == 4 && t.g.round.outcome == rules::Outcome::Running)
            t.plat.tap(t.plat.now(), kKeyEscape, 1);
    };
    t.play();
    ASSERT_GE(t.stepTimes.count(1), 1u);
    EXPECT_LT(t.stepTimes[1] - unpausedAt, 50u) << "the first step waits for nothing";
    for (uint32_t s = 2; s <= 4; ++s) {
        // A step is due once more than 200 ms have passed since the previous one.
        EXPECT_GE(t.stepTimes[s] - t.stepTimes[s - 1], 201u) << s;
        EXPECT_LE(t.stepTimes[s] - t.stepTimes[s - 1], 205u) << s;
    }
}

// Holding a speed key changes the delay once per step until its limit.
TEST(RoundPacing, SpeedLimits) {
    struct Case {
        int key;
        uint32_t interval;  // the steady time between steps at the limit
    } cases[] = {{kKeyLeft, 1601}, {kKeyRight, 2}};
    for (auto c : cases) {
        Round t;
        t.start(Map().corridor(2, 18), 30000, {0, 0, 0, 0},
                {{ARSONIST, 3, 8, RIGHT}, {STUDENT, 3, 12, RIGHT}});
        bool held = false, esc = false;
        t.each = [&] {
            if (t.g.round.frames == 0) return;
            if (!held) {
                t.plat.tap(t.plat.now(), kKeyPause, 1);
                t.plat.keyDown(t.plat.now() + 2, c.key);
                held = true;
            }
            if (t.g.round.steps() >= 14 && !esc) {
                esc = true;
                t.plat.tap(t.plat.now(), kKeyEscape, 1);
            }
        };
        t.play();
        EXPECT_EQ(t.stepTimes[14] - t.stepTimes[13], c.interval) << c.key;
        EXPECT_EQ(t.stepTimes[13] - t.stepTimes[12], c.interval) << c.key;
    }
}

// A tap quicker than a step (a few milliseconds, between two steps) is not used
// up by the frames without a step: it changes the delay at the next step.
TEST(RoundPacing, AQuickSpeedTapBetweenStepsActsAtTheNextStep) {
    struct Case {
        int key;
        uint32_t interval;  // between the step that saw the tap and the one after
    } cases[] = {{kKeyLeft, 401}, {kKeyRight, 101}};
    for (auto c : cases) {
        Round t;
        t.start(Map().corridor(2, 18), 30000, {0, 0, 0, 0},
                {{ARSONIST, 3, 8, RIGHT}, {STUDENT, 3, 12, RIGHT}});
        bool unpaused = false, tapped = false, esc = false;
        t.each = [&] {
            if (t.g.round.frames == 0) return;
            if (!unpaused) {
                unpaused = true;
                t.plat.tap(t.plat.now(), kKeyPause, 1);
            }
            if (t.g.round.steps() == 2 && !tapped) {
                tapped = true;
                t.plat.tap(t.plat.now() + 80, c.key, 2);  // wakes a frame of its own
            }
            if (t.g.round.steps() >= 5 && !esc) {
                esc = true;
                t.plat.tap(t.plat.now(), kKeyEscape, 1);
            }
        };
        t.play();
        EXPECT_EQ(t.stepTimes[3] - t.stepTimes[2], 201u) << c.key;
        EXPECT_EQ(t.stepTimes[4] - t.stepTimes[3], c.interval) << c.key;
    }
}

TEST(RoundPacing, SpeedKeysDoNothingWhilePaused) {
    Round t;
    t.start(Map().corridor(2, 18), 900, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}});
    bool done = false;
    t.each = [&] {
        if (t.g.round.frames == 0 || done) return;
        done = true;
        for (int i = 0; i < 5; ++i) t.plat.tap(t.plat.now() + 40 * i, kKeyRight, 10);
        t.plat.tap(t.plat.now() + 400, kKeyPause, 1);
    };
    auto inner = t.each;
    t.each = [&] {
        inner();
        if (t.g.round.steps() == 3 && t.g.round.outcome == rules::Outcome::Running)
            t.plat.tap(t.plat.now(), kKeyEscape, 1);
    };
    t.play();
    EXPECT_GE(t.stepTimes[3] - t.stepTimes[2], 201u);
}

// Pause and Enter toggle once per press however long they are held: held over
// many frames a press used to toggle on each, leaving the round paused or
// running by the parity of the frame count. Two presses pause it again.
TEST(RoundPacing, PauseAndEnterToggleOncePerPressHowLongEverHeld) {
    for (int vk : {kKeyEnter, kKeyPause})
        for (uint32_t frames : {1u, 2u, 3u, 12u})
            for (int presses : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "key " << vk << ", held " << frames
                                                << " frames, " << presses << " presses");
                Round t;
                t.start(Map().corridor(2, 18), 900, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}});
                uint32_t downAt = 0;
                int done = 0;
                bool esc = false;
                t.each = [&] {
                    if (t.g.round.frames == 0) return;
                    if (done < presses && !downAt) {
                        downAt = t.g.round.frames;
                        t.plat.keyDown(t.plat.now(), vk);
                    } else if (downAt && t.g.round.frames >= downAt + frames) {
                        t.plat.keyUp(t.plat.now(), vk);
                        downAt = 0;
                        ++done;
                    }
                    if (t.plat.now() > 6000 && !esc) {
                        esc = true;
                        t.plat.tap(t.plat.now(), kKeyEscape, 1);
                    }
                };
                t.play();
                ASSERT_EQ(done, presses) << "the presses were not all made";
                if (presses == 2)
                    // The steps the first press allowed until the second one came.
                    EXPECT_LE(t.g.round.steps(), frames + 2u) << "two presses leave it paused";
                else
                    EXPECT_GT(t.g.round.steps(), 10u) << "one press leaves it running";
            }
}

// The student leaves on step 4 (examined at phase 4); the win is seen in the
// frame after that step, which the round plays at once, before the next step is
// even due: a slow frame there changes nothing, so the round ends as its moves
// played headless end.
TEST(RoundEnd, WinIsSeenOneFrameLaterAndALossInThatStepWins) {
    struct Case {
        int points;
        bool slowFrame;
        const char* outcome;
        uint32_t steps;
        int32_t score;
    } cases[] = {
        {4, false, "lost-time", 4, 0},  // the time-out comes before anyone moves
        {5, false, "won", 4, 1},
        {5, true, "won", 4, 1},  // a late frame after the exit carries no step
        {6, true, "won", 4, 2},
    };
    for (auto c : cases) {
        Round t;
        t.start(Map().corridor(2, 18).put(2, 8, 'Z'), c.points, {0, 0, 0, 0},
                {{STUDENT, 3, 8, LEFT}});
        t.unpauseThenEscAt(100);
        auto inner = t.each;
        uint32_t answered = 0;
        bool slowed = false;
        t.each = [&] {
            inner();
            if (c.slowFrame && !slowed && t.g.round.steps() == 4) {
                slowed = true;  // the frame of step 4 takes longer than a step
                t.plat.setClock(t.plat.now() + 300);
            }
            if (t.g.round.outcome == rules::Outcome::Won && t.plat.now() >= answered + 300) {
                answered = t.plat.now();  // leave the highscore screen
                t.plat.typeChar(answered, 13);
                t.plat.tap(answered, kMouseLeft, 1);
            }
        };
        t.play();
        EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), c.outcome) << c.points << c.slowFrame;
        EXPECT_EQ(t.g.round.steps(), c.steps) << c.points << c.slowFrame;
        EXPECT_EQ(t.g.round.finalScore, c.score) << c.points << c.slowFrame;
        if (c.points == 4) {
            EXPECT_EQ(t.g.round.play.board.persons[1].kind, STUDENT);
        }
    }
}

TEST(RoundEnd, TimeOutRingsTheEndOfThePoints) {
    Round t;
    t.start(Map().corridor(2, 18), 2, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}});
    t.unpauseThenEscAt(100);
    t.play();
    EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), "lost-time");
    EXPECT_EQ(t.g.round.steps(), 2u);
    ASSERT_TRUE(t.g.round.ringShown);
    EXPECT_EQ(t.g.round.ringX, 600);
    EXPECT_EQ(t.g.round.ringY, 448);
    // The ring: radius 20, 4 pixels wide, in red, round the points' corner but
    // whole on the screen: its centre at (616, 456), not (616, 464).
    const Surface& shown = t.plat.primary();
    const uint16_t red = uint16_t(packRgb(shown, 255, 0, 0));
    for (auto [dx, dy] : {std::pair{20, 0}, {-20, 0}, {0, -20}, {0, 20}, {14, 14}}) {
        EXPECT_EQ(shown.pixel(616 + dx, 456 + dy), red) << dx << "," << dy;
    }
    EXPECT_EQ(shown.pixel(616 + 19, 456), red) << "the pen is wider than one pixel";
    EXPECT_EQ(shown.pixel(616 + 21, 456), red);
    EXPECT_NE(shown.pixel(616 + 14, 456), red);
    EXPECT_NE(shown.pixel(616 + 26, 456), red);
    // The points as they ran out: 00000, not the 00001 of the picture before.
    bool zero = false;
    for (uint8_t flame = 0; flame < 4; ++flame) {
        Surface want = shown;
        drawText(t.g, want, flame, 224, 448, "Punkte: 00000", 32, false);
        int off = 0;
        for (int y = 448; y < 480; ++y)
            for (int x = 224; x < 640; ++x)  // the ring's own pixels aside
                off += shown.pixel(x, y) != want.pixel(x, y) && shown.pixel(x, y) != red;
        zero = zero || off == 0;
    }
    EXPECT_TRUE(zero) << "the points row shows 00000";
}

TEST(RoundEnd, BuiltInLevel15IsLostByTimeAtItsFirstStep) {
    Round t;
    std::string text;
    ASSERT_TRUE(t.plat.loadString(115, text));
    t.load(text);
    t.unpauseThenEscAt(100);
    t.play();
    EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), "lost-time");
    EXPECT_EQ(t.g.round.steps(), 1u);
}

TEST(RoundEnd, StudentCatchingUpWithAnArsonistMeetsHimOnACell) {
    Round t;
    t.start(Map().corridor(2, 18), 900, {0, 0, 0, 0},
            {{STUDENT, 3, 8, RIGHT}, {ARSONIST, 5, 8, RIGHT}});
    t.unpauseThenEscAt(100);
    t.play();
    EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), "lost-collision");
    EXPECT_EQ(t.g.round.steps(), 16u);  // it gains 4 pixels a step on a 64-pixel gap
    EXPECT_EQ(t.g.round.ringX, 192);
    EXPECT_EQ(t.g.round.ringY, 224);
}

TEST(RoundEnd, WalkingTowardsEachOtherMeetOnlyOnTheSamePixel) {
    struct Case {
        int arsonistCol;
        const char* outcome;
    } cases[] = {{6, "lost-collision"}, {5, "unfinished"}};  // three cells apart meet; two pass
    for (auto c : cases) {
        Round t;
        t.start(Map().corridor(2, 18), 900, {0, 0, 0, 0},
                {{STUDENT, 3, 8, RIGHT}, {ARSONIST, c.arsonistCol, 8, LEFT}});
        t.unpauseThenEscAt(12);
        t.play();
        EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), c.outcome) << c.arsonistCol;
    }
}

TEST(RoundEnd, SameKindMayShareACellButDifferentKindsLoseAtOnce) {
    {
        Round t;
        t.start(Map().corridor(2, 18), 900, {0, 0, 0, 0},
                {{STUDENT, 5, 8, RIGHT}, {STUDENT, 5, 8, RIGHT}});
        t.unpauseThenEscAt(3);
        t.play();
        EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), "unfinished");
    }
    {
        Round t;
        t.start(Map().corridor(2, 18), 900, {0, 0, 0, 0},
                {{STUDENT, 5, 8, RIGHT}, {ARSONIST, 5, 8, RIGHT}});
        t.unpauseThenEscAt(100);
        t.play();
        EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), "lost-collision");
        EXPECT_EQ(t.g.round.steps(), 0u);
    }
}

// Gone and empty entries keep their coordinates; they never meet anyone.
TEST(RoundEnd, GonePersonsCannotCollide) {
    Round t;
    // An open map: the student stands at pixel (0, 0), where every empty entry is.
    Map m;
    for (auto& r : m.rows) r = std::string(20, ' ');
    t.start(m, 900, {0, 0, 0, 0}, {{STUDENT, 1, 1, RIGHT}});
    t.unpauseThenEscAt(2);
    t.play();
    EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), "unfinished");
}

TEST(RoundEnd, StudentInFireAndArsonistAtTheExit) {
    struct Case {
        int kind;
        char cell;
        const char* outcome;
        int sound;
    } cases[] = {{STUDENT, 'F', "lost-fire", 6},
                 {STUDENT, 'H', "lost-fire", 6},
                 {ARSONIST, 'Z', "lost-exit", 3}};
    for (auto c : cases) {
        Round t;
        t.start(Map().corridor(2, 18).put(5, 8, c.cell), 900, {0, 0, 0, 0},
                {{c.kind, 4, 8, RIGHT}, {STUDENT, 10, 12, RIGHT}});
        t.unpauseThenEscAt(100);
        t.play();
        EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), c.outcome) << c.cell;
        EXPECT_EQ(t.g.round.ringX, 128) << "the ring marks the cell just reached";
        EXPECT_EQ(t.g.round.ringY, 224);
    }
}

TEST(RoundEnd, ArsonistDiesInFireAndTheRoundGoesOn) {
    Round t;
    t.start(Map().corridor(2, 18).put(5, 8, 'F'), 900, {0, 0, 0, 0},
            {{ARSONIST, 4, 8, RIGHT}, {STUDENT, 10, 12, RIGHT}});
    t.unpauseThenEscAt(12);
    t.play();
    EXPECT_STREQ(rules::outcomeWord(t.g.round.outcome), "unfinished");
    EXPECT_EQ(t.g.round.play.board.persons[1].kind, 0);
}

// --- persons, one step at a time through the rules' walk ---

struct Walk : TestGame {
    Walk() { initScreen(); }
    // Puts a person one move short of cell (col, row) and walks it in at the phase
    // at which it is examined.
    void stepInto(const Map& m, std::vector<std::array<int, 4>> persons) {
        load(levelText(m.block(), 900, {0, 0, 0, 0}, persons));
        for (int i = 1; i <= int(persons.size()); ++i) {
            Person& p = g.lvl.persons[i];
            const int d = 4 * p.kind;
            if (p.dir == RIGHT) p.x = int16_t(p.x - d);
            if (p.dir == LEFT) p.x = int16_t(p.x + d);
            if (p.dir == DOWN) p.y = int16_t(p.y - d);
            if (p.dir == UP) p.y = int16_t(p.y + d);
        }
        rules::Clock c;  // stepPhase 0: everybody is examined
        rules::walk(g.lvl, c, true, nullptr);
    }
};

TEST(Persons, TurningRules) {
    struct Case {
        const char* name;
        Map map;
        int kind, dir;
        int wantDir;
        char wantCell;
    };
    // Everyone steps into cell (5, 5).
    Case cases[] = {
        {"wall ahead, both sides open: its right", Map().put(6, 5, 'W'), STUDENT, RIGHT, DOWN, ' '},
        {"wall ahead and right: its left", Map().put(6, 5, 'W').put(5, 6, 'T'), STUDENT, RIGHT, UP,
         ' '},
        {"dead end: back", Map().put(6, 5, 'W').put(5, 6, 'T').put(5, 4, 'W'), STUDENT, RIGHT, LEFT,
         ' '},
        {"open ahead: straight on", Map(), STUDENT, RIGHT, RIGHT, ' '},
        {"fire ahead does not block", Map().put(6, 5, 'F'), STUDENT, RIGHT, RIGHT, ' '},
        {"student fixes a loose arrow", Map().put(5, 5, 'o'), STUDENT, RIGHT, UP, 'O'},
        {"arsonist takes a loose arrow", Map().put(5, 5, 'o'), ARSONIST, RIGHT, UP, ' '},
        {"arsonist takes a fixed arrow", Map().put(5, 5, 'L'), ARSONIST, DOWN, LEFT, ' '},
        {"student keeps a fixed arrow", Map().put(5, 5, 'R'), STUDENT, DOWN, RIGHT, 'R'},
        {"arrow towards a wall is turned again", Map().put(5, 5, 'u').put(5, 6, 'W'), STUDENT,
         RIGHT, LEFT, 'U'},
    };
    for (auto& c : cases) {
        Walk w;
        w.stepInto(c.map, {{c.kind, 5, 5, c.dir}});
        EXPECT_EQ(w.g.lvl.persons[1].dir, c.wantDir) << c.name;
        EXPECT_EQ(w.g.lvl.at(5, 5), c.wantCell) << c.name;
        EXPECT_EQ(w.g.lvl.persons[1].x, 128) << c.name;
    }
}

TEST(Persons, TwoArsonistsOnOneArrowAndTwoStudentsOnOne) {
    {
        Walk w;
        w.stepInto(Map().put(5, 5, 'o'), {{ARSONIST, 5, 5, RIGHT}, {ARSONIST, 5, 5, RIGHT}});
        EXPECT_EQ(w.g.lvl.persons[1].dir, UP);
        EXPECT_EQ(w.g.lvl.persons[2].dir, RIGHT) << "the second finds floor";
        EXPECT_EQ(w.g.lvl.at(5, 5), ' ');
    }
    {
        Walk w;
        w.stepInto(Map().put(5, 5, 'o'), {{STUDENT, 5, 5, RIGHT}, {STUDENT, 5, 5, RIGHT}});
        EXPECT_EQ(w.g.lvl.persons[1].dir, UP);
        EXPECT_EQ(w.g.lvl.persons[2].dir, UP);
        EXPECT_EQ(w.g.lvl.at(5, 5), 'O');
    }
}

TEST(Persons, NotMovingStillDrawsAndCountsStudents) {
    Walk w;
    w.load(Walk::levelText(Map().block(), 900, {0, 0, 0, 0},
                           {{STUDENT, 5, 5, RIGHT}, {ARSONIST, 8, 8, LEFT}}));
    w.g.disp.surfFrame.copyRect(0, 0, w.g.disp.surfLevel, Rect{}, kCopyPlain);
    const uint16_t before = w.g.disp.surfFrame.pixel(128 + 16, 128 + 16);
    rules::Clock c;
    rules::Events ev;
    EXPECT_TRUE(rules::walk(w.g.lvl, c, false, &ev).studentsLeft);
    playEvents(w.g, ev, 0);
    EXPECT_EQ(w.g.lvl.persons[1].x, 128);
    bool drawn = false;
    for (int y = 128; y < 160; ++y)
        for (int x = 128; x < 160; ++x)
            drawn |= w.g.disp.surfFrame.pixel(x, y) != w.g.disp.surfLevel.pixel(x, y);
    EXPECT_TRUE(drawn) << "the student is drawn over the level";
    (void)before;
}

TEST(Persons, NobodyWalksOffAnOpenMap) {
    Walk w;
    Map m;
    for (auto& r : m.rows) r = std::string(20, ' ');
    w.load(Walk::levelText(m.block(), 900, {0, 0, 0, 0},
                           {{STUDENT, 20, 5, RIGHT}, {ARSONIST, 1, 1, UP}}));
    rules::Clock c;
    for (int s = 0; s < 200; ++s) {
        c.stepPhase = int16_t((c.stepPhase + 1) % 8);
        rules::walk(w.g.lvl, c, true, nullptr);
        for (int i = 1; i <= 2; ++i) {
            const Person& p = w.g.lvl.persons[i];
            ASSERT_GE(p.x, 0);
            ASSERT_LE(p.x, 608);
            ASSERT_GE(p.y, 0);
            ASSERT_LE(p.y, 448);
        }
    }
}

TEST(Persons, DirectionSteps) {
    const int16_t dx[] = {-1, 0, 1, 0, -1, 0, 0}, dy[] = {0, 1, 0, -1, 0, 1, 0};
    for (int16_t r = -1; r <= 5; ++r) {
        EXPECT_EQ(rules::dirCol(r), dx[r + 1]) << r;
        EXPECT_EQ(rules::dirRow(r), dy[r + 1]) << r;
    }
}

// --- the map pass and the fire ---

TEST(Fire, ASpreadingPassReachesBelowAndRightButNotAboveAndLeft) {
    TestGame t;
    t.initScreen();
    t.load(TestGame::levelText(
        Map().put(5, 5, 'F').put(10, 1, 'F').put(12, 8, 'F').put(13, 8, 'o').block()));
    rules::Clock c;
    c.fireTimer = 0;
    rules::mapPass(t.g.lvl, c, false, nullptr);
    Map want = Map().put(5, 5, 'F').put(10, 1, 'F').put(12, 8, 'F').put(13, 8, 'o');
    want.put(5, 4, 'f').put(4, 5, 'f').put(5, 6, 'F').put(6, 5, 'F');  // this pass
    want.put(10, 2, 'F');                                              // the wall row stays
    want.put(12, 7, 'f').put(11, 8, 'f').put(12, 9, 'F');              // the arrow stays
    EXPECT_EQ(t.map(), want.block());
    EXPECT_EQ(c.fireTimer, 1);
    rules::mapPass(t.g.lvl, c, false, nullptr);  // no spreading now: the new "f" just become fire
    want.put(5, 4, 'F').put(4, 5, 'F').put(12, 7, 'F').put(11, 8, 'F');
    EXPECT_EQ(t.map(), want.block());
}

TEST(Fire, SpreadsOnThe39thStepThenEvery39) {
    Round t;
    t.start(Map().put(10, 8, 'F'), 5000, {0, 0, 0, 0},
            {{STUDENT, 2, 2, DOWN}, {STUDENT, 19, 2, DOWN}});
    std::vector<uint32_t> grew;
    size_t fires = 1;
    auto inner = [&] {};
    (void)inner;
    t.unpauseThenEscAt(120);
    auto go = t.each;
    t.each = [&] {
        go();
        size_t n = 0;
        for (int r = 1; r <= 15; ++r)
            for (char c : t.g.round.play.board.grid[r]) n += c == 'F' || c == 'f';
        if (n > fires) {
            grew.push_back(t.g.round.steps());
            fires = n;
        }
    };
    t.play();
    EXPECT_EQ(grew, (std::vector<uint32_t>{39, 78, 117}));
}

TEST(Fire, AFreshLevelIsDrawnAsItsTextSays) {
    // Lost by time on the spreading step itself: the next load must not spread.
    Round t;
    Map m = Map().put(10, 8, 'F');
    t.start(m, 39, {0, 0, 0, 0}, {{STUDENT, 2, 2, DOWN}});
    t.unpauseThenEscAt(100);
    t.play();
    ASSERT_STREQ(rules::outcomeWord(t.g.round.outcome), "lost-time");
    ASSERT_EQ(t.g.round.steps(), 39u);
    t.load(TestGame::levelText(m.block(), 39, {0, 0, 0, 0}, {{STUDENT, 2, 2, DOWN}}));
    EXPECT_EQ(t.map(), m.block());
}

// --- pictures ---

TEST(MapPictures, TableIs31Wide) {
    TestGame t;
    t.initScreen();
    t.load(TestGame::levelText(Map().put(3, 3, 'T').block()));
    const Surface& L = t.g.disp.surfLevel;
    const Surface& T = t.g.disp.surfTiles;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 31; ++x) ASSERT_EQ(L.pixel(64 + x, 64 + y), T.pixel(32 + x, y));
        ASSERT_EQ(L.pixel(64 + 31, 64 + y), T.pixel(31, y)) << "floor in the last column";
    }
}

// --- arrows with the mouse ---

struct Hand : Round {
    // Runs the script while paused, then leaves with Esc.
    void run(std::function<void(uint32_t)> script) {
        bool started = false;
        each = [&, script] {
            if (g.round.frames == 0 || started) return;
            started = true;
            script(plat.now());
        };
        play();
    }
};

// A hand that comes to rest on the cell before it clicks.
void aim(ScriptedPlatform& p, uint32_t t, int x, int y, uint32_t hold) {
    p.mouseMove(t - 5, x, y);
    p.click(t + 20, x, y, hold);
}

TEST(Arrows, LayTakeBackAndChoose) {
    const int cx = 6 * 32 + 10, cy = 5 * 32 + 10;  // cell (7, 6)
    struct Case {
        const char* name;
        std::function<void(ScriptedPlatform&, uint32_t)> script;
        char cell;
        std::array<int16_t, 4> stock;
        int32_t score;
        int beeps;
    } cases[] = {
        {"one long press lays one arrow",
         [&](ScriptedPlatform& p, uint32_t t) { aim(p, t + 10, cx, cy, 2000); },
         'o',
         {2, 3, 3, 3},
         900 + 11 * 60,
         0},
        {"dragging a press from the top bar lays nothing",
         [&](ScriptedPlatform& p, uint32_t t) {
             p.mouseMove(t + 10, 300, 10);
             p.keyDown(t + 20, kMouseLeft);
             p.mouseMove(t + 200, cx, cy);
             p.keyUp(t + 400, kMouseLeft);
         },
         ' ',
         {3, 3, 3, 3},
         900 + 12 * 60,
         0},
        {"lay then take back",
         [&](ScriptedPlatform& p, uint32_t t) {
             aim(p, t + 10, cx, cy, 50);
             aim(p, t + 200, cx, cy, 50);
         },
         ' ',
         {3, 3, 3, 3},
         900 + 12 * 60,
         0},
        {"right button cycles the type",
         [&](ScriptedPlatform& p, uint32_t t) {
             p.mouseMove(t + 5, cx, cy);
             p.tap(t + 10, kMouseRight, 50);
             p.tap(t + 200, kMouseRight, 50);
             aim(p, t + 400, cx, cy, 50);
         },
         'u',
         {3, 3, 2, 3},
         900 + 11 * 60,
         0},
        {"the top bar chooses the type",
         [&](ScriptedPlatform& p, uint32_t t) {
             aim(p, t + 10, 3 * 96 + 40, 10, 50);
             aim(p, t + 200, cx, cy, 50);
         },
         'l',
         {3, 3, 3, 2},
         900 + 11 * 60,
         0},
        {"a fixed arrow beeps",
         [&](ScriptedPlatform& p, uint32_t t) { aim(p, t + 10, 2 * 32 + 5, 5 * 32 + 5, 50); },
         ' ',
         {3, 3, 3, 3},
         900 + 12 * 60,
         1},
        {"a level's own loose arrow can be taken",
         [&](ScriptedPlatform& p, uint32_t t) { aim(p, t + 10, 3 * 32 + 5, 5 * 32 + 5, 50); },
         ' ',
         {3, 4, 3, 3},
         900 + 13 * 60,
         0},
    };
    for (auto& c : cases) {
        Hand h;
        h.start(Map().put(3, 6, 'O').put(4, 6, 'r'), 900, {3, 3, 3, 3}, {{STUDENT, 15, 12, RIGHT}});
        h.run([&](uint32_t t) {
            c.script(h.plat, t);
            h.plat.tap(t + 3000, kKeyEscape);
        });
        EXPECT_EQ(h.g.round.play.board.at(7, 6), c.cell) << c.name;
        EXPECT_EQ(h.g.round.play.board.stock, c.stock) << c.name;
        // The level's own loose arrow counts like one in stock: 60 points more.
        EXPECT_EQ(h.g.round.finalScore, c.score) << c.name;
        EXPECT_EQ(h.plat.beeps, c.beeps) << c.name;
        EXPECT_EQ(h.g.round.steps(), 0u) << c.name;
    }
}

// A quick move and click arrive together, in whichever of a frame's pumps is
// waiting then: the arrow goes onto the clicked cell, never onto the cell the
// pointer came from. Every offset within two frames covers both pumps.
TEST(Arrows, AClickArrivingWithItsMoveLaysOnItsCell) {
    for (uint32_t offset = 0; offset < 20; ++offset) {
        SCOPED_TRACE(testing::Message() << "offset " << offset << " ms");
        Hand h;
        h.start(Map(), 900, {3, 3, 3, 3}, {{STUDENT, 15, 12, RIGHT}});
        h.run([&](uint32_t t) {
            h.plat.mouseMove(t + 10, 12 * 32 + 10, 9 * 32 + 10);           // floor, cell (13, 10)
            h.plat.click(t + 200 + offset, 6 * 32 + 10, 5 * 32 + 10, 50);  // cell (7, 6)
            h.plat.tap(t + 3000, kKeyEscape);
        });
        EXPECT_EQ(h.g.round.play.board.at(7, 6), 'o');
        EXPECT_EQ(h.g.round.play.board.at(13, 10), ' ');
    }
}

TEST(Arrows, PauseClickTogglesOncePerPress) {
    Hand h;
    h.start(Map().corridor(2, 18), 900, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}});
    h.run([&](uint32_t t) {
        aim(h.plat, t + 10, 500, 10, 1500);  // one long press on PAUSE: running
        h.plat.tap(t + 3000, kKeyEscape);
    });
    EXPECT_GT(h.g.round.steps(), 5u);
}

// The heads-up display of a paused round, drawn from its table: positions,
// fonts (flame 0 for the selected type and PAUSE, black 4 for the rest) and texts.
TEST(Hud, APausedRoundShowsPointsStockPauseAndSpeedGlyphs) {
    Round t;
    t.start(Map(), 800, {4, 4, 4, 4}, {{STUDENT, 5, 5, RIGHT}});
    Surface shown;
    t.each = [&] {
        if (t.g.round.frames == 0) return;
        if (t.g.round.frames == 1) t.plat.mouseMove(t.plat.now(), 300, 200);
        if (t.g.round.frames == 3 && shown.width() == 0) {
            shown = t.plat.primary();
            t.plat.tap(t.plat.now(), kKeyEscape, 1);
        }
    };
    t.play();
    ASSERT_EQ(shown.width(), 640);

    Surface want = t.g.disp.surfLevel;
    const Surface& tiles = t.g.disp.surfTiles;
    drawText(t.g, want, 0, 224, 448, "Punkte: 01760", 32, false);
    for (int k = 0; k < 4; ++k) {
        want.copyRect(k * 96 + 32, 0, tiles, makeRect(k * 32, k == 0 ? 128 : 32, 32, 32), 17);
        drawText(t.g, want, k == 0 ? 0 : 4, int16_t(k * 96 + 65), 8, "x04", 16, false);
    }
    drawText(t.g, want, 0, 450, 2, "PAUSE", 24, false);
    drawText(t.g, want, 4, 576, 0, std::string(1, char(141)), 32, false);
    drawText(t.g, want, 4, 416, 0, std::string(1, char(142)), 32, false);
    // Left of the points, in the light plain font on a dark strip, glyphs 8
    // apart: what the pause waits for. A line too long for that stands closer.
    want.fillRect(makeRect(0, 448, 224, 32), packRgb(want, 22, 17, 14));
    const std::string hint[] = {"Pause \x96 weiter mit Pause,", "Enter oder Klick auf PAUSE;",
                                "R\xFC"
                                "cktaste: ein Schritt zur\xFC"
                                "ck"};
    for (int l = 0; l < 3; ++l) {
        const int advance = std::min<int>(8, 222 / int(hint[l].size()));
        for (size_t k = 0; k < hint[l].size(); ++k)
            drawText(t.g, want, Light, int16_t(2 + advance * int(k)), int16_t(448 + 10 * l),
                     std::string(1, hint[l][k]), 12, false);
    }
    for (int y : {0, 448})
        for (int dy = 0; dy < 32; ++dy)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(shown.pixel(x, y + dy), want.pixel(x, y + dy)) << x << "," << y + dy;
}

TEST(Sound, TheCrackleStopsWhenTheRoundEnds) {
    Round t;
    t.start(Map().put(10, 8, 'F'), 900, {0, 0, 0, 0}, {{STUDENT, 2, 2, DOWN}});
    openSound(t.g);
    t.unpauseThenEscAt(3);
    t.play();
    ASSERT_NE(t.g.snd.sfx[0], 0);
    bool looped = false, stopped = false;
    for (auto& c : t.plat.soundCalls) {
        looped |= c.op == "loop" && c.buffer == t.g.snd.sfx[0];
        stopped |= looped && c.op == "stop" && c.buffer == t.g.snd.sfx[0];
    }
    EXPECT_TRUE(looped);
    EXPECT_TRUE(stopped);
}

// The effects a round played, in order (each one-shot play is a copy).
std::vector<rules::Sfx> played(const Round& t) {
    std::vector<rules::Sfx> out;
    for (const SoundCall& c : t.plat.soundCalls)
        if (c.op == "dup")
            for (int nr = 0; nr < rules::kSfxCount; ++nr)
                if (t.g.snd.sfx[size_t(nr)] == c.buffer) out.push_back(rules::Sfx(nr));
    return out;
}

size_t count(const std::vector<rules::Sfx>& v, rules::Sfx s) {
    return size_t(std::count(v.begin(), v.end(), s));
}

// Laying and taking back, a student out, an arsonist taking a loose or a fixed
// arrow: each act sounds once, when it happens. A second student walks the open
// room above the corridor so that no round ends before the Esc.
TEST(Sound, EveryActOfARoundSoundsOnce) {
    using rules::Sfx;
    const int cx = 6 * 32 + 10, cy = 2 * 32 + 10;  // cell (7, 3), in the open room
    struct Case {
        const char* name;
        Map map;
        std::vector<std::array<int, 4>> persons;
        bool hand;  // lay and take back at (7, 3) while paused
        std::vector<Sfx> acts;
    } cases[] = {
        {"lay then take back",
         Map().corridor(2, 18),
         {{STUDENT, 3, 8, RIGHT}},
         true,
         {Sfx::Lay, Sfx::TakeBack}},
        {"a student out",
         Map().corridor(2, 18).put(19, 8, 'Z'),
         {{STUDENT, 16, 8, RIGHT}, {STUDENT, 3, 2, DOWN}},
         false,
         {Sfx::StudentOut}},
        {"an arsonist takes a loose arrow",
         Map().corridor(2, 18).put(8, 8, 'r'),
         {{ARSONIST, 4, 8, RIGHT}, {STUDENT, 3, 2, DOWN}},
         false,
         {Sfx::Stolen}},
        {"an arsonist takes a fixed arrow",
         Map().corridor(2, 18).put(8, 8, 'R'),
         {{ARSONIST, 4, 8, RIGHT}, {STUDENT, 3, 2, DOWN}},
         false,
         {Sfx::Stolen}},
        {"nothing happens",
         Map().corridor(2, 18),
         {{ARSONIST, 4, 8, RIGHT}, {STUDENT, 3, 2, DOWN}},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hand t;
        t.start(c.map, 900, {3, 3, 3, 3}, c.persons);
        openSound(t.g);
        if (c.hand) {
            t.run([&](uint32_t at) {
                aim(t.plat, at + 10, cx, cy, 50);
                aim(t.plat, at + 200, cx, cy, 50);
                t.plat.tap(at + 500, kKeyEscape, 1);
            });
        } else {
            t.unpauseThenEscAt(40);
            t.play();
        }
        const std::vector<Sfx> got = played(t);
        for (Sfx s : {Sfx::Lay, Sfx::TakeBack, Sfx::StudentOut, Sfx::Stolen})
            EXPECT_EQ(count(got, s), size_t(std::count(c.acts.begin(), c.acts.end(), s))) << int(s);
        if (c.hand) {
            EXPECT_EQ(got, c.acts) << "laid first, taken back after";
        }
        if (c.map.rows[7][7] != ' ') {
            EXPECT_EQ(t.g.round.play.board.at(8, 8), ' ') << "the arrow is gone";
        }
        EXPECT_EQ(count(got, Sfx::Applause), 0u);
    }
}

// The gong of the points running out rings on for seconds: it stops when the
// player leaves its picture, not in the menu after it.
TEST(Sound, TheGongStopsWhenItsPictureIsLeft) {
    Round t;
    t.start(Map().corridor(2, 18), 2, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}});
    openSound(t.g);
    bool ringingOnThePicture = false;
    int gong = 0;
    t.unpauseThenEscAt(100);
    auto answer = t.each;
    t.each = [&] {
        for (const SoundCall& c : t.plat.soundCalls)
            if (c.op == "dup" && c.buffer == t.g.snd.sfx[size_t(rules::Sfx::Gong)]) gong = c.value;
        if (gong && t.g.round.ringShown) ringingOnThePicture |= t.plat.soundPlaying.at(gong);
        answer();
    };
    t.play();
    ASSERT_STREQ(rules::outcomeWord(t.g.round.outcome), "lost-time");
    ASSERT_NE(gong, 0);
    EXPECT_TRUE(ringingOnThePicture) << "it rings while the ring is shown";
    EXPECT_FALSE(t.plat.soundPlaying.at(gong)) << "and not after";
}

// A round stands paused at its start: its fire crackles there already, quietly,
// and a running round that is paused steps its crackle back down.
TEST(Sound, APausedRoundCracklesQuietly) {
    struct Case {
        int fires;
        bool runFirst;
        int32_t volume;
    } cases[] = {{1, false, -2000}, {3, false, -1800}, {18, false, -1400}, {18, true, -1400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fires) + (c.runFirst ? " after running" : " from the start"));
        Map m = Map().corridor(2, 18);
        for (int k = 0; k < c.fires; ++k) m.put(2 + k, 3, 'F');
        Round t;
        t.start(m, 900, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}});
        openSound(t.g);
        const int crackle = t.g.snd.sfx[0];
        int32_t loudestRunning = kSilentVolume;
        t.each = [&, paused = 0, phase = 0]() mutable {
            if (t.g.round.frames == 0) return;
            if (phase == 0 && c.runFirst) {
                t.plat.tap(t.plat.now(), kKeyPause, 1);
                phase = 1;
            } else if (phase == 1 && t.g.round.steps() >= 3) {
                loudestRunning = t.plat.volumes.at(crackle);
                t.plat.tap(t.plat.now(), kKeyPause, 1);
                phase = 2;
            } else if ((phase == 0 || phase == 2) && ++paused == 20) {
                t.plat.tap(t.plat.now(), kKeyEscape, 1);
            }
        };
        t.play();
        bool looped = false;
        for (const SoundCall& s : t.plat.soundCalls)
            looped |= s.op == "loop" && s.buffer == crackle;
        EXPECT_TRUE(looped);
        if (c.runFirst) {
            EXPECT_GT(loudestRunning, c.volume) << "louder while it ran";
        }
        // The last loudness set before the round ended and stopped it.
        int32_t last = 0;
        for (const SoundCall& s : t.plat.soundCalls)
            if (s.op == "setvol" && s.buffer == crackle) last = s.value;
        EXPECT_EQ(last, c.volume);
    }
}

}  // namespace
}  // namespace rw::test
