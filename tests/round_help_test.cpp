// What a round tells and offers the player, through the real loops on the
// scripted platform: the line that says what a paused or lost round waits for,
// R for a fresh start, and L in the menu, the stored solution played to watch.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "display/text.h"
#include "frontend/round.h"
#include "frontend_kit.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levellist.h"
#include "levels/levelsource.h"
#include "rules/headless.h"
#include "rules/moves.h"

namespace rw::test {
namespace {

constexpr int STUDENT = 2, ARSONIST = 1;
constexpr int DOWN = 0, RIGHT = 1;

// A walled room with a corridor in row 8; cells set with put.
struct Room {
    std::vector<std::string> rows;
    Room() {
        rows.assign(15, "W                  W");
        rows[0] = rows[14] = std::string(20, 'W');
    }
    Room& put(int col, int row, char c) {
        rows[row - 1][col - 1] = c;
        return *this;
    }
    std::string block() const {
        std::string s;
        for (auto& r : rows) s += r;
        return s;
    }
};

// The bottom wall row left of the points with the given lines on it, drawn in
// the plain font with its glyphs 8 pixels apart, 10 pixels between the lines,
// the block centred on the three lines the row holds.
Surface hinted(Game& g, const Surface& shown, const std::vector<std::string>& lines) {
    Surface s = shown;
    s.copyRect(0, 448, g.disp.surfLevel, makeRect(0, 448, 224, 32), kCopyPlain);
    int y = 448 + (3 - int(lines.size())) * 5;
    for (const std::string& l : lines) {
        for (size_t k = 0; k < l.size(); ++k)
            drawText(g, s, 4, int16_t(2 + 8 * k), int16_t(y), std::string(1, l[k]), 12, false);
        y += 10;
    }
    return s;
}
int hintdiff(Game& g, const Surface& shown, const std::vector<std::string>& lines) {
    return differ(shown, hinted(g, shown, lines), 0, 448, 224, 32);
}

const std::vector<std::string> kPaused = {"Pause \x96 weiter mit Pause,", "Enter oder Klick auf",
                                          "PAUSE"};

// A store of its own, so what a test stores can be compared whole.
using Store = MemorySettings;

// A round on the scripted platform; `each` runs at every pump.
struct Round : FrontGame {
    std::function<void()> each;
    Round() { g.front.levelCount = 1; }
    void start(const Room& r, int points, std::array<int, 4> stock,
               std::vector<std::array<int, 4>> persons) {
        load(levelText(r.block(), points, stock, persons));
    }
    void play() {
        plat.onPump = [this] {
            if (each) each();
            return false;
        };
        run([](Game& g) { playLevel(g); });
        plat.onPump = nullptr;
    }
};

TEST(RoundHints, PausedSaysHowToGoOnAndRunningSaysNothing) {
    Round t;
    Game& g = t.g;
    t.start(Room(), 800, {4, 4, 4, 4}, {{STUDENT, 5, 5, RIGHT}});
    enum { Paused, Running, PausedAgain, Done } phase = Paused;
    uint32_t pausedAt = 0;
    t.each = [&] {
        if (g.round.frames < 3) return;
        const Surface& s = t.plat.primary();
        const uint32_t now = t.plat.now();
        if (phase == Paused) {
            phase = Running;
            EXPECT_EQ(hintdiff(g, s, kPaused), 0) << "the pause line";
            EXPECT_GT(differ(s, g.disp.surfLevel, 0, 448, 224, 32), 0);
            t.plat.tap(now, kKeyPause, 1);
        } else if (phase == Running && g.round.steps == 2) {
            phase = PausedAgain;
            EXPECT_EQ(differ(s, g.disp.surfLevel, 0, 448, 224, 32), 0) << "gone while running";
            t.plat.tap(now, kKeyPause, 1);
            pausedAt = now;
        } else if (phase == PausedAgain && now > pausedAt + 500) {
            phase = Done;
            EXPECT_EQ(hintdiff(g, s, kPaused), 0) << "back when paused again";
            t.plat.tap(now, kKeyEscape, 1);
        }
    };
    t.play();
    EXPECT_EQ(phase, Done);
}

// Every kind of loss says why under its ring, and how to go on; the ring and
// the rest of the picture stay as they were.
TEST(RoundHints, ALostRoundSaysWhy) {
    const std::string on = "Weiter mit Enter oder Klick";
    struct Case {
        const char* name;
        Room room;
        int points;
        std::vector<std::array<int, 4>> persons;
        rules::Outcome outcome;
        std::vector<std::string> lines;
    } cases[] = {
        {"fire",
         Room().put(7, 8, 'F'),
         900,
         {{STUDENT, 5, 8, RIGHT}},
         rules::Outcome::LostFire,
         {"Ein Sch\xFCler ist ins Feuer", "gelaufen.", on}},
        {"bomb",
         Room().put(7, 8, 'H'),
         900,
         {{STUDENT, 5, 8, RIGHT}},
         rules::Outcome::LostFire,
         {"Ein Sch\xFCler ist auf eine", "Bombe getreten.", on}},
        {"exit",
         Room().put(7, 8, 'Z'),
         900,
         {{ARSONIST, 5, 8, RIGHT}, {STUDENT, 10, 12, DOWN}},
         rules::Outcome::LostExit,
         {"Ein Brandstifter hat den", "Ausgang versperrt.", on}},
        {"meeting",
         Room(),
         900,
         {{STUDENT, 5, 8, RIGHT}, {ARSONIST, 5, 8, RIGHT}},
         rules::Outcome::LostCollision,
         {"Ein Sch\xFCler ist einem", "Brandstifter begegnet.", on}},
        {"time",
         Room(),
         1,
         {{STUDENT, 5, 8, RIGHT}},
         rules::Outcome::LostTime,
         {"Die Punkte sind", "aufgebraucht.", on}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Round t;
        Game& g = t.g;
        t.start(c.room, c.points, {0, 0, 0, 0}, c.persons);
        bool started = false, answered = false;
        uint32_t ringAt = 0;
        Surface atRing;
        t.each = [&] {
            if (g.round.frames == 0) return;
            if (!started) {
                started = true;
                t.plat.tap(t.plat.now(), kKeyPause, 1);
            }
            // The loss picture as it waits for an answer.
            if (ringAt == 0 && g.round.ringShown) ringAt = t.plat.now();
            if (!answered && ringAt != 0 && t.plat.now() >= ringAt + 50) {
                answered = true;
                atRing = t.plat.primary();
                t.plat.tap(t.plat.now(), kKeyEnter, 1);
            }
        };
        t.play();
        EXPECT_EQ(g.round.outcome, c.outcome);
        ASSERT_TRUE(answered);
        EXPECT_EQ(hintdiff(g, atRing, c.lines), 0);
        // The ring is still drawn over the picture the round ended with.
        const uint16_t red = uint16_t(packRgb(atRing, 255, 0, 0));
        EXPECT_EQ(atRing.pixel(g.round.ringX + 16 + 20, g.round.ringY + 16), red);
    }
}

// R: the level as it was when the round began, paused, its points from the
// start, at once and without the slide; nothing is stored.
TEST(RoundRestart, RStartsTheLevelAfreshAtOnce) {
    Round t;
    Game& g = t.g;
    Store store;
    t.plat.settingsOverride = &store;
    // The student walks to and fro in a corridor, far from the fire.
    Room room;
    for (int c = 2; c <= 19; ++c) room.put(c, 7, 'W').put(c, 9, 'W');
    t.start(room.put(10, 3, 'f'), 700, {2, 1, 0, 3}, {{STUDENT, 3, 8, RIGHT}});
    const std::string startMap = t.map();
    const auto startStock = g.lvl.stock;
    const auto startPersons = g.lvl.persons;
    const auto before = store.data;
    enum { Laying, Running, Restarted, Checked } phase = Laying;
    uint32_t framesAtR = 0, tappedAt = 0, seenAt = 0;
    std::string mapBeforeR;
    t.each = [&] {
        const uint32_t now = t.plat.now();
        if (g.round.frames == 0) return;
        if (phase == Laying) {
            phase = Running;
            t.plat.mouseMove(now, 400, 300);
            t.plat.click(now + 20, 400, 300);  // an arrow on column 13, row 10
            t.plat.tap(now + 100, kKeyPause, 1);
        } else if (phase == Running && g.round.steps >= 45) {
            phase = Restarted;
            mapBeforeR = t.map();
            framesAtR = g.round.frames;
            tappedAt = now;
            t.plat.tap(now, kKeyR, 1);
        } else if (phase == Restarted && g.round.frames > framesAtR + 3) {
            phase = Checked;
            seenAt = now;
            t.plat.tap(now + 1000, kKeyEscape, 1);
        }
    };
    t.play();
    ASSERT_EQ(phase, Checked);
    EXPECT_NE(mapBeforeR, startMap) << "the fire had spread, the arrow lay";
    EXPECT_LT(seenAt - tappedAt, 300u) << "at once, without the slide";
    EXPECT_EQ(g.round.steps, 0u) << "paused: no step in the second after R";
    EXPECT_EQ(g.round.finalScore, 700 + 60 * 6);
    EXPECT_EQ(g.lvl.stock, startStock);
    EXPECT_EQ(t.map(), startMap);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(g.lvl.persons[i].x, startPersons[i].x) << i;
        EXPECT_EQ(g.lvl.persons[i].y, startPersons[i].y) << i;
        EXPECT_EQ(g.lvl.persons[i].kind, startPersons[i].kind) << i;
    }
    EXPECT_EQ(store.data, before) << "no highscore";
    EXPECT_EQ(hintdiff(g, t.plat.primary(), kPaused), 0) << "the pause line says it waits";
}

}  // namespace
}  // namespace rw::test

