// The round in motion: persons drawn between their steps (or stepwise, as the
// Motion setting asks), the fire on its own clock with its light and its
// catching, and what a paused round costs: pictures only when something changed.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "display/mapdraw.h"
#include "display/tiles.h"
#include "frontend/round.h"
#include "frontend_kit.h"
#include "rules/round.h"
#include "testkit.h"

namespace rw::test {
namespace {

constexpr int STUDENT = 2, ARSONIST = 1;
constexpr int DOWN = 0, RIGHT = 1, UP = 2, LEFT = 3;

// A walled room of floor; `cells` puts characters at (col, row).
std::string room(std::vector<std::array<int, 3>> cells = {}) {
    std::vector<std::string> rows(15, "W                  W");
    rows[0] = rows[14] = std::string(20, 'W');
    for (auto [col, row, c] : cells) rows[size_t(row - 1)][size_t(col - 1)] = char(c);
    std::string s;
    for (auto& r : rows) s += r + "\n";
    return s;
}

// --- the place of a person between two steps ---

TEST(PersonBetween, APartOfTheStepIsThatPartOfItsPixels) {
    struct Case {
        const char* name;
        int16_t kind, x, y, dir;
        int32_t part;
        int16_t wantX, wantY, wantFrame;
    } cases[] = {
        {"at the step", STUDENT, 64, 96, RIGHT, 0, 64, 96, 1},
        {"half a student's step right", STUDENT, 64, 96, RIGHT, 512, 68, 96, 2},
        {"half an arsonist's step left", ARSONIST, 64, 96, LEFT, 512, 62, 96, 2},
        {"a quarter down", STUDENT, 64, 96, DOWN, 256, 64, 98, 1},
        {"three quarters up", STUDENT, 64, 96, UP, 768, 64, 90, 2},
        {"the whole step", STUDENT, 64, 96, RIGHT, kStepParts, 72, 96, 2},
        {"beyond the step stays at its end", STUDENT, 64, 96, RIGHT, 3 * kStepParts, 72, 96, 2},
        {"the walk picture wraps", STUDENT, 64, 96, RIGHT, 600, 69, 96, 0},
        {"on the map's edge facing out", STUDENT, 0, 96, LEFT, 512, 0, 96, 1},
        {"at the bottom edge facing out", ARSONIST, 64, 448, DOWN, 512, 64, 448, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules::Person p;
        p.kind = c.kind, p.x = c.x, p.y = c.y, p.dir = c.dir;
        const int16_t frame = std::string(c.name) == "the walk picture wraps" ? 3 : 1;
        const PersonPlace at = personBetween(p, frame, c.part);
        EXPECT_EQ(at.x, c.wantX);
        EXPECT_EQ(at.y, c.wantY);
        EXPECT_EQ(at.frame, c.wantFrame);
    }
}

// --- persons in a walking round ---

// A student walking right along row 8; the picture is taken halfway between
// two steps, and the column his sprite stands at on it is found.
struct Walk : TestGame {
    Surface shown;
    int16_t ruleX = 0, ruleY = 0, frame = 0;
    Walk(const char* motion) {
        initScreen();
        plat.deadline = plat.now() + 60000;
        if (motion) plat.settings().save("KRM2003", "Settings", "Motion", motion);
        load(levelText(room(), 900, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}}));
        uint32_t stepAt = 0, lastSteps = 0;
        bool unpaused = false, left = false;
        plat.onPump = [&] {
            if (g.round.frames == 0 || left) return false;
            if (!unpaused) {
                plat.mouseMove(plat.now(), 600, 40);  // the pointer far from him
                plat.tap(plat.now() + 1, kKeyPause, 1);
                unpaused = true;
            }
            if (g.round.steps() != lastSteps) lastSteps = g.round.steps(), stepAt = plat.now();
            // Halfway to the third step: the picture of the pump before this one.
            if (g.round.steps() == 2 && plat.now() - stepAt >= 100 && shown.width() == 0) {
                shown = plat.primary();
                const rules::Person& p = g.round.play.board.persons[1];
                ruleX = p.x, ruleY = p.y, frame = g.round.play.clock.animFrame;
                plat.tap(plat.now(), kKeyEscape, 1);
                left = true;
            }
            return false;
        };
        playLevel(g);
        plat.onPump = nullptr;
    }
    // How many pixels right of where the rules have him the sprite stands on
    // the picture (in any walk picture), or -1.
    int drawnOffset() {
        for (int dx = 0; dx <= 8; ++dx)
            for (int16_t f = 0; f < 4; ++f) {
                Surface want = g.disp.surfLevel;
                want.copyRect(ruleX + dx, ruleY, g.disp.surfGood,
                              makeRect(f * 32, RIGHT * 32, 32, 32), kCopyPlain | kCopyKeyed);
                if (differ(shown, want, ruleX - 8, ruleY, 48, 32) == 0) return dx;
            }
        return -1;
    }
};

TEST(RoundMotion, BetweenTwoStepsHeIsDrawnOnHisWayUnlessMotionIsSteps) {
    struct Case {
        const char* motion;
        int wantLow, wantHigh;
    } cases[] = {{nullptr, 3, 5}, {"smooth", 3, 5}, {"steps", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion ? c.motion : "no setting");
        Walk w(c.motion);
        ASSERT_EQ(w.shown.width(), 640) << "no picture was taken";
        const int dx = w.drawnOffset();
        EXPECT_GE(dx, c.wantLow);
        EXPECT_LE(dx, c.wantHigh);
    }
}

// A walking round shows a picture at least every 16 ms at every speed, or
// (Motion=steps) one for a step and one for the frame after it.
TEST(RoundMotion, AWalkingRoundShowsSixtyPicturesASecondAtEverySpeed) {
    struct Case {
        const char* name;
        const char* motion;
        int speedKey;  // held from the start to change the speed, 0: none
        uint32_t holdMs;
        uint32_t minPerSecond, maxPerStep;
    } cases[] = {
        {"default speed", nullptr, 0, 0, 58, 1000},
        {"slowest", nullptr, kKeyLeft, 2500, 58, 1000},
        {"fastest", nullptr, kKeyRight, 1500, 58, 1000},
        {"stepwise", "steps", 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame t;
        t.initScreen();
        t.plat.deadline = t.plat.now() + 60000;
        if (c.motion) t.plat.settings().save("KRM2003", "Settings", "Motion", c.motion);
        t.load(TestGame::levelText(room(), 9000, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}}));
        uint32_t start = 0, pictures = 0, steps = 0, delay = 0;
        bool left = false;
        t.plat.onPump = [&] {
            if (t.g.round.frames == 0 || left) return false;
            const uint32_t now = t.plat.now();
            if (!start) {
                start = now;
                t.plat.tap(now, kKeyPause, 1);
                if (c.speedKey) t.plat.tap(now + 5, c.speedKey, c.holdMs);
            }
            // Counted over three seconds once the speed is set.
            const uint32_t from = start + c.holdMs + 1000, to = from + 3000;
            if (now >= from && !pictures) pictures = t.g.round.pictures, steps = t.g.round.steps();
            if (now >= to) {
                pictures = t.g.round.pictures - pictures;
                steps = t.g.round.steps() - steps;
                delay = t.g.round.play.stepDelay;
                t.plat.tap(now, kKeyEscape, 1);
                left = true;
            }
            return false;
        };
        playLevel(t.g);
        t.plat.onPump = nullptr;
        ASSERT_TRUE(left);
        SCOPED_TRACE(testing::Message() << "step delay " << delay << " ms, " << steps << " steps, "
                                        << pictures << " pictures");
        if (c.speedKey == kKeyLeft) {
            EXPECT_EQ(delay, 1600u);
        } else if (c.speedKey == kKeyRight) {
            EXPECT_LE(delay, 2u);
        }
        EXPECT_GE(pictures, c.minPerSecond * 3);
        EXPECT_LE(pictures, c.maxPerStep * steps);
        EXPECT_GT(steps, 0u);
    }
}

