// The shared test fixture.
#include "testkit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "display/display.h"
#include "display/mapdraw.h"
#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levelsource.h"

namespace rw::test {

namespace {

// Every test starts in German with the faults untranslated, the language a
// test's own process starts in under ctest, so that one test's language never
// reaches the next when all run in one process. (A fresh process has loaded no
// catalogue yet; a test that reads a text in a language asks for it.)
struct FreshLanguage : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        setLanguage(Language::German);
        setFaultTranslator(nullptr);
    }
};
// The initialiser runs before main, so the listener is in place before the first test; the value
// itself carries nothing. Append hands ownership to gtest, which deletes the listener.
const bool kFreshLanguage = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshLanguage);
    return true;
}();

}  // namespace

// Level 7 reads 07.moves. A failed parse is reported without stopping the test, so the caller
// still gets whatever moves were filled in.
std::vector<rules::Move> storedSolution(int level) {
    char name[256];
    std::snprintf(name, sizeof name, RW_SOURCE_DIR "/assets/solutions/%02d.moves", level);
    std::ifstream f(name);
    std::stringstream ss;
    ss << f.rdbuf();
    std::vector<rules::Move> moves;
    std::string why;
    EXPECT_TRUE(rules::parseMoves(ss.str(), moves, why)) << name << ": " << why;
    return moves;
}

bool tapMovesWithCursor(ScriptedPlatform& plat, uint32_t at, const std::vector<rules::Move>& moves,
                        const CursorKeys& keys) {
    // Checked for the whole list before the first tap, so a refusal leaves the platform's script
    // untouched.
    for (const rules::Move& m : moves)
        if (m.step != 0) return false;
    int col = 10, row = 8, type = 0;
    // Advances `at` by 20 ms per tap, so successive calls queue one after another; zero times taps
    // nothing and takes no time.
    auto tap = [&](int key, int times) {
        for (int n = 0; n < times; ++n, at += 20) plat.tap(at, key, 5);
    };
    for (const rules::Move& m : moves) {
        tap(m.col > col ? keys.right : keys.left, std::abs(m.col - col));
        tap(m.row > row ? keys.down : keys.up, std::abs(m.row - row));
        // The type key only steps forward through four types, wrapping round: from 3 to 1 takes (1
        // - 3 + 4) % 4 = 2 taps. Taking an arrow leaves the type as it was.
        if (m.lay) tap(keys.typeNext, (m.type - type + 4) % 4), type = m.type;
        tap(keys.lay, 1);
        col = m.col, row = m.row;
    }
    tap(keys.go, 1);
    return true;
}

void TestGame::initScreen() {
    openScreen(g);
}

void TestGame::load(const std::string& text) {
    freshHolders(g);
    openLevel(g, text);
    paintLevel(g, g.lvl, 0);
}

std::string TestGame::levelText(const std::string& mapRows, int points, std::array<int, 4> stock,
                                std::vector<std::array<int, 4>> persons) {
    std::string map;
    for (char c : mapRows)
        if (c != '\n') map += c;
    // Only the total is checked, so a short row made up by a longer one passes and shifts the
    // cells between.
    if (map.size() != 300) throw std::invalid_argument("map must be 15 rows of 20 characters");
    std::string t = std::string(1, char(0x8D)) + "TESTLEVEL          ";
    t += map;
    // Points are two base-224 digits, each offset by 32: 999 = 4 * 224 + 103 gives the bytes 36
    // and 135.
    t += char(32 + points / 224);
    t += char(32 + points % 224);
    for (int s : stock) t += char(32 + s);
    for (auto& p : persons)
        for (int v : p) t += char(32 + v);
    // Four spaces are one more person-sized entry with every value 0.
    t += "    ";
    return t;
}

std::string TestGame::oneArrowLevel() {
    std::string rows =
        "WWWWWWWWWWWWWWWWWWWW"
        "W                  W"
        "W                  W"
        "W                  W"
        "W   ZWWWWWWWWWWWWWWW"
        "WWWWWWWWWWWWWWWWWWWW";
    // Six rows stand above; these nine bring the map to 15.
    for (int r = 7; r <= 15; ++r) rows += "WWWWWWWWWWWWWWWWWWWW";
    return levelText(rows, 999, {0, 1, 0, 0}, {{2, 2, 2, 0}});
}

// Grid rows count from 1, and each one, the last included, ends in a newline.
std::string TestGame::mapOf(const rules::Board& b) {
    std::string s;
    for (int r = 1; r <= 15; ++r) s += b.grid[r] + "\n";
    return s;
}

std::string TestGame::map() const {
    return mapOf(g.lvl);
}

std::string TestGame::roundMap() const {
    return mapOf(g.round.play.board);
}

}  // namespace rw::test
