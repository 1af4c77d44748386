// The round's rules on their own: worlds written as the map block of a level
// source with its persons listed beside it, run for some steps and compared as
// a block again. No platform, no pictures.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "levels/levelsource.h"
#include "rules/board.h"
#include "rules/frame.h"
#include "rules/headless.h"
#include "rules/moves.h"
#include "world_kit.h"

namespace rw::rules {
namespace {

// A world of up to 20 x 15 cells; rows given shorter or fewer are walled up, so
// a small world stays closed. Persons are level source lines ("student 2 3 right").
struct World {
    Board b;
    Clock c;
    SafeNr score;
    // Size of the block as given, which may be smaller than the board. block() cuts its picture to
    // it, so a test can lower rows to leave persons at the bottom out of the comparison.
    int rows = 0, cols = 0;
    // Gathers the events of one frame after another, so a test that counts or indexes them clears
    // it just before the frame it looks at.
    Events ev;

    // The block needs at least one row, and its first row sets the width. Persons take the entries
    // 1, 2, ... in the order of their lines, which the tests on entry order rely on.
    World(const std::vector<std::string>& block, const std::string& persons, int points = 999,
          std::array<int, 4> stock = {5, 5, 5, 5}) {
        rows = int(block.size());
        cols = int(block[0].size());
        setBoard(b, test::worldLevel(block, persons, points, stock, "RULES"));
        // Counted from 1, the fire first spreads on step 39; a test that wants it sooner sets the
        // timer higher after construction.
        c.fireTimer = 1;
        score.set(points);
        // The set-up pass runs without an event list, so ev starts empty. It also lights fresh
        // fire: an 'f' in the given block is already 'F' when the test begins.
        mapPass(b, c, true, nullptr);
    }

    // n steps, each with the frame that follows it, as a round paces them; stops
    // at an ending and returns it.
    Ending steps(int n) {
        // A default Ending counts as Running; the loop depends on that to start, and n = 0 returns
        // it untouched.
        Ending e;
        for (int k = 0; k < n && e.outcome == Outcome::Running; ++k) {
            // The first frame takes the step, the second does not. Some endings show only in the
            // second: the win after the last student has left is one, so a single frame per step
            // would miss it.
            e = frame(b, c, score, true, &ev);
            if (e.outcome == Outcome::Running) e = frame(b, c, score, false, &ev);
        }
        return e;
    }

    // The block again, with "s" and "a" on the cells where students and arsonists
    // stand (the cell of their picture's corner).
    std::vector<std::string> block() const {
        std::vector<std::string> out;
        // Rows and columns of the board count from 1, those of the returned block from 0; hence
        // the - 1 on both indexes below.
        for (int r = 1; r <= rows; ++r) out.push_back(b.grid[r].substr(0, cols));
        for (int i = 1; i <= 100; ++i) {
            const Person& p = b.persons[i];
            // Positions are pixels of 32 to a cell, rounded down: a student starting in column 2
            // stands at x = 32, after three steps at 56 (still column 2), after four at 64 (column
            // 3). Walking left, the first step already counts as the next cell.
            const int col = p.x / 32 + 1, row = p.y / 32 + 1;
            // A letter replaces that of the cell under it, and a later entry replaces an earlier
            // one: a student and an arsonist on one cell show as whichever is listed last. Persons
            // outside the cut are skipped, which also keeps the indexes inside out.
            if (p.kind != Nobody && row <= rows && col <= cols)
                out[row - 1][col - 1] = p.kind == Student ? 's' : 'a';
        }
        return out;
    }

