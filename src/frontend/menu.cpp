// The main menu: preview, highscores, buttons, keyboard, the sliding transition,
// and the pacing of its frames.
#include "frontend/menu.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/exits.h"
#include "display/text.h"
#include "frontend/frontend.h"
#include "frontend/highscore.h"
#include "frontend/info.h"
#include "frontend/input.h"
#include "frontend/language.h"
#include "frontend/notice.h"
#include "frontend/overview.h"
#include "frontend/round.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levellist.h"
#include "levels/levelsource.h"
#include "platform/fileio.h"
#include "rules/moves.h"
#include "sound/sound.h"

namespace rw {

bool insideRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return left < x && x < right && top < y && y < bottom;
}

namespace {

constexpr uint32_t COPY = kCopyPlain;
constexpr uint32_t KEYED = kCopyPlain | kCopyKeyed;
const Rect POINTER = makeRect(32, 96, 32, 32);  // the pointer cell of the tile atlas
const Rect WHOLE = makeRect(0, 0, 640, 480);
const Rect LANGUAGE_SWITCH = makeRect(56, 458, 160, 20);  // its label, a button too
constexpr int CHECK_MARK = 143;                           // the font's own check-mark glyph
// Keys pressed during transitions wait for them; a few are all a player means.
constexpr size_t MAX_PENDING = 8;

// The flame letters took their next phase once a frame, sixty times a
// second: the idle menu cost many times what a still picture does, for a
// flicker too fast to follow. At kMenuFlameMs (12 a second) the fire still
// plays.
constexpr uint32_t kFlameMs = kMenuFlameMs;
// A flame picture for every phase.
static_assert(std::tuple_size_v<decltype(Frontend::flamePatches)> == kFlamePhases);

// Sixty frames a second: frame k is due at tick ceil(k * 50 / 3), so the frames
// keep to 1000/60 ms on average (17, 17, 16, ...) without a separate counter.
uint32_t nextFrame(uint32_t t) {
    const uint64_t k = uint64_t(t) * 3 / 50 + 1;
    return uint32_t((k * 50 + 2) / 3);
}

// Waits for the frame's turn, pumping at least once: the next refresh while
// something moves (a transition) or once input came, else the refresh of the
// flames' next phase. Frames keep to the refresh slots of a menu drawn every
// frame, so a key is read at the same moments as there, only less often while
// it is held. After a round, or when a frame took far too long, the menu
// starts afresh from now instead of racing through the frames it missed.
void pace(Game& g) {
    Frontend& f = g.front;
    if (int32_t(g.plat.tickCount() - f.nextMenuFrame) > 100) f.nextMenuFrame = g.plat.tickCount();
    uint32_t due = f.nextMenuFrame;
    if (f.slideOffset == 0 && int32_t(f.nextFlame - due) > 0) due = nextFrame(f.nextFlame - 1);
    const uint64_t seen = g.input.taken;
    do {
        g.plat.nextDue(due);
        pumpInput(g);
        if (g.input.taken != seen) {
            const uint32_t slot = nextFrame(g.plat.tickCount() - 1);
            if (int32_t(slot - due) < 0) due = slot;
            if (int32_t(f.nextMenuFrame - due) > 0) due = f.nextMenuFrame;
        }
    } while (int32_t(g.plat.tickCount() - due) < 0);
    f.nextMenuFrame = nextFrame(due);
}

// Breaks a text into lines of at most `width` characters at spaces; a word
// longer than a line is cut.
std::vector<std::string> wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto put = [&](std::string w) {
        while (w.size() > width) {
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(w.substr(0, width));
            w.erase(0, width);
        }
        if (w.empty()) return;
        if (line.empty())
            line = w;
        else if (line.size() + 1 + w.size() <= width)
            line += ' ' + w;
        else
            lines.push_back(line), line = w;
    };
    for (char c : text) {
        if (c == ' ')
            put(word), word.clear();
        else
            word += c;
    }
    put(word);
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A level that cannot be played shows why in place of its preview; its
// heading is in flame letters, drawn with the others (drawFlames).
void drawProblem(Game& g, Surface& frame) {
    frame.fillRect(makeRect(50, 120, 320, 240), packRgb(frame, 176, 176, 176));
    int16_t y = 168;
    for (const std::string& line : wrap(g.lvl.malformed, 20)) {
        if (y > 340 - 16) break;
        drawText(g, frame, Black, 50, y, line, 16, false);
        y += 20;
    }
}

// A band across the preview: an unfinished level's reason, or a short note
// such as the missing solution. Its heading, in flame letters, is drawn
// with the others (drawFlames) at bandHeadingTop.
int16_t bandHeadingTop(const std::string& heading, const std::string& text) {
    const int h = 8 + (heading.empty() ? 0 : 22) + 20 * int(wrap(text, 20).size());
    return int16_t(240 - h / 2 + 4);
}

void drawBand(Game& g, Surface& frame, const std::string& heading, const std::string& text) {
    const std::vector<std::string> lines = wrap(text, 20);
    const int h = 8 + (heading.empty() ? 0 : 22) + 20 * int(lines.size());
    int16_t y = int16_t(240 - h / 2);
    frame.fillRect(makeRect(50, y, 320, h), packRgb(frame, 176, 176, 176));
    y = int16_t(y + 4);
    if (!heading.empty()) y = int16_t(y + 22);
    for (const std::string& line : lines) {
        drawText(g, frame, Black, 50, y, line, 16, false);
        y = int16_t(y + 20);
    }
}

bool noteShown(Game& g) {
    return !g.front.menuNote.empty() && int32_t(g.plat.tickCount() - g.front.menuNoteUntil) < 0;
}

// The menu's flame letters: everything drawn in the font's animated faces,
// over the rest of the menu. Where each text went goes into `drawn`.
void drawFlames(Game& g, Surface& frame, std::vector<Rect>& drawn) {
    const uint8_t mf = g.front.menuFont;
    const int16_t nr = g.front.levelNr;
    auto flame = [&](int16_t x, int16_t y, const std::string& text, int16_t size, bool user) {
        drawText(g, frame, mf, x, y, text, size, user);
        drawn.push_back(makeRect(x, y, size * int32_t(text.size()), size));
    };
    if (!g.lvl.malformed.empty()) flame(50, 144, trFont("FEHLERHAFT"), 16, false);
    flame(400, 120, trFont("HIGHSCORES"), 16, false);
    flame(400, 160, g.hiscore[1].name, 16, true);
    flame(560, 160, fiveDigits(g.hiscore[1].pkt->get()), 16, false);
    if (nr > 1) flame(60, 370, std::string(1, char(142)), 32, false);
    if (nr < g.front.levelCount) flame(328, 370, std::string(1, char(141)), 32, false);
    flame(128, 370, trFont("START"), 32, false);
    flame(62, 420, trFont("INFO"), 32, false);
    flame(224, 420, trFont("ENDE"), 32, false);
    flame(409, 374, trFont("ÜBERSICHT"), 24, false);
    // TRANSLATORS: the key and the language it switches to, in the menu's corner.
    flame(int16_t(LANGUAGE_SWITCH.left + 4), 462, trFont("F2: English"), 14, false);
    if (!g.front.unfinished.empty())
        flame(50, bandHeadingTop(trFont("UNFERTIG"), g.front.unfinished), trFont("UNFERTIG"), 16,
              false);
}

// Everything the menu shows but its flame letters, which change several times
// a second while this stays as it is.
void composeStill(Game& g, Surface& frame) {
    Display& d = g.disp;
    const int16_t nr = g.front.levelNr;
    frame.copyRect(0, 0, d.surfStart, WHOLE, COPY);
    const bool preview = g.lvl.malformed.empty();
    if (preview)
        frame.copyScaled(makeRect(50, 120, 320, 240), d.surfLevel, WHOLE, BLT_WAIT);
    else
        drawProblem(g, frame);
    // The title and the counter lie over the preview's outer rows: their
    // letters go round the exits there, which are put back over them at the end.
    const ExitCells exits(g.lvl, frame, 50, 120, 16);
    auto aroundExits = [&](int y, int row, const std::string& text, bool user) {
        const auto blocked =
            preview ? exitSpans(g.lvl, row, 50, 16) : std::vector<std::pair<int32_t, int32_t>>{};
        const std::vector<int32_t> xs = placeAround(text, 50, 370, 16, blocked);
        for (size_t k = 0; k < text.size(); ++k)
            if (xs[k] >= 0 && xs[k] + 16 <= 370)
                drawText(g, frame, Black, int16_t(xs[k]), int16_t(y), std::string(1, text[k]), 16,
                         user);
    };
    frame.fillRect(makeRect(400, 120, 239, 240), packRgb(frame, 128, 128, 128));
    for (int n = 2; n <= 9; ++n) {
        const int16_t y = int16_t(140 + 20 * n);
        drawText(g, frame, Black, 400, y, g.hiscore[n].name, 16, true);
        drawText(g, frame, Black, 560, y, fiveDigits(g.hiscore[n].pkt->get()), 16, false);
    }
    if (nr <= 1) drawText(g, frame, Black, 60, 370, std::string(1, char(142)), 32, false);
    if (nr >= g.front.levelCount)
        drawText(g, frame, Black, 328, 370, std::string(1, char(141)), 32, false);
    // A damaged file's bytes are no title: its name stands there instead,
    // after the arrow every title starts with.
    aroundExits(120, 1, preview ? g.lvl.title : char(141) + levelFileCaption(g, nr), true);
    // Who is who, beside their pictures; the glyphs stand closer than their cells.
    auto beside = [&](int x, int y, const std::string& text, int size, int advance) {
        for (size_t k = 0; k < text.size(); ++k)
            drawText(g, frame, Flame0, int16_t(x + advance * int(k)), int16_t(y),
                     std::string(1, text[k]), int16_t(size), false);
    };
    beside(442, 443, trFont("Schüler"), 12, 8);
    beside(442, 459, trFont("retten"), 12, 7);
    beside(546, 443, trFont("Brandstifter"), 12, 7);
    beside(546, 459, trFont("aufhalten"), 12, 7);
    aroundExits(344, rules::kMapRows,
                trFont("  Level ") + std::to_string(nr) + trFont(" von ") +
                    std::to_string(g.front.levelCount),
                false);
    // A won level carries the check mark in the counter's leading space; the
    // free row under the highscores tells how far the player has come.
    if (g.lvl.malformed.empty() && g.front.unfinished.empty() && g.hiscore[1].pkt->get() > 0)
        drawText(g, frame, Black, 54, 344, std::string(1, char(CHECK_MARK)), 16, false);
    if (preview) exits.putBack(frame);
    if (!g.front.unfinished.empty()) drawBand(g, frame, trFont("UNFERTIG"), g.front.unfinished);
    if (noteShown(g)) drawBand(g, frame, "", g.front.menuNote);
    const std::string solved = std::to_string(g.front.solvedCount) + trFont(" von ") +
                               std::to_string(g.front.playableCount) + trFont(" gelöst");
    drawText(g, frame, Black, int16_t(636 - 14 * int(solved.size())), 342, solved, 14, false);
}

// All that composeStill draws from, so it runs again only when one of them changed.
std::string stillKey(Game& g) {
    const Frontend& f = g.front;
    const Display& d = g.disp;
    std::string k;
    for (uint64_t v :
         {d.surfStart.version(), d.surfLevel.version(), d.surfFont.version(), d.surfMenu.version()})
        k += std::to_string(v) + ',';
    for (int v : {int(f.levelNr), int(f.levelCount), int(f.solvedCount), int(f.playableCount)})
        k += std::to_string(v) + ',';
    k += g.lvl.title + '\n' + g.lvl.malformed + '\n' + f.unfinished + '\n';
    if (!g.lvl.malformed.empty()) k += levelFileCaption(g, f.levelNr) + '\n';
    if (noteShown(g)) k += f.menuNote;
    // Every text of the menu changes with the language.
    k += '\n' + std::to_string(int(currentLanguage()));
    for (int n = 1; n <= 9; ++n)
        k += '\n' + g.hiscore[n].name + fiveDigits(g.hiscore[n].pkt->get());
    return k;
}

// The menu picture into surfFrame, the places it drew into `drawn`; true when
// its still part was drawn afresh. While surfFrame holds the last menu frame,
// only the places of its flames and pointer are put back before the new ones.
bool composeMenu(Game& g, std::vector<Rect>& drawn) {
    Display& d = g.disp;
    Frontend& f = g.front;
    const std::string key = stillKey(g);
    const bool fresh = key != f.menuKey;
    if (fresh) {
        composeStill(g, d.surfMenu);
        f.menuKey = stillKey(g);
    }
    if (fresh || d.surfFrame.version() != f.menuFrameVersion) {
        d.surfFrame.copyRect(0, 0, d.surfMenu, WHOLE, COPY);
        f.menuDrawn.assign(1, WHOLE);  // so the screen gets all of it too
    } else {
        for (const Rect& r : f.menuDrawn) d.surfFrame.copyRect(r.left, r.top, d.surfMenu, r, COPY);
    }
    if (fresh)
        for (auto& patches : f.flamePatches) patches.clear();
    drawn.clear();
    auto& patches = f.flamePatches[f.menuFont % f.flamePatches.size()];
    if (!patches.empty()) {
        for (const Frontend::FlamePatch& p : patches) {
            d.surfFrame.copyRect(p.at.left, p.at.top, p.pixels, Rect{}, COPY);
            drawn.push_back(p.at);
        }
        return fresh;
    }
    drawFlames(g, d.surfFrame, drawn);
    // Overlapping texts are each kept as the whole picture shows them, so
    // putting them back in any order gives the same picture.
    for (const Rect& r : drawn) {
        Frontend::FlamePatch p{r,
                               Surface(r.right - r.left, r.bottom - r.top, d.surfFrame.format())};
        p.pixels.copyRect(0, 0, d.surfFrame, r, COPY);
        patches.push_back(std::move(p));
    }
    return fresh;
}

// How many levels of the list have a won entry in their stored table; only
// the levels that can be played count, in both numbers.
int16_t countSolved(Game& g) {
    int16_t n = 0;
    g.front.playableCount = 0;
    std::string label, reason;
    for (int i = 1; i <= g.front.levelCount; ++i) {
        if (unplayable(g.front.levelTexts[i], label, reason)) continue;
        ++g.front.playableCount;
        LevelData d;
        if (parseLevelText(g.front.levelTexts[i], d).empty() && levelSolved(g, d.title)) ++n;
    }
    return n;
}

// A note over the preview for a few seconds, or until the level changes.
void note(Game& g, const std::string& text) {
    g.front.menuNote = text;
    g.front.menuNoteUntil = g.plat.tickCount() + 3000;
}

// One step of the level-change transition on surfScratch: the old band moves
// out by slideStep while the new one follows it in.
void slide(Game& g) {
    Display& d = g.disp;
    Surface& sc = d.surfScratch;
    const int32_t s = g.front.slideOffset, v = g.front.slideStep;
    if (s < 0) {
        sc.copyRect(s + 640 + v, 120, sc, makeRect(s + 640, 120, -s - v, 240), COPY);
        sc.copyRect(0, 120, d.surfFrame, makeRect(-s, 120, s + 640, 240), COPY);
    } else {
        sc.copyRect(0, 120, sc, makeRect(v, 120, s, 240), COPY);
        sc.copyRect(s, 120, d.surfFrame, makeRect(0, 120, 640 - s, 240), COPY);
    }
    sc.copyRect(0, 0, d.surfFrame, makeRect(0, 0, 640, 120), COPY);
    sc.copyRect(0, 360, d.surfFrame, makeRect(0, 360, 640, 120), COPY);
}

// The transition speeds up to the middle and slows down after it.
void advanceSlide(int16_t& s, int16_t& v) {
    const int a = s < 0 ? -s : s;
    if (a >= 315) ++v;
    if (a > 0 && a < 315) --v;
    if (s < 0) {
        s = int16_t(s + v);
        if (s > 0) s = 0, v = 0;
    }
    if (s > 0) {
        s = int16_t(s - v);
        if (s < 0) s = 0, v = 0;
    }
}

// An Escape that ends a round or a shown solution is often pressed twice; the
// second, landing in the menu just after, must not end the program unasked.
constexpr uint32_t kEscapeQuietMs = 1000;

void quietEscape(Game& g) {
    g.front.escapeQuietUntil = g.plat.tickCount() + kEscapeQuietMs;
    g.front.escapeQuiet = true;
}

// START, by button or Enter. A level that cannot be played says so and stays
// in the menu; true when a round was played.
bool startRound(Game& g) {
    if (!g.lvl.malformed.empty() || !g.front.unfinished.empty()) {
        g.plat.beep();
        return false;
    }
    playSound(g, rules::Sfx::NextLevel);
    g.front.pendingKeys.clear();
    g.music.setScene(BackgroundMusic::Scene::Round);
    playLevel(g);
    g.music.setScene(BackgroundMusic::Scene::Menu);
    quietEscape(g);
    return true;
}

// The stored solution of the selected level: built-in levels carry theirs, a
// custom level may have a .moves file of its own name beside it. `why` names
// the file and what is wrong with it when there is one that does not serve.
bool solutionOf(Game& g, std::vector<rules::Move>& moves, std::string& why) {
    const Frontend& f = g.front;
    std::string text;
    if (f.levelNr <= f.builtinCount) {
        char name[16];
        std::snprintf(name, sizeof name, "MOVES%02d", int(f.levelNr));
        if (!g.plat.loadResource(name, text)) return false;
    } else {
        if (size_t(f.levelNr) >= f.levelFiles.size()) return false;
        const std::string& file = f.levelFiles[size_t(f.levelNr)];
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".rwl") != 0) return false;
        const std::string movesFile = file.substr(0, file.size() - 4) + ".moves";
        // Read only up to the cap: a huge file beside a level must not freeze the menu.
        if (!g.plat.readWhole(movesFile, kMovesFileBytes, text, why)) {
            why = why == errorWords(ENOENT) ? "" : movesFile + tr("\nGrund: ") + why;
            return false;
        }
        if (!rules::parseMoves(text, moves, why)) {
            why = movesFile + tr("\nGrund: ") + why;
            return false;
        }
        return true;
    }
    return rules::parseMoves(text, moves, why);
}