// Of a frame only what changed is drawn again: a walking student and a burst
// leave no trace behind on the screen, which is the level picture but for
// where he stands now and the pointer.
TEST(RoundCost, WhatIsDrawnAgainLeavesNoTraceBehind) {
    TestGame t;
    t.initScreen();
    t.plat.deadline = t.plat.now() + 60000;
    // He walks right along row 8; an arsonist walks into the fire at (8, 4).
    t.load(TestGame::levelText(room({{8, 4, 'F'}}), 900, {0, 0, 0, 0},
                               {{STUDENT, 3, 8, RIGHT}, {ARSONIST, 5, 4, RIGHT}}));
    Surface shown, level;
    int16_t x = 0, y = 0;
    bool started = false, left = false, burnt = false;
    t.plat.onPump = [&] {
        if (t.g.round.frames == 0 || left) return false;
        const uint32_t now = t.plat.now();
        if (!started) {
            started = true;
            t.plat.mouseMove(now, 20, 460);
            t.plat.tap(now + 1, kKeyPause, 1);
        }
        if (t.g.round.play.board.persons[2].kind == rules::Nobody) burnt = true;
        // Well after the burst, between two steps.
        if (t.g.round.steps() >= 40 && burnt) {
            shown = t.plat.primary();
            level = t.g.disp.surfLevel;
            const PersonPlace at =
                personBetween(t.g.round.play.board.persons[1], t.g.round.play.clock.animFrame, 0);
            x = at.x, y = at.y;
            t.plat.tap(now, kKeyEscape, 1);
            left = true;
        }
        return false;
    };
    playLevel(t.g);
    t.plat.onPump = nullptr;
    ASSERT_TRUE(left);
    ASSERT_TRUE(burnt) << "the arsonist burnt";
    int trace = 0;
    for (int py = 32; py < 448; ++py)
        for (int px = 0; px < 640; ++px) {
            const bool him = px >= x - 8 && px < x + 40 && py >= y && py < y + 32;
            if (!him && shown.pixel(px, py) != level.pixel(px, py)) ++trace;
        }
    EXPECT_EQ(trace, 0);
}

