// Rewind: the round had again at an earlier step must be the very round that
// stood there, whatever the snapshot spacing, and the moves kept must replay to
// the same result from the start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/levelsource.h"
#include "platform/resources.h"
#include "rules/headless.h"
#include "rules/history.h"
#include "rules/moves.h"
#include "rules/round.h"
#include "testkit.h"

namespace rw {
namespace {

using rules::History;
using rules::Move;
using rules::Round;
using test::storedSolution;

LevelData builtinLevel(int n) {
    std::string text;
    EXPECT_TRUE(builtinString(100 + n, text));
    LevelData d;
    EXPECT_EQ(parseLevelText(text, d), "");
    return d;
}

// Plays moves on a round as the screen loop does: the moves of a step after its
// step, a history kept beside it. Stops before step `until` or at the end.
struct Played {
    Round round;
    History history;
    std::vector<Round> at;  // at[s]: the round after step s and its moves
};

Played play(const LevelData& d, const std::vector<Move>& moves, uint32_t until) {
    Played p{Round::start(d), {}, {}};
    p.history.begin(p.round);
    p.round.frame(false);
    size_t next = 0;
    int16_t type = 0;
    for (;;) {
        for (; next < moves.size() && moves[next].step == p.round.clock.steps; ++next) {
            const Move& m = moves[next];
            if (m.lay) type = m.type;
            const rules::Click k = p.round.click(m.col, m.row, type);
            p.history.clicked(p.round, m.col, m.row, type, k);
        }
        p.at.push_back(p.round);
        if (p.round.clock.steps >= until || !p.round.running()) return p;
        p.round.step();
        p.history.stepped(p.round);
    }
}

// Steps on both sides of the snapshots, the start and the last step reached.
TEST(RulesHistory, ARewoundRoundIsTheRoundThatStoodThere) {
    for (int level : {2, 7, 13, 18}) {
        const LevelData d = builtinLevel(level);
        const std::vector<Move> moves = storedSolution(level);
        const uint32_t length =
            rules::playRound(Round::start(d).board, d.points, moves, 1u << 20).steps;
        const uint32_t until = length - 1;
        for (uint32_t back : {0u, 1u, 63u, 64u, 65u, 127u, 128u, until / 2, until}) {
            if (back > until) continue;
            Played p = play(d, moves, until);
            const uint32_t target = until - back;
            const Round r = p.history.rewind(target);
            EXPECT_EQ(r.clock.steps, target) << "level " << level << " back " << back;
            EXPECT_TRUE(r == p.at[target]) << "level " << level << " step " << target;
            EXPECT_EQ(r.score.get(), p.at[target].score.get());
            EXPECT_EQ(r.board.stock, p.at[target].board.stock);
        }
    }
}

// Going back one step at a time, as a held key does, passes every step.
TEST(RulesHistory, StepByStepBackVisitsEveryStep) {
    const LevelData d = builtinLevel(9);
    const std::vector<Move> moves = storedSolution(9);
    Played p = play(d, moves, 200);
    for (uint32_t s = 200; s-- > 0;) {
        const Round r = p.history.rewind(s);
        ASSERT_TRUE(r == p.at[s]) << "step " << s;
    }
}

// After a rewind the round goes on with other moves, and what is kept of the
// history replays from the start to the same end as the round itself.
TEST(RulesHistory, TheMovesKeptReplayToTheSameResult) {
    const LevelData d = builtinLevel(5);
    const std::vector<Move> moves = storedSolution(5);
    ASSERT_FALSE(moves.empty());
    // A detour: a wrong arrow at step 3, a rewind to step 2, then the solution.
    std::vector<Move> detour = {{3, true, 2, 2, 0}};
    Played p = play(d, detour, 40);
    ASSERT_EQ(p.round.board.stock[0], Round::start(d).board.stock[0] - 1) << "the detour lays";
    Round r = p.history.rewind(2);
    ASSERT_EQ(r.board.stock, Round::start(d).board.stock) << "the detour's arrow is gone";
    History h = p.history;
    size_t next = 0;
    while (next < moves.size() && moves[next].step < 2) ++next;
    ASSERT_EQ(next, 0u) << "the level's solution starts later than the rewind";
    int16_t type = 0;
    for (;;) {
        for (; next < moves.size() && moves[next].step == r.clock.steps; ++next) {
            const Move& m = moves[next];
            if (m.lay) type = m.type;
            h.clicked(r, m.col, m.row, type, r.click(m.col, m.row, type));
        }
        if (!r.running()) break;
        r.step();
        h.stepped(r);
    }
    ASSERT_EQ(r.outcome, rules::Outcome::Won);
    const rules::Played again =
        rules::playRound(Round::start(d).board, d.points, h.moves(), 1u << 20);
    EXPECT_EQ(again.end.outcome, rules::Outcome::Won);
    EXPECT_EQ(again.score, r.score.get());
    EXPECT_EQ(again.steps, r.clock.steps);
}

// Laying and taking back on one cell in one step changes nothing, so it keeps
// nothing; a take of an arrow laid in an earlier step is a move of its own.
TEST(RulesHistory, ALayTakenBackInItsStepLeavesNoMove) {
    const LevelData d = builtinLevel(1);
    Round r = Round::start(d);
    History h;
    h.begin(r);
    for (int k = 0; k < 1000; ++k) {
        h.clicked(r, 5, 5, 0, r.click(5, 5, 0));
        h.clicked(r, 5, 5, 0, r.click(5, 5, 0));
    }
    EXPECT_TRUE(h.moves().empty());
    h.clicked(r, 5, 5, 0, r.click(5, 5, 0));
    r.step();
    h.stepped(r);
    h.clicked(r, 5, 5, 0, r.click(5, 5, 0));
    ASSERT_EQ(h.moves().size(), 2u);
    EXPECT_TRUE(h.moves()[0].lay);
    EXPECT_FALSE(h.moves()[1].lay);
}

// The longest round a level allows (every point spent on steps) with a move
// every few steps keeps its history far inside 8 MB.
TEST(RulesHistory, TheLongestRoundsHistoryStaysSmall) {
    rules::Board b;
    for (int row = 1; row <= 15; ++row)
        b.grid[row] =
            row == 1 || row == 15 ? std::string(20, 'W') : "W" + std::string(18, ' ') + "W";
    b.stock = {99, 99, 99, 99};
    b.persons[1] = {rules::Student, 32, 32, rules::Right};
    Round r = Round::start(b, 32767);
    History h;
    h.begin(r);
    uint32_t steps = 0;
    while (r.running()) {
        if (r.clock.steps % 8 == 0) {
            const int16_t col = int16_t(2 + r.clock.steps / 8 % 18), row = int16_t(8);
            h.clicked(r, col, row, 0, r.click(col, row, 0));
        }
        r.step();
        h.stepped(r);
        ++steps;
    }
    EXPECT_GT(steps, 50000u);
    EXPECT_LT(h.bytes(), 8u << 20) << h.moves().size() << " moves";
}

}  // namespace
}  // namespace rw
