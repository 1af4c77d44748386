// A lost round waits under its red ring for the player; a shown solution's end
// waits for the player too.
#include "frontend/person.h"

#include <algorithm>

#include "frontend/input.h"
#include "game.h"
#include "sound/sound.h"

namespace rw {

namespace {

// Shows the frame until one of the answers comes; presses made before the
// wait began are not answers.
LossAnswer waitForAnswer(Game& g, bool canGoBack) {
    waitForRelease(g);
    clearEvents(g);
    for (;;) {
        pumpGame(g);
        InputEvent in;
        while (nextEvent(g, in)) {
            const bool down = in.kind == InputEvent::Kind::KeyDown && !in.repeat;
            if (in.kind == InputEvent::Kind::ButtonDown && in.key == kMouseLeft)
                return LossAnswer::Leave;
            if (down && (in.key == kKeyEscape || in.key == kKeyEnter || in.key == kPadA ||
                         in.key == kPadB || in.key == kPadStart))
                return LossAnswer::Leave;
            if (down && canGoBack && (in.key == kKeyBackspace || in.key == kPadX))
                return LossAnswer::Rewind;
            if (down && canGoBack && (in.key == kKeyR || in.key == kPadY))
                return LossAnswer::Restart;
        }
        g.disp.surfPrimary->copyRect(0, 0, g.disp.surfFrame, kWholePicture, kCopyPlain);
    }
}

}  // namespace

LossAnswer showLossRing(Game& g, int16_t x, int16_t y, bool canGoBack) {
    g.round.ringShown = true;
    g.round.ringX = x;
    g.round.ringY = y;
    Surface& frame = g.disp.surfFrame;
    frame.setPenWidth(4);
    frame.setPenColor(packRgb(frame, 255, 0, 0));
    // Around the person, but kept whole on the screen (the points' ring sits
    // in its corner).
    constexpr int32_t kRadius = 20, kPen = 4;
    const int32_t cx = std::clamp<int32_t>(x + 16, kRadius + kPen, 640 - kRadius - kPen);
    const int32_t cy = std::clamp<int32_t>(y + 16, kRadius + kPen, 480 - kRadius - kPen);
    frame.drawCircle(cx, cy, kRadius);
    const LossAnswer a = waitForAnswer(g, canGoBack);
    stopCrackle(g);
    stopSound(g, rules::Sfx::Gong);
    return a;
}

void showUntilAnswer(Game& g) {
    waitForAnswer(g, false);
}

}  // namespace rw
