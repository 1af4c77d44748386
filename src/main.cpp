// The game's entry point: the SDL platform, the one Game, and its whole life.
#include <cstring>

#include "frontend/editor.h"
#include "frontend/frontend.h"
#include "game.h"
#include "platform/sdl/sdl_platform.h"

int main(int argc, char** argv) {
    rw::SdlPlatform platform;
    rw::Game game(platform);
    // Both end the program themselves, with status 0 after the player quits.
    if (argc >= 2 && std::strcmp(argv[1], "--edit") == 0)
        rw::editormain(game, argc >= 3 ? argv[2] : "");
    rw::Form_Load(game);
}