namespace rw::test {
namespace {

// The level loop from level n, with a hook at every pump, until the menu quits.
struct Watch : FrontGame {
    Store store;
    Watch() { plat.settingsOverride = &store; }
    void browse(int16_t n, const std::function<void()>& each) {
        g.front.levelNr = n;
        plat.onPump = [&] {
            each();
            return false;
        };
        run([](Game& g) { levelLoop(g); });
        plat.onPump = nullptr;
    }
};

std::string readSource(const std::string& rel) {
    std::ifstream f(std::string(RW_SOURCE_DIR) + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// L plays every built-in level's stored solution in the real round: it wins
// with the score a headless round of the same moves reaches, and leaves the
// table and the selection as they were.
TEST(Solution, EveryBuiltInLevelIsWonAsHeadlessPlayWinsIt) {
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE(testing::Message() << "level " << n);
        char file[64];
        std::snprintf(file, sizeof file, "assets/solutions/%02d.moves", n);
        std::vector<rules::Move> moves;
        std::string why;
        ASSERT_TRUE(rules::parseMoves(readSource(file), moves, why)) << why;
        LevelData d;
        ASSERT_EQ(parseLevelText(builtin(n), d), "");
        rules::Board board;
        rules::setBoard(board, d);
        const rules::Played want = rules::playRound(board, d.points, moves, 20000);
        ASSERT_EQ(want.end.outcome, rules::Outcome::Won);

        Watch w;
        Game& g = w.g;
        enum { Menu, Shown, Answered } phase = Menu;
        bool roundSeen = false;
        decltype(w.store.data) before;
        w.browse(int16_t(n), [&] {
            const uint32_t now = w.plat.now();
            if (g.round.frames > 0) roundSeen = true;
            if (phase == Menu && now > 300 && !roundSeen) {
                phase = Shown;
                w.plat.tap(now, kKeyL, 1);
                before = w.store.data;
            } else if (phase == Shown && g.round.outcome == rules::Outcome::Won) {
                phase = Answered;
                w.plat.tap(now + 100, kKeyEnter, 1);
                w.plat.tap(now + 600, kKeyEscape, 1);
            }
        });
        EXPECT_EQ(g.round.outcome, rules::Outcome::Won);
        EXPECT_EQ(g.round.finalScore, want.score);
        EXPECT_EQ(g.round.steps, want.steps);
        EXPECT_EQ(g.front.levelNr, n) << "the selection stays";
        // The level is read again afterwards, which writes its table back as it was.
        EXPECT_EQ(w.store.data, before) << "no highscore";
        EXPECT_FALSE(levelSolved(g, d.title));
    }
}

// The shown solution keeps the round's pace and its speed keys; Esc or a click
// ends it where it is, with nothing stored and the level still selected.
TEST(Solution, SpeedKeysWorkAndEscOrAClickEndsIt) {
    struct Case {
        const char* name;
        int vk;
    } cases[] = {{"Esc", kKeyEscape}, {"click", kMouseLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watch w;
        Game& g = w.g;
        std::map<uint32_t, uint32_t> stepAt;  // step -> tick first seen
        enum { Menu, Shown, Faster, Fast, Ended } phase = Menu;
        decltype(w.store.data) before;
        w.browse(1, [&] {
            const uint32_t now = w.plat.now();
            if (phase == Menu && now > 300) {
                phase = Shown;
                before = w.store.data;
                w.plat.tap(now, kKeyL, 1);
            }
            if (phase == Menu || g.round.frames == 0) return;
            if (!stepAt.count(g.round.steps)) stepAt[g.round.steps] = now;

            if (phase == Shown && g.round.steps == 20) {
                phase = Faster;
                w.plat.keyDown(now, kKeyRight);  // held: one halving per step
            } else if (phase == Faster && g.round.steps == 22) {
                phase = Fast;
                w.plat.keyUp(now, kKeyRight);
            } else if (phase == Fast && g.round.steps == 40) {
                phase = Ended;
                if (c.vk == kMouseLeft)
                    w.plat.click(now, 300, 300);
                else
                    w.plat.tap(now, c.vk, 1);
                w.plat.tap(now + 1000, kKeyEscape, 1);
            }
        });
        ASSERT_EQ(phase, Ended) << "steps " << g.round.steps << " outcome "
                                << rules::outcomeWord(g.round.outcome) << " at " << w.plat.now();
        EXPECT_EQ(g.round.outcome, rules::Outcome::Unfinished);
        EXPECT_GE(g.round.steps, 40u);
        EXPECT_LT(g.round.steps, 45u) << "ended at once";
        // 200 ms a step at first (each a tick more than the delay), 50 after two halvings.
        EXPECT_EQ(stepAt[15] - stepAt[14], 201u);
        EXPECT_EQ(stepAt[35] - stepAt[34], 51u);
        EXPECT_EQ(g.front.levelNr, 1);
        EXPECT_EQ(w.store.data, before) << "no highscore";
        EXPECT_TRUE(g.front.quitRequested) << "back in the menu, which the second Esc quit";
    }
}

// A level of one's own is shown when a .moves file of its name lies beside it;
// without one, L beeps and nothing starts.
TEST(Solution, ACustomLevelUsesTheMovesFileBesideIt) {
    // The student walks down to row 5 and out to the right if an arrow turns it.
    const std::string level = TestGame::oneArrowLevel();
    struct Case {
        const char* name;
        const char* moves;  // nullptr: no file
        bool shown;
    } cases[] = {
        {"with its moves", "# eigener Level\n0 lay 2 5 r\n", true},
        {"without a file", nullptr, false},
        {"with a broken file", "0 setze 2 5\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watch w;
        Game& g = w.g;
        w.plat.files["/game/eigen.rwl"] = level;
        if (c.moves) w.plat.files["/game/eigen.moves"] = c.moves;
        buildLevelList(g);
        ASSERT_EQ(g.front.levelCount, 19);
        bool asked = false, answered = false;
        w.browse(19, [&] {
            const uint32_t now = w.plat.now();
            if (!asked && now > 300) {
                asked = true;
                w.plat.tap(now, kKeyL, 1);
                w.plat.tap(now + 8000, kKeyEscape, 1);
            }
            if (!answered && g.round.outcome == rules::Outcome::Won) {
                answered = true;
                w.plat.tap(now + 100, kKeyEnter, 1);
            }
        });
        EXPECT_EQ(g.round.outcome, c.shown ? rules::Outcome::Won : rules::Outcome::Running);
        EXPECT_EQ(w.plat.beeps, c.shown ? 0 : 1);
        EXPECT_EQ(g.front.levelNr, 19);
    }
}

// The letters of a name typed after a win are keys too: an L there must not
// show the solution once the menu is back.
TEST(Solution, LettersOfAHighscoreNameDoNotAct) {
    Watch w;
    Game& g = w.g;
    std::string rows = "WWWWWWWWWWWWWWWWWWWWW ZWWWWWWWWWWWWWWWWW";
    for (int r = 3; r <= 15; ++r) rows += "WWWWWWWWWWWWWWWWWWWW";
    w.plat.strings[101] = TestGame::levelText(rows, 500, {0, 0, 0, 0}, {{2, 2, 2, 1}});
    w.plat.strings[102] = builtin(1);
    buildLevelList(g);
    enum { Menu, Playing, Typed, Second, Done } phase = Menu;
    uint32_t secondAt = 0;
    int rounds = 0;
    uint32_t lastFrames = 0, secondStarted = 0;
    w.browse(1, [&] {
        const uint32_t now = w.plat.now();
        if (g.round.frames < lastFrames) ++rounds, secondStarted = now;
        lastFrames = g.round.frames;
        if (phase == Menu && now > 300) {
            phase = Playing;
            w.plat.tap(now, kKeyEnter, 1);
            w.plat.tap(now + 800, kKeyPause, 1);
        } else if (phase == Playing && g.round.outcome == rules::Outcome::Won) {
            phase = Typed;
            w.plat.tap(now + 200, kKeyL, 5);
            w.plat.typeChar(now + 200, 'L');
            w.plat.typeChar(now + 240, 'i');
            w.plat.typeChar(now + 400, 13);
            secondAt = now + 2000;
        } else if (phase == Typed && now >= secondAt) {
            // Level 2 in the menu, untouched by the letters: start its round.
            phase = Second;
            w.plat.tap(now, kKeyEnter, 1);
            w.plat.tap(now + 1000, kKeyPause, 1);
            w.plat.tap(now + 3000, kKeyEscape, 1);
            w.plat.tap(now + 4000, kKeyEscape, 1);
        }
    });
    EXPECT_EQ(phase, Second);
    EXPECT_EQ(w.plat.beeps, 0);
    EXPECT_EQ(g.front.levelNr, 2) << "no solution shown on level 2 meanwhile";
    EXPECT_EQ(rounds, 1) << "the won round and the one on level 2, nothing between";
    EXPECT_GE(secondStarted, secondAt) << "the next round is the one Enter started";
    EXPECT_GT(g.round.steps, 5u) << "a round of the player's, not a solution shown";
    EXPECT_TRUE(levelSolved(g, std::string(1, char(0x8D)) + "TESTLEVEL          "));
}

}  // namespace
}  // namespace rw::test