// L: the level's solution played while the player watches; a level without
// one beeps and says so over the preview.
bool playStoredSolution(Game& g) {
    std::vector<rules::Move> moves;
    std::string why;
    if (!g.lvl.malformed.empty() || !g.front.unfinished.empty() || !solutionOf(g, moves, why)) {
        if (!why.empty()) {
            tellPlayer(g, "Rauchweg",
                       tr("Die Lösung dieses Levels lässt sich nicht zeigen.\n\n"
                          "Datei: ") +
                           why);
        } else {
            g.plat.beep();
            if (g.lvl.malformed.empty() && g.front.unfinished.empty())
                note(g, trFont("Für diesen Level ist keine Lösung gespeichert."));
        }
        return false;
    }
    playSound(g, rules::Sfx::NextLevel);
    g.front.pendingKeys.clear();
    g.music.setScene(BackgroundMusic::Scene::Round);
    showSolution(g, moves);
    g.music.setScene(BackgroundMusic::Scene::Menu);
    quietEscape(g);
    return true;
}

void changeLevel(Game& g, int16_t by) {
    playSound(g, rules::Sfx::Browse);
    g.front.menuNote.clear();
    g.front.levelNr = int16_t(g.front.levelNr + by);
    g.front.slideOffset = int16_t(640 * by);
}

