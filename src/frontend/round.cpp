// The round loop: slide the level in, then one frame after another until the
// round is won, lost or left. Steps are paced by the tick counter alone.
#include "frontend/round.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "display/exits.h"
#include "display/mapdraw.h"
#include "display/text.h"
#include "display/tiles.h"
#include "frontend/arrows.h"
#include "frontend/highscore.h"
#include "frontend/input.h"
#include "frontend/person.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/replay.h"
#include "rules/frame.h"
#include "rules/moves.h"
#include "rules/round.h"
#include "solve/solve.h"
#include "sound/sound.h"

namespace rw {

namespace {

// "x" and at least two digits; a stock is never below 0.
std::string fmtStock(int16_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "x%02d", int(n));
    return buf;
}

// What the round waits for, in short lines of the light plain font on a dark
// strip over the bottom wall row left of the points, where nothing else is
// drawn. The glyphs stand closer than their cells, so a line of 27 fits there
// at a readable size.
using Lines = std::vector<std::string>;
const Lines PAUSED = {N_("Pause – weiter mit Pause,"), N_("Enter oder Klick auf PAUSE;"),
                      N_("Rücktaste: ein Schritt zurück")};
const Lines DEMO = {N_("Vorführung der Lösung"), N_("Ende mit Esc oder Klick")};
const Lines SHOWN = {N_("So ist das Level gelöst."), N_("Weiter mit Enter oder Klick")};
const char* const GO_ON = N_("Enter weiter, Rücktaste zurück");
const Lines HINTING = {N_("Suche einen Hinweis ..."), N_("Esc: abbrechen")};
const Lines NO_WIN = {N_("Von hier aus ist kein Sieg"), N_("zu finden."), N_("Rücktaste: zurück")};
const Lines RUN_ON = {N_("Kein Pfeil mehr nötig:"), N_("weiter mit Pause.")};
constexpr int16_t kHintSize = 12, kHintAdvance = 8, kHintLead = 10, kHintWidth = 222;

// The strips' colour: dark enough that the light letters on it stand out at
// a contrast of 4.5 and more.
uint32_t stripColour(const Surface& s) {
    return packRgb(s, 22, 17, 14);
}

// Where the students leave shows through the bars: on the frame the level
// picture is put back over the exit cells; on the bars' own layer they are
// left clear (its key colour), so the level and whoever stands there show.
void exitsThroughBars(Game& g, const rules::Board& b, Surface& onto) {
    if (&onto == &g.disp.surfFrame) {
        drawExitsOverBars(b, onto, g.disp.surfLevel);
        return;
    }
    for (const Rect& r : exitCellsUnderBars(b)) onto.fillRect(r, onto.colorKey());
}

// On the frame, or on the bars' layer of their own.
void hintLines(Game& g, const rules::Board& b, const Lines& lines, Surface* onto = nullptr) {
    Surface& frame = onto ? *onto : g.disp.surfFrame;
    // The strip under them first: a line may replace another. An exit in the
    // corner keeps its cell, and the letters go round it.
    frame.fillRect(makeRect(0, 448, 224, 32), stripColour(frame));
    const auto exits = exitSpans(b, rules::kMapRows, 0, rules::kCellSize);
    int32_t free = kHintWidth;
    for (const auto& [l, r] : exits)
        free -= std::max<int32_t>(0, std::min<int32_t>(r, kHintWidth) - std::max<int32_t>(l, 0));
    int y = 448 + (3 - int(lines.size())) * kHintLead / 2;
    for (const std::string& text : lines) {
        const std::string l = trFont(text.c_str());
        // A longer line stands closer, so it still ends before the points.
        const int advance = std::min<int>(kHintAdvance, free / std::max<int>(1, int(l.size())));
        const std::vector<int32_t> xs = placeAround(l, 2, kHintWidth + 2, advance, exits);
        for (size_t k = 0; k < l.size(); ++k)
            if (xs[k] >= 0 && xs[k] + advance <= kHintWidth + 2)
                drawText(g, frame, Light, int16_t(xs[k]), int16_t(y), std::string(1, l[k]),
                         kHintSize, false);
        y += kHintLead;
    }
    exitsThroughBars(g, b, frame);
}

// The points in the bottom row, right-aligned: the number and the word before
// it each clear of the exits in that row and of the hint lines' corner, each
// at the largest size that fits (32 where no exit is in the way), the number
// first, since it is what the player reads; the word stands on its baseline.
void drawPoints(Game& g, Surface& frame, const rules::Round& round, uint8_t flame) {
    std::string word = trFont("Punkte: ");
    while (!word.empty() && word.back() == ' ') word.pop_back();
    const std::string number = fiveDigits(round.score.get());
    const auto exits = exitSpans(round.board, rules::kMapRows, 0, rules::kCellSize);
    // The rightmost place left of `right` for `w` pixels that covers no exit.
    auto clearLeftOf = [&](int32_t right, int32_t w) {
        int32_t x = right - w;
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [l, r] : exits)
                if (x < r && x + w > l) x = l - w, moved = true;
        }
        return x;
    };
    constexpr int16_t kSizes[] = {32, 24, 16};
    // A glyph's baseline lies three quarters down its cell.
    auto draw = [&](const std::string& text, int32_t right, int32_t gap) {
        for (int16_t size : kSizes) {
            const int32_t x = clearLeftOf(right - (right < 640 ? gap * size / 32 : 0),
                                          int32_t(text.size()) * size);
            if (x < 224 && size > 16) continue;
            drawText(g, frame, flame, int16_t(x), int16_t(448 + 24 - size * 3 / 4), text, size,
                     false);
            return x;
        }
        return int32_t(0);
    };
    draw(word, draw(number, 640, 0), 32);
}

