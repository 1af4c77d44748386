// The background music on the scripted platform's fake media player: the choice
// of the first piece, the round through the folder, unplayable files and the rest
// a folder without anything playable earns.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "sound/music.h"

namespace rw {
namespace {

// The scripted platform, counting folder listings, and optionally a media format
// that plays but cannot tell its position.
struct MusicPlatform : ScriptedPlatform {
    int listings = 0;
    bool noPosition = false;
    std::vector<std::string> listFolder(const std::string& dir,
                                        const std::string& pattern) override {
        ++listings;
        return ScriptedPlatform::listFolder(dir, pattern);
    }
    bool musicPosition(double& p) override {
        if (noPosition) return false;
        return ScriptedPlatform::musicPosition(p);
    }
    // Still asks the fake player itself, which does know.
    bool musicPlaying() override {
        double p, d;
        return ScriptedPlatform::musicPosition(p) && ScriptedPlatform::musicDuration(d) && p < d;
    }
};

struct Music : ::testing::Test {
    MusicPlatform plat;
    void setting(const std::string& v) {
        plat.memSettings.save("KRM2003", "Settings", "MusicPath", v);
    }
    // A file in the folder; a duration makes it playable.
    void file(const std::string& path, double seconds = -1) {
        plat.files[path] = "bytes";
        if (seconds >= 0) plat.musicFiles[path] = seconds;
    }
    // The paths played, in order.
    std::vector<std::string> plays() const {
        std::vector<std::string> v;
        for (const std::string& c : plat.musicCalls)
            if (c.rfind("play ", 0) == 0) v.push_back(c.substr(5));
        return v;
    }
    // Moves the clock on and lets the music look after itself, as the pump would.
    void run(uint32_t ms, uint32_t step = 10) {
        for (uint32_t t = 0; t < ms; t += step) {
            plat.setClock(plat.now() + step);
            music->watchMusic();
        }
    }
    std::unique_ptr<BackgroundMusic> music;
    void make() { music = std::make_unique<BackgroundMusic>(plat); }
    // Starts the music at a time of day whose first piece is `path`.
    void startOn(const std::string& path) {
        for (uint32_t s = 0; s < 1000; ++s) {
            plat.timeOfDay = s;
            plat.musicCalls.clear();
            make();
            music->startMusic();
            if (plays() == std::vector<std::string>{path}) return;
        }
        FAIL() << "no time of day starts on " << path;
    }
};

TEST_F(Music, NoneEmptyAndAbsentSettingsAreSilence) {
    for (const char* v : {"none", "", "absent"}) {
        plat = MusicPlatform();
        file("/m/a.ogg", 3);
        if (std::string(v) != "absent") setting(v);
        make();
        EXPECT_FALSE(music->musicOn()) << v;
        music->startMusic();
        run(5000);
        music->stopMusic();
        EXPECT_TRUE(plat.musicCalls.empty()) << v;
        EXPECT_EQ(plat.listings, 0) << v;
    }
}

TEST_F(Music, OneFilePlaysAgainAndAgainAtFullVolume) {
    setting("/m");
    file("/m/only.ogg", 2.0);
    make();
    music->startMusic();
    ASSERT_EQ(plays(), std::vector<std::string>{"/m/only.ogg"});
    EXPECT_EQ(plat.musicCalls.back(), "vol 0");
    run(1900);
    EXPECT_EQ(plays().size(), 1u);  // still playing: left alone
    run(4200);
    EXPECT_EQ(plays(), std::vector<std::string>(4, "/m/only.ogg"));
}

TEST_F(Music, AFolderWrittenWithATrailingSlashIsTheSameFolder) {
    setting("/m//");
    file("/m/only.ogg", 2.0);
    make();
    music->startMusic();
    EXPECT_EQ(plays(), std::vector<std::string>{"/m/only.ogg"});
}

TEST_F(Music, ThreeFilesStartAnywhereThenGoRoundInListingOrder) {
    setting("/m");
    const std::vector<std::string> names = {"/m/a.ogg", "/m/b.mp3", "/m/c.flac"};
    std::set<std::string> firsts;
    for (uint32_t seconds = 0; seconds < 86400; seconds += 3607) {
        plat = MusicPlatform();
        setting("/m");
        for (const std::string& n : names) file(n, 1.0);
        plat.timeOfDay = seconds;
        make();
        music->startMusic();
        ASSERT_EQ(plays().size(), 1u);
        size_t k = std::find(names.begin(), names.end(), plays()[0]) - names.begin();
        ASSERT_LT(k, names.size());
        firsts.insert(plays()[0]);
        run(4500);  // four more pieces
        ASSERT_EQ(plays().size(), 5u) << seconds;
        for (size_t i = 1; i < 5; ++i) EXPECT_EQ(plays()[i], names[(k + i) % 3]) << seconds;
    }
    EXPECT_EQ(firsts.size(), 3u);  // each can come first
}

TEST_F(Music, AnUnplayableFileIsSkippedAtTheNextTest) {
    setting("/m");
    file("/m/a-cover.jpg");  // not a piece
    file("/m/b.ogg", 60);
    startOn("/m/a-cover.jpg");
    music->watchMusic();
    EXPECT_EQ(plays(), (std::vector<std::string>{"/m/a-cover.jpg", "/m/b.ogg"}));
    run(30000);
    EXPECT_EQ(plays().size(), 2u);
}

// The menu does not look after the music: a piece can end there unseen, and the
// next look must start the next one at once, not take it for a failed folder.
TEST_F(Music, APieceThatEndedUnseenIsFollowedAtOnce) {
    setting("/m");
    file("/m/only.ogg", 3.0);
    make();
    music->startMusic();
    plat.setClock(plat.now() + 4000);  // four seconds in the menu
    music->watchMusic();
    EXPECT_EQ(plays(), std::vector<std::string>(2, "/m/only.ogg"));
}

TEST_F(Music, AZeroLengthPieceCountsAsOver) {
    setting("/m");
    file("/m/a.ogg", 0);
    file("/m/b.ogg", 60);
    startOn("/m/a.ogg");
    music->watchMusic();
    EXPECT_EQ(plays(), (std::vector<std::string>{"/m/a.ogg", "/m/b.ogg"}));
}

TEST_F(Music, APieceThatCannotTellItsPositionPlaysToItsEnd) {
    setting("/m");
    file("/m/a.mod", 3.0);
    file("/m/b.mod", 3.0);
    plat.noPosition = true;
    make();
    music->startMusic();
    run(2900);
    EXPECT_EQ(plays().size(), 1u);
    run(200);
    EXPECT_EQ(plays().size(), 2u);
}

TEST_F(Music, AFolderOfUnplayableFilesRestsInsteadOfRetryingEveryPump) {
    setting("/m");
    for (const char* n : {"/m/a.txt", "/m/b.txt", "/m/c.txt"}) file(n);
    make();
    music->startMusic();
    for (int i = 0; i < 1000; ++i) music->watchMusic();  // many pumps, no time passes
    EXPECT_EQ(plays().size(), 3u);                      // each tried once
    EXPECT_LE(plat.listings, 2);
    // After the rest the folder is tried again, and a piece added meanwhile plays.
    file("/m/d.ogg", 100);
    run(BackgroundMusic::kRetryMs + 100);
    ASSERT_FALSE(plays().empty());
    EXPECT_EQ(plays().back(), "/m/d.ogg");
    size_t n = plays().size();
    run(5000);
    EXPECT_EQ(plays().size(), n);  // and goes on playing
}

TEST_F(Music, AMissingOrEmptyFolderIsSilentAndCheap) {
    setting("/nowhere");
    make();
    music->startMusic();
    for (int i = 0; i < 1000; ++i) music->watchMusic();
    EXPECT_TRUE(plays().empty());
    EXPECT_LE(plat.listings, 2);
    // Music that appears later is found after a rest.
    file("/nowhere/late.ogg", 100);
    run(BackgroundMusic::kRetryMs + 100);
    EXPECT_EQ(plays(), std::vector<std::string>{"/nowhere/late.ogg"});
}

TEST_F(Music, StopMusicEndsThePieceAndNothingFollows) {
    setting("/m");
    file("/m/a.ogg", 1.0);
    make();
    music->startMusic();
    music->stopMusic();
    EXPECT_EQ(plat.musicCalls.back(), "stop");
    run(3000);
    EXPECT_EQ(plays().size(), 1u);
}

}  // namespace
}  // namespace rw