    // Only the order of the events; their details are checked one by one through ev.
    std::vector<Event::Kind> kinds() const {
        std::vector<Event::Kind> k;
        for (const Event& e : ev) k.push_back(e.kind);
        return k;
    }
};

using Block = std::vector<std::string>;

// Each case runs a small world for some steps and compares both the block and the ending. The step
// count is an upper bound, since steps() stops at the first ending.
TEST(RulesWorld, PersonsWalkTurnAndMeetTheirCells) {
    struct Case {
        const char* name;
        Block start;
        std::string persons;
        int steps;
        Block want;
        Outcome outcome;
    };
    // Students move 8 pixels a step, arsonists 4. Cells: 'W' wall, 'F' fire, 'H' bomb, 'Z' exit,
    // and o, r, u, l for arrows up, right, down, left, small while loose and capital once fixed.
    // Several worlds hold a second student behind a wall row, because a round without students
    // counts as won. In a row of five cells that student reaches column 5 at step 12, finds only
    // walls there, turns back and stands in column 4 at step 16.
    const Case cases[] = {
        {"a student walks a cell in four steps, an arsonist in eight",
         {"W     ", "W     ", "W     "},
         "student 2 1 right\narsonist 2 3 right",
         8,
         {"W  s  ", "W     ", "W a   "},
         Outcome::Running},
        {"blocked ahead: right turn, then left, then back",
         {"W  W", "W   "},
         "student 2 1 right",
         8,
         {"W  W", "W s "},
         Outcome::Running},
        {"a student fixes a loose arrow and follows it",
         {"W u ", "W   ", "W   "},
         "student 2 1 right",
         8,
         {"W U ", "W s ", "W   "},
         Outcome::Running},
        {"an arsonist takes the arrow, the stock gets nothing",
         {"W  u ", "W    ", "WWWWW", "W    "},
         "arsonist 2 1 right\nstudent 2 4 right",
         16,
         {"W  a ", "W    ", "WWWWW", "W  s "},
         Outcome::Running},
        {"an arsonist walks into the fire and is gone",
         {"W  F ", "WWWWW", "W    "},
         "arsonist 2 1 right\nstudent 2 3 right",
         16,
         {"W  F ", "WWWWW", "W  s "},
         Outcome::Running},
        {"a student in the fire loses the round",
         {"W  F "},
         "student 2 1 right",
         8,
         {"W  s "},
         Outcome::LostFire},
        {"a student on a bomb too", {"W H  "}, "student 4 1 left", 4, {"W s  "}, Outcome::LostFire},
        {"an arsonist at the exit locks it",
         {"WZ   ", "WWWWW", "W    "},
         "arsonist 4 1 left\nstudent 2 3 right",
         16,
         {"Wa   ", "WWWWW", "W  s "},
         Outcome::LostExit},
        {"the last student out wins, seen in the frame after the step",
         {"WZ   "},
         "student 3 1 left",
         4,
         {"WZ   "},
         Outcome::Won},
        {"a student and an arsonist on one spot lose the round",
         {"W    "},
         "student 2 1 right\narsonist 5 1 left",
         8,
         {"W  a "},
         Outcome::LostCollision},
    };
    for (const Case& k : cases) {
        World w(k.start, k.persons);
        const Ending e = w.steps(k.steps);
        EXPECT_EQ(w.block(), k.want) << k.name;
        // Compared as words so that a failure prints the outcome's name.
        EXPECT_STREQ(outcomeWord(e.outcome), outcomeWord(k.outcome)) << k.name;
    }
}

TEST(RulesWorld, FireSpreadsEveryThirtyNinthStepOntoFloorOnly) {
    World w({"W    W", "W  F W", "W   oW", "W    W", "WWWWWW", "W    W"}, "student 2 6 right");
    w.rows = 4;  // the student walks below, out of the picture
    // The timer goes from 1 to 39 in these steps; the spread comes with the next one.
    w.steps(38);
    EXPECT_EQ(w.block(), (Block{"W    W", "W  F W", "W   oW", "W    W"}));
    w.steps(1);
    // Below and right burn at once; above and left are fresh and burn next pass.
    EXPECT_EQ(w.block(), (Block{"W  f W", "W fFFW", "W  FoW", "W    W"}));
    w.steps(1);
    EXPECT_EQ(w.block(), (Block{"W  F W", "W FFFW", "W  FoW", "W    W"}));
    // The next spread is due 39 steps after the first, at step 78. Each 'F' again reaches one cell
    // in the four directions, and fire lit in this pass goes no further: column 3 of the third row
    // burns now, but its left neighbour stays floor. The arrow 'o' does not burn.
    w.steps(38);
    EXPECT_EQ(w.block(), (Block{"W fFFW", "WfFFFW", "W FFoW", "W  F W"}));
}

TEST(RulesFrame, EventsComeInTheOrderOfTheFrame) {
    // Step 4: the student is examined (students at 4 and 0), the arsonist not yet.
    World w({"W   ", "W F "}, "student 2 1 right\narsonist 4 1 left");
    // After three steps the student is at x = 56. The fourth brings it to 64, the corner of column
    // 3, where it is examined; the arsonist has then gone 16 pixels, half a cell, and is only
    // drawn.
    w.steps(3);
    w.ev.clear();
    const Ending e = frame(w.b, w.c, w.score, true, &w.ev);
    EXPECT_EQ(e.outcome, Outcome::Running);
    using K = Event::Kind;
    EXPECT_EQ(w.kinds(), (std::vector<K>{K::PassStart, K::Paint, K::Sound, K::Picture, K::Drawn,
                                         K::Paint, K::Examined, K::Drawn}));
    EXPECT_EQ(w.ev[1].x, 3);  // the fire cell, painted for the animation only
    EXPECT_FALSE(w.ev[1].full);
    EXPECT_EQ(w.ev[2].sfx, Sfx::Crackle);
    EXPECT_EQ(w.ev[4].x, 32 + 3 * 8) << "drawn where it stood before the step";
    EXPECT_TRUE(w.ev[5].full) << "the cell it reached is painted again, whole";
    EXPECT_EQ(w.ev[6].x, 3);
}

TEST(RulesFrame, AMapPassLightsFreshFireSilentlyAndEachFireCrackles) {
    World w({"Wf F", "W   "}, "student 2 2 right");
    w.b.at(2, 1) = 'f';  // fresh again after the set-up pass made it fire
    w.ev.clear();
    mapPass(w.b, w.c, false, &w.ev);
    using K = Event::Kind;
    // Two cells are painted but there is one sound: the cell lit in this pass makes none, the one
    // already burning does.
    EXPECT_EQ(w.kinds(), (std::vector<K>{K::PassStart, K::Paint, K::Paint, K::Sound}));
    EXPECT_TRUE(w.ev[1].lit);
    EXPECT_EQ(w.ev[1].x, 2);
    EXPECT_FALSE(w.ev[2].lit);
    EXPECT_EQ(w.ev[2].x, 4);
    EXPECT_EQ(w.block(), (Block{"WF F", "Ws  "}));
    w.ev.clear();
    mapPass(w.b, w.c, true, &w.ev);  // a whole redraw paints every cell, without a sound
    // One PassStart and a Paint for each of the 20 x 15 cells, the walls around the small block
    // included.
    EXPECT_EQ(w.ev.size(), 1u + 300u);
    for (const Event& e : w.ev) EXPECT_NE(e.kind, Event::Sound);
}

// Entries are handled in order, and an ending found at one of them cuts the rest short. Here entry
// 1 burns in the very step in which entries 2 and 3 both arrive at x = 96, so the fire decides the
// outcome, not the collision.
TEST(RulesFrame, ALossStopsTheWalkBeforeTheLaterPersonsAreDrawn) {
    // The first student reaches the fire at step 8, as the other two would meet.
    World w({"W  F ", "WWWWW", "W    "}, "student 2 1 right\nstudent 2 3 right\narsonist 5 3 left");
    w.steps(7);
    w.ev.clear();
    const Ending e = frame(w.b, w.c, w.score, true, &w.ev);
    ASSERT_EQ(e.outcome, Outcome::LostFire);
    int drawn = 0;
    for (const Event& x : w.ev) drawn += x.kind == Event::Drawn;
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(e.drawn, 1);
    // Without two events the unsigned size() - 2 below would wrap round to a huge index.
    ASSERT_GE(w.ev.size(), 2u);
    EXPECT_EQ(w.ev[w.ev.size() - 2].sfx, Sfx::StudentBurns);
    EXPECT_EQ(w.ev.back().kind, Event::Ring);
    // The fire is in column 4, whose left edge is at (4 - 1) * 32 = 96.
    EXPECT_EQ(e.ringX, 96);
    EXPECT_EQ(e.who, 1);
}

TEST(RulesFrame, TheLastPointEndsTheStepBeforeTheFireAndThePersonsMove) {
    // A step costs one point: two points leave 1 after the first step and 0 after the second,
    // which ends the round.
    World w({"W F  "}, "student 2 1 right", 2);
    w.c.fireTimer = 38;  // the pass of the second step would spread
    EXPECT_EQ(w.steps(1).outcome, Outcome::Running);
    const Block before = w.block();
    w.ev.clear();
    const Ending e = frame(w.b, w.c, w.score, true, &w.ev);
    EXPECT_EQ(e.outcome, Outcome::LostTime);
    EXPECT_EQ(w.block(), before);
    EXPECT_EQ(w.c.fireTimer, 1) << "a fresh level must not be drawn with spread fire";
    EXPECT_EQ(w.score.get(), 0);
    // Just two events: no pass was started and nobody was drawn, so the step broke off before
    // both.
    ASSERT_EQ(w.ev.size(), 2u);
    EXPECT_EQ(w.ev[0].sfx, Sfx::Gong);
    EXPECT_EQ(w.ev[1].x, 600);
    EXPECT_EQ(w.ev[1].y, 448);
}

// Worlds are judged as they are set up, without a step. When nobody meets, meeting() returns false
// and sets both entries to 0, which names no person.
TEST(RulesMeeting, TheFirstPairInEntryOrderOfDifferentKinds) {
    struct Case {
        const char* name;
        std::string persons;
        int16_t gone;  // an entry that has left the round (0: none)
        int16_t i, j;
    };
    // In the fourth case entries 2 and 3 share column 2, and 1, 4 and 5 share column 4. The pair
    // 2, 3 is complete earlier in the list, but the search goes by the lowest first entry, so 1
    // wins, and its first partner is 4.
    const Case cases[] = {
        {"two students share a cell", "student 2 1 right\nstudent 2 1 left", 0, 0, 0},
        {"two arsonists too", "arsonist 2 1 right\narsonist 2 1 down", 0, 0, 0},
        {"a student and an arsonist do not", "student 3 1 right\narsonist 3 1 left", 0, 1, 2},
        {"the lowest entry with a partner, then its first partner",
         "student 4 1 left\narsonist 2 1 up\nstudent 2 1 down\narsonist 4 1 up\narsonist 4 1 down",
         0, 1, 4},
        {"an entry gone keeps its place but meets nobody", "student 3 1 left\narsonist 3 1 up", 1,
         0, 0},
    };
    for (const Case& k : cases) {
        World w({"W    "}, k.persons);
        if (k.gone) w.b.persons[k.gone].kind = Nobody;
        // Preset to a value meeting() should not leave, so the checks show that it writes both
        // even when it finds no pair.
        int16_t i = -1, j = -1;
        EXPECT_EQ(meeting(w.b, i, j), k.i != 0) << k.name;
        EXPECT_EQ(i, k.i) << k.name;
        EXPECT_EQ(j, k.j) << k.name;
    }
}

// Each case clicks column 2, row 1 with type 1 (right) selected. Laying costs 60 points and one
// arrow of the stock; taking back returns both. A fixed arrow can no longer be taken.
TEST(RulesClick, LaysTakesBackOrRefuses) {
    struct Case {
        char cell;
        int16_t stockOfType;
        Click want;
        char after;
        int scoreChange, stockChange;  // of the type laid or the arrow taken
    };
    const Case cases[] = {
        {' ', 2, Click::Laid, 'r', -60, -1}, {' ', 0, Click::NoStock, ' ', 0, 0},
        {'l', 0, Click::Taken, ' ', 60, 1},  {'L', 5, Click::Refused, 'L', 0, 0},
        {'W', 5, Click::Refused, 'W', 0, 0}, {'F', 5, Click::Refused, 'F', 0, 0},
        {'Z', 5, Click::Refused, 'Z', 0, 0},
    };
    for (const Case& k : cases) {
        World w({std::string("W") + k.cell + " "}, "");
        w.b.stock = {0, k.stockOfType, 0, 0};
        // An arrow taken goes back to the stock of its own type, not of the selected one: 'l' is
        // type 3. Its case also has no arrows of type 1 left, which must not hinder a take.
        const int takenType = k.cell == 'l' ? 3 : 1;
        const int16_t stockBefore = w.b.stock[takenType];
        // Asked before the click, which changes the cell the answer depends on.
        EXPECT_EQ(clickPreview(w.b, 2, 1, 1), k.want) << k.cell;
        const Click got = click(w.b, w.c, w.score, 2, 1, 1, &w.ev);
        EXPECT_EQ(got, k.want) << k.cell;
        EXPECT_EQ(w.b.at(2, 1), k.after) << k.cell;
        EXPECT_EQ(w.score.get(), 999 + k.scoreChange) << k.cell;
        EXPECT_EQ(w.b.stock[takenType] - stockBefore, k.stockChange) << k.cell;
        // Only a refusal ends with this event; a click on floor with an empty stock changes
        // nothing either, but must not report it.
        const bool refused = !w.ev.empty() && w.ev.back().kind == Event::Refused;
        EXPECT_EQ(refused, k.want == Click::Refused) << k.cell;
    }
}

TEST(RulesHeadless, MovesComeAfterTheFrameThatFollowsTheirStep) {
    // The student reaches the exit at step 4; the lay of step 4 would cost 60
    // points, but the win is seen before it.
    World w({"WZ   "}, "student 3 1 left", 100, {1, 1, 1, 1});
    // A move is step, lay or take, column, row, type. Moves built here may use row 1, which the
    // text form rejects.
    const std::vector<Move> moves = {{0, true, 5, 1, 0}, {4, true, 4, 1, 1}};
    Played p = playRound(w.b, 100, moves, 1000);
    EXPECT_EQ(p.end.outcome, Outcome::Won);
    EXPECT_EQ(p.steps, 4u);
    // A round starts with its points plus 60 for each arrow in stock: 100 + 240, less 60 for the
    // one lay and 4 for the steps, gives 276.
    EXPECT_EQ(p.score, 100 + 4 * 60 - 60 - 4);
    EXPECT_EQ(p.board.at(5, 1), 'o');
    EXPECT_EQ(p.board.at(4, 1), ' ');
    EXPECT_FALSE(p.badMove);
    EXPECT_EQ(p.studentsOut, 1);
}

TEST(RulesHeadless, ATakeOnFloorLaysTheTypeSelectedLast) {
    World w({"W    ", "W    ", "WWWWW", "W    "}, "arsonist 2 2 right\nstudent 2 4 right", 500,
            {2, 2, 2, 2});
    // Given out of order: the round makes them by step, those of a step as listed.
    const std::vector<Move> moves = {{3, false, 4, 1, 0}, {0, true, 4, 1, 3}, {0, false, 5, 1, 0}};
    // In the order played: type 3 is laid at (4, 1), the take at (5, 1) finds floor and lays type
    // 3 as well, and step 3 takes the first one back. One of the two arrows of that type is left,
    // and the score is 980 - 60 - 60 + 60 - 5 = 915.
    Played p = playRound(w.b, 500, moves, 5);
    EXPECT_EQ(p.end.outcome, Outcome::Unfinished);
    EXPECT_EQ(p.board.at(5, 1), 'l') << "the take clicked floor with 'l' selected";
    EXPECT_EQ(p.board.at(4, 1), ' ') << "taken back at step 3";
    EXPECT_EQ(p.board.stock, (std::array<int16_t, 4>{2, 2, 2, 1}));
    EXPECT_EQ(p.score, 500 + 8 * 60 - 60 - 60 + 60 - 5);
    // A take that hits floor is flagged, yet the play goes on to its step limit.
    EXPECT_TRUE(p.badMove);
    EXPECT_FALSE(p.ring);
}

TEST(RulesHeadless, TheStepLimitComesAfterTheMovesOfItsStep) {
    World w({"W    "}, "student 2 1 right", 500, {1, 1, 1, 1});
    // With a limit of 2 the move of step 2 is still made, that of step 3 is not.
    Played p = playRound(w.b, 500, {{2, true, 5, 1, 0}, {3, true, 4, 1, 0}}, 2);
    EXPECT_EQ(p.steps, 2u);
    EXPECT_EQ(p.board.at(5, 1), 'o');
    EXPECT_EQ(p.board.at(4, 1), ' ');
    // A limit of 0 takes no step, so the score is the starting one, 500 + 240 = 740.
    Played none = playRound(w.b, 500, {}, 0);
    EXPECT_EQ(none.steps, 0u);
    EXPECT_EQ(none.score, 500 + 4 * 60);
}

TEST(RulesHeadless, ATraceNamesEveryExaminationWithItsStep) {
    World w({"W  W"}, "student 2 1 right");
    Events trace;
    playRound(w.b, 999, {}, 8, &trace);
    std::vector<std::array<int, 5>> exams;  // step, column, row, in, out
    for (const Event& e : trace)
        if (e.kind == Event::Examined) exams.push_back({int(e.step), e.x, e.y, e.dir, e.dirOut});
    // The student is examined only on reaching a cell: column 3 at step 4, column 2 at step 8.
    // Walls on both sides and ahead leave it only the way back each time.
    EXPECT_EQ(exams,
              (std::vector<std::array<int, 5>>{{4, 3, 1, Right, Left}, {8, 2, 1, Left, Right}}));
}

TEST(Moves, ReadsLinesCommentsAndOrdersBySteps) {
    std::vector<Move> m;
    std::string why;
    ASSERT_TRUE(
        parseMoves("# a solution\n5 take 3 4\n\n0 lay 10 8 r  # first\n5 lay 1 15 3\n"
                   "0 take 2 2\n6 lay 2 3 up\n6 lay 3 3 unten\n6 lay 4 3 links\n7 lay 4 4 u\n"
                   "7 lay 4 5 down\n7 lay 4 6 oben\n7 lay 4 7 rechts\n",
                   m, why))
        << why;
    // Sorted by step, while moves of the same step keep the order of their lines: at step 5 the
    // take stays before the lay. A take carries type 0.
    const std::vector<Move> want = {{0, true, 10, 8, 1}, {0, false, 2, 2, 0}, {5, false, 3, 4, 0},
                                    {5, true, 1, 15, 3}, {6, true, 2, 3, 0},  {6, true, 3, 3, 2},
                                    {6, true, 4, 3, 3},  {7, true, 4, 4, 2},  {7, true, 4, 5, 2},
                                    {7, true, 4, 6, 0},  {7, true, 4, 7, 1}};
    EXPECT_EQ(m, want);
    // Written as words, which read back as the same moves.
    const std::string text = movesText(m);
    // The first 55 characters are exactly the first four lines. The types given as 'r' and '3'
    // come out as 'right' and 'left'.
    EXPECT_EQ(text.substr(0, 55), "0 lay 10 8 right\n0 take 2 2\n5 take 3 4\n5 lay 1 15 left\n");
    std::vector<Move> again;
    ASSERT_TRUE(parseMoves(text, again, why)) << why;
    EXPECT_EQ(again, want);
}

TEST(Moves, ABadLineIsNamedWithItsNumber) {
    // Line numbers count from 1. A negative or ten-digit step is reported as a wrong form, whereas
    // a column or row outside the board gets a message with its range.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"0 lay 5 5 o\n7\n", "moves line 2: expected 'S lay C R T' or 'S take C R'"},
        {"lay 5 5 o\n", "moves line 1: expected 'S lay C R T' or 'S take C R'"},
        {"0 lay 5 5\n", "moves line 1: expected 'S lay C R T' or 'S take C R'"},
        {"0 take 5 5 o\n", "moves line 1: expected 'S lay C R T' or 'S take C R'"},
        {"0 lay 5 5 x\n",
         "moves line 1: arrow type must be up, right, down or left (or oben, "
         "rechts, unten, links; o, r, u, l; 0..3)"},
        {"0 lay 5 5 Up\n",
         "moves line 1: arrow type must be up, right, down or left (or oben, "
         "rechts, unten, links; o, r, u, l; 0..3)"},
        {"0 lay 5 5 4\n",
         "moves line 1: arrow type must be up, right, down or left (or oben, "
         "rechts, unten, links; o, r, u, l; 0..3)"},
        {"0 lay 5 five o\n", "moves line 1: column and row must be numbers"},
        {"-1 lay 5 5 o\n", "moves line 1: expected 'S lay C R T' or 'S take C R'"},
        {"0 lay 0 5 o\n", "moves line 1: column must be 1..20"},
        {"0 lay 21 5 o\n", "moves line 1: column must be 1..20"},
        {"0 take 5 1\n", "moves line 1: row must be 2..15 (row 1 lies under the top bar)"},
        {"0 take 5 16\n", "moves line 1: row must be 2..15 (row 1 lies under the top bar)"},
        {"1234567890 take 5 5\n", "moves line 1: expected 'S lay C R T' or 'S take C R'"},
    };
    for (const auto& c : cases) {
        std::vector<Move> m;
        std::string why;
        EXPECT_FALSE(parseMoves(c.text, m, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

}  // namespace
}  // namespace rw::rules