// Why the round was lost: large and centred on a dark strip across the
// picture, away from the ring where it happened, with how to go on below.
void lossStrip(Game& g, const rules::Round& round, const Lines& lines) {
    Surface& frame = g.disp.surfFrame;
    constexpr int32_t kHeight = 84;
    const int32_t ring = round.ending.ringY + 16;
    const int32_t mid = std::abs(ring - 240) > 110 ? 240 : ring < 240 ? 352 : 128;
    const int32_t top = mid - kHeight / 2;
    frame.fillRect(makeRect(0, top, 640, kHeight), stripColour(frame));
    int32_t y = top + 6;
    for (size_t k = 0; k < lines.size(); ++k) {
        const bool reason = k + 1 < lines.size();
        const std::string l = trFont(lines[k].c_str());
        const int16_t size = reason ? 24 : 16;
        // A long line stands closer rather than running off the picture.
        const int advance = std::min<int>(size, 620 / std::max<int>(1, int(l.size())));
        const int32_t x = 320 - advance * int32_t(l.size()) / 2;
        for (size_t c = 0; c < l.size(); ++c)
            drawText(g, frame, Light, int16_t(x + advance * int32_t(c)), int16_t(y),
                     std::string(1, l[c]), size, false);
        y += reason ? 26 : 20;
    }
}

// Why the round was lost, and how to go on.
Lines lossLines(const rules::Round& round) {
    const rules::Ending& e = round.ending;
    switch (round.outcome) {
        case rules::Outcome::LostFire:
            if (round.board.at(e.ringX / 32 + 1, e.ringY / 32 + 1) == 'H')
                return {N_("Ein Schüler ist auf eine"), N_("Bombe getreten."), GO_ON};
            return {N_("Ein Schüler ist ins Feuer"), N_("gelaufen."), GO_ON};
        case rules::Outcome::LostExit:
            return {N_("Ein Brandstifter hat den"), N_("Ausgang versperrt."), GO_ON};
        case rules::Outcome::LostCollision:
            return {N_("Ein Schüler ist einem"), N_("Brandstifter begegnet."), GO_ON};
        default:
            return {N_("Die Punkte sind"), N_("aufgebraucht."), GO_ON};
    }
}

void drawTopBar(Game& g, Surface& frame, const rules::Round& round, const RoundControls& c,
                uint8_t flame, bool demo) {
    // What is not chosen or not running stands in black; the rest burns.
    const uint8_t black = Black;
    drawPoints(g, frame, round, flame);
    for (const BarSlot& s : topBarFor(round.board)) {
        const bool on = c.running;
        switch (s.item) {
            case BarItem::Slower:
                drawText(g, frame, on ? flame : black, s.drawX, 0, std::string(1, char(142)), 32,
                         false);
                break;
            case BarItem::Pause:
                drawText(g, frame, on ? black : flame, s.drawX, 2, trFont("PAUSE"), 24, false);
                break;
            case BarItem::Faster:
                drawText(g, frame, on ? flame : black, s.drawX, 0, std::string(1, char(141)), 32,
                         false);
                break;
            default: {
                const int k = int(s.item);
                const bool chosen = k == c.arrowType;
                const Rect icon =
                    chosen ? makeRect(k * 32, 128, 32, 32) : makeRect(k * 32, 32, 32, 32);
                frame.copyRect(s.drawX, 0, g.disp.surfTiles, icon, kCopyPlain | kCopyKeyed);
                drawText(g, frame, chosen ? flame : black, int16_t(s.drawX + 33), 8,
                         fmtStock(round.board.stock[k]), 16, false);
                break;
            }
        }
    }
    // On the frame itself the wall goes under the lines; on a layer, its key.
    Surface* layer = &frame == &g.disp.surfFrame ? nullptr : &frame;
    if (demo)
        hintLines(g, round.board, DEMO, layer);
    else if (!c.running)
        hintLines(g, round.board, PAUSED, layer);
    // Where the students leave is never hidden under the bars.
    exitsThroughBars(g, round.board, frame);
}

// The pointer on its way from (fromX, fromY) to a cell's middle, `t` of `span`
// milliseconds along: the hand of a shown solution and a hint's pointer go so.
void glideTo(int32_t fromX, int32_t fromY, int16_t col, int16_t row, uint32_t t, uint32_t span,
             int32_t& x, int32_t& y) {
    const int32_t tx = (col - 1) * 32 + 12, ty = (row - 1) * 32 + 12;
    x = fromX + int32_t((int64_t(tx) - fromX) * t / span);
    y = fromY + int32_t((int64_t(ty) - fromY) * t / span);
}

// The hand of a shown solution: it glides to the cell of each move, clicks there
// when it arrives, and holds the next step back until the moves of this one are
// done, so the round goes exactly as a headless round of the same moves.
struct Hand {
    const std::vector<rules::Move>* moves = nullptr;
    size_t next = 0;
    int32_t x = 320, y = 240, fromX = 320, fromY = 240;
    uint32_t since = 0;  // tick the glide to the next move began
    bool gliding = false;

