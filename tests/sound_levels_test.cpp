// The player's loudness: the effects and music levels of the settings, and the
// keys M (music) and N (effects) that switch them off and on, remembered.
#include <gtest/gtest.h>

#include "frontend/highscore.h"
#include "frontend_kit.h"
#include "frontend/round.h"
#include "levels/safenr.h"

namespace rw::test {
namespace {

// A key that was never saved reads back as "(none)", which keeps it apart from a saved "off" or an
// empty value.
std::string setting(ScriptedPlatform& p, const char* key) {
    return p.settings().get("KRM2003", "Settings", key, "(none)");
}

TEST(SoundLevels, TheSettingsGiveTheLevelsAndBadValuesTheirNearestSense) {
    // A nullptr means the key is not saved at all. Numbers beyond the range go to the nearer end,
    // so "150" gives 100 and "-3" gives 0, even with too many digits for an integer. Text that is
    // not wholly a whole number, such as "50%" or "7.5", counts as 100. An "off" switch gives 0
    // whatever the level says: "60" with "off" is 0.
    struct Case {
        const char *effects, *music, *effectsOn, *musicOn;
        int wantEffects, wantMusic;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 100, 100},  // a fresh player
        {"40", "70", nullptr, nullptr, 40, 70},
        {"0", "100", "on", "on", 0, 100},
        {"150", "-3", nullptr, nullptr, 100, 0},
        {"99999999999999999999", "-99999999999999999999", nullptr, nullptr, 100, 0},
        {"laut", "", nullptr, nullptr, 100, 100},
        {"50%", "7.5", nullptr, nullptr, 100, 100},
        {"60", "80", "off", nullptr, 0, 80},
        {"60", "80", nullptr, "off", 60, 0},
    };
    for (const Case& c : cases) {
        TestGame t;
        auto put = [&](const char* key, const char* v) {
            // Skipping null keeps an absent key distinct from the empty string, which is a case of
            // its own.
            if (v) t.plat.memSettings.save("KRM2003", "Settings", key, v);
        };
        put("EffectsVolume", c.effects);
        put("MusicVolume", c.music);
        put("Effects", c.effectsOn);
        put("Music", c.musicOn);
        // No case expects -1, so a level that loading fails to set cannot pass by accident.
        t.plat.effectsLevel = t.plat.musicLevel = -1;
        loadSoundLevels(t.g);
        const std::string name =
            std::string(c.effects ? c.effects : "-") + " " + (c.music ? c.music : "-") + " " +
            (c.effectsOn ? c.effectsOn : "-") + " " + (c.musicOn ? c.musicOn : "-");
        EXPECT_EQ(t.plat.effectsLevel, c.wantEffects) << name;
        EXPECT_EQ(t.plat.musicLevel, c.wantMusic) << name;
    }
}

TEST(SoundLevels, MAndNInTheMenuSwitchAndTheNextStartRemembers) {
    FrontGame f;
    f.plat.memSettings.save("KRM2003", "Settings", "EffectsVolume", "30");
    f.plat.memSettings.save("KRM2003", "Settings", "MusicVolume", "60");
    loadSoundLevels(f.g);
    const uint32_t t = f.t0();
    f.plat.tap(t + 100, kKeyM);
    f.plat.tap(t + 300, kKeyN);
    f.plat.keyDown(t + 500, kKeyN);  // held: one switch, not one per frame
    f.plat.keyUp(t + 1500, kKeyN);
    f.plat.tap(t + 1700, kKeyN);
    f.plat.tap(t + 2000, kKeyEscape);
    std::vector<std::pair<int, int>> seen;
    // Notes the pair of levels only when it differs from the last one, so the list holds the
    // starting pair and then one entry per switch, however many pumps pass.
    f.plat.onPump = [&] {
        const std::pair<int, int> now{f.plat.effectsLevel, f.plat.musicLevel};
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        return false;
    };
    f.run([](Game& g) { levelLoop(g); });
    f.plat.onPump = nullptr;
    // From 30 and 60, M silences the music, the first N the effects, the held N brings them back
    // to 30 and the last N silences them again. A repeat during the held second would add further
    // pairs.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{30, 60}, {30, 0}, {0, 0}, {30, 0}, {0, 0}}));
    EXPECT_EQ(setting(f.plat, "Music"), "off");
    EXPECT_EQ(setting(f.plat, "Effects"), "off");
    EXPECT_EQ(setting(f.plat, "MusicVolume"), "60") << "the level itself stays";

    // A second game given a copy of the settings plays the part of the next start.
    TestGame next;
    next.plat.memSettings = f.plat.memSettings;
    loadSoundLevels(next.g);
    EXPECT_EQ(next.plat.effectsLevel, 0);
    EXPECT_EQ(next.plat.musicLevel, 0);
}

TEST(SoundLevels, MInARoundSwitchesTheMusic) {
    FrontGame f;
    loadSoundLevels(f.g);
    f.load(builtin(1));
    RoundState& R = f.g.round;
    bool pressed = false;
    f.plat.onPump = [&] {
        // Waits until the round has counted a frame, so that M reaches the round itself; the flag
        // queues the keys only once.
        if (R.frames == 0 || pressed) return false;
        pressed = true;
        const uint32_t now = f.plat.now();
        f.plat.tap(now, kKeyM, 1);
        f.plat.tap(now + 200, kKeyEscape, 1);
        return false;
    };
    playLevel(f.g);
    f.plat.onPump = nullptr;
    EXPECT_EQ(f.plat.musicLevel, 0);
    EXPECT_EQ(f.plat.effectsLevel, 100);
    EXPECT_EQ(setting(f.plat, "Music"), "off");
}

TEST(SoundLevels, TheLettersOfAHighscoreNameAreNotTheSwitches) {
    FrontGame f;
    loadSoundLevels(f.g);
    f.load(builtin(3));
    SafeNr pkt;
    pkt.set(30000);
    uint32_t t = f.plat.now() + 200;
    // M and n arrive both as a key press and as a typed character, the other letters as characters
    // alone.
    for (char ch : std::string("Mina")) {
        const int vk = ch == 'M' ? kKeyM : ch == 'n' ? kKeyN : 0;
        if (vk) f.plat.keyDown(t, vk);
        f.plat.typeChar(t, ch);
        if (vk) f.plat.keyUp(t + 20, vk);
        t += 60;
    }
    f.plat.typeChar(t + 100, 13);
    f.run([&](Game& g) { enterHighscore(g, pkt); });
    f.plat.tap(f.plat.now() + 500, kKeyEscape);
    // The menu runs afterwards too, so a switch key left over from the name would show here.
    f.run([](Game& g) { levelLoop(g); });
    EXPECT_EQ(f.plat.musicLevel, 100);
    EXPECT_EQ(f.plat.effectsLevel, 100);
    EXPECT_EQ(setting(f.plat, "Music"), "(none)");
}

}  // namespace
}  // namespace rw::test
