// Polled key states. A tap (xdotool, a touchpad) can go down and up within a
// millisecond, between two queries. Windows would then report only the
// pressed-since bit, and every wait that asks "is it held now?" (the loss
// picture, Enter in a round, Shift+Ctrl in the menu) would miss it. Here the
// release of a press that no query has seen is held back until one has.
#include "frontend/keystates.h"

namespace rw {

void KeyStates::press(int vk) {
    if (!valid(vk)) return;
    if (!down_[vk]) state_[vk] |= 1;
    down_[vk] = true;
    state_[vk] |= int16_t(0x8000);
}

void KeyStates::release(int vk) {
    if (!valid(vk)) return;
    down_[vk] = false;
    if (!(state_[vk] & 1)) state_[vk] &= int16_t(0x7FFF);
}

void KeyStates::letGoAll() {
    for (int vk = 0; vk < 256; ++vk) {
        down_[vk] = false;
        state_[vk] &= int16_t(0x7FFF);
    }
}

int16_t KeyStates::query(int vk) {
    if (!valid(vk)) return 0;
    const int16_t s = state_[vk];
    state_[vk] &= int16_t(~1);
    if (!down_[vk]) state_[vk] &= int16_t(0x7FFF);
    return s;
}

}  // namespace rw