    // Moves still to come before the next step.
    bool busy(uint32_t steps) const {
        return moves && next < moves->size() && (*moves)[next].step <= steps;
    }
    // Moves on by one frame; true when it clicked.
    bool tick(Game& g, rules::Round& round, rules::History& history, RoundControls& c,
              uint32_t now) {
        if (!busy(round.clock.steps)) return false;
        const rules::Move& m = (*moves)[next];
        if (!gliding) {
            gliding = true;
            since = now;
            fromX = x, fromY = y;
            if (m.lay) c.arrowType = m.type;
        }
        // As quick as the round: a step's time per move, within what the eye follows.
        const uint32_t span = std::clamp<uint32_t>(round.stepDelay, 60, 300);
        const uint32_t t = std::min(now - since, span);
        glideTo(fromX, fromY, m.col, m.row, t, span, x, y);
        g.plat.nextDue(now + 16);
        if (t < span) return false;
        rules::Events ev;
        const rules::Click k = round.click(m.col, m.row, c.arrowType, &ev);
        history.clicked(round, m.col, m.row, c.arrowType, k);
        playEvents(g, ev, round.clock.animFrame);
        gliding = false;
        ++next;
        return true;
    }
};

// A key the round reads at its steps: held, or pressed since the last read (a
// tap between two reads still counts once).
struct StepKey {
    bool held = false, pressed = false;
    void down() { held = pressed = true; }
    void up() { held = false; }
    bool read() {
        const bool on = held || pressed;
        pressed = false;
        return on;
    }
};

// The cell cursor of the keys and the pad: it moves a cell a press, and held
// it goes on after a moment, as a key's repeat would (a pad has none).
struct CellCursor {
    int16_t col = 10, row = 8;
    bool shown = false;  // the keys or the pad were used last, not the mouse
    int held = -1;       // the direction held, a Dir; -1 none
    uint32_t nextMove = 0;
    static constexpr uint32_t kRepeatAfterMs = 300, kRepeatMs = 90;

    void move(int dir) {
        col = int16_t(std::clamp(col + rules::dirCol(int16_t(dir)), 1, rules::kMapCols));
        row = int16_t(std::clamp(row + rules::dirRow(int16_t(dir)), 1, rules::kMapRows));
        shown = true;
    }
    // The direction a key or pad control moves the cursor in, or -1.
    static int dirOf(int key) {
        switch (key) {
            case kKeyW:
            case kPadUp:
                return rules::Up;
            case kKeyS:
            case kPadDown:
                return rules::Down;
            case kKeyA:
            case kPadLeft:
                return rules::Left;
            case kKeyD:
            case kPadRight:
                return rules::Right;
            default:
                return -1;
        }
    }
    void pointerAt(int32_t x, int32_t y) {
        shown = false;
        col = int16_t(std::clamp(x / rules::kCellSize + 1, 1, rules::kMapCols));
        row = int16_t(std::clamp(y / rules::kCellSize + 1, 1, rules::kMapRows));
    }
};

// A map cell framed in a colour, `width` pixels inside its edges.
void frameCell(Surface& f, int16_t col, int16_t row, int32_t width, uint32_t colour) {
    const int32_t x = (col - 1) * rules::kCellSize, y = (row - 1) * rules::kCellSize;
    const int32_t size = rules::kCellSize;
    f.fillRect(makeRect(x, y, size, width), colour);
    f.fillRect(makeRect(x, y + size - width, size, width), colour);
    f.fillRect(makeRect(x, y, width, size), colour);
    f.fillRect(makeRect(x + size - width, y, width, size), colour);
}

// The cursor of the keys: the cell framed, and what a press would do there.
void drawCellCursor(Game& g, const rules::Round& round, const RoundControls& c,
                    const CellCursor& k) {
    const int32_t x = (k.col - 1) * rules::kCellSize, y = (k.row - 1) * rules::kCellSize;
    drawCursor(g, round, c.arrowType, x + 12, std::max<int32_t>(y + 12, kTopBarHeight));
    Surface& f = g.disp.surfFrame;
    frameCell(f, k.col, k.row, 2, packRgb(f, 255, 255, 255));
}

// Backspace held in a paused round goes on stepping back at this pace.
constexpr uint32_t kBackRepeatAfterMs = 350, kBackRepeatMs = 90;
// A rewind from the loss picture goes back about this much round time.
constexpr uint32_t kRewindMs = 3000;

// A hint from where the round stands: the solver's search on a copy of the
// round (its moves so far and its step), while the round waits, paused. The
// next move of the win it finds is the hint; none: no win from here.

// The level as the round began it, as the solver reads levels.
LevelData levelDataOf(const Level& l) {
    LevelData d;
    d.title = l.title;
    for (int r = 1; r <= rules::kMapRows; ++r) d.map[size_t(r - 1)] = l.grid[size_t(r)];
    d.points = int16_t(l.points->get());
    d.stock = l.stock;
    for (int n = 1; n <= rules::kMaxPersons; ++n) {
        const rules::Person& p = l.persons[size_t(n)];
        if (p.kind != rules::Nobody)
            d.persons.push_back({p.kind, int16_t(p.x / rules::kCellSize + 1),
                                 int16_t(p.y / rules::kCellSize + 1), p.dir});
    }
    return d;
}

