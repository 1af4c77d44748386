// The sound effects on the scripted platform: loading, the ring of copies, the
// crackle's loudness and a game without a sound device.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/display.h"
#include "display/mapdraw.h"
#include "platform/resources.h"
#include "sound/sound.h"
#include "testkit.h"

namespace rw {
namespace {

constexpr const char* kNames[8] = {"KNISTER",   "KLICK",  "GONG",    "MANAUSSEN",
                                   "NEXTLEVEL", "MANTOT", "GOODTOT", "APPLAUS"};

struct Effects : ::testing::Test {
    test::TestGame t;
    ScriptedPlatform& plat = t.plat;
    Game& g = t.g;
    void SetUp() override {
        t.initScreen();
        openSound(g);
        plat.soundCalls.clear();
    }
    // The calls of one kind, in order.
    std::vector<SoundCall> calls(const std::string& op) const {
        std::vector<SoundCall> v;
        for (const SoundCall& c : plat.soundCalls)
            if (c.op == op) v.push_back(c);
        return v;
    }
    // One map pass over n burning cells, as the map drawing makes it.
    void pass(int n) {
        g.snd.crackling = false;
        for (int i = 0; i < n; ++i) playSound(g, 0);
    }
    int32_t crackleVolume() { return plat.volumes.at(g.snd.sfx[0]); }
};

TEST(EffectsLoading, InitdsLoadsTheEightBuiltInEffectsInNumberOrder) {
    test::TestGame t;
    t.initScreen();
    openSound(t.g);
    ASSERT_TRUE(t.g.snd.device);
    std::vector<SoundCall> loads;
    for (const SoundCall& c : t.plat.soundCalls)
        if (c.op == "load") loads.push_back(c);
    ASSERT_EQ(loads.size(), 8u);
    std::set<int> handles;
    for (int nr = 0; nr < 8; ++nr) {
        std::string bytes;
        ASSERT_TRUE(builtinData(kNames[nr], bytes)) << kNames[nr];
        // The scripted platform records the size of the bytes it was given.
        EXPECT_EQ(loads[nr].value, int32_t(bytes.size())) << kNames[nr];
        EXPECT_EQ(t.g.snd.sfx[nr], loads[nr].buffer) << kNames[nr];
        handles.insert(t.g.snd.sfx[nr]);
    }
    EXPECT_EQ(handles.size(), 8u);
    EXPECT_EQ(t.plat.soundCalls.front().op, "open");
}

TEST(EffectsLoading, WithoutADeviceEverythingStaysSilent) {
    test::TestGame t;
    t.plat.noSoundDevice = true;
    t.initScreen();
    openSound(t.g);
    EXPECT_FALSE(t.g.snd.device);
    ASSERT_EQ(t.plat.soundCalls.size(), 1u);  // only the attempt to open
    EXPECT_EQ(t.plat.soundCalls[0].op, "open");
    for (int nr = 0; nr < 8; ++nr) playSound(t.g, nr);
    playSound(t.g, 0);
    stopCrackle(t.g);
    EXPECT_EQ(t.plat.soundCalls.size(), 1u);
}

TEST_F(Effects, TheRingStartsAtSlotOneAndTheHundredAndFirstReplacesIt) {
    playSound(g, 1);
    const int first = g.snd.sfxCopies[1];
    ASSERT_NE(first, 0);
    EXPECT_EQ(g.snd.sfxCopies[0], 0);
    ASSERT_EQ(calls("dup").size(), 1u);
    EXPECT_EQ(calls("dup")[0].buffer, g.snd.sfx[1]);  // a copy of KLICK
    ASSERT_EQ(calls("play").size(), 1u);
    EXPECT_EQ(calls("play")[0].buffer, first);  // the copy plays, once
    EXPECT_TRUE(calls("loop").empty());

    for (int i = 2; i <= 99; ++i) playSound(g, 1 + i % 7);
    EXPECT_EQ(g.snd.sfxCopies[0], 0);
    EXPECT_TRUE(calls("release").empty());
    playSound(g, 2);  // the hundredth
    EXPECT_NE(g.snd.sfxCopies[0], 0);
    EXPECT_EQ(g.snd.sfxCopies[1], first);
    EXPECT_TRUE(calls("release").empty());

    playSound(g, 3);  // the hundred-and-first
    ASSERT_EQ(calls("release").size(), 1u);
    EXPECT_EQ(calls("release")[0].buffer, first);
    EXPECT_EQ(plat.soundPlaying.count(first), 0u);  // the released copy is gone
    EXPECT_NE(g.snd.sfxCopies[1], first);
    EXPECT_TRUE(plat.soundPlaying.at(g.snd.sfxCopies[1]));
    EXPECT_EQ(g.snd.sfxCopies[100], 0);  // never part of the ring
}

TEST_F(Effects, TheSameEffectTwiceSoundsTwiceAtOnce) {
    playSound(g, 6);
    playSound(g, 6);
    int a = g.snd.sfxCopies[1], b = g.snd.sfxCopies[2];
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(plat.soundPlaying.at(a));
    EXPECT_TRUE(plat.soundPlaying.at(b));
    EXPECT_TRUE(calls("stop").empty());
    EXPECT_TRUE(calls("release").empty());
}

TEST_F(Effects, NumbersOutsideTheTablePlayNothing) {
    for (int nr : {-1, 8, 100}) playSound(g, nr);
    EXPECT_TRUE(plat.soundCalls.empty());
    EXPECT_EQ(g.snd.sfxRing, 0);
}

TEST_F(Effects, TheCrackleGrowsWithTheBurningCellsOfAPass) {
    const struct {
        int cells;
        int32_t volume;
    } cases[] = {{1, -2000}, {2, -1900}, {5, -1600}, {19, -200}, {20, -100}, {25, -100}};
    for (const auto& c : cases) {
        pass(c.cells);
        EXPECT_EQ(crackleVolume(), c.volume) << c.cells << " cells";
    }
    // Every pass plays the loop again (a loop already sounding goes on as it is):
    // one loop call per pass, all on sfx(0).
    EXPECT_EQ(calls("loop").size(), std::size(cases));
    for (const SoundCall& c : calls("loop")) EXPECT_EQ(c.buffer, g.snd.sfx[0]);
    EXPECT_TRUE(calls("dup").empty());  // the crackle is not a one-shot copy
}

TEST_F(Effects, AFallingFireLowersTheCrackleAgain) {
    pass(25);
    pass(3);
    EXPECT_EQ(crackleVolume(), -1800);
}

TEST_F(Effects, AStoppedCrackleOnlyChangesLoudnessUntilTheNextPass) {
    pass(4);
    stopCrackle(g);
    ASSERT_EQ(calls("stop").size(), 1u);
    EXPECT_EQ(calls("stop")[0].buffer, g.snd.sfx[0]);
    EXPECT_TRUE(g.snd.crackling);
    plat.soundCalls.clear();

    playSound(g, 0);  // same pass: crackling is still True
    EXPECT_TRUE(calls("loop").empty());
    EXPECT_FALSE(plat.soundPlaying.at(g.snd.sfx[0]));
    EXPECT_EQ(crackleVolume(), -1600);

    pass(1);  // the next pass starts it again, quiet
    ASSERT_EQ(calls("loop").size(), 1u);
    EXPECT_TRUE(plat.soundPlaying.at(g.snd.sfx[0]));
    EXPECT_EQ(crackleVolume(), -2000);
}

TEST_F(Effects, TheMapDrawingDrivesTheCrackleCellByCell) {
    // 25 burning cells in the real map pass; the fire is not due to spread.
    std::string rows;
    for (int r = 1; r <= 15; ++r)
        rows += r == 1 || r == 15 ? std::string(20, 'W')
                : r <= 6          ? "WFFFFF             W"
                                  : "W                  W";
    t.load(test::TestGame::levelText(rows));
    g.round.fireTimer = 5;
    plat.soundCalls.clear();
    drawlevel(g, false);
    EXPECT_EQ(crackleVolume(), -100);
    EXPECT_EQ(calls("loop").size(), 1u);
    // A full redraw draws the fire without touching the sound.
    plat.soundCalls.clear();
    drawlevel(g, true);
    EXPECT_TRUE(plat.soundCalls.empty());
}

// A device that opens and loads but cannot make copies.
struct NoCopies : ScriptedPlatform {
    bool failDup = false;
    int soundDuplicate(int buffer) override {
        return failDup ? 0 : ScriptedPlatform::soundDuplicate(buffer);
    }
};

TEST(EffectsFailures, ACopyThatCannotBeMadeLeavesTheRingAsItWas) {
    NoCopies plat;
    Game g(plat);
    openScreen(g);
    openSound(g);
    playSound(g, 7);
    for (int i = 0; i < 99; ++i) playSound(g, 1);  // the ring is back at slot 0
    const int applause = g.snd.sfxCopies[1];
    plat.failDup = true;
    plat.soundCalls.clear();
    playSound(g, 2);  // would go into slot 1
    EXPECT_EQ(g.snd.sfxCopies[1], applause);
    EXPECT_TRUE(plat.soundPlaying.at(applause));  // still sounding, not released
    for (const SoundCall& c : plat.soundCalls) EXPECT_NE(c.op, "release");
    for (const SoundCall& c : plat.soundCalls) EXPECT_NE(c.op, "play");
}

TEST(EffectsFailures, AnEffectThatCannotBeFoundIsSilentAndTheRestStillPlay) {
    // Resources replace the built-in ones by name; an empty WAV still loads on the
    // scripted device, so hide one from the loader instead.
    struct Missing : ScriptedPlatform {
        bool loadResource(const std::string& name, std::string& out) override {
            if (name == "GONG") return false;
            return ScriptedPlatform::loadResource(name, out);
        }
    } plat;
    Game g(plat);
    openScreen(g);
    openSound(g);
    EXPECT_EQ(g.snd.sfx[2], 0);
    plat.soundCalls.clear();
    playSound(g, 2);
    EXPECT_TRUE(plat.soundCalls.empty());
    playSound(g, 4);
    EXPECT_EQ(g.snd.sfxCopies[2], plat.soundCalls.back().buffer);
    EXPECT_EQ(plat.soundCalls.back().op, "play");
}

}  // namespace
}  // namespace rw
