// A lost round waits under its red ring for the player; a shown solution's end
// waits for the player too.
#include "frontend/person.h"

#include "frontend/input.h"
#include "game.h"
#include "sound/sound.h"

namespace rw {

namespace {

// Shows the frame until one of the answers comes; presses made before the
// wait began are not answers.
LossAnswer waitForAnswer(Game& g, bool canGoBack) {
    waitrelease(g);
    g.plat.clearInput();
    for (;;) {
        MyDoEvents(g);
        InputEvent in;
        while (g.plat.nextInput(in)) {
            const bool down = in.kind == InputEvent::Kind::KeyDown && !in.repeat;
            if (in.kind == InputEvent::Kind::ButtonDown && in.key == VK_LBUTTON)
                return LossAnswer::Leave;
            if (down && (in.key == VK_ESCAPE || in.key == VK_RETURN)) return LossAnswer::Leave;
            if (down && canGoBack && in.key == VK_BACK) return LossAnswer::Rewind;
            if (down && canGoBack && in.key == VK_R) return LossAnswer::Restart;
        }
        g.disp.surfPrimary->BltFast(0, 0, g.disp.surfFrame, kWholePicture, BLTFAST_WAIT);
    }
}

}  // namespace

LossAnswer showLossRing(Game& g, int16_t x, int16_t y, bool canGoBack) {
    g.round.ringShown = true;
    g.round.ringX = x;
    g.round.ringY = y;
    Surface& frame = g.disp.surfFrame;
    frame.SetDrawWidth(4);
    frame.SetForeColor(myRGB(frame, 255, 0, 0));
    frame.DrawCircle(x + 16, y + 16, 20);
    const LossAnswer a = waitForAnswer(g, canGoBack);
    stopcrackle(g);
    return a;
}

void showUntilAnswer(Game& g) {
    waitForAnswer(g, false);
}

}  // namespace rw