// Searches with the frame as it stands, "..." on it, until a win is found or
// Escape gives up.
enum class HintFound { Move, RunOn, None };
HintFound searchHint(Game& g, const rules::Round& round, const rules::History& history,
                     rules::Move& next) {
    solve::Position at;
    at.made = history.moves();
    at.step = round.clock.steps;
    const LevelData level = levelDataOf(g.lvl);
    std::atomic<bool> stop{false};
    solve::Options o;
    o.seconds = g.front.hintSeconds;
    o.first = true;
    o.stop = &stop;
    std::future<solve::Found> search =
        std::async(std::launch::async, [&] { return solve::solveFrom(level, at, o); });
    hintLines(g, round.board, HINTING);
    while (search.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        g.disp.surfPrimary->copyRect(0, 0, g.disp.surfFrame, kWholePicture, kCopyPlain);
        g.plat.nextDue(g.plat.tickCount() + 20);
        pumpGame(g);
        InputEvent in;
        while (nextEvent(g, in))
            if (in.kind == InputEvent::Kind::KeyDown && (in.key == kKeyEscape || in.key == kPadB))
                stop = true;
    }
    const solve::Found f = search.get();
    if (stop || !f.won) return HintFound::None;
    if (f.moves.size() <= at.made.size()) return HintFound::RunOn;
    next = f.moves[at.made.size()];
    return HintFound::Move;
}

// A hint found, the pointer glides from where it was to the hint's cell, as
// the hand of a shown solution does; the cell cursor waits there after it.
struct HintGlide {
    bool on = false;
    int32_t fromX = 0, fromY = 0;
    int16_t col = 0, row = 0;
    uint32_t since = 0, span = 0;

    void start(int32_t x, int32_t y, const rules::Move& m, uint32_t now, uint32_t stepDelay) {
        on = true;
        fromX = x, fromY = y;
        col = m.col, row = m.row;
        since = now;
        span = std::clamp<uint32_t>(stepDelay, 60, 300);
    }
    // Where the pointer is drawn now; false once it has arrived (or the
    // mouse moved, which takes the pointer back).
    bool at(uint32_t now, int32_t& x, int32_t& y) {
        if (!on) return false;
        const uint32_t t = std::min(now - since, span);
        glideTo(fromX, fromY, col, row, t, span, x, y);
        on = t < span;
        return true;
    }
};

// The hint's move made, or its moment gone by: the mark goes.
bool hintOver(const rules::Round& round, const RoundState& R) {
    const rules::Move& m = R.hintMove;
    const char at = round.board.at(m.col, m.row);
    const bool made = m.lay ? at == rules::kArrows[m.type] : at == ' ';
    return made || round.clock.steps > m.step;
}

// The cell of the hint framed until its moment, and while paused what to do
// there, when, and what it cost; or that there is no win from here.
void drawHint(Game& g, Surface& f, const rules::Round& round, const RoundControls& c,
              const RoundState& R) {
    if (R.hintShown) {
        const rules::Move& m = R.hintMove;
        frameCell(f, m.col, m.row, 3, packRgb(f, 255, 220, 0));
        if (!c.running) {
            static const char* const kinds[4] = {N_("hoch"), N_("rechts"), N_("runter"),
                                                 N_("links")};
            const std::string what =
                m.lay ? tr("Hinweis: Pfeil ") + tr(kinds[m.type]) : tr("Hinweis: Pfeil wegnehmen");
            hintLines(g, round.board,
                      {what + " (" + std::to_string(m.col) + ", " + std::to_string(m.row) + ")",
                       tr("nach Schritt ") + std::to_string(m.step) + tr(", jetzt ") +
                           std::to_string(round.clock.steps),
                       tr("Ein Hinweis kostet 100 Punkte.")},
                      &f);
        }
    } else if (R.hintNoWin && !c.running) {
        hintLines(g, round.board, NO_WIN, &f);
    } else if (R.hintRunOn && !c.running) {
        hintLines(g, round.board, RUN_ON, &f);
    }
}

bool boardBurns(const rules::Board& b) {
    for (int row = 1; row <= rules::kMapRows; ++row)
        for (int col = 1; col <= rules::kMapCols; ++col)
            if (b.at(col, row) == 'F' || b.at(col, row) == 'f') return true;
    return false;
}

// Persons drawn where they are between two steps, or (Motion=steps) only
// where each step puts them.
bool stepwiseMotion(Game& g) {
    return g.plat.settings().get("KRM2003", "Settings", "Motion", "") == "steps";
}

// The pictures of a walking round come this often; a step due sooner comes sooner.
constexpr uint32_t kMotionFrameMs = 16;
// A paused round with nothing to show waits this long for input before it looks again.
constexpr uint32_t kIdleWaitMs = 250;

// What the bars show of a round: a change of the first part redraws their
// strips on the picture under the persons, of the second that whole picture.
struct BarState {
    int32_t score = 0;
    std::array<int16_t, 4> stock{};
    uint32_t steps = 0;
    uint8_t flame = 0;
    bool operator==(const BarState&) const = default;
};
struct ModeState {
    bool running = false, hintShown = false, hintNoWin = false, hintRunOn = false;
    int16_t arrowType = 0;
    bool operator==(const ModeState&) const = default;
};