// The click star: drawn on the screen itself, it stays until the button is let go.
void clickStar(Game& g, int32_t x, int32_t y) {
    Display& d = g.disp;
    playSound(g, rules::Sfx::Click);
    d.surfFrame.copyRect(x, y, d.surfTiles, POINTER, KEYED);
    Surface& p = *d.surfPrimary;
    p.copyRect(0, 0, d.surfFrame, WHOLE, COPY);
    p.setPenColor(packRgb(p, 255, 255, 255));
    p.drawLine(x - 3, y - 3, x + 3, y + 3);
    p.drawLine(x + 3, y - 3, x - 3, y + 3);
    p.drawLine(x - 3, y, x + 3, y);
    p.drawLine(x, y - 3, x, y + 3);
    waitForRelease(g);
}

// The level's table on a screen of its own, where its kept rounds can be played.
void openHighscores(Game& g) {
    playSound(g, rules::Sfx::Browse);
    g.front.pendingKeys.clear();
    showHighscores(g);
    quietEscape(g);
}

// The overview: the level chosen there is the menu's next one, at once.
void chooseLevel(Game& g) {
    Frontend& f = g.front;
    f.pendingKeys.clear();
    const int16_t n = overview(g, trFont("ALLE LEVEL"), f.levelNr);
    if (n > 0 && n != f.levelNr) {
        f.levelNr = n;
        f.menuNote.clear();
    }
    f.slideOffset = 0;
    f.slideStep = 0;
}

