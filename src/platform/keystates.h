// The polled key and button states both platforms keep: held now, pressed since
// the last query, and a press that no query has seen yet kept as held until one
// has, so a tap shorter than the time between two queries is never lost.
#pragma once

#include <cstdint>

namespace rw {

class KeyStates {
public:
    // A down while the key is already down is a repeat, not a new press.
    void press(int vk);
    void release(int vk);
    // Every key let go at once (the window lost the keyboard): no release is
    // delayed, but presses not yet asked for still read as pressed since.
    void letGoAll();
    // The keyState value: bit 15 held, bit 0 pressed since the last query.
    int16_t query(int vk);

private:
    static bool valid(int vk) { return vk >= 0 && vk < 256; }
    int16_t state_[256] = {};
    bool down_[256] = {};  // the key as it is now, which bit 15 follows once a query saw the press
};

}  // namespace rw
