// rwl check as a level designer meets it: the verdict first, then the warnings
// (which do not fail the check), and a level source named as such; rwl build
// replaces its output whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "levels/levelsource.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "rwl_kit.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

struct RwlCheck : test::RwlFixture {};

LevelData room() {
    LevelData d;
    d.title = std::string(20, ' ');
    for (int r = 0; r < 15; ++r)
        d.map[r] = r == 0 || r == 14 ? std::string(20, 'W') : "W" + std::string(18, ' ') + "W";
    d.points = 500;
    d.stock = {1, 1, 1, 1};
    return d;
}

TEST_F(RwlCheck, WarningsFollowTheVerdictAndKeepTheExitStatus) {
    LevelData d = room();
    d.persons.push_back({1, 1, 5, 0});  // an arsonist in the left wall, no student, no exit
    const std::string warned = put("warned.rwl", writeLevelText(d));
    d.map[4][18] = 'Z';
    d.persons = {{2, 4, 4, 1}};
    const std::string clean = put("clean.rwl", writeLevelText(d));

    auto [status, out] = rwl("check " + warned + " " + clean);
    EXPECT_EQ(status, 0) << "warnings are no verdict";
    EXPECT_EQ(out, warned + ": ok\n" +  //
                       warned + ": warning: no student: the round is won before it starts\n" +
                       warned + ": warning: no exit (Z): no student can ever leave\n" +  //
                       warned + ": warning: person 1 starts in a wall (column 1, row 5)\n" + clean +
                       ": ok\n");
}

// rwl check judges a level source in place, and warns about it as about the
// level it builds; where a level file is wanted, a source is named as such.
TEST_F(RwlCheck, ALevelSourceIsCheckedInPlaceAndNamedWhereALevelFileIsWanted) {
    std::string src = read(RW_SOURCE_DIR "/assets/levels/01.txt");
    const std::string given = put("one.txt", src);
    src.replace(src.find("    1 student"), 13, "    1 arsonist");
    src.replace(src.find("    2 student"), 13, "    2 arsonist");
    src.replace(src.find("    3 student"), 13, "    3 arsonist");
    const std::string empty = put("empty.txt", src);
    auto [status, out] = rwl("check " + given + " " + empty);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, given + ": ok\n" + empty + ": ok\n" + empty +
                       ": warning: no student: the round is won before it starts\n");
    for (const std::string& cmd :
         {"solve " + given, "png " + given + " -o " + (dir / "x.png").string()}) {
        EXPECT_EQ(rwl(cmd).first, 2) << cmd;
        EXPECT_NE(read(dir / "err").find("this is a level source; build it with rwl build"),
                  std::string::npos)
            << cmd << ": " << read(dir / "err");
    }
}

TEST_F(RwlCheck, BuildKeepsTheOldLevelWhenItCannotWriteTheNewOne) {
    const std::string src = put("one.txt", read(RW_SOURCE_DIR "/assets/levels/01.txt"));
    std::string one;
    ASSERT_TRUE(builtinString(101, one));
    const fs::path out = dir / "one.rwl";
    ASSERT_EQ(rwl("build " + src + " -o " + out.string()).first, 0);
    EXPECT_EQ(read(out), one);
    fs::permissions(out, fs::perms(0640));
    // Built again over it: the file keeps its permissions, no temporary is left.
    put("one.txt", read(src) + "\n# changed\n");
    ASSERT_EQ(rwl("build " + src + " -o " + out.string()).first, 0);
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, fs::perms(0640));
    // A folder where the file should go is refused with its reason.
    fs::create_directory(dir / "taken.rwl");
    EXPECT_EQ(rwl("build " + src + " -o " + (dir / "taken.rwl").string()).first, 2);
    EXPECT_NE(read(dir / "err").find("Is a directory"), std::string::npos) << read(dir / "err");
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir))
        entries += e.path().string().find(".tmp.") != std::string::npos;
    EXPECT_EQ(entries, 0) << "a temporary file was left";
}

TEST(WriteFileAtomic, ReplacesWholeFollowsLinksAndLeavesNoTemporary) {
    char tmpl[] = "/tmp/rw-write-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    std::string why;
    ASSERT_TRUE(writeFileAtomic((dir / "a.rwl").string(), "first", why)) << why;
    fs::create_symlink(dir / "a.rwl", dir / "link.rwl");
    ASSERT_TRUE(writeFileAtomic((dir / "link.rwl").string(), "second", why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir / "link.rwl")) << "the link stays a link";
    EXPECT_EQ(RwlCheck::read(dir / "a.rwl"), "second");
    EXPECT_FALSE(writeFileAtomic((dir / "absent" / "b.rwl").string(), "x", why));
    EXPECT_NE(why, "");
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += !fs::is_symlink(e.path());
    EXPECT_EQ(files, 1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rw