// A pad's own buttons for what its aliases of the keys do not reach: X the
// info pages, Back the other language, the shoulders the effects and the
// music. True when it left the frame loop.
bool padButtons(Game& g) {
    if (keyState(g, kPadBack) & 1) switchLanguage(g);
    switchSound(g, (keyState(g, kPadRightShoulder) & 1) != 0,
                (keyState(g, kPadLeftShoulder) & 1) != 0);
    if ((keyState(g, kPadX) & 1) && g.front.slideOffset == 0) {
        g.front.pendingKeys.clear();
        info(g);
        return true;
    }
    return false;
}

// One menu frame; true when it leaves the frame loop.
bool menuFrame(Game& g) {
    Frontend& f = g.front;
    Display& d = g.disp;
    const uint32_t now = g.plat.tickCount();
    if (int32_t(now - f.nextFlame) >= 0) {
        f.menuFont = uint8_t((f.menuFont + 1) % kFlamePhases);
        f.nextFlame = int32_t(now - f.nextFlame) >= int32_t(kFlameMs) ? now + kFlameMs
                                                                      : f.nextFlame + kFlameMs;
    }
    // A display loss reloads the bitmaps and redraws the level picture from the
    // map alone; the preview gets its persons back before it is shown.
    if (d.surfLevel.version() != f.levelPicture) personsIntoLevel(g);
    std::vector<Rect> drawn;
    if (composeMenu(g, drawn)) f.scratchHoldsMenu = false;
    // Every key is looked at on every frame, even when the frame cannot act on it,
    // so a press made during a transition is used up there and does not act later.
    // A new click acts where it was made.
    int32_t x, y;
    if (leftButton(g, x, y) != 0 && f.slideOffset == 0) {
        clickStar(g, x, y);
        if (insideRect(x, y, 57, 367, 95, 405) && f.levelNr > 1) {
            changeLevel(g, -1);
            return true;
        } else if (insideRect(x, y, 324, 367, 362, 405) && f.levelNr < f.levelCount) {
            changeLevel(g, +1);
            return true;
        } else if (insideRect(x, y, 117, 367, 304, 405)) {
            if (startRound(g)) return true;
        } else if (insideRect(x, y, 57, 417, 204, 456)) {
            f.pendingKeys.clear();
            info(g);
            return true;
        } else if (insideRect(x, y, LANGUAGE_SWITCH.left - 1, LANGUAGE_SWITCH.top - 1,
                              LANGUAGE_SWITCH.right, LANGUAGE_SWITCH.bottom)) {
            switchLanguage(g);
            waitForRelease(g);
        } else if (insideRect(x, y, 216, 417, 363, 456)) {
            playSound(g, rules::Sfx::ArsonistBurns);
            f.quitRequested = true;
            return true;
        } else if (insideRect(x, y, 400, 367, 634, 405)) {
            chooseLevel(g);
            return true;
        } else if (insideRect(x, y, 400, 120, 638, 359)) {
            openHighscores(g);
            return true;
        } else {
            waitForRelease(g);
        }
    }

    soundKeys(g);
    if (keyState(g, kKeyF2) & 1) switchLanguage(g);
    if (padButtons(g)) return true;
    const bool shift = keyState(g, kKeyShift) < 0;
    const bool ctrl = keyState(g, kKeyControl) < 0;
    if (shift && ctrl) f.slideOffset = 0;  // the step is kept: the next slide starts faster

    if (f.escapeQuiet && int32_t(g.plat.tickCount() - f.escapeQuietUntil) >= 0)
        f.escapeQuiet = false;
    if (keyState(g, kKeyEscape) != 0 && !f.escapeQuiet) {
        playSound(g, rules::Sfx::ArsonistBurns);
        f.quitRequested = true;
        waitForRelease(g);
        return true;
    }
    // A transition still ignores these keys, but a press made during it is kept
    // and acts once it is over, one per frame in the order pressed: three quick
    // Rights move three levels. A key merely held through it acts again after
    // it, as before, one level per transition.
    int act = 0;
    for (int vk : {kKeyRight, kKeyLeft, kKeyEnter, kKeyL, kKeyDown, kKeyUp}) {
        const int16_t s = keyState(g, vk);
        if (s == 0) continue;
        if (f.slideOffset == 0 && act == 0 && f.pendingKeys.empty())
            act = vk;
        else if ((s & 1) && f.pendingKeys.size() < MAX_PENDING)
            f.pendingKeys += char(vk);
    }
    if (act == 0 && f.slideOffset == 0 && !f.pendingKeys.empty()) {
        act = uint8_t(f.pendingKeys[0]);
        f.pendingKeys.erase(0, 1);
    }
    if (act == kKeyRight && f.levelNr < f.levelCount) {
        changeLevel(g, +1);
        return true;
    }
    if (act == kKeyLeft && f.levelNr > 1) {
        changeLevel(g, -1);
        return true;
    }
    // Up mirrors Down (the overview): the one way a pad reaches the table.
    if ((keyState(g, kKeyH) & 1 || act == kKeyUp) && f.slideOffset == 0) {
        openHighscores(g);
        return true;
    }
    if (act == kKeyEnter && startRound(g)) return true;
    if (act == kKeyL && playStoredSolution(g)) return true;
    if (act == kKeyDown) {
        chooseLevel(g);
        return true;
    }

    if (f.slideOffset == 0) {
        // surfScratch keeps the menu picture without the pointer: the next
        // transition and the round's slide-in start from it. Only the flames
        // change between its copies, which nobody sees in a transition.
        if (!f.scratchHoldsMenu) d.surfScratch.copyRect(0, 0, d.surfFrame, WHOLE, COPY);
        f.scratchHoldsMenu = true;
        d.surfFrame.copyRect(x, y, d.surfTiles, POINTER, KEYED);
        drawn.push_back(makeRect(x, y, POINTER.right - POINTER.left, POINTER.bottom - POINTER.top));
        // What changed since the last frame lies where the last one drew or
        // this one did; the screen gets only that while it still shows the last.
        Surface& screen = *d.surfPrimary;
        if (screen.version() != f.menuScreenVersion) {
            screen.copyRect(0, 0, d.surfFrame, WHOLE, COPY);
        } else {
            for (const Rect& r : f.menuDrawn) screen.copyRect(r.left, r.top, d.surfFrame, r, COPY);
            for (const Rect& r : drawn) screen.copyRect(r.left, r.top, d.surfFrame, r, COPY);
        }
        f.menuDrawn = drawn;
        f.menuFrameVersion = d.surfFrame.version();
        f.menuScreenVersion = screen.version();
    } else {
        slide(g);
        f.scratchHoldsMenu = false;
        f.menuFrameVersion = 0;
        d.surfPrimary->copyRect(0, 0, d.surfScratch, WHOLE, COPY);
    }
    advanceSlide(f.slideOffset, f.slideStep);

    // The theme's next piece starts here once the last has faded.
    if (g.music.builtin()) g.music.watchMusic();
    pace(g);
    if (g.plat.displayLost() != 0) {
        while (g.plat.displayLost() != 0) pumpInput(g);
        g.music.watchMusic();
        g.plat.restoreSurfaces();
        loadBitmaps(g, false);
        forgetRoundKeys(g);
        f.pendingKeys.clear();
        f.menuKey.clear();
    }
    return false;
}

}  // namespace

void menuLoop(Game& g) {
    // A round, a screen or a new level came in between: nothing kept holds.
    g.front.menuKey.clear();
    g.front.scratchHoldsMenu = false;
    g.front.menuFrameVersion = g.front.menuScreenVersion = 0;
    g.front.solvedCount = countSolved(g);
    std::string label;
    if (!unplayable(g.front.levelTexts[size_t(g.front.levelNr)], label, g.front.unfinished) ||
        label != trFont("UNFERTIG"))
        g.front.unfinished.clear();
    // The letters of a highscore name are not the sound switches, nor L.
    keyState(g, kKeyM);
    keyState(g, kKeyN);
    keyState(g, kKeyL);
    keyState(g, kKeyH);
    keyState(g, kKeyF2);
    while (!menuFrame(g)) {
    }
}

}  // namespace rw
