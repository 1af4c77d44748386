// The highscore screen after a won level: placement, name entry, save, and the
// move to the next level.
#include "frontend/highscore.h"

#include <algorithm>
#include <array>
#include <string>

#include "display/display.h"
#include "display/text.h"
#include "frontend/input.h"
#include "frontend/round.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "levels/replay.h"
#include "rules/safenr.h"
#include "sound/music.h"
#include "sound/sound.h"

namespace rw {

namespace {

// The screen blinks one step per pass; ten passes a second make a calm blink
// on every machine. A typed key ends the wait at once, so no keystroke of a
// quick typist is lost to the single lastKey slot.
constexpr uint32_t PASS_MS = 100;
// The letters of a name on the screen's rows (the stored record has room for more).
constexpr size_t kNameMax = 9;

bool padPressed(const Game& g);

void pacePass(Game& g, uint32_t due) {
    do {
        g.plat.nextDue(due);
        pumpInput(g);
    } while (int32_t(g.plat.tickCount() - due) < 0 && g.front.lastKey == 0 && !padPressed(g));
    clearEvents(g);
}

// A pad writes the name with its D-pad (or stick) and erases with X or B,
// since it has no letters; true when the name changed.
bool padName(Game& g, PadRepeat& repeat, std::string& name) {
    const int dir = repeat.poll(g);
    bool changed = dir != 0 && padLetter(name, dir, kNameMax);
    if ((keyState(g, kPadX) | keyState(g, kPadB)) & 1) changed = padLetter(name, kPadX, kNameMax);
    return changed;
}

// A pad's press ends the pass's wait at once, as a typed key does.
bool padPressed(const Game& g) {
    for (const InputEvent& e : g.input.events)
        if (e.kind == InputEvent::Kind::KeyDown && e.key >= kPadUp) return true;
    return false;
}

}  // namespace

void highscoreBackground(Game& g, Surface& frame) {
    frame.copyRect(0, 0, g.disp.surfHigh, kWholePicture, kCopyPlain);
    const std::string heading = trFont("Geschafft!");
    drawText(g, frame, Flame0, int16_t(320 - 24 * int(heading.size())), 26, heading, 48, false);
    const std::string help =
        g.input.padLast ? trFont("Steuerkreuz hoch/runter: Buchstabe, → dazu, ← weg, A fertig")
                        : trFont("Namen eintippen – weiter mit Enter oder Mausklick");
    const int left = 320 - 4 * int(help.size());
    for (size_t k = 0; k < help.size(); ++k)
        drawText(g, frame, Flame0, int16_t(left + 8 * int(k)), 462, std::string(1, help[k]), 12,
                 false);
}

void enterHighscore(Game& g, const SafeNr& pkt) {
    // A test play from the level editor keeps no table and stays on its level.
    if (g.front.testPlay) return;
    Display& d = g.disp;
    Hiscore& hs = g.hiscore;
    g.front.lastKey = 0;
    waitForRelease(g);

    // A stored record holds 0..32767 points; a larger round result (a level
    // with a huge stock) is kept at the most the record can hold.
    const int32_t points = std::clamp<int32_t>(pkt.get(), 0, 32767);

    // Strictly greater: a result equal to a stored one goes below it.
    int pos = 0;
    for (int i = 1; i <= 9; ++i) {
        if (hs[i].pkt->get() < points) {
            pos = i;
            for (int j = 8; j >= pos; --j) {
                hs[j + 1].name = hs[j].name;
                hs[j + 1].pkt->set(hs[j].pkt->get());
            }
            break;
        }
    }

    g.front.lastKey = 0;
    // The presses of the round are not letters of the name.
    forgetPadPresses(g);
    clearEvents(g);
    PadRepeat repeat;
    std::string name;
    uint8_t blink = 0;
    Surface& frame = d.surfFrame;
    for (;;) {
        const uint32_t due = g.plat.tickCount() + PASS_MS;
        highscoreBackground(g, frame);
        frame.fillRect(makeRect(32, 100, 576, 350), packRgb(frame, 128, 128, 128));
        drawText(g, frame, Flame0, 32, 100, trFont("HIGHSCORES"), 32, false);
        for (int i = 1; i <= 9; ++i) {
            const int16_t y = int16_t(100 + 32 * i);
            if (i != pos) {
                drawText(g, frame, Black, 32, y, hs[i].name, 32, true);
                drawText(g, frame, Black, 448, y, fiveDigits(hs[i].pkt->get()), 32, true);
            } else {
                drawText(g, frame, blink, 32, y, name, 32, true);
                // A pad turns the last letter: the line stands under it.
                const int32_t l = int32_t(name.size()) - (g.input.padLast && !name.empty());
                frame.setPenColor(packRgb(frame, 255, 255, 255));
                frame.setPenWidth(2);
                // A full name has no place for the cursor: the mark after it says so.
                if (size_t(l) < kNameMax) frame.drawLine(36 + 32 * l, y + 31, 60 + 32 * l, y + 31);
                // Where the name must end: the tenth letter has no room.
                frame.drawLine(32 + 32 * kNameMax + 2, y + 4, 32 + 32 * kNameMax + 2, y + 31);
                drawText(g, frame, blink, 448, y, fiveDigits(points), 32, true);
            }
        }
        if (pos == 0) drawText(g, frame, blink, 320, 420, fiveDigits(points), 24, false);
        d.surfPrimary->copyRect(0, 0, frame, kWholePicture, kCopyPlain);

        // No music check here: the next piece waits for the next round or menu pump.
        pacePass(g, due);
        if (g.plat.displayLost() != 0) recoverDisplay(g, false);

        const int16_t key = g.front.lastKey;
        if (key != 0) {
            if (key == 8 && !name.empty()) {
                name.pop_back();
            } else if (key == 13) {
                g.front.lastKey = 0;
                break;
            } else if (key >= 32 && key <= 255 && name.size() < kNameMax) {
                name += char(uint8_t(key));
            } else if (key >= 32 && key <= 255) {
                g.plat.beep();  // the field is full: said, not cut silently
            }
            g.front.lastKey = 0;
        }
        if (pos != 0) padName(g, repeat, name);
        if (keyState(g, kMouseLeft) != 0) break;
        // A or Start takes the name as it stands.
        if ((keyState(g, kPadA) | keyState(g, kPadStart)) != 0) break;
        // The button was up just now, so a press the wait sees is a new click.
        if (waitForRelease(g)) break;
        blink = uint8_t((blink + 1) % kFlamePhases);
    }

    // Written into the table as stored now, so a second running game that won
    // this level meanwhile keeps its entry.
    // The round's moves go beside the table, so the entry can be watched again.
    if (pos != 0)
        if (saveHighscores(g, points, name) > 0)
            keepReplay(g, points, name, g.round.hints, g.round.history.moves());
    g.front.levelNr = int16_t(g.front.levelNr % g.front.levelCount + 1);
}

namespace {

// The table's rows: a name at the left, its points at the right, and between
// them the marks of a kept round and of a round won with a hint.
constexpr int32_t kRowsLeft = 32, kRowsTop = 100, kRowHeight = 32, kRowsRight = 608;

int rowAt(int32_t x, int32_t y) {
    if (x < kRowsLeft || x >= kRowsRight || y < kRowsTop + kRowHeight) return 0;
    const int row = (y - kRowsTop) / kRowHeight;
    return row >= 1 && row <= 9 ? row : 0;
}

void smallText(Game& g, Surface& frame, uint8_t font, int x, int y, const std::string& text) {
    for (size_t k = 0; k < text.size(); ++k)
        drawText(g, frame, font, int16_t(x + 8 * int(k)), int16_t(y), std::string(1, text[k]), 12,
                 false);
}

void drawTable(Game& g, const std::array<EntryReplay, 10>& replays, int chosen, uint8_t blink) {
    Surface& frame = g.disp.surfFrame;
    frame.copyRect(0, 0, g.disp.surfHigh, kWholePicture, kCopyPlain);
    const std::string heading = trFont("Bestenliste");
    drawText(g, frame, Flame0, int16_t(320 - 24 * int(heading.size())), 26, heading, 48, false);
    frame.fillRect(makeRect(kRowsLeft, kRowsTop, kRowsRight - kRowsLeft, 350),
                   packRgb(frame, 128, 128, 128));
    drawText(g, frame, Flame0, int16_t(kRowsLeft), int16_t(kRowsTop), g.lvl.title, 16, true);
    for (int i = 1; i <= 9; ++i) {
        const int16_t y = int16_t(kRowsTop + kRowHeight * i);
        const uint8_t font = i == chosen ? blink : uint8_t(Black);
        drawText(g, frame, font, int16_t(kRowsLeft), y, g.hiscore[size_t(i)].name, 32, true);
        drawText(g, frame, font, 448, y, fiveDigits(g.hiscore[size_t(i)].pkt->get()), 32, true);
        // The font's right arrow: this round can be played.
        if (replays[size_t(i)].playable)
            drawText(g, frame, font, 344, y, std::string(1, char(141)), 32, false);
        if (replays[size_t(i)].hinted) smallText(g, frame, font, 380, y + 10, trFont("Hinweis"));
    }
    const std::string help = trFont("Klick oder Enter: die Runde ansehen – Esc: zurück");
    smallText(g, frame, Flame0, 320 - 4 * int(help.size()), 462, help);
    int32_t x, y;
    g.plat.pointerPos(x, y);
    frame.copyRect(x, y, g.disp.surfTiles, makeRect(32, 96, 32, 32), kCopyPlain | kCopyKeyed);
    g.disp.surfPrimary->copyRect(0, 0, frame, kWholePicture, kCopyPlain);
}

}  // namespace

void showHighscores(Game& g) {
    std::array<EntryReplay, 10> replays = entryReplays(g);
    int chosen = 1;
    for (int i = 9; i >= 1; --i)
        if (replays[size_t(i)].playable) chosen = i;
    waitForRelease(g);
    forgetPresses(g);
    for (uint32_t pass = 0;; ++pass) {
        drawTable(g, replays, chosen, uint8_t(pass / 2 % kFlamePhases));
        // Presses wait in the key states, so a pass of its own time loses none.
        const uint32_t due = g.plat.tickCount() + PASS_MS / 2;
        do {
            g.plat.nextDue(due);
            pumpInput(g);
        } while (int32_t(g.plat.tickCount() - due) < 0);
        if (g.plat.displayLost() != 0) recoverDisplay(g, false);

        int play = 0;
        int32_t x, y;
        if (leftButton(g, x, y) & 1) {
            play = rowAt(x, y);
            if (play == 0) break;  // a click beside the table goes back
        }
        if ((keyState(g, kKeyEscape) | keyState(g, kPadB) | keyState(g, kMouseRight)) & 1) break;
        if ((keyState(g, kKeyUp) | keyState(g, kKeyW) | keyState(g, kPadUp)) & 1)
            chosen = chosen > 1 ? chosen - 1 : 9;
        if ((keyState(g, kKeyDown) | keyState(g, kKeyS) | keyState(g, kPadDown)) & 1)
            chosen = chosen < 9 ? chosen + 1 : 1;
        if ((keyState(g, kKeyEnter) | keyState(g, kKeySpace) | keyState(g, kPadA)) & 1)
            play = chosen;
        if (play == 0) continue;
        chosen = play;
        if (!replays[size_t(play)].playable) {
            g.plat.beep();  // no round kept for this row
            continue;
        }
        playSound(g, rules::Sfx::NextLevel);
        g.music.setScene(BackgroundMusic::Scene::Round);
        showSolution(g, replays[size_t(play)].moves);
        g.music.setScene(BackgroundMusic::Scene::Menu);
        waitForRelease(g);
        forgetPresses(g);
    }
    waitForRelease(g);
    forgetPresses(g);
}

}  // namespace rw
