// The Game object's construction: the parts start in their documented states,
// and typed characters reach the key-press handler.
#include "game.h"

#include "frontend/frontend.h"
#include "frontend/input.h"

namespace rw {

Game::Game(Platform& platform) : plat(platform), music(platform) {
    platform.onKeyPress = [this](int16_t key) { keyPressed(*this, key); };
    disp.awaitDisplay = [this] { waitForRelease(*this); };
}

}  // namespace rw
