// The game's entry point: the SDL platform, the one Game, and its whole life.
#include "frontend/frontend.h"
#include "game.h"
#include "platform/sdl/sdl_platform.h"

int main() {
    rw::SdlPlatform platform;
    rw::Game game(platform);
    // Form_Load ends the program itself, with status 0 after the player quits.
    rw::Form_Load(game);
}