// A burst or sign on the map since `at`.
struct MapFlash {
    Flash kind;
    int16_t col, row;
    uint32_t at;
};

void normalEnd(Game& g) {
    waitForRelease(g);
    stopCrackle(g);
    forgetPresses(g);
    g.front.lastKey = 0;
}

void runRound(Game& g, const std::vector<rules::Move>* demo) {
    RoundState& R = g.round;
    Display& D = g.disp;
    R.outcome = rules::Outcome::Running;
    R.ringShown = false;
    R.frames = R.pictures = 0;
    R.rewinds = 0;

    // The level pushes in from the left over the menu picture; a held button,
    // Enter or Esc halts it until released.
    const uint32_t slideStart = g.plat.tickCount();
    for (int v = 640, n = 0; v >= 0; v -= 10, ++n) {
        if (v < 640)
            D.surfScratch.copyRect(0, 0, D.surfLevel, makeRect(v, 0, 640 - v, 480), kCopyPlain);
        D.surfPrimary->copyRect(0, 0, D.surfScratch, kWholePicture, kCopyPlain);
        g.plat.nextDue(slideStart + 8 * (n + 1));
        pumpGame(g);
        g.plat.nextDue(g.plat.tickCount());
        waitForRelease(g);
    }

    rules::Round& round = R.play;
    RoundControls& c = R.controls;
    Hand hand;
    hand.moves = demo;
    bool demoStarted = false;
    uint32_t lastTick = 0;
    bool stepDue = false;
    uint8_t flame = 0;
    StepKey slowerKey, fasterKey;
    bool backHeld = false;
    uint32_t backNext = 0;
    CellCursor cursor;
    HintGlide glide;
    rules::Events ev;
    const bool stepwise = stepwiseMotion(g);
    // Drawn between steps, the persons are drawn from the board, not as the walk reports them.
    if (!stepwise) ev.kinds &= ~(1u << rules::Event::Drawn);
    // How far the persons are drawn on their way to the next step; held while paused.
    int32_t part = 0;
    std::vector<MapFlash> flashes;
    bool redraw = true;  // something the picture shows changed since it was composed
    // The picture under the persons, kept on surfScratch: the level picture
    // with the bars and the hint over it. These are a layer of their own (the
    // key colour where the level shows through), drawn again only when what
    // they show changes; of the level only the cells made again are copied.
    bool baseStale = true;
    BarState shownBar;
    ModeState shownMode;
    Surface bars(640, 480, D.surfFrame.format());
    const uint16_t clear = uint16_t(bars.format().rMask | bars.format().bMask);
    bars.setColorKey(clear);
    const Rect strips[2] = {makeRect(0, 0, 640, 32), makeRect(0, 448, 640, 32)};
    // The frame keeps its picture too: what changed of the base and what was
    // drawn over it last time (persons, bursts, the pointer) is all that is
    // copied again. Stale: drawn on by another picture, copied whole.
    bool frameStale = true;
    std::vector<Rect> marks, baseChanged;
    auto composeBase = [&] {
        Surface& base = D.surfScratch;
        const BarState bar{round.score.get(), round.board.stock, round.clock.steps, flame};
        const ModeState mode{c.running, R.hintShown, R.hintNoWin, R.hintRunOn, c.arrowType};
        if (!(mode == shownMode)) baseStale = true;
        const bool barChanged = baseStale || !(bar == shownBar);
        if (barChanged) {
            if (baseStale)
                bars.fillRect(kWholePicture, clear);
            else
                for (const Rect& r : strips) bars.fillRect(r, clear);
            drawTopBar(g, bars, round, c, flame, demo != nullptr);
            drawHint(g, bars, round, c, R);
        }
        auto show = [&](const Rect& r, bool overBars) {
            base.copyRect(r.left, r.top, D.surfLevel, r, kCopyPlain);
            if (overBars) base.copyRect(r.left, r.top, bars, r, kCopyPlain | kCopyKeyed);
            baseChanged.push_back(r);
        };
        if (baseStale) {
            show(kWholePicture, true);
            frameStale = true;
        } else {
            for (int row = 1; row <= rules::kMapRows; ++row) {
                const uint32_t cols = D.levelChanged[size_t(row)];
                if (!cols) continue;
                for (int col = 1; col <= rules::kMapCols; ++col)
                    if (cols >> col & 1u) {
                        const bool hinted =
                            R.hintShown && R.hintMove.col == col && R.hintMove.row == row;
                        show(makeRect((col - 1) * rules::kCellSize, (row - 1) * rules::kCellSize,
                                      rules::kCellSize, rules::kCellSize),
                             row == 1 || row == rules::kMapRows || hinted);
                    }
            }
            if (barChanged)
                for (const Rect& r : strips) show(r, true);
        }
        D.levelChanged = {};
        baseStale = false;
        shownBar = bar;
        shownMode = mode;
    };

    // The level picture follows the round from here, also after a lost display.
    D.levelBoard = &round.board;
    D.levelClock = &round.clock;
    auto showRound = [&] {
        stopCrackle(g);
        paintLevel(g, round.board, round.clock.animFrame);
        baseStale = true;
    };
    // The fresh level, paused, its points from the start; nothing of a round before is kept.
    auto begin = [&] {
        ev.clear();
        round = rules::Round::start(g.lvl, g.lvl.points->get(), &ev);
        playEvents(g, ev, round.clock.animFrame);
        R.history.begin(round);
        R.hints = 0;
        R.hintShown = R.hintNoWin = R.hintRunOn = false;
        c = RoundControls{};
        stepDue = false;
        flame = 0;
        part = 0;
        flashes.clear();
        baseStale = true;
        lastTick = g.plat.tickCount();
    };
    // Back to the round as it stood after `step`, paused, at the speed chosen now.
    auto rewindTo = [&](uint32_t step) {
        const uint32_t speed = round.stepDelay;
        round = R.history.rewind(step);
        round.stepDelay = speed;
        R.ringShown = false;
        R.outcome = rules::Outcome::Running;
        ++R.rewinds;
        c.running = false;
        stepDue = false;
        part = 0;
        flashes.clear();
        showRound();
    };
    begin();
    // A Pause pressed in the menu or on the last loss picture, or a focus lost
    // before, must not start the round or change it before the player acts.
    forgetRoundKeys(g);
    clearEvents(g);

    for (;;) {
        // The fire burns on its own clock, paused or not; the persons walk on
        // between steps while the round runs.
        uint32_t now = g.plat.tickCount();
        bool fireMoved = animateFire(g, now);
        std::erase_if(flashes, [&](const MapFlash& f) { return now - f.at >= 600; });
        while (!stepDue && !c.running && !redraw && !fireMoved && flashes.empty() &&
               !hand.busy(round.clock.steps) && !backHeld && cursor.held < 0 && !glide.on &&
               g.input.events.empty()) {
            // Nothing changed: no picture, only a wait for input or the next
            // picture of the fire.
            ++R.frames;
            g.plat.nextDue(now + kIdleWaitMs);
            if (boardBurns(round.board)) g.plat.nextDue((now / kFireFrameMs + 1) * kFireFrameMs);
            pumpGame(g);
            pausedCrackle(g);
            if (g.plat.displayLost() != 0) {
                recoverDisplay(g, false);
                redraw = baseStale = frameStale = true;
            }
            now = g.plat.tickCount();
            fireMoved = animateFire(g, now);
        }
        redraw = false;
        ++R.frames;
        ++R.pictures;
        if (stepDue) flame = uint8_t((flame + 1) % kFlamePhases);
        ev.clear();
        const rules::Ending e = stepDue ? round.step(&ev) : round.frame(false, &ev);
        if (stepDue) R.history.stepped(round);
#ifdef RW_STEPLOG
        if (stepDue)
            std::fprintf(stderr, "step %u tick %u\n", unsigned(round.clock.steps),
                         unsigned(lastTick));
#endif
        if (stepDue) part = 0;
        if (c.running && !stepDue && round.stepDelay > 0)
            part = int32_t(std::min<uint64_t>(
                uint64_t(now - lastTick) * kStepParts / round.stepDelay, kStepParts));
        // The rules have run; the pictures and the sounds follow in their order.
        for (const rules::Event& x : ev) {
            if (x.kind == rules::Event::Picture) {
                composeBase();
                if (frameStale) {
                    D.surfFrame.copyRect(0, 0, D.surfScratch, kWholePicture, kCopyPlain);
                } else {
                    for (const std::vector<Rect>* list : {&marks, &baseChanged})
                        for (const Rect& r : *list)
                            D.surfFrame.copyRect(r.left, r.top, D.surfScratch, r, kCopyPlain);
                }
                frameStale = false;
                marks.clear();
                baseChanged.clear();
                if (!stepwise)
                    paintPersonsBetween(g, D.surfFrame, round.board, round.clock.animFrame, part,
                                        &marks);
            } else if (x.kind == rules::Event::Drawn) {
                if (stepwise) {
                    playEvent(g, x, round.clock.animFrame);
                    marks.push_back(makeRect(x.x, x.y, rules::kCellSize, rules::kCellSize));
                }
            } else {
                if (x.kind == rules::Event::Examined && x.dirOut < 0)
                    flashes.push_back({round.board.at(x.x, x.y) == 'Z' ? Flash::Out : Flash::Burnt,
                                       x.x, x.y, now});
                playEvent(g, x, round.clock.animFrame);
            }
        }
        for (const MapFlash& f : flashes) {
            paintFlash(g, D.surfFrame, f.kind, f.col, f.row, now - f.at);
            marks.push_back(makeRect((f.col - 1) * rules::kCellSize - kFireCellX,
                                     (f.row - 1) * rules::kCellSize - kFireCellY, kFirePieceW,
                                     kFirePieceH));
        }
        if (e.outcome != rules::Outcome::Running) {
            R.outcome = e.outcome;
            // Hints are paid for at the end: the moves alone score the round.
            SafeNr paid = round.score;
            paid.set(round.score.get() - int32_t(R.hints) * kHintCost);
            R.finalScore = paid.get();
            if (e.outcome == rules::Outcome::Won) {
                // A shown solution wins no place in the table.
                if (demo) {
                    hintLines(g, round.board, SHOWN);
                    showUntilAnswer(g);
                } else {
                    enterHighscore(g, paid);
                }
                normalEnd(g);
                return;
            }
            // The loss picture shows the round as it ended: every person (the
            // walk stops drawing at the one who lost) and the points as they
            // ran out, not as the last picture before the step had them.
            D.surfFrame.copyRect(0, 0, D.surfLevel, Rect{}, kCopyPlain);
            drawTopBar(g, D.surfFrame, round, c, flame, false);
            paintPersons(g, D.surfFrame, round.board, round.clock.animFrame);
            lossStrip(g, round, lossLines(round));
            const uint32_t lost = round.clock.steps;
            const LossAnswer a = showLossRing(g, e.ringX, e.ringY, demo == nullptr);
            if (a == LossAnswer::Leave) {
                normalEnd(g);
                return;
            }
            waitForRelease(g);
            if (a == LossAnswer::Rewind) {
                const uint32_t back = (kRewindMs + round.stepDelay - 1) / round.stepDelay;
                rewindTo(lost > back ? lost - back : 0);
            } else {
                begin();
                showRound();
                R.ringShown = false;
                R.outcome = rules::Outcome::Running;
            }
            clearEvents(g);
            redraw = baseStale = frameStale = true;
            continue;
        }

        int32_t mx, my;
        if (demo) {
            mx = hand.x, my = hand.y;
        } else {
            g.plat.pointerPos(mx, my);
        }
        // The pointer, and the cell it shows an arrow on or frames, lie within this.
        if (!demo && glide.at(g.plat.tickCount(), mx, my)) {
            drawCursor(g, round, c.arrowType, mx, my);
            marks.push_back(makeRect(mx - 32, my - 32, 96, 96));
            // Arrived: the next picture shows the cell cursor in its place.
            if (!glide.on) redraw = true;
        } else if (!demo && cursor.shown) {
            drawCellCursor(g, round, c, cursor);
            marks.push_back(makeRect((cursor.col - 2) * rules::kCellSize,
                                     (cursor.row - 2) * rules::kCellSize, 4 * rules::kCellSize,
                                     4 * rules::kCellSize));
        } else {
            drawCursor(g, round, c.arrowType, mx, my);
            marks.push_back(makeRect(mx - 32, my - 32, 96, 96));
        }
        D.surfPrimary->copyRect(0, 0, D.surfFrame, kWholePicture, kCopyPlain);

        // The frame after a step follows at once, as on a machine that draws as
        // fast as it can: that is where a win is seen, before the next step.
        // Between steps the persons walk on at the display's pace (or stand
        // till the next step, drawn stepwise); a paused round shows the next
        // picture of its fire or waits for input.
        uint32_t wake = g.plat.tickCount() + kIdleWaitMs;
        auto soon = [&](uint32_t t) {
            if (int32_t(t - wake) < 0) wake = t;
        };
        // Input that came while waiting is read at once, not after the next wait.
        if (!g.input.events.empty()) soon(g.plat.tickCount());
        if (boardBurns(round.board)) soon((g.plat.tickCount() / kFireFrameMs + 1) * kFireFrameMs);
        if (!flashes.empty()) soon(g.plat.tickCount() + kMotionFrameMs);
        if (c.running) {
            soon(stepDue ? g.plat.tickCount() : lastTick + round.stepDelay + 1);
            // Not within a pump of the step: the step must come on its tick.
            const uint32_t next = g.plat.tickCount() + kMotionFrameMs;
            if (!stepwise && int32_t(lastTick + round.stepDelay + 1 - next) > 1) soon(next);
        }
        if (hand.busy(round.clock.steps)) soon(g.plat.tickCount() + 16);
        if (backHeld && !c.running) soon(backNext);
        if (cursor.held >= 0) soon(cursor.nextMove);
        if (glide.on) soon(g.plat.tickCount() + 16);
        g.plat.nextDue(wake);
        pumpGame(g);

        if (lastTick + round.stepDelay < g.plat.tickCount() && c.running &&
            !hand.busy(round.clock.steps)) {
            stepDue = true;
            lastTick = g.plat.tickCount();
        } else {
            stepDue = false;
        }

        if (demo) {
            // The moves of the start are laid while paused, as a player would.
            hand.tick(g, round, R.history, c, g.plat.tickCount());
            if (!demoStarted && !hand.busy(0)) {
                demoStarted = true;
                c.running = true;
                lastTick = g.plat.tickCount();
            }
        }

        if (!c.running) pausedCrackle(g);
        if (c.running) g.plat.nextDue(g.plat.tickCount());
        pumpInput(g);
        if (g.plat.displayLost() != 0) {
            recoverDisplay(g, false);
            baseStale = frameStale = true;
        }

        // What the player did, in the order done; a click counts where it was made.
        bool leave = false;
        InputEvent in;
        while (!leave && nextEvent(g, in)) {
            redraw = true;
            using Kind = InputEvent::Kind;
            const bool press = in.kind == Kind::KeyDown && !in.repeat;
            if (in.kind == Kind::FocusLost) {
                // Another window chosen pauses, as Pause would; coming back does not resume.
                c.running = false;
                slowerKey = fasterKey = StepKey{};
                backHeld = false;
                cursor.held = -1;
            } else if (in.kind == Kind::ButtonDown && !in.repeat) {
                if (demo) {
                    if (in.key == kMouseLeft) leave = true;
                } else if (in.key == kMouseLeft) {
                    leftClick(g, round, R.history, c, in.x, in.y);
                } else if (in.key == kMouseRight) {
                    rightClick(c);
                }
            } else if (in.kind == Kind::Motion) {
                // The mouse moved: its pointer is the cursor again.
                if (!demo) {
                    cursor.pointerAt(in.x, in.y);
                    glide.on = false;
                }
            } else if (in.kind == Kind::KeyDown || in.kind == Kind::KeyUp) {
                const bool down = in.kind == Kind::KeyDown;
                if (in.key == kKeyLeft || in.key == kPadLeftTrigger)
                    down ? slowerKey.down() : slowerKey.up();
                if (in.key == kKeyRight || in.key == kPadRightTrigger)
                    down ? fasterKey.down() : fasterKey.up();
                if ((in.key == kKeyEscape || in.key == kPadB) && down) leave = true;
                // Pause and Enter toggle once per press, as the click on "PAUSE" does.
                if (press && (in.key == kKeyPause || in.key == kKeyEnter || in.key == kPadStart)) {
                    c.running = !c.running;
                    if (in.key == kKeyEnter) g.front.lastKey = 0;
                }
                if (!demo) {
                    if (const int dir = CellCursor::dirOf(in.key); dir >= 0) {
                        if (press) {
                            cursor.move(dir);
                            cursor.held = dir;
                            cursor.nextMove = in.ms + CellCursor::kRepeatAfterMs;
                        } else if (!down && cursor.held == dir) {
                            cursor.held = -1;
                        }
                    }
                    if (press && (in.key == kKeySpace || in.key == kPadA)) {
                        cursor.shown = true;
                        rules::Events ce;
                        const rules::Click k =
                            round.click(cursor.col, cursor.row, c.arrowType, &ce);
                        R.history.clicked(round, cursor.col, cursor.row, c.arrowType, k);
                        playEvents(g, ce, round.clock.animFrame);
                        if (k == rules::Click::Refused) g.plat.beep();
                    }
                    if (press && (in.key == kKeyQ || in.key == kPadLeftShoulder))
                        c.arrowType = int16_t((c.arrowType + 3) % 4);
                    if (press && (in.key == kKeyE || in.key == kPadRightShoulder))
                        c.arrowType = int16_t((c.arrowType + 1) % 4);
                }
                // R starts the level again at once.
                if (press && (in.key == kKeyH || in.key == kPadBack) && !demo) {
                    c.running = false;
                    rules::Move next;
                    const HintFound found = searchHint(g, round, R.history, next);
                    R.hintNoWin = found == HintFound::None;
                    R.hintRunOn = found == HintFound::RunOn;
                    R.hintShown = found == HintFound::Move;
                    if (R.hintShown) {
                        ++R.hints;
                        R.hintMove = next;
                        if (next.lay) c.arrowType = next.type;
                        int32_t fromX = mx, fromY = my;
                        if (cursor.shown)
                            fromX = (cursor.col - 1) * rules::kCellSize + 12,
                            fromY = (cursor.row - 1) * rules::kCellSize + 12;
                        glide.start(fromX, fromY, next, g.plat.tickCount(), round.stepDelay);
                        cursor.col = next.col, cursor.row = next.row;
                        cursor.shown = true;
                    }
                    clearEvents(g);
                    frameStale = true;  // the search drew its lines on it
                    break;
                }
                if (press) R.hintNoWin = R.hintRunOn = false;
                if (press && (in.key == kKeyR || in.key == kPadY) && !demo) {
                    stopCrackle(g);
                    begin();
                    showRound();
                }
                if ((in.key == kKeyBackspace || in.key == kPadX) && !demo) {
                    if (press && !c.running && round.clock.steps > 0) {
                        rewindTo(round.clock.steps - 1);
                        backHeld = true;
                        backNext = in.ms + kBackRepeatAfterMs;
                    }
                    if (!down) backHeld = false;
                }
            }
        }
        if (leave) {
            R.outcome = rules::Outcome::Unfinished;
            R.finalScore = round.score.get();
            normalEnd(g);
            return;
        }
        if (R.hintShown && hintOver(round, R)) R.hintShown = false;
        // A direction held moves the cell cursor on.
        if (cursor.held >= 0 && int32_t(g.plat.tickCount() - cursor.nextMove) >= 0) {
            redraw = true;
            cursor.move(cursor.held);
            cursor.nextMove = g.plat.tickCount() + CellCursor::kRepeatMs;
        }
        // Held, Backspace runs the paused round backwards, the persons walking back.
        if (backHeld && !c.running && round.clock.steps > 0 &&
            int32_t(g.plat.tickCount() - backNext) >= 0) {
            redraw = true;
            rewindTo(round.clock.steps - 1);
            backNext = g.plat.tickCount() + kBackRepeatMs;
        }
        soundKeys(g);
        // The speed keys act at most once a step. A running round reads them only on
        // a step's frame, so that a quick tap between two steps waits for the next
        // one instead of being used up by a frame without a step; a paused round
        // reads them every frame, and a tap there is spent as before.
        if (!c.running || stepDue) {
            const bool slower = slowerKey.read(), faster = fasterKey.read();
            if (slower && c.running) round.slower();
            if (faster && c.running) round.faster();
        }
    }
}

}  // namespace

void playLevel(Game& g) {
    runRound(g, nullptr);
}

void showSolution(Game& g, const std::vector<rules::Move>& moves) {
    runRound(g, &moves);
}

}  // namespace rw