// Where a student gets out a green sign opens over the exit, where an arsonist
// burns up a burst flies; both are gone within a second.
TEST(RoundFlashes, AStudentOutShowsASignAndABurntArsonistABurst) {
    struct Case {
        const char* name;
        std::array<int, 4> person;
        std::array<int, 3> cell;
    } cases[] = {
        {"out", {STUDENT, 3, 8, RIGHT}, {6, 8, 'Z'}},
        {"burnt", {ARSONIST, 3, 8, RIGHT}, {5, 8, 'F'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame t;
        t.initScreen();
        t.plat.deadline = t.plat.now() + 60000;
        // Another student far away keeps the round from being won.
        t.load(TestGame::levelText(room({c.cell}), 900, {0, 0, 0, 0},
                                   {c.person, {STUDENT, 10, 13, LEFT}}));
        Surface during, after, duringLevel, afterLevel;
        uint32_t goneAt = 0;
        bool started = false, left = false;
        t.plat.onPump = [&] {
            if (t.g.round.frames == 0 || left) return false;
            const uint32_t now = t.plat.now();
            if (!started) {
                started = true;
                t.plat.mouseMove(now, 20, 460);
                t.plat.tap(now + 1, kKeyPause, 1);
            }
            if (!goneAt && t.g.round.play.board.persons[1].kind == rules::Nobody) goneAt = now;
            if (goneAt && now >= goneAt + 150 && !during.width()) {
                during = t.plat.primary();
                duringLevel = t.g.disp.surfLevel;
            }
            if (goneAt && now >= goneAt + 1200) {
                after = t.plat.primary();
                afterLevel = t.g.disp.surfLevel;
                t.plat.tap(now, kKeyEscape, 1);
                left = true;
            }
            return false;
        };
        playLevel(t.g);
        t.plat.onPump = nullptr;
        ASSERT_TRUE(left);
        // What the screen shows over the level picture around the cell.
        auto over = [&](const Surface& shown, const Surface& level) {
            return differ(shown, level, (c.cell[0] - 1) * 32 - 8, (c.cell[1] - 1) * 32 - 16, 48,
                          56);
        };
        EXPECT_GT(over(during, duringLevel), 20);
        EXPECT_EQ(over(after, afterLevel), 0);
    }
}

// --- fire ---

TEST(FirePictures, NeighbouringFireCellsNeverLookAlike) {
    TestGame t;
    t.initScreen();
    std::vector<std::array<int, 3>> fire;
    for (int row = 5; row <= 8; ++row)
        for (int col = 5; col <= 8; ++col) fire.push_back({col, row, 'F'});
    t.load(TestGame::levelText(room(fire)));
    const Surface& L = t.g.disp.surfLevel;
    for (int row = 5; row <= 8; ++row)
        for (int col = 5; col <= 8; ++col) {
            const int x = (col - 1) * 32, y = (row - 1) * 32;
            if (col < 8) {
                EXPECT_GT(differ(L, x, y, L, x + 32, y, 32, 32), 200) << col << "," << row;
            }
            if (row < 8) {
                EXPECT_GT(differ(L, x, y, L, x, y + 32, 32, 32), 200) << col << "," << row;
            }
        }
}

TEST(FirePictures, FlamesReachOverTheCellAndLightTheFloorBeside) {
    TestGame t;
    t.initScreen();
    t.load(TestGame::levelText(room({{10, 8, 'F'}})));
    const Surface& L = t.g.disp.surfLevel;
    const Surface& T = t.g.disp.surfTiles;
    // Far from the fire the floor is the floor tile.
    EXPECT_EQ(differ(L, 3 * 32, 3 * 32, T, 0, 0, 32, 32), 0);
    // Above it flames (or their smoke) stand over the floor.
    EXPECT_GT(differ(L, 9 * 32, 6 * 32, T, 0, 0, 32, 32), 20);
    // Beside it, past the licks of its flames, the floor is warmer, most at the
    // edge it shares with the fire.
    auto red = [&](int x, int y) { return L.pixel(x, y) >> 11; };
    auto floorRed = [&](int x, int y) { return T.pixel(x % 32, y % 32) >> 11; };
    const int y = 7 * 32 + 16;
    const int right = 10 * 32;  // the first column of the cell right of the fire
    EXPECT_GT(red(right + 6, y), floorRed(right + 6, y) + 2);
    EXPECT_GT(red(right + 6, y), red(right + 16, y));
    EXPECT_EQ(red(right + 30, y), floorRed(right + 30, y)) << "the light fades within the cell";
    EXPECT_GT(red(9 * 32 - 2, 8 * 32 + 2), floorRed(9 * 32 - 2, 8 * 32 + 2)) << "the corner too";
}

TEST(FirePictures, FreshFireCatchesWithSmallFlames) {
    TestGame t;
    t.initScreen();
    t.load(TestGame::levelText(room({{10, 8, 'F'}, {12, 8, 'f'}})));
    // The level's board still holds the fresh fire.
    ASSERT_EQ(t.g.lvl.at(12, 8), 'f');
    EXPECT_EQ(fireLook(t.g, t.g.lvl, 12, 8, 0).row, kFireCatchRow);
    EXPECT_LT(fireLook(t.g, t.g.lvl, 10, 8, 0).row, kFireVariants);
    // A round lights it at once: it burns low a few pictures of the fire, then in full.
    rules::Events ev;
    const rules::Round r = rules::Round::start(t.g.lvl, 100, &ev);
    t.g.disp.levelBoard = &r.board;
    t.g.disp.fireFrame = 40;
    playEvents(t.g, ev, 0);
    ASSERT_EQ(r.board.at(12, 8), 'F');
    EXPECT_EQ(fireLook(t.g, r.board, 12, 8, 40).row, kFireCatchRow);
    EXPECT_EQ(fireLook(t.g, r.board, 12, 8, 43).row, kFireCatchRow);
    EXPECT_LT(fireLook(t.g, r.board, 12, 8, 50).row, kFireVariants);
    EXPECT_LT(fireLook(t.g, r.board, 10, 8, 40).row, kFireVariants) << "it burned before";
    t.g.disp.levelBoard = nullptr;
}

// A paused round, watched from its first picture for `ms` of the virtual clock
// without input, then left with Escape.
struct PausedWatch : TestGame {
    uint32_t picturesBefore = 0, picturesAfter = 0, steps = 0;
    Surface first, last, level;  // the screen at the start and the end, the level picture then
    explicit PausedWatch(const std::string& map, uint32_t ms) {
        initScreen();
        plat.deadline = plat.now() + 60000;
        load(levelText(map, 900, {0, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}}));
        uint32_t start = 0;
        plat.onPump = [&] {
            if (g.round.pictures == 0) return false;
            if (!start) {
                start = plat.now();
                picturesBefore = g.round.pictures;
                first = plat.primary();
            } else if (plat.now() >= start + ms && !last.width()) {
                picturesAfter = g.round.pictures;
                last = plat.primary();
                level = g.disp.surfLevel;
                steps = g.round.steps();
                plat.tap(plat.now(), kKeyEscape, 1);
            }
            return false;
        };
        playLevel(g);
        plat.onPump = nullptr;
    }
};

TEST(RoundCost, APausedRoundWithoutFireComposesNothingUntilInput) {
    PausedWatch w(room(), 10000);
    EXPECT_EQ(w.picturesAfter, w.picturesBefore) << "ten seconds without input";
    EXPECT_EQ(differ(w.first, w.last, 0, 0, 640, 480), 0);
    EXPECT_LT(w.plat.pumps(), 200u) << "it waits in the platform instead of looking every 10 ms";
}

TEST(RoundCost, APausedFireBurnsOnAtItsOwnPaceAndNothingElseMoves) {
    PausedWatch w(room({{10, 4, 'F'}, {11, 4, 'F'}, {10, 1, 'F'}}), 2000);
    const uint32_t pictures = w.picturesAfter - w.picturesBefore;
    // About 12 pictures a second: 2000 / 83 of them, not one a pump.
    EXPECT_GE(pictures, 2000 / kFireFrameMs - 2);
    EXPECT_LE(pictures, 2000 / kFireFrameMs + 2);
    EXPECT_EQ(w.steps, 0u);
    EXPECT_GT(differ(w.first, w.last, 9 * 32, 2 * 32, 64, 64), 100) << "the fire moved";
    EXPECT_EQ(differ(w.first, w.last, 0, 5 * 32, 640, 64), 0) << "the student stands";
    // Only the cells that changed are drawn again, yet the screen shows the
    // level picture as it is now, under the bar too.
    EXPECT_EQ(differ(w.last, w.level, 0, 32, 640, 6 * 32), 0);
    EXPECT_GT(differ(w.first, w.last, 9 * 32, 0, 32, 32), 20) << "the fire under the bar";
}

// A paused round of one student in room(): at its first picture `act` gets
// the time and schedules the player's input, answering when to look; then the
// picture shown and the level picture are kept and the round is left.
struct Looked {
    Surface shown, level;
    bool left = false;
};
Looked lookAfter(TestGame& t, const std::function<uint32_t(uint32_t)>& act) {
    t.initScreen();
    t.plat.deadline = t.plat.now() + 60000;
    t.load(TestGame::levelText(room(), 900, {5, 5, 5, 5}, {{STUDENT, 3, 12, RIGHT}}));
    Looked l;
    bool started = false;
    uint32_t lookAt = 0;
    t.plat.onPump = [&] {
        if (t.g.round.frames == 0 || l.left) return false;
        const uint32_t now = t.plat.now();
        if (!started) {
            started = true;
            lookAt = act(now);
        } else if (now >= lookAt) {
            l.shown = t.plat.primary();
            l.level = t.g.disp.surfLevel;
            t.plat.tap(now, kKeyEscape, 1);
            l.left = true;
        }
        return false;
    };
    playLevel(t.g);
    t.plat.onPump = nullptr;
    return l;
}

// The pointer leaves no trace where it was: after a click on a cell and a move
// away, the cells there are the level picture again.
TEST(RoundCost, ThePointerLeavesNoTraceWhereItWas) {
    TestGame t;
    const Looked l = lookAfter(t, [&](uint32_t now) {
        t.plat.mouseMove(now + 100, 9 * 32 + 16, 7 * 32 + 16);
        t.plat.mouseMove(now + 300, 9 * 32 + 20, 7 * 32 + 18);
        t.plat.click(now + 400, 9 * 32 + 20, 7 * 32 + 18, 5);
        t.plat.mouseMove(now + 600, 300, 400);
        return now + 1500;
    });
    ASSERT_TRUE(l.left);
    ASSERT_EQ(t.g.round.play.board.at(10, 8), 'o');
    EXPECT_EQ(differ(l.shown, l.level, 8 * 32, 6 * 32, 96, 96), 0);
}

// A paused round that waits for input reads it when it comes: a click on a
// cell shows its arrow on the next picture, not after the next wait.
TEST(RoundCost, AWaitingRoundAnswersAClickAtOnce) {
    TestGame t;
    const Looked l = lookAfter(t, [&](uint32_t now) {
        const uint32_t clickAt = now + 1000;                   // well into a wait
        t.plat.click(clickAt, 9 * 32 + 20, 7 * 32 + 18, 500);  // held: nothing else comes
        return clickAt + 40;
    });
    ASSERT_TRUE(l.left);
    ASSERT_EQ(t.g.round.play.board.at(10, 8), 'o');
    // The top of the cell, clear of the pointer, shows the level picture with the arrow.
    EXPECT_GT(differ(l.level, 9 * 32, 7 * 32, t.g.disp.surfTiles, 0, 0, 32, 8), 20);
    EXPECT_EQ(differ(l.shown, l.level, 9 * 32, 7 * 32, 32, 8), 0);
}

}  // namespace
}  // namespace rw::test
