// Shared test fixture: a Game on the scripted platform, with the screen taken and
// the built-in bitmaps loaded, ready to drive the real loops.
#pragma once

#include <memory>
#include <string>

#include "game.h"
#include "platform/scripted/scripted_platform.h"

namespace rw::test {

struct TestGame {
    explicit TestGame(PixelFormat fmt = PixelFormat::rgb565()) : plat(fmt), g(plat) {}
    // initdd on the scripted platform (loading waits run on the virtual clock).
    void initScreen();
    // Loads a level text as the level loop does (fresh holders, openlevel, drawlevel).
    void load(const std::string& text);
    // A level text from a readable map block of 15 rows of 20 characters.
    static std::string levelText(const std::string& mapRows, int points = 999,
                                 std::array<int, 4> stock = {5, 5, 5, 5},
                                 const std::string& persons = "");
    ScriptedPlatform plat;
    Game g;
};

}  // namespace rw::test
