// What a round tells and offers the player, through the real loops on the
// scripted platform: the line that says what a paused or lost round waits for,
// R for a fresh start, and L in the menu, the stored solution played to watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/text.h"
#include "frontend/arrows.h"
#include "frontend/round.h"
#include "frontend_kit.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levellist.h"
#include "levels/levelsource.h"
#include "platform/fileio.h"
#include "platform/resources.h"
#include "rules/headless.h"
#include "rules/moves.h"

namespace rw::test {
namespace {

constexpr int STUDENT = 2, ARSONIST = 1;
constexpr int DOWN = 0, RIGHT = 1, LEFT_DIR = 3;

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

// The bottom wall row left of the points with the given lines on it: a dark
// strip, the light plain font with its glyphs 8 pixels apart (closer for a
// line too long to end before the points), 10 pixels between the lines, the
// block centred on the three lines the row holds.
Surface hinted(Game& g, const Surface& shown, const std::vector<std::string>& lines) {
    Surface s = shown;
    s.fillRect(makeRect(0, 448, 224, 32), packRgb(s, 22, 17, 14));
    int y = 448 + (3 - int(lines.size())) * 5;
    for (const std::string& l : lines) {
        const int advance = std::min<int>(8, 222 / int(l.size()));
        for (size_t k = 0; k < l.size(); ++k)
            drawText(g, s, Light, int16_t(2 + advance * k), int16_t(y), std::string(1, l[k]), 12,
                     false);
        y += 10;
    }
    return s;
}
// The contrast of the two commonest colours of a region (the ground and the
// letters on it), as the ratio of their relative luminances plus 0.05.
double contrastIn(const Surface& s, int x0, int y0, int w, int h) {
    std::map<uint16_t, int> count;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) ++count[s.pixel(x, y)];
    std::vector<std::pair<int, uint16_t>> byCount;
    for (auto [v, n] : count) byCount.push_back({n, v});
    std::sort(byCount.rbegin(), byCount.rend());
    if (byCount.size() < 2) return 1.0;
    auto luminance = [](uint16_t v) {
        auto lin = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const double r = lin((v >> 11) / 31.0), g = lin((v >> 5 & 63) / 63.0),
                     b = lin((v & 31) / 31.0);
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const double a = luminance(byCount[0].second), b = luminance(byCount[1].second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The loss strip as the round draws it: rows top..top+84 across the picture,
// the reason in 24-pixel light letters, how to go on in 16-pixel ones, each
// line centred (standing closer where it would run off).
Surface lossStripped(Game& g, const Surface& shown, int top,
                     const std::vector<std::string>& lines) {
    Surface s = shown;
    s.fillRect(makeRect(0, top, 640, 84), packRgb(s, 22, 17, 14));
    int y = top + 6;
    for (size_t k = 0; k < lines.size(); ++k) {
        const bool reason = k + 1 < lines.size();
        const int size = reason ? 24 : 16;
        const int advance = std::min<int>(size, 620 / int(lines[k].size()));
        const int x = 320 - advance * int(lines[k].size()) / 2;
        for (size_t c = 0; c < lines[k].size(); ++c)
            drawText(g, s, Light, int16_t(x + advance * int(c)), int16_t(y),
                     std::string(1, lines[k][c]), int16_t(size), false);
        y += reason ? 26 : 20;
    }
    return s;
}

// How many pixels of the hint box differ from these lines drawn there.
int hintPixelsOff(Game& g, const Surface& shown, const std::vector<std::string>& lines) {
    return differ(shown, hinted(g, shown, lines), 0, 448, 224, 32);
}

const std::vector<std::string> kPaused = {"Pause \x96 weiter mit Pause,",
                                          "Enter oder Klick auf PAUSE;",
                                          "R\xFC"
                                          "cktaste: ein Schritt zur\xFC"
                                          "ck"};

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
    // What the loss picture showed as it waited for an answer: the screen, the
    // map under the persons and the board, as they stood then.
    struct LossShown {
        bool seen = false;
        Surface picture, level;
        rules::Board board;
    };
    // Sets the round going at once and plays it to its loss picture, which
    // Enter answers.
    LossShown playToLoss() {
        LossShown shown;
        bool started = false;
        uint32_t ringAt = 0;
        each = [&] {
            if (g.round.frames == 0) return;
            if (!started) {
                started = true;
                plat.tap(plat.now(), kKeyPause, 1);
            }
            if (ringAt == 0 && g.round.ringShown) ringAt = plat.now();
            if (!shown.seen && ringAt != 0 && plat.now() >= ringAt + 50) {
                shown.seen = true;
                shown.picture = plat.primary();
                shown.level = g.disp.surfLevel;
                shown.board = g.round.play.board;
                plat.tap(plat.now(), kKeyEnter, 1);
            }
        };
        play();
        each = nullptr;
        return shown;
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
            EXPECT_EQ(hintPixelsOff(g, s, kPaused), 0) << "the pause line";
            EXPECT_GE(contrastIn(s, 0, 448, 224, 32), 4.5) << "its letters on their strip";
            EXPECT_GT(differ(s, g.disp.surfLevel, 0, 448, 224, 32), 0);
            t.plat.tap(now, kKeyPause, 1);
        } else if (phase == Running && g.round.steps() == 2) {
            phase = PausedAgain;
            EXPECT_EQ(differ(s, g.disp.surfLevel, 0, 448, 224, 32), 0) << "gone while running";
            t.plat.tap(now, kKeyPause, 1);
            pausedAt = now;
        } else if (phase == PausedAgain && now > pausedAt + 500) {
            phase = Done;
            EXPECT_EQ(hintPixelsOff(g, s, kPaused), 0) << "back when paused again";
            t.plat.tap(now, kKeyEscape, 1);
        }
    };
    t.play();
    EXPECT_EQ(phase, Done);
}

// Every kind of loss says why under its ring, and how to go on; the ring and
// the rest of the picture stay as they were.
TEST(RoundHints, ALostRoundSaysWhy) {
    const std::string on =
        "Enter weiter, R\xFC"
        "cktaste zur\xFC"
        "ck";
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
        const Round::LossShown shown = t.playToLoss();
        const Surface& atRing = shown.picture;
        EXPECT_EQ(g.round.outcome, c.outcome);
        ASSERT_TRUE(shown.seen);
        // The strip: the rows whose ends both have its colour, 84 of them in one band.
        const uint16_t dark = uint16_t(packRgb(atRing, 22, 17, 14));
        int top = -1, rows = 0;
        for (int y = 0; y < 480; ++y)
            if (atRing.pixel(0, y) == dark && atRing.pixel(639, y) == dark) {
                if (top < 0) top = y;
                ++rows;
            }
        ASSERT_GE(top, 0) << "no strip";
        EXPECT_EQ(rows, 84);
        EXPECT_EQ(differ(atRing, lossStripped(g, atRing, top, c.lines), 0, top, 640, 84), 0);
        EXPECT_GE(contrastIn(atRing, 0, top, 640, 84), 4.5);
        // It leaves the place of the loss in sight.
        const int ringY = g.round.ringY + 16;
        EXPECT_TRUE(ringY + 30 < top || ringY - 30 > top + 84) << ringY << " under " << top;
        // The ring is still drawn over the picture the round ended with.
        const uint16_t red = uint16_t(packRgb(atRing, 255, 0, 0));
        // Its centre is kept 24 pixels inside the screen's edges.
        const int cx = std::clamp(g.round.ringX + 16, 24, 616);
        const int cy = std::clamp(g.round.ringY + 16, 24, 456);
        EXPECT_EQ(atRing.pixel(cx + 20, cy), red);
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
    // The map as a round starts it: its fresh fire has caught.
    const std::string startMap = TestGame::mapOf(rules::Round::start(g.lvl, 0).board);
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
        } else if (phase == Running && g.round.steps() >= 45) {
            phase = Restarted;
            mapBeforeR = t.roundMap();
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
    EXPECT_EQ(g.round.steps(), 0u) << "paused: no step in the second after R";
    EXPECT_EQ(g.round.finalScore, 700 + 60 * 6);
    EXPECT_EQ(g.round.play.board.stock, startStock);
    EXPECT_EQ(t.roundMap(), startMap);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(g.round.play.board.persons[i].x, startPersons[i].x) << i;
        EXPECT_EQ(g.round.play.board.persons[i].y, startPersons[i].y) << i;
        EXPECT_EQ(g.round.play.board.persons[i].kind, startPersons[i].kind) << i;
    }
    EXPECT_EQ(store.data, before) << "no highscore";
    EXPECT_EQ(hintPixelsOff(g, t.plat.primary(), kPaused), 0) << "the pause line says it waits";
}

// The loss picture shows every person, also those after the one who lost in
// the order of the walk, which stops drawing at him (level 10 without arrows
// left 3 of its 15 persons on it).
TEST(RoundHints, TheLossPictureShowsEveryPerson) {
    Round t;
    Game& g = t.g;
    std::string text;
    ASSERT_TRUE(builtinString(110, text));
    t.load(text);
    const Round::LossShown shown = t.playToLoss();
    ASSERT_TRUE(shown.seen);
    const Surface &atRing = shown.picture, &level = shown.level;
    const rules::Board& board = shown.board;
    const int who = g.round.play.ending.who;
    int after = 0;
    for (int n = 1; n <= rules::kMaxPersons; ++n) {
        const rules::Person& p = board.persons[size_t(n)];
        if (p.kind == rules::Nobody) continue;
        after += n > who;
        EXPECT_GT(differ(atRing, level, p.x, p.y, 32, 32), 50) << "person " << n;
    }
    EXPECT_GT(after, 0) << "some persons come after the one who lost";
}

// --- going back ---

// A corridor on row 8 that ends on a bomb: the student walks into it on step 36.
// At the start the hand lays a right arrow on (6, 8), which he fixes on his way.
struct Bombed : Round {
    Bombed() {
        Room room;
        for (int c = 2; c <= 19; ++c) room.put(c, 7, 'W').put(c, 9, 'W');
        start(room.put(12, 8, 'H'), 900, {1, 1, 0, 0}, {{STUDENT, 3, 8, RIGHT}});
    }
    // Right click to the right arrow, the arrow laid, then Pause.
    void layAndGo(uint32_t now) {
        plat.mouseMove(now, 300, 300);
        plat.keyDown(now + 5, kMouseRight);
        plat.keyUp(now + 8, kMouseRight);
        plat.click(now + 20, 5 * 32 + 16, 7 * 32 + 16, 1);
        plat.tap(now + 40, kKeyPause, 1);
    }
    char arrowCell() const { return g.round.play.board.at(6, 8); }
};

// Backspace on the loss picture: about three seconds back (15 steps of 200 ms),
// paused, the arrow of the start in place; Pause runs on to the very same loss.
TEST(RoundRewind, FromTheLossPictureBackThreeSecondsAndOnToTheSameLoss) {
    Bombed t;
    Game& g = t.g;
    enum { Start, Lost, Back, LostAgain } phase = Start;
    uint32_t lossStep = 0, backStep = 0, pausedFor = 0;
    int32_t lossScore = 0;
    std::array<int16_t, 4> backStock{};
    char backCell = 0;
    t.each = [&] {
        const uint32_t now = t.plat.now();
        if (g.round.frames == 0) return;
        if (phase == Start && g.round.frames == 2) {
            t.layAndGo(now);
        } else if (phase == Start && g.round.ringShown) {
            phase = Lost;
            lossStep = g.round.steps();
            lossScore = g.round.play.score.get();
            t.plat.tap(now + 50, kKeyBackspace, 1);
        } else if (phase == Lost && !g.round.ringShown && pausedFor++ == 20) {
            phase = Back;
            backStep = g.round.steps();
            backStock = g.round.play.board.stock;
            backCell = t.arrowCell();
            t.plat.tap(now, kKeyPause, 1);
        } else if (phase == Back && g.round.ringShown) {
            phase = LostAgain;
            t.plat.tap(now + 50, kKeyEnter, 1);
        }
    };
    t.play();
    ASSERT_EQ(phase, LostAgain);
    EXPECT_EQ(lossStep, 36u);
    EXPECT_EQ(backStep, lossStep - 15) << "paused all the while it was looked at";
    EXPECT_EQ(backStock, (std::array<int16_t, 4>{1, 0, 0, 0}))
        << "the arrow laid at the start stays";
    EXPECT_EQ(backCell, 'R') << "fixed by the student before the step gone back to";
    EXPECT_EQ(g.round.outcome, rules::Outcome::LostFire);
    EXPECT_EQ(g.round.steps(), lossStep);
    EXPECT_EQ(g.round.finalScore, lossScore);
    EXPECT_EQ(g.round.rewinds, 1u);
}

// In a paused round each press of Backspace goes one step back, a held one goes
// on stepping back; at the start there is nothing to go back to, and an arrow
// taken back comes back with the step it was taken in.
TEST(RoundRewind, PausedStepsBackOneAPressOrHeld) {
    struct Case {
        const char* name;
        uint32_t pauseAt;           // step to pause at; 0: never unpaused
        bool takeBack;              // the arrow taken back once paused
        int presses;                // single presses of Backspace
        uint32_t holdMs;            // then Backspace held this long
        uint32_t wantMin, wantMax;  // the step it ends at
        char wantCell;
        int16_t wantRightStock;
    } cases[] = {
        {"three presses", 10, false, 3, 0, 7, 7, 'r', 0},
        {"held a second", 30, false, 0, 1000, 30 - 1 - 9, 30 - 1 - 5, 'R', 0},
        {"at the start", 0, false, 2, 0, 0, 0, 'r', 0},
        {"after a take-back", 10, true, 1, 0, 9, 9, 'r', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bombed t;
        Game& g = t.g;
        enum { Start, Running, Paused, Pressing, Done } phase = Start;
        uint32_t since = 0;
        std::vector<int16_t> xs;  // the student's place at each frame while going back
        t.each = [&] {
            const uint32_t now = t.plat.now();
            if (g.round.frames == 0) return;
            if (phase == Start && g.round.frames == 1) {
                phase = Running;
                t.layAndGo(now);
                if (c.pauseAt == 0) t.plat.tap(now + 60, kKeyPause, 1);
            } else if (phase == Running && g.round.steps() == c.pauseAt) {
                phase = Paused;
                if (c.pauseAt > 0) t.plat.tap(now, kKeyPause, 1);
                since = now;
            } else if (phase == Paused && now > since + 300) {
                phase = Pressing;
                EXPECT_EQ(g.round.steps(), c.pauseAt) << "paused there";
                uint32_t at = now;
                if (c.takeBack) t.plat.click(at, 5 * 32 + 16, 7 * 32 + 16, 1), at += 20;
                for (int k = 0; k < c.presses; ++k, at += 60) t.plat.tap(at, kKeyBackspace, 5);
                if (c.holdMs) t.plat.tap(at, kKeyBackspace, c.holdMs), at += c.holdMs;
                since = at + 300;
            } else if (phase == Pressing) {
                xs.push_back(g.round.play.board.persons[1].x);
                if (now > since) {
                    phase = Done;
                    t.plat.tap(now, kKeyEscape, 1);
                }
            }
        };
        t.play();
        ASSERT_EQ(phase, Done);
        EXPECT_GE(g.round.steps(), c.wantMin);
        EXPECT_LE(g.round.steps(), c.wantMax);
        EXPECT_EQ(t.arrowCell(), c.wantCell);
        EXPECT_EQ(g.round.play.board.stock[1], c.wantRightStock);
        for (size_t k = 1; k < xs.size(); ++k)
            ASSERT_LE(xs[k], xs[k - 1]) << "he only ever walks back, frame " << k;
        // Score and clocks are those of the step gone back to.
        const rules::Played again =
            rules::playRound(g.lvl, g.lvl.points->get(), g.round.history.moves(), g.round.steps());
        EXPECT_EQ(again.score, g.round.play.score.get());
        EXPECT_EQ(again.board.stock, g.round.play.board.stock);
        EXPECT_EQ(again.board.persons[1].x, g.round.play.board.persons[1].x);
    }
}

// A round won after going back is entered with the score its kept moves give
// when played from the start.
TEST(RoundRewind, AWinAfterGoingBackScoresWhatItsMovesScore) {
    Store store;
    Round t;
    Game& g = t.g;
    t.plat.settingsOverride = &store;
    // A corridor to an exit on column 12; a stray up arrow would send the student
    // into the wall above and back, costing steps and points.
    Room room;
    for (int c = 2; c <= 19; ++c) room.put(c, 7, 'W').put(c, 9, 'W');
    t.start(room.put(12, 8, 'Z'), 900, {1, 0, 0, 0}, {{STUDENT, 3, 8, RIGHT}});
    enum { Start, Stray, Back, Won } phase = Start;
    uint32_t answered = 0;
    t.each = [&] {
        const uint32_t now = t.plat.now();
        if (g.round.frames == 0) return;
        if (phase == Start && g.round.frames == 2) {
            phase = Stray;
            t.plat.tap(now, kKeyPause, 1);
        } else if (phase == Stray && g.round.steps() == 6) {
            phase = Back;
            t.plat.tap(now, kKeyPause, 1);
            t.plat.click(now + 20, 8 * 32 + 16, 7 * 32 + 16, 1);  // an arrow on (9, 8)
            t.plat.tap(now + 100, kKeyBackspace, 1);              // and back before it
            t.plat.tap(now + 200, kKeyPause, 1);
        } else if (phase == Back && g.round.outcome == rules::Outcome::Won) {
            phase = Won;
        }
        if (phase == Won && now >= answered + 300) {
            answered = now;  // leave the highscore screen
            t.plat.typeChar(now, 13);
            t.plat.tap(now, kMouseLeft, 1);
        }
    };
    t.play();
    ASSERT_EQ(phase, Won);
    EXPECT_EQ(g.round.play.board.stock[0], 1) << "the arrow went with the step it was laid in";
    const rules::Played again =
        rules::playRound(g.lvl, g.lvl.points->get(), g.round.history.moves(), 1u << 20);
    EXPECT_EQ(again.end.outcome, rules::Outcome::Won);
    EXPECT_EQ(again.score, g.round.finalScore);
    EXPECT_EQ(again.steps, g.round.steps());
}

// --- keys and pad alone ---

// The stored solutions of levels whose arrows all go down before the start, laid
// with the cell cursor of the keys (W A S D, Q E, Space, Pause) or of a pad
// (its D-pad, shoulders, A and Start): won, with the score the moves score
// played headless, and no mouse event at all.
TEST(RoundKeys, ALevelIsWonWithTheKeysAloneOrAPadAlone) {
    struct Controls {
        const char* name;
        CursorKeys keys;
    } controls[] = {
        {"keys", kLetterKeys},
        {"pad", {kPadUp, kPadDown, kPadLeft, kPadRight, kPadRightShoulder, kPadA, kPadStart}},
    };
    for (int level : {1, 7, 16}) {
        for (const Controls& k : controls) {
            SCOPED_TRACE(std::string(k.name) + " level " + std::to_string(level));
            Round t;
            Game& g = t.g;
            std::string text;
            ASSERT_TRUE(builtinString(100 + level, text));
            t.load(text);
            const std::vector<rules::Move> moves = storedSolution(level);
            bool planned = false, answered = false;
            t.each = [&] {
                const uint32_t now = t.plat.now();
                if (g.round.frames == 0) return;
                if (!planned && g.round.frames == 2) {
                    planned = true;
                    // From the cursor's first cell, the middle of the map.
                    ASSERT_TRUE(tapMovesWithCursor(t.plat, now + 10, moves, k.keys));
                }
                if (!answered && g.round.outcome == rules::Outcome::Won) {
                    answered = true;  // leave the highscore screen as the same hand would
                    if (k.keys.lay == kPadA)
                        t.plat.tap(now + 300, kPadA, 5);
                    else
                        t.plat.typeChar(now + 300, 13);
                }
            };
            t.play();
            EXPECT_EQ(g.round.outcome, rules::Outcome::Won);
            const rules::Played want =
                rules::playRound(g.lvl, g.lvl.points->get(), moves, 1u << 20);
            EXPECT_EQ(g.round.finalScore, want.score);
            EXPECT_EQ(g.round.steps(), want.steps);
            EXPECT_EQ(g.round.history.moves().size(), moves.size());
        }
    }
}

// The mouse and the cursor never fight: a move of the mouse takes the cursor to
// its cell, and the cursor keys go on from there.
TEST(RoundKeys, TheCursorFollowsTheLastOneUsed) {
    Round t;
    Game& g = t.g;
    t.start(Room(), 800, {4, 4, 4, 4}, {{STUDENT, 5, 5, RIGHT}});
    t.each = [&] {
        const uint32_t now = t.plat.now();
        if (g.round.frames != 2) return;
        t.plat.tap(now, kKeyD, 5);                           // (11, 8)
        t.plat.mouseMove(now + 20, 3 * 32 + 5, 4 * 32 + 5);  // the mouse on (4, 5)
        t.plat.tap(now + 40, kKeyS, 5);                      // the cursor from there: (4, 6)
        t.plat.tap(now + 60, kKeySpace, 5);                  // an up arrow
        t.plat.tap(now + 200, kKeyEscape, 1);
    };
    t.play();
    EXPECT_EQ(g.round.play.board.at(4, 6), 'o');
    EXPECT_EQ(g.round.play.board.at(11, 8), ' ');
    EXPECT_EQ(g.round.play.board.stock[0], 3);
}

// --- hints ---

// Hints followed from the start of a level, one after another, win it: each is
// asked for while paused, its move made at its step with the cell cursor, and
// the points each hint costs come off the score the moves alone make.
TEST(RoundHint, HintsFollowedFromTheStartWin) {
    for (int level : {1, 2, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Round t;
        Game& g = t.g;
        std::string text;
        ASSERT_TRUE(builtinString(100 + level, text));
        t.load(text);
        // The search runs in real time: a slow build (the sanitizers) gets all it needs.
        g.front.hintSeconds = 300;
        bool asked = false, answered = false, noWin = false;
        uint32_t wait = 0;
        t.each = [&] {
            const uint32_t now = t.plat.now();
            if (g.round.frames < 2 || now < wait) return;
            if (g.round.outcome == rules::Outcome::Won) {
                if (!answered) t.plat.typeChar(now + 300, 13);
                answered = true;
                return;
            }
            if (g.round.outcome != rules::Outcome::Running) return;
            const RoundState& R = g.round;
            const bool paused = !R.controls.running;
            if (R.hintNoWin && !noWin) {
                noWin = true;  // a hint must find the win a followed hint leads to
                t.plat.tap(now, kKeyEscape, 1);
                return;
            }
            if (noWin) return;
            if (asked && !R.hintShown && !R.hintRunOn) {
                // The hint's move is made: ask again, paused.
                asked = false;
                if (!paused) t.plat.tap(now, kKeyPause, 1);
                wait = now + 50;
                return;
            }
            if (R.hintRunOn && paused) {
                t.plat.tap(now, kKeyPause, 1);  // no arrow more: on to the win
                wait = now + 50;
                return;
            }
            if (!asked && paused) {
                asked = true;
                t.plat.tap(now, kKeyH, 1);
                wait = now + 50;
                return;
            }
            if (R.hintShown && R.steps() == R.hintMove.step) {
                t.plat.tap(now, kKeySpace, 1);
                wait = now + 20;
            } else if (R.hintShown && paused) {
                t.plat.tap(now, kKeyPause, 1);  // on to the hint's step
                wait = now + 50;
            }
        };
        t.play();
        EXPECT_FALSE(noWin);
        ASSERT_EQ(g.round.outcome, rules::Outcome::Won);
        EXPECT_GE(g.round.hints, 1u);
        const rules::Played p =
            rules::playRound(g.lvl, g.lvl.points->get(), g.round.history.moves(), 1u << 20);
        EXPECT_EQ(p.end.outcome, rules::Outcome::Won);
        EXPECT_EQ(g.round.finalScore, p.score - int32_t(g.round.hints) * 100);
    }
}

// The exits of the map's outer rows lie under the bars: the top bar, the
// points and the pause lines give way to them and they are drawn over what is
// left. Every built-in level, paused at its start (with the pause lines) and
// running: each such exit cell shows the level picture's pixels, but where a
// person stands on it. The same in the solution shown with L.
TEST(ExitsInSight, EveryExitUnderTheBarsShowsInTheRound) {
    int checked = 0;
    enum Mode { Paused, Running, Shown };
    for (int n = 1; n <= kBuiltinLevels; ++n)
        for (Mode mode : {Paused, Running, Shown}) {
            SCOPED_TRACE(testing::Message() << "level " << n << " mode " << int(mode));
            const bool running = mode == Running;
            Round t;
            Game& g = t.g;
            t.load(builtin(n));
            const std::vector<rules::Move> moves =
                mode == Shown ? storedSolution(n) : std::vector<rules::Move>{};
            Surface shown, level;
            rules::Board board;
            t.each = [&] {
                if (g.round.frames == 1 && running) t.plat.tap(t.plat.now(), kKeyPause, 1);
                if (g.round.frames >= 3 && shown.width() == 0) {
                    shown = t.plat.primary();
                    level = g.disp.surfLevel;
                    board = g.round.play.board;
                    t.plat.tap(t.plat.now(), kKeyEscape, 1);
                }
            };
            if (mode == Shown) {
                t.plat.onPump = [&] {
                    t.each();
                    return false;
                };
                t.run([&](Game& g) { showSolution(g, moves); });
                t.plat.onPump = nullptr;
            } else {
                t.play();
            }
            ASSERT_EQ(shown.width(), 640);
            for (int row : {1, rules::kMapRows})
                for (int col = 1; col <= rules::kMapCols; ++col) {
                    if (board.at(col, row) != 'Z') continue;
                    const int x = (col - 1) * 32, y = (row - 1) * 32;
                    bool occupied = false;
                    for (const rules::Person& p : board.persons)
                        occupied |= p.kind != rules::Nobody && std::abs(p.x - x) < 32 &&
                                    std::abs(p.y - y) < 32;
                    if (occupied) continue;
                    EXPECT_EQ(differ(shown, level, x, y, 32, 32), 0)
                        << "the exit at " << col << "," << row << " is covered";
                    ++checked;
                }
        }
    EXPECT_GE(checked, 3 * 6) << "levels 3, 9, 10 and 34 have exits under the bars";
}

// The top bar's items move aside, in their order, for an exit in the first
// row, and a click finds each where it is drawn; with no exit under them, or
// no room to make (two cells are spare), the bar is as always.
TEST(ExitsInSight, TheTopBarMakesRoomForAnExit) {
    struct Case {
        std::vector<int> exitCols;
        bool moved;
    } cases[] = {{{}, false},    {{14}, true},     {{10}, true},    {{2}, true},
                 {{1, 2}, true}, {{1, 20}, false}, {{3, 18}, false}};
    for (const Case& c : cases) {
        rules::Board b;
        for (int col = 1; col <= rules::kMapCols; ++col) b.at(col, 1) = 'W';
        for (int col : c.exitCols) b.at(col, 1) = 'Z';
        const TopBar bar = topBarFor(b);
        SCOPED_TRACE(testing::Message() << c.exitCols.size() << " exits, first at "
                                        << (c.exitCols.empty() ? 0 : c.exitCols[0]));
        bool moved = false;
        int32_t lastRight = -1;
        for (size_t k = 0; k < bar.size(); ++k) {
            const BarSlot& s = bar[k];
            EXPECT_EQ(s.item, kTopBar[k].item);
            EXPECT_EQ(s.right - s.left, kTopBar[k].right - kTopBar[k].left);
            EXPECT_EQ(s.drawX - s.left, kTopBar[k].drawX - kTopBar[k].left);
            EXPECT_GT(s.left, lastRight) << "in their order, apart";
            EXPECT_LE(s.right, 639);
            lastRight = s.right;
            moved |= s.left != kTopBar[k].left;
            BarItem found;
            ASSERT_TRUE(barItemAt(bar, (s.left + s.right) / 2, 10, found));
            EXPECT_EQ(found, s.item);
            if (!c.moved) continue;
            for (int col : c.exitCols)
                EXPECT_TRUE(s.right < (col - 1) * 32 || s.left >= col * 32)
                    << "item " << k << " over the exit in column " << col;
        }
        EXPECT_EQ(moved, c.moved);
    }
}

// A hint found, the pointer glides from where it stood to the hint's cell, as
// the hand of a shown solution does, and the cell cursor waits there after it:
// while it glides the cell shows the hint's frame alone, then the cursor's too.
TEST(RoundHint, ThePointerGlidesToTheHintsCell) {
    Round t;
    Game& g = t.g;
    t.load(builtin(1));
    g.front.hintSeconds = 300;
    bool asked = false;
    uint32_t foundAt = 0;
    Surface gliding, arrived;
    t.each = [&] {
        const uint32_t now = t.plat.now();
        if (g.round.frames < 2) return;
        if (!asked) {
            asked = true;
            t.plat.tap(now, kKeyH, 1);
        } else if (g.round.hintShown && foundAt == 0) {
            foundAt = now;
        } else if (foundAt != 0 && gliding.width() == 0 && now >= foundAt + 16) {
            gliding = t.plat.primary();
        } else if (foundAt != 0 && arrived.width() == 0 && now >= foundAt + 600) {
            arrived = t.plat.primary();
            t.plat.tap(now, kKeyEscape, 1);
        }
    };
    t.play();
    ASSERT_EQ(arrived.width(), 640);
    const rules::Move& m = g.round.hintMove;
    const int x = (m.col - 1) * 32, y = (m.row - 1) * 32;
    const uint16_t yellow = uint16_t(packRgb(arrived, 255, 220, 0));
    const uint16_t white = uint16_t(packRgb(arrived, 255, 255, 255));
    EXPECT_EQ(gliding.pixel(x, y + 16), yellow) << "the hint's frame, the pointer on its way";
    EXPECT_EQ(arrived.pixel(x, y + 16), white) << "the cell cursor once it has arrived";
    // On its way the pointer stands neither where it started (the mouse, at the
    // bottom right) nor on the cell.
    EXPECT_GT(differ(gliding, arrived, 0, 32, 640, 416) - differ(gliding, arrived, x, y, 32, 32),
              0);
}

// Where no win is left (the student one step from the fire, no arrow to lay),
// H (or a pad's Back) says so, costs nothing, and the line points to Backspace.
TEST(RoundHint, ADoomedPositionSaysSo) {
    for (int ask : {int(kKeyH), int(kPadBack)}) {
        SCOPED_TRACE(ask == kKeyH ? "H" : "a pad's Back");
        Round t;
        Game& g = t.g;
        Room room;
        for (int c = 2; c <= 19; ++c) room.put(c, 7, 'W').put(c, 9, 'W');
        t.start(room.put(5, 8, 'F'), 900, {0, 0, 0, 0}, {{STUDENT, 4, 8, RIGHT}});
        g.front.hintSeconds = 2;  // nothing to find: a short search says so as well
        bool asked = false, noWin = false;
        Surface shown;
        t.each = [&] {
            const uint32_t now = t.plat.now();
            if (g.round.frames < 2) return;
            if (!asked) {
                asked = true;
                t.plat.tap(now, ask, 1);
            } else if (g.round.hintNoWin && shown.width() == 0) {
                noWin = true;
                shown = t.plat.primary();
                t.plat.tap(now + 100, kKeyEscape, 1);
            }
        };
        t.play();
        EXPECT_TRUE(noWin);
        EXPECT_EQ(g.round.hints, 0u);
        ASSERT_EQ(shown.width(), 640);
        EXPECT_EQ(hintPixelsOff(g, shown,
                                {"Von hier aus ist kein Sieg", "zu finden.",
                                 "R\xFC"
                                 "cktaste: zur\xFC"
                                 "ck"}),
                  0);
    }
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

// L plays every built-in level's stored solution in the real round: it wins
// with the score a headless round of the same moves reaches, and leaves the
// table and the selection as they were.
TEST(Solution, EveryBuiltInLevelIsWonAsHeadlessPlayWinsIt) {
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE(testing::Message() << "level " << n);
        const std::vector<rules::Move> moves = storedSolution(n);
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
                w.plat.tap(now + 2100, kKeyEscape, 1);  // once the menu listens to it again
            }
        });
        EXPECT_EQ(g.round.outcome, rules::Outcome::Won);
        EXPECT_EQ(g.round.finalScore, want.score);
        EXPECT_EQ(g.round.steps(), want.steps);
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
            if (!stepAt.count(g.round.steps())) stepAt[g.round.steps()] = now;

            if (phase == Shown && g.round.steps() == 20) {
                phase = Faster;
                w.plat.keyDown(now, kKeyRight);  // held: one halving per step
            } else if (phase == Faster && g.round.steps() == 22) {
                phase = Fast;
                w.plat.keyUp(now, kKeyRight);
            } else if (phase == Fast && g.round.steps() == 40) {
                phase = Ended;
                if (c.vk == kMouseLeft)
                    w.plat.click(now, 300, 300);
                else
                    w.plat.tap(now, c.vk, 1);
                w.plat.tap(now + 2500, kKeyEscape, 1);  // once the menu listens to it again
            }
        });
        ASSERT_EQ(phase, Ended) << "steps " << g.round.steps() << " outcome "
                                << rules::outcomeWord(g.round.outcome) << " at " << w.plat.now();
        EXPECT_EQ(g.round.outcome, rules::Outcome::Unfinished);
        EXPECT_GE(g.round.steps(), 40u);
        EXPECT_LT(g.round.steps(), 45u) << "ended at once";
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
        bool told;  // a box says what is wrong with the file (else a beep)
    } cases[] = {
        {"with its moves", "# eigener Level\n0 lay 2 5 r\n", true, false},
        {"without a file", nullptr, false, false},
        {"with a broken file", "0 setze 2 5\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watch w;
        Game& g = w.g;
        w.plat.files["/game/eigen.rwl"] = level;
        if (c.moves) w.plat.files["/game/eigen.moves"] = c.moves;
        buildLevelList(g);
        ASSERT_EQ(g.front.levelCount, kBuiltinLevels + 1);
        bool asked = false, answered = false;
        w.browse(kBuiltinLevels + 1, [&] {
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
        EXPECT_EQ(w.plat.beeps, c.shown || c.told ? 0 : 1);
        ASSERT_EQ(w.plat.messages.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_NE(
                w.plat.messages[0].second.find("Datei: /game/eigen.moves\nGrund: moves line 1"),
                std::string::npos)
                << w.plat.messages[0].second;
        }
        EXPECT_EQ(g.front.levelNr, kBuiltinLevels + 1);
    }
}

// A moves file too large to be one is refused at its cap, not read whole.
TEST(Solution, AHugeMovesFileBesideALevelIsRefusedAtItsCap) {
    Watch w;
    Game& g = w.g;
    w.plat.files["/game/eigen.rwl"] = TestGame::oneArrowLevel();
    w.plat.files["/game/eigen.moves"] = std::string(kMovesFileBytes + 1, '#');
    buildLevelList(g);
    bool asked = false;
    w.browse(kBuiltinLevels + 1, [&] {
        if (!asked && w.plat.now() > 300) {
            asked = true;
            w.plat.tap(w.plat.now(), kKeyL, 1);
            w.plat.tap(w.plat.now() + 2000, kKeyEscape, 1);
        }
    });
    EXPECT_EQ(g.round.outcome, rules::Outcome::Running);
    ASSERT_EQ(w.plat.messages.size(), 1u);
    EXPECT_NE(w.plat.messages[0].second.find("larger than 4 MB"), std::string::npos)
        << w.plat.messages[0].second;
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
            w.plat.tap(now + 5000, kKeyEscape, 1);
        }
    });
    EXPECT_EQ(phase, Second);
    EXPECT_EQ(w.plat.beeps, 0);
    EXPECT_EQ(g.front.levelNr, 2) << "no solution shown on level 2 meanwhile";
    EXPECT_EQ(rounds, 1) << "the won round and the one on level 2, nothing between";
    EXPECT_GE(secondStarted, secondAt) << "the next round is the one Enter started";
    EXPECT_GT(g.round.steps(), 5u) << "a round of the player's, not a solution shown";
    EXPECT_TRUE(levelSolved(g, std::string(1, char(0x8D)) + "TESTLEVEL          "));
}

}  // namespace
}  // namespace rw::test
