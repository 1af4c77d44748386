// The game's own message box for a player with a pad: the text over the
// picture as it stands, broken into lines that fit, until an answer comes.
#include "frontend/notice.h"

#include <iostream>
#include <vector>

#include "display/text.h"
#include "frontend/input.h"
#include "game.h"
#include "levels/catalog.h"

namespace rw {

namespace {

// The box spans x 40 to 600, centred in a picture 640 wide.
constexpr int kLeft = 40, kWidth = 560, kAdvance = 8, kLead = 15;
constexpr int16_t kGlyph = 12;

// Draws each character on its own, because the 12-pixel glyphs stand only 8 pixels apart.
void drawLine(Game& g, Surface& f, int x, int y, const std::string& text, uint8_t font) {
    for (size_t k = 0; k < text.size(); ++k)
        drawText(g, f, font, int16_t(x + kAdvance * int(k)), int16_t(y), std::string(1, text[k]),
                 kGlyph, false);
}

}  // namespace

void tellPlayer(Game& g, const std::string& caption, const std::string& text) {
    // Without a picture to draw on, even a pad player gets the system's box.
    if (!g.input.padLast || !g.disp.surfPrimary) {
        g.plat.messageBox(caption, text);
        return;
    }
    // The log keeps it as it keeps the system's box.
    std::cerr << caption << ": " << text << "\n";
    Display& d = g.disp;
    // Kept from before the box is drawn, to put the picture back once the answer has come.
    const Surface under = *d.surfPrimary;
    // 16 pixels stay free on each side: (560 - 32) / 8 gives 66 characters a line.
    const size_t width = size_t((kWidth - 32) / kAdvance);
    std::vector<std::string> lines = wrapText(fontBytes(text), width);
    constexpr size_t kMostLines = 22;
    // Cut before the blank line and the prompt are added, so the prompt stays however long the
    // text is. The fullest box has 24 lines: 48 + 15 * 24 + 12 = 420 pixels high, from y 30 to
    // 450.
    if (lines.size() > kMostLines) lines.resize(kMostLines);
    lines.push_back("");
    lines.push_back(trFont("A oder Enter: weiter"));
    const int height = 48 + kLead * int(lines.size()) + 12;
    const int top = 240 - height / 2;
    Surface shown = under;
    const Rect box = makeRect(kLeft, top, kWidth, height);
    // The grey laid 2 pixels inside the black leaves a black border.
    shown.fillRect(box, packRgb(shown, 0, 0, 0));
    shown.fillRect(makeRect(kLeft + 2, top + 2, kWidth - 4, height - 4),
                   packRgb(shown, 176, 176, 176));
    drawText(g, shown, Flame0, int16_t(kLeft + 16), int16_t(top + 12), fontBytes(caption), 24,
             false);
    for (size_t k = 0; k < lines.size(); ++k)
        drawLine(g, shown, kLeft + 16, top + 48 + kLead * int(k), lines[k], Black);
    // Presses made before the box are no answers.
    waitForRelease(g);
    clearEvents(g);
    for (bool answered = false; !answered;) {
        d.surfPrimary->copyRect(0, 0, shown, kWholePicture, kCopyPlain);
        g.plat.nextDue(g.plat.tickCount() + 50);
        pumpGame(g);
        InputEvent in;
        // The queue is emptied even after an answer, so later events of the same pass are used up
        // here.
        while (nextEvent(g, in)) {
            const bool down = in.kind == InputEvent::Kind::KeyDown && !in.repeat;
            if ((in.kind == InputEvent::Kind::ButtonDown && in.key == kMouseLeft) ||
                (down && (in.key == kKeyEnter || in.key == kKeyEscape || in.key == kPadA ||
                          in.key == kPadB || in.key == kPadStart)))
                answered = true;
        }
    }
    // The answering press must end here, or the caller's screen could take it as its own.
    waitForRelease(g);
    forgetPresses(g);
    forgetPadPresses(g);
    d.surfPrimary->copyRect(0, 0, under, kWholePicture, kCopyPlain);
}

}  // namespace rw
