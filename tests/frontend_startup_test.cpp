// The whole life of the program on the scripted platform: start-up with its
// loading texts and music, the menu on level 1, quitting with status 0.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/loading.h"
#include "frontend_kit.h"
#include "levels/hiscore.h"
#include "levels/level.h"

namespace rw::test {
namespace {

// A platform set up before the Game exists: the music setting is read when the
// Game is made.
struct World {
    ScriptedPlatform plat;
    int ready = prepare(plat);
    Game g{plat};
    static int prepare(ScriptedPlatform& p) {
        giveSounds(p);
        p.memSettings.save("KRM2003", "Settings", "MusicPath", "/music");
        p.files["/music/stueck.ogg"] = "ogg";
        p.musicFiles["/music/stueck.ogg"] = 300;
        return 0;
    }
    // Runs runGame to its end; the status it ended with.
    int life() {
        try {
            runGame(g);
        } catch (const ProgramEnded& e) {
            return e.status;
        }
        return -1;
    }
};

// Which of the four music loading texts the screen shows, or -1.
int musicText(Game& g) {
    if (!g.disp.surfPrimary || g.disp.surfFont.width() == 0) return -1;  // not up yet
    const Surface& scr = *g.disp.surfPrimary;
    Surface black(640, 480, scr.format());
    for (int i = 0; i < 4; ++i) {
        const std::string text = loadingStep("Melodien laden", size_t(2 * i));
        Surface ref = withText(g, black, 0, 144, 224, text, 32, false);
        if (differ(scr, ref, 0, 200, 640, 80) == 0) return i;
    }
    return -1;
}

TEST(Startup, LoadsShowsTheMenuOnLevelOneAndQuitsWithStatusZero) {
    World w;
    Game& g = w.g;
    // A press made while the game is still loading must not act in the menu.
    w.plat.tap(5, kKeyRight, 10);
    std::vector<int> texts;           // the music texts in the order shown
    std::vector<size_t> musicAtText;  // music calls made when each was first shown
    bool inMenu = false;
    w.plat.onPump = [&] {
        const int m = musicText(g);
        if (m >= 0 && (texts.empty() || texts.back() != m)) {
            texts.push_back(m);
            musicAtText.push_back(w.plat.musicCalls.size());
        }
        if (!inMenu && g.front.nextMenuFrame != 0) {
            inMenu = true;
            w.plat.mouseMove(w.plat.now(), 630, 470);
            w.plat.tap(w.plat.now() + 500, kKeyEscape);
        }
        return false;
    };
    EXPECT_EQ(w.life(), 0);
    EXPECT_TRUE(inMenu);
    EXPECT_EQ(g.front.levelCount, kBuiltinLevels);
    EXPECT_EQ(g.front.levelNr, 1);
    EXPECT_EQ(g.lvl.title, builtin(1).substr(0, 20));

    // The music starts between the second and the third of its loading texts.
    EXPECT_EQ(texts, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(musicAtText.size(), 4u);
    EXPECT_EQ(musicAtText[1], 0u);
    EXPECT_GT(musicAtText[2], 0u);
    ASSERT_FALSE(w.plat.musicCalls.empty());
    const auto& mc = w.plat.musicCalls;
    EXPECT_NE(std::find(mc.begin(), mc.end(), "play /music/stueck.ogg"), mc.end());

    // Shut-down: the music stops, the screen is handed back.
    EXPECT_EQ(w.plat.musicCalls.back(), "stop");
    EXPECT_TRUE(w.plat.released);
    // Sound effects were opened and loaded before the music started.
    ASSERT_FALSE(w.plat.soundCalls.empty());
    EXPECT_EQ(w.plat.soundCalls.front().op, "open");
}

// A player who has won the first two levels comes back to the third.
TEST(Startup, OpensAtTheFirstLevelNotWon) {
    World w;
    Game& g = w.g;
    for (int n : {1, 2}) {
        freshHolders(g);
        openLevel(g, builtin(n));
        saveHighscores(g, 1000, "Kim");
    }
    int16_t shown = 0;
    w.plat.onPump = [&] {
        if (shown == 0 && g.front.nextMenuFrame != 0) {
            shown = g.front.levelNr;
            w.plat.tap(w.plat.now() + 300, kKeyEscape);
        }
        return false;
    };
    EXPECT_EQ(w.life(), 0);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(g.lvl.title, builtin(3).substr(0, 20));
}

TEST(Startup, CustomLevelsFollowTheBuiltInOnes) {
    World w;
    Game& g = w.g;
    std::string own = TestGame::levelText(std::string(300, ' '));
    own.replace(1, 19, "Eigenes            ");
    w.plat.files["/game/eigen.rwl"] = own;
    enum { Loading, Browsing, Done } phase = Loading;
    w.plat.onPump = [&] {
        if (phase == Loading && g.front.nextMenuFrame != 0) {
            phase = Browsing;
            w.plat.keyDown(w.plat.now(), kKeyRight);  // to the end of the list
        } else if (phase == Browsing && g.front.levelNr == kBuiltinLevels + 1 &&
                   g.front.slideOffset == 0) {
            phase = Done;
            w.plat.keyUp(w.plat.now(), kKeyRight);
            w.plat.tap(w.plat.now() + 300, kKeyEscape);
        }
        return false;
    };
    EXPECT_EQ(w.life(), 0);
    EXPECT_EQ(g.front.levelCount, kBuiltinLevels + 1);
    EXPECT_EQ(g.front.levelNr, kBuiltinLevels + 1);
    EXPECT_EQ(g.lvl.title, own.substr(0, 20));
}

// After a round the level is shown again as its text has it, not as the round
// left it.
TEST(LevelLoop, ALevelIsFreshAgainAfterARoundLeftWithEscape) {
    FrontGame f;
    Game& g = f.g;
    prepareLevel(g);
    const Surface before = g.disp.surfLevel;
    const auto stock = g.lvl.stock;
    int col = 0, row = 0;  // a floor cell of level 1
    for (int r = 2; r <= 14 && !col; ++r)
        for (int c = 2; c <= 19 && !col; ++c)
            if (g.lvl.at(c, r) == ' ') col = c, row = r;
    ASSERT_NE(col, 0);
    const int px = (col - 1) * 32 + 16, py = (row - 1) * 32 + 16;
    const uint32_t t = f.t0();
    f.plat.click(t + 100, 210, 386);  // START
    f.plat.mouseMove(t + 1150, px, py);
    f.plat.click(t + 1200, px, py);  // an arrow laid
    bool laid = false;
    f.plat.onPump = [&] {
        if (!laid && g.round.frames > 0 && g.round.play.board.at(col, row) != ' ') {
            laid = true;
            f.plat.tap(f.plat.now() + 200, kKeyEscape);   // leaves the round
            f.plat.tap(f.plat.now() + 2500, kKeyEscape);  // and then the menu, once it listens
        }
        return false;
    };
    f.run([](Game& g) { levelLoop(g); });
    ASSERT_TRUE(laid);
    EXPECT_STREQ(rules::outcomeWord(g.round.outcome), "unfinished");
    EXPECT_EQ(g.front.levelNr, 1);
    EXPECT_EQ(g.lvl.at(col, row), ' ');
    EXPECT_EQ(g.lvl.stock, stock);
    EXPECT_EQ(differ(g.disp.surfLevel, before, 0, 0, 640, 480), 0);
}

}  // namespace
}  // namespace rw::test
