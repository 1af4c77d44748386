// The level list: built-ins until the first missing resource, then the program
// folder's *.rwl files, then the per-user levels folder's, each in name order, at
// most 1000; an unreadable file costs only itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_guard.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/levellist.h"
#include "levels/levelsource.h"
#include "platform/resources.h"
#include "platform/scripted/scripted_platform.h"
#include "testkit.h"

namespace rw {
namespace {

using test::kBuiltinLevels;

const std::string kUser = "/home/player/.local/share/rauchweg/levels";

struct ListTest : ::testing::Test {
    ScriptedPlatform plat;
    Game g{plat};
    std::string err;
    void build() {
        ::testing::internal::CaptureStderr();
        buildLevelList(g);
        err = ::testing::internal::GetCapturedStderr();
    }
    const std::string& text(int n) const { return g.front.levelTexts[n]; }
};

TEST_F(ListTest, BuiltinsOnly) {
    g.front.levelNr = 7;
    build();
    EXPECT_EQ(g.front.levelCount, kBuiltinLevels);
    EXPECT_EQ(g.front.levelNr, 1);
    EXPECT_EQ(g.front.appPath, "/game");
    EXPECT_EQ(g.front.levelTexts.size(), 1001u);
    for (int n = 1; n <= kBuiltinLevels; ++n) {
        std::string t;
        builtinString(100 + n, t);
        EXPECT_EQ(text(n), t) << n;
    }
    EXPECT_EQ(text(kBuiltinLevels + 1), "");
    EXPECT_EQ(err, "");
}

TEST_F(ListTest, BuiltinsEndAtTheFirstMissingResource) {
    plat.strings = {{101, "eins"}, {102, "zwei"}, {104, "vier"}};
    build();
    EXPECT_EQ(g.front.levelCount, 2);
    EXPECT_EQ(text(2), "zwei");
}

TEST_F(ListTest, AGameInTheRootFolderStillFindsItsLevels) {
    plat.folder = "/";
    plat.files = {{"/x.rwl", "X"}};
    build();
    EXPECT_EQ(g.front.appPath, "/");
    ASSERT_EQ(g.front.levelCount, kBuiltinLevels + 1);
    EXPECT_EQ(text(kBuiltinLevels + 1), "X");
}

TEST_F(ListTest, CustomFilesFollowInFolderAndNameOrder) {
    plat.folder = "/game/";  // a trailing slash is not part of appPath
    plat.files = {
        {"/game/b.rwl", "B"},
        {"/game/a.rwl", "A"},
        {"/game/empty.rwl", ""},  // listed; it shows as malformed when chosen
        {"/game/notes.txt", "no level"},
        {"/game/.hidden.rwl", "hidden"},
        {"/game/sub/deep.rwl", "in a subfolder"},
        {"/game/folder.rwl", ScriptedPlatform::kFolderMark},
        {kUser + "/z.rwl", "user Z"},
        {kUser + "/a.rwl", "user A"},
    };
    build();
    EXPECT_EQ(g.front.appPath, "/game");
    ASSERT_EQ(g.front.levelCount, kBuiltinLevels + 5);
    EXPECT_EQ(text(kBuiltinLevels + 1), "A");
    EXPECT_EQ(text(kBuiltinLevels + 2), "B");
    EXPECT_EQ(text(kBuiltinLevels + 3), "");
    EXPECT_EQ(text(kBuiltinLevels + 4), "user A");
    EXPECT_EQ(text(kBuiltinLevels + 5), "user Z");
    EXPECT_EQ(err, "");
}

TEST_F(ListTest, TheUserFolderIsNotReadTwiceWhenItIsTheProgramFolder) {
    plat.folder = kUser;
    plat.files = {{kUser + "/a.rwl", "A"}};
    build();
    EXPECT_EQ(g.front.levelCount, kBuiltinLevels + 1);
}

TEST_F(ListTest, BeyondAThousandTheRestIsSkippedWithOneMessage) {
    setLanguage(Language::English);  // the reasons are checked in English
    for (int i = 0; i < 500; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%04d.rwl", i);
        plat.files["/game" + std::string(name)] = "game " + std::to_string(i);
        plat.files[kUser + name] = "user " + std::to_string(i);
    }
    build();
    EXPECT_EQ(g.front.levelCount, 1000);
    EXPECT_EQ(text(kBuiltinLevels + 500), "game 499");
    // The built-ins, 500 of the program's folder and the first of the user's fill
    // the thousand; the rest of the user's are skipped.
    const int userKept = 1000 - kBuiltinLevels - 500;
    EXPECT_EQ(text(1000), "user " + std::to_string(userKept - 1));
    EXPECT_EQ(err, "rauchweg: " + std::to_string(500 - userKept) +
                       " level files skipped: the list holds at most 1000 levels\n");
}

// The scripted platform's listing on the real disk, to meet the file system's own
// failures: a link whose file has vanished and a folder named like a level.
struct DiskPlatform : ScriptedPlatform {
    std::vector<std::string> listFolder(const std::string& dir, const std::string& pat) override {
        std::vector<std::string> names = Platform::listFolder(dir, pat);
        names.insert(names.begin(), extra.begin(), extra.end());
        return names;
    }
    bool readFile(const std::string& path, std::string& out, std::string& why,
                  size_t limit) override {
        return Platform::readFile(path, out, why, limit);
    }
    std::vector<std::string> extra;  // names listed though they are gone by now
};

TEST(LevelListOnDisk, AnUnreadableFileIsSkippedWithAMessage) {
    setLanguage(Language::English);  // the reasons are checked in English
    char tmpl[] = "/tmp/rw-levels-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::filesystem::path dir = tmpl;
    std::ofstream(dir / "a.rwl") << "first";
    std::ofstream(dir / "c.rwl") << "last";
    std::filesystem::create_directory(dir / "folder.rwl");
    std::filesystem::create_symlink(dir / "missing", dir / "b.rwl");

    DiskPlatform plat;
    plat.folder = dir.string();
    plat.dataFolder = (dir / "nobody").string();
    plat.extra = {"folder.rwl"};  // as if a listing had returned it
    Game g(plat);
    ::testing::internal::CaptureStderr();
    buildLevelList(g);
    std::string err = ::testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(dir);

    ASSERT_EQ(g.front.levelCount, kBuiltinLevels + 2);
    EXPECT_EQ(g.front.levelTexts[kBuiltinLevels + 1], "first");
    EXPECT_EQ(g.front.levelTexts[kBuiltinLevels + 2], "last");
    EXPECT_NE(err.find(dir.string() + "/b.rwl: No such file or directory (skipped)"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(dir.string() + "/folder.rwl: is a folder (skipped)"), std::string::npos)
        << err;
}

// A FIFO named like a level would block the start for good, a link to
// /dev/zero would fill the memory; a file beyond the most a level can hold is
// listed and shows as malformed with its reason.
TEST(LevelListOnDisk, SpecialAndOversizedFilesNeitherHangNorFlood) {
    char tmpl[] = "/tmp/rw-levels-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    auto padded = [](std::string level, size_t size) {
        level.resize(size, '#');  // whatever follows the person list is ignored
        return level;
    };
    std::string one, two;
    builtinString(101, one);
    builtinString(102, two);
    std::ofstream(dir / "a.rwl", std::ios::binary) << one;
    ASSERT_EQ(mkfifo((dir / "b-fifo.rwl").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "c-zero.rwl");
    std::ofstream(dir / "d-edge.rwl", std::ios::binary) << padded(two, LEVEL_MAX_LENGTH);
    std::ofstream(dir / "e-big.rwl", std::ios::binary) << padded(two, LEVEL_MAX_LENGTH + 1);

    const test::ChildResult r = test::inChild([&] {
        DiskPlatform plat;
        plat.folder = dir.string();
        plat.dataFolder = (dir / "nobody").string();
        Game g(plat);
        buildLevelList(g);
        std::string out = std::to_string(g.front.levelCount);
        for (int n = kBuiltinLevels + 1; n <= g.front.levelCount; ++n) {
            const std::string& t = g.front.levelTexts[size_t(n)];
            out += "|" + std::to_string(t.size()) + " " + levelProblem(t);
        }
        return out;
    });
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(r.finished) << "hung or ran out of memory";
    EXPECT_EQ(r.out, std::to_string(kBuiltinLevels + 3) + "|" + std::to_string(one.size()) +
                         " |65536 |65537 Zu lang: mehr als 64 KB, kein Level");
}

}  // namespace
}  // namespace rw
