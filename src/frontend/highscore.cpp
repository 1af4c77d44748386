// The highscore screen after a won level: placement, name entry, save, and the
// move to the next level.
#include "frontend/highscore.h"

#include <algorithm>
#include <string>

#include "display/display.h"
#include "display/text.h"
#include "frontend/input.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "rules/safenr.h"

namespace rw {

namespace {

// The screen blinks one step per pass; ten passes a second make a calm blink
// on every machine. A typed key ends the wait at once, so no keystroke of a
// quick typist is lost to the single lastKey slot.
constexpr uint32_t PASS_MS = 100;
// The letters of a name on the screen's rows (the stored record has room for more).
constexpr size_t kNameMax = 9;

bool padpressed(const Game& g);

void pacepass(Game& g, uint32_t due) {
    do {
        g.plat.nextDue(due);
        pumpInput(g);
    } while (int32_t(g.plat.tickCount() - due) < 0 && g.front.lastKey == 0 && !padpressed(g));
    clearEvents(g);
}

// A pad writes the name with its D-pad (or stick) and erases with X or B,
// since it has no letters; true when the name changed.
bool padname(Game& g, PadRepeat& repeat, std::string& name) {
    const int dir = repeat.poll(g);
    bool changed = dir != 0 && padLetter(name, dir, kNameMax);
    if ((keyState(g, kPadX) | keyState(g, kPadB)) & 1) changed = padLetter(name, kPadX, kNameMax);
    return changed;
}

// A pad's press ends the pass's wait at once, as a typed key does.
bool padpressed(const Game& g) {
    for (const InputEvent& e : g.input.events)
        if (e.kind == InputEvent::Kind::KeyDown && e.key >= kPadUp) return true;
    return false;
}

}  // namespace

void highback(Game& g, Surface& frame) {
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
        highback(g, frame);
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
        pacepass(g, due);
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
        if (pos != 0) padname(g, repeat, name);
        if (keyState(g, kMouseLeft) != 0) break;
        // A or Start takes the name as it stands.
        if ((keyState(g, kPadA) | keyState(g, kPadStart)) != 0) break;
        // The button was up just now, so a press the wait sees is a new click.
        if (waitForRelease(g)) break;
        blink = uint8_t((blink + 1) % kFlamePhases);
    }

    // Written into the table as stored now, so a second running game that won
    // this level meanwhile keeps its entry.
    if (pos != 0) saveHighscores(g, points, name);
    g.front.levelNr = int16_t(g.front.levelNr % g.front.levelCount + 1);
}

}  // namespace rw
