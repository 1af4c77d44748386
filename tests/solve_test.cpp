// The search for wins on small worlds that each need one of its ideas: nothing
// at all, one arrow, a loose arrow taken back to pay for it, a firebreak laid
// before the start, arrows where fixed or loose ones lead astray, and a world
// that cannot be won; every win it reports is won again by the rules. A win
// that is not the best is bettered when there is time, and not with first; a
// search starts from a player's moves up to a step as well, and stops when
// another thread asks. And the way-out costs the search ranks by, on worlds
// small enough to count by hand.
#include "solve/solve.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "levels/levelsource.h"
#include "rules/board.h"
#include "rules/headless.h"
#include "solve/wayout.h"
#include "world_kit.h"

namespace rw {
namespace {

LevelData world(const std::vector<std::string>& rows, const std::string& persons, int points,
                std::array<int, 4> stock) {
    return test::worldLevel(rows, persons, points, stock, "SOLVE");
}

rules::Played replay(const LevelData& d, const std::vector<rules::Move>& moves) {
    rules::Board b;
    rules::setBoard(b, d);
    return rules::playRound(b, d.points, moves, 100000);
}

TEST(Solve, FindsWinsThatThePlayedRoundConfirms) {
    struct Case {
        const char* what;
        LevelData level;
        size_t fewestMoves;
        bool takes;  // the win needs a loose arrow taken back
    } cases[] = {
        {"walks out by himself",
         world({"WWWWWWWW", "W     ZW", "WWWWWWWW"}, "student 2 2 right", 300, {1, 1, 1, 1}), 0,
         false},
        // Down the corridor he turns left at its end, onto the bomb; an arrow
        // at the crossing sends him right, to the exit.
        {"one arrow turns him",
         world({"WWWWWWWWW", "WW WWWWWW", "WW WWWWWW", "WH     ZW", "WWWWWWWWW"},
               "student 3 2 down", 300, {0, 1, 0, 0}),
         1, false},
        // The same with no stock: the loose arrow walled in below pays for it.
        {"a loose arrow taken back pays",
         world({"WWWWWWWWW", "WW WWWWWW", "WW WWWWWW", "WH     ZW", "WWWWWrWWW"},
               "student 3 2 down", 300, {0, 0, 0, 0}),
         2, true},
        // Down the shaft and right along the corridor; the fire in the pocket
        // below its end spreads into the corridor ahead of him and back towards
        // him, and he burns a cell short of the pocket. Only an arrow laid before
        // the start on the pocket's one floor neighbour, a cell he never
        // reached, keeps the fire in.
        {"a firebreak closes the fire in",
         world({"WWWWWWWWWWWWWWWWWWWW", "W W", "W W", "W W", "W W", "W W", "W W", "W W", "W W",
                "W                 ZW", "WWWWWWWWWWWWWWWWWFWW"},
               "student 2 2 down", 900, {0, 1, 0, 0}),
         1, false},
        // Along the top corridor the fixed arrow sends him back, and back at
        // the wall he turns round into it again: he loops until the points run
        // out. An arrow down at the cell before it leads him round below to
        // the exit, though it points him away from the exit as the crow flies.
        {"an arrow that points away from the exit",
         world({"WWWWWWWW", "W   L ZW", "WWW WW W", "WWW    W", "WWWWWWWW"}, "student 2 2 right",
               300, {0, 0, 1, 0}),
         1, false},
        // Two fixed arrows, each behind a bare cell: the second is reached only
        // once the first is passed, and each needs an arrow of its own.
        {"two traps in a row need an arrow each",
         world({"WWWWWWWWWW", "W   LWWWWW", "WWW WWWWWW", "WWW   LWWW", "WWWWW WWWW", "WWWWW  ZWW"},
               "student 2 2 right", 300, {0, 0, 2, 0}),
         2, false},
        // The loose arrow in the corridor turns him back, and once he has
        // stepped on it, it is fixed: before he gets there it has to be taken
        // and an arrow down laid in its place, in the same pause.
        {"a loose arrow replaced before he reaches it",
         world({"WWWWWWWW", "W  l WWW", "WWW WWWW", "WWW  ZWW"}, "student 2 2 right", 300,
               {0, 0, 1, 0}),
         2, true},
    };
    for (const Case& c : cases) {
        solve::Options o;
        o.seconds = 20;
        const solve::Found f = solve::solveLevel(c.level, o);
        ASSERT_TRUE(f.won) << c.what;
        EXPECT_EQ(f.moves.size(), c.fewestMoves) << c.what << ": " << rules::movesText(f.moves);
        bool takes = false;
        for (const rules::Move& m : f.moves) {
            takes |= !m.lay;
            // A move after the step the round was won in would never be made.
            EXPECT_LT(m.step, f.steps) << c.what;
        }
        EXPECT_EQ(takes, c.takes) << c.what;
        const rules::Played p = replay(c.level, f.moves);
        EXPECT_EQ(p.end.outcome, rules::Outcome::Won) << c.what;
        EXPECT_EQ(p.score, f.score) << c.what;
        EXPECT_FALSE(p.badMove) << c.what;
        EXPECT_GE(f.firstWin, 0) << c.what;
        EXPECT_GT(f.rounds, 0u) << c.what;
    }
}

TEST(Solve, AWorldWithoutAWayOutIsNoWinAndStopsOnRequest) {
    const LevelData closed =
        world({"WWWWWWWW", "W      W", "WWWWWWWW"}, "student 2 2 right", 200, {2, 2, 2, 2});
    solve::Options o;
    o.seconds = 1;
    const solve::Found f = solve::solveLevel(closed, o);
    EXPECT_FALSE(f.won);
    EXPECT_LT(f.firstWin, 0);

    std::atomic<bool> stop{true};
    o.seconds = 600;
    o.stop = &stop;
    EXPECT_FALSE(solve::solveLevel(closed, o).won) << "stopped before it started";
}

TEST(Solve, TellsOfEveryBetterWin) {
    const LevelData d = world({"WWWWWWWWW", "WW WWWWWW", "WW WWWWWW", "WH     ZW", "WWWWWWWWW"},
                              "student 3 2 down", 300, {0, 3, 0, 0});
    std::vector<int32_t> scores;
    solve::Options o;
    o.seconds = 20;
    o.onWin = [&](const solve::Found& f) { scores.push_back(f.score); };
    const solve::Found f = solve::solveLevel(d, o);
    ASSERT_TRUE(f.won);
    ASSERT_FALSE(scores.empty());
    for (size_t i = 1; i < scores.size(); ++i) EXPECT_GT(scores[i], scores[i - 1]);
    EXPECT_EQ(scores.back(), f.score);
}

// Round the ring corridor he walks out by himself, 232 steps; an arrow left in
// front of him takes him back to the exit beside his start in a few steps.
LevelData ring() {
    return world({"WWWWWWWWWWWWWWWWWWWW", "WZ                 W", "W WWWWWWWWWWWWWWWW W",
                  "W WWWWWWWWWWWWWWWW W", "W                  W"},
                 "student 3 2 right", 600, {0, 0, 0, 1});
}

TEST(Solve, GoesOnForABetterWinUnlessTheFirstIsAsked) {
    const LevelData d = ring();
    solve::Options o;
    o.seconds = 20;
    o.first = true;
    const solve::Found first = solve::solveLevel(d, o);
    ASSERT_TRUE(first.won);
    EXPECT_TRUE(first.moves.empty()) << "the first win is walking round";
    o.first = false;
    const solve::Found best = solve::solveLevel(d, o);
    ASSERT_TRUE(best.won);
    ASSERT_EQ(best.moves.size(), 1u) << rules::movesText(best.moves);
    EXPECT_EQ(best.moves[0].type, 3) << "an arrow left";
    EXPECT_GT(best.score, first.score);
    EXPECT_EQ(replay(d, best.moves).score, best.score);
}

// The crossing of the one-arrow world: a student down the corridor turns left
// onto the bomb unless an arrow at the crossing sends him right to the exit.
LevelData crossing(std::array<int, 4> stock) {
    return world({"WWWWWWWWW", "WW WWWWWW", "WW WWWWWW", "WH     ZW", "WWWWWWWWW"},
                 "student 3 2 down", 300, stock);
}

TEST(Solve, FromAPositionKeepsTheMovesMadeAndAddsLaterOnes) {
    struct Case {
        const char* what;
        LevelData level;
        solve::Position at;
        bool wins;
    } cases[] = {
        // He reaches the crossing at step 8: an arrow laid by then still wins.
        {"the crossing still ahead", crossing({0, 1, 0, 0}), {{}, 5}, true},
        // An arrow up laid on the crossing would send him back; taken back
        // before he arrives, and one to the right laid, it wins.
        {"a wrong arrow made, taken back", crossing({1, 1, 0, 0}), {{{0, true, 3, 4, 0}}, 2}, true},
        // Past the crossing, heading for the bomb, nothing saves him.
        {"the crossing passed", crossing({0, 1, 0, 0}), {{}, 9}, false},
    };
    for (const Case& c : cases) {
        rules::Outcome end;
        uint32_t endStep = 0;
        ASSERT_EQ(solve::checkPosition(c.level, c.at, end, endStep), solve::From::Running)
            << c.what;
        solve::Options o;
        o.seconds = c.wins ? 20 : 1;
        o.first = true;  // as the hint asks
        const solve::Found f = solve::solveFrom(c.level, c.at, o);
        ASSERT_EQ(f.won, c.wins) << c.what;
        if (!c.wins) continue;
        ASSERT_GE(f.moves.size(), c.at.made.size()) << c.what;
        for (size_t k = 0; k < f.moves.size(); ++k)
            if (k < c.at.made.size())
                EXPECT_EQ(f.moves[k], c.at.made[k]) << c.what;
            else
                EXPECT_GE(f.moves[k].step, c.at.step)
                    << c.what << ": " << rules::movesText(f.moves);
        const rules::Played p = replay(c.level, f.moves);
        EXPECT_EQ(p.end.outcome, rules::Outcome::Won) << c.what;
        EXPECT_EQ(p.score, f.score) << c.what;
        EXPECT_FALSE(p.badMove) << c.what;
    }
}

TEST(Solve, APositionAfterTheEndOrWithAMoveThatDoesNothingIsNoStart) {
    const LevelData d = crossing({0, 1, 0, 0});
    struct Case {
        const char* what;
        solve::Position at;
        solve::From from;
        rules::Outcome end;
    } cases[] = {
        {"burnt on the bomb by step 100", {{}, 100}, solve::From::Ended, rules::Outcome::LostFire},
        {"won by step 100", {{{0, true, 3, 4, 1}}, 100}, solve::From::Ended, rules::Outcome::Won},
        {"an arrow on a wall",
         {{{0, true, 1, 4, 1}}, 3},
         solve::From::BadMove,
         rules::Outcome::Running},
        {"a move after the step",
         {{{6, true, 3, 4, 1}}, 3},
         solve::From::BadMove,
         rules::Outcome::Running},
    };
    for (const Case& c : cases) {
        rules::Outcome end;
        uint32_t endStep = 0;
        EXPECT_EQ(solve::checkPosition(d, c.at, end, endStep), c.from) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
        if (c.from == solve::From::Ended) {
            EXPECT_GT(endStep, 0u) << c.what;
            EXPECT_LE(endStep, c.at.step) << c.what;
        }
        solve::Options o;
        o.seconds = 1;
        EXPECT_FALSE(solve::solveFrom(d, c.at, o).won) << c.what;
    }
}

// The in-game hint searches on a thread of its own and stops it with a flag.
TEST(Solve, AnotherThreadStopsTheSearch) {
    const LevelData closed =
        world({"WWWWWWWW", "W      W", "WWWWWWWW"}, "student 2 2 right", 200, {2, 2, 2, 2});
    std::atomic<bool> stop{false};
    solve::Options o;
    o.seconds = 3600;
    o.stop = &stop;
    std::thread asker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    const solve::Found f = solve::solveFrom(closed, solve::Position{{}, 0}, o);
    asker.join();
    EXPECT_FALSE(f.won);
    EXPECT_GT(f.rounds, 0u) << "it searched until asked to stop";
}

// taskset narrows the processors a process may use; the search takes as many
// threads as that leaves, or as many as it is told.
TEST(Solve, ThreadsAreThoseOfTheAffinityMaskOrThoseGiven) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(solve::processorsToUse(), unsigned(CPU_COUNT(&all)));
    int cpu = 0;
    while (!CPU_ISSET(cpu, &all)) ++cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(solve::processorsToUse(), 1u);
    solve::Options o;
    o.seconds = 5;
    o.first = true;
    EXPECT_EQ(solve::solveLevel(ring(), o).threads, 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    o.threads = 3;
    EXPECT_EQ(solve::solveLevel(ring(), o).threads, 3u);
}

// The state of a student arriving on a cell with a heading, and what his way out
// costs from there in cells crossed and arrows laid on bare floor.
TEST(WayOut, CostsCellsAndArrowsAsTheRulesWalkHim) {
    struct Case {
        const char* what;
        LevelData level;
        int col, row, dir;                       // arriving on (col, row) facing dir
        int cost;                                // solve::kNoWay: no way out
        std::vector<std::array<int, 4>> arrows;  // col, row, type, cells before it
    } cases[] = {
        {"straight out",
         world({"WWWWWWWW", "W     ZW", "WWWWWWWW"}, "", 0, {}),
         2,
         2,
         rules::Right,
         5,
         {}},
        // Blocked ahead he turns to his right, down to the exit.
        {"round a corner by himself",
         world({"WWWWW", "W   W", "WWW W", "WWWZW", "WWWWW"}, "", 0, {}),
         2,
         2,
         rules::Right,
         4,
         {}},
        // He cannot pass the fixed arrow, but an arsonist who walks over it
        // takes it away: a dear way, marked as a fixed arrow gone.
        {"a fixed arrow in the way waits for an arsonist",
         world({"WWWWWWWW", "W   L ZW", "WWWWWWWW"}, "", 0, {}),
         2,
         2,
         rules::Right,
         5 + 3 * solve::kArrowCost,
         {{5, 2, 4, 3}}},
        {"a loose arrow in the way is taken back",
         world({"WWWWWWWW", "W   l ZW", "WWWWWWWW"}, "", 0, {}),
         2,
         2,
         rules::Right,
         5 + solve::kArrowCost / 2,
         {{5, 2, 4, 3}}},
        {"walled in",
         world({"WWWWWWWW", "W    W Z", "WWWWWWWW"}, "", 0, {}),
         2,
         2,
         rules::Right,
         solve::kNoWay,
         {}},
        {"an arrow down two cells on, then round below",
         world({"WWWWWWWW", "W   L ZW", "WWW WW W", "WWW    W", "WWWWWWWW"}, "", 0, {}),
         2,
         2,
         rules::Right,
         9 + solve::kArrowCost,
         {{4, 2, 2, 2}}},
        // Fire is closed like a wall would not be: he walks into it and burns.
        {"fire in the only corridor",
         world({"WWWWWWWW", "W  F  ZW", "WWWWWWWW"}, "", 0, {}),
         2,
         2,
         rules::Right,
         solve::kNoWay,
         {}},
        {"a bomb in the only corridor",
         world({"WWWWWWWW", "W  H  ZW", "WWWWWWWW"}, "", 0, {}),
         2,
         2,
         rules::Right,
         solve::kNoWay,
         {}},
        // A loose arrow turns him as a fixed one does, here the way he needs.
        {"a loose arrow turns him",
         world({"WWWWWW", "W  u W", "WWW WW", "WWWZWW", "WWWWWW"}, "", 0, {}),
         2,
         2,
         rules::Right,
         4,
         {}},
        {"two traps, an arrow each",
         world({"WWWWWWWWWW", "W   LWWWWW", "WWW WWWWWW", "WWW   LWWW", "WWWWW WWWW", "WWWWW  ZWW"},
               "", 0, {}),
         2,
         2,
         rules::Right,
         10 + 2 * solve::kArrowCost,
         {{4, 2, 2, 2}, {6, 4, 2, 6}}},
    };
    for (const Case& c : cases) {
        rules::Board b;
        rules::setBoard(b, c.level);
        const solve::WayOut w(b);
        EXPECT_EQ(w.at(c.col, c.row, c.dir), c.cost) << c.what;
        std::vector<std::array<int, 4>> arrows;
        EXPECT_EQ(w.plan(c.col, c.row, c.dir, arrows), c.cost != solve::kNoWay) << c.what;
        if (c.cost != solve::kNoWay) {
            EXPECT_EQ(arrows, c.arrows) << c.what;
        }
    }
}

}  // namespace
}  // namespace rw
