// The input the screens read, taken from the platform's queue after each pump,
// and the pump of the game, which is also where a lost display is waited out
// and reloaded.
#include "frontend/input.h"

#include "display/display.h"
#include "game.h"

namespace rw {

namespace {

// What a pad control does on the screens that look at keys now and then: the
// key that does the same there.
int keyOfPad(int key) {
    switch (key) {
        case kPadLeft:
            return kKeyLeft;
        case kPadRight:
            return kKeyRight;
        case kPadUp:
            return kKeyUp;
        case kPadDown:
            return kKeyDown;
        case kPadA:
        case kPadStart:
            return kKeyEnter;
        case kPadB:
            return kKeyEscape;
        case kPadY:
            return kKeyL;
        case kPadLeftShoulder:
            return kKeyPageUp;
        case kPadRightShoulder:
            return kKeyPageDown;
        default:
            return 0;
    }
}

}  // namespace

void Input::take(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    ++taken;
    switch (e.kind) {
        case Kind::KeyDown:
        case Kind::ButtonDown:
            // A down while the key is already down is a repeat, not a new press.
            keys.press(e.key);
            if (int k = keyOfPad(e.key)) keys.press(k);
            if (!e.repeat) padLast = e.key >= kPadUp;
            if (e.key == kMouseLeft && !e.repeat) pressX = e.x, pressY = e.y;
            break;
        case Kind::KeyUp:
        case Kind::ButtonUp:
            keys.release(e.key);
            if (int k = keyOfPad(e.key)) keys.release(k);
            break;
        case Kind::FocusLost:
            // Keys let go elsewhere never send their release here.
            keys.letGoAll();
            break;
        case Kind::Motion:
            break;
    }
    // A queue nobody reads keeps only the newest events.
    constexpr size_t kKept = 256;
    if (events.size() >= kKept) events.pop_front();
    events.push_back(e);
}

void takeInput(Game& g) {
    InputEvent e;
    while (g.plat.nextInput(e)) g.input.take(e);
}

void pumpInput(Game& g) {
    g.plat.pumpEvents();
    takeInput(g);
}

bool nextEvent(Game& g, InputEvent& e) {
    takeInput(g);
    if (g.input.events.empty()) return false;
    e = g.input.events.front();
    g.input.events.pop_front();
    return true;
}

void clearEvents(Game& g) {
    takeInput(g);
    g.input.events.clear();
}

int16_t keyState(Game& g, int vk) {
    takeInput(g);
    return g.input.keys.query(vk);
}

int16_t leftButton(Game& g, int32_t& x, int32_t& y) {
    const int16_t s = keyState(g, kMouseLeft);
    if (s & 1) {
        x = g.input.pressX;
        y = g.input.pressY;
    } else {
        g.plat.pointerPos(x, y);
    }
    return s;
}

int PadRepeat::poll(Game& g) {
    const uint32_t now = g.plat.tickCount();
    int fresh = 0;
    for (int code : {kPadUp, kPadDown, kPadLeft, kPadRight}) {
        const int16_t s = keyState(g, code);
        if ((s & 1) && fresh == 0) fresh = code;
        if (s >= 0 && held == code) held = 0;
    }
    if (fresh != 0) {
        held = fresh;
        next = now + kAfterMs;
        return fresh;
    }
    if (held != 0 && int32_t(now - next) >= 0) {
        next = now + kEveryMs;
        return held;
    }
    return 0;
}

bool padLetter(std::string& text, int control, size_t maxLength) {
    // The letters a name is most often made of first; the font's umlauts in its code.
    static const std::string kWheel =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC4\xD6\xDC"
        "0123456789 -.";
    const int n = int(kWheel.size());
    switch (control) {
        case kPadUp:
        case kPadDown: {
            const int by = control == kPadUp ? 1 : -1;
            if (text.empty()) {
                text += kWheel[by > 0 ? 0 : size_t(n - 1)];
                return true;
            }
            const size_t at = kWheel.find(text.back());
            // A typed letter the wheel does not hold turns from its start.
            const int k = at == std::string::npos ? (by > 0 ? -1 : 0) : int(at);
            text.back() = kWheel[size_t((k + by + n) % n)];
            return true;
        }
        case kPadRight:
            if (text.size() >= maxLength) return false;
            text += kWheel[0];
            return true;
        case kPadLeft:
        case kPadX:
            if (text.empty()) return false;
            text.pop_back();
            return true;
        default:
            return false;
    }
}

void forgetPadPresses(Game& g) {
    for (int code = kPadUp; code <= kPadBack; ++code) keyState(g, code);
}

void forgetRoundKeys(Game& g) {
    for (int vk : {kKeyLeft, kKeyRight, kKeyEscape, kKeyEnter, kKeyPause}) keyState(g, vk);
}

void forgetPresses(Game& g) {
    for (int vk = 0; vk < 256; ++vk) keyState(g, vk);
    clearEvents(g);
}

// Called once the display test has reported a loss: pump, then test again.
void recoverDisplay(Game& g, bool music) {
    do {
        pumpInput(g);
        if (music) g.music.watchMusic();
    } while (g.plat.displayLost() != 0);
    g.plat.restoreSurfaces();
    loadBitmaps(g, false);
    forgetRoundKeys(g);
}

bool waitForRelease(Game& g) {
    g.front.lastKey = 0;
    bool clicked = false;
    for (;;) {
        pumpInput(g);
        // All three are looked at on every pass, so their pressed-since bits clear together.
        const int16_t a = keyState(g, kMouseLeft);
        const int16_t b = keyState(g, kKeyEnter);
        const int16_t c = keyState(g, kKeyEscape);
        clicked = clicked || a != 0;
        if (a == 0 && b == 0 && c == 0) break;
    }
    if (g.plat.displayLost() != 0) recoverDisplay(g, false);
    return clicked;
}

void pumpGame(Game& g) {
    pumpInput(g);
    g.music.watchMusic();
    if (g.plat.displayLost() != 0) recoverDisplay(g, true);
}

}  // namespace rw
