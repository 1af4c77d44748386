// A platform's events read as the screens read them: held keys and presses
// since the last look, for tests of the platforms' input.
#pragma once

#include "frontend/input.h"
#include "platform/platform.h"

namespace rw {

struct KeyReader {
    explicit KeyReader(Platform& p) : plat(p) {}
    Platform& plat;
    Input in;
    int16_t keyState(int vk) {
        InputEvent e;
        while (plat.nextInput(e)) in.take(e);
        return in.keys.query(vk);
    }
};

}  // namespace rw
