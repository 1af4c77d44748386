// Shared test fixture: a Game on the scripted platform, with the screen taken and
// the built-in bitmaps loaded, ready to drive the real loops.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game.h"
#include "platform/scripted/scripted_platform.h"
#include "rules/moves.h"

namespace rw::test {

// The levels built into the game; the first level of a player's own follows them.
inline constexpr int16_t kBuiltinLevels = 36;

// The moves of a built-in level's stored solution (assets/solutions/NN.moves).
std::vector<rules::Move> storedSolution(int level);

// The keys (or pad buttons) that move the round's cell cursor, turn the arrow
// to lay, lay or take it, and start the round.
struct CursorKeys {
    int up, down, left, right, typeNext, lay, go;
};
inline constexpr CursorKeys kLetterKeys{kKeyW, kKeyS, kKeyA, kKeyD, kKeyE, kKeySpace, kKeyPause};

// Taps `moves`, all made before the start, with the cell cursor from the
// middle of the map where a round puts it, one tap every 20 ms from `at`, then
// the start. False (nothing tapped) when a move comes after the start.
bool tapMovesWithCursor(ScriptedPlatform& plat, uint32_t at, const std::vector<rules::Move>& moves,
                        const CursorKeys& keys);

struct TestGame {
    explicit TestGame(PixelFormat fmt = PixelFormat::rgb565()) : plat(fmt), g(plat) {}
    // openScreen on the scripted platform (loading waits run on the virtual clock).
    void initScreen();
    // Loads a level text as the level loop does (fresh holders, openLevel, its picture).
    void load(const std::string& text);
    // A level text from a readable map block of 15 rows of 20 characters.
    // persons: {kind, column, row, dir} each. Rows may be given with or without
    // newlines; each must be 20 characters.
    static std::string levelText(const std::string& mapRows, int points = 999,
                                 std::array<int, 4> stock = {5, 5, 5, 5},
                                 std::vector<std::array<int, 4>> persons = {});
    // A student walking down a corridor to row 5; one arrow right, laid at
    // (2, 5) from the one in stock, turns him out through the exit there.
    static std::string oneArrowLevel();
    // The 15 map rows as one string with newlines, for comparing with a block.
    static std::string mapOf(const rules::Board& b);
    std::string map() const;
    // The map of the round being played, or of the last one.
    std::string roundMap() const;
    ScriptedPlatform plat;
    Game g;
};

}  // namespace rw::test
