// The reader and writer of the files a user names, on a real disk: hostile
// inputs are refused at once (each in a child with time and memory limits, so
// a reader that blocks or reads without end fails instead of hanging), and the
// platform's readWhole keeps to its cap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_guard.h"
#include "platform/fileio.h"
#include "platform/scripted/scripted_platform.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

struct FileIo : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        char t[] = "/tmp/rw-fileio-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir = t;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string sparse(const std::string& name, uintmax_t size) {
        const fs::path p = dir / name;
        std::ofstream(p).put('x');
        fs::resize_file(p, size);
        return p.string();
    }
};

TEST_F(FileIo, HostileInputsAreRefusedAtOnce) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "fifo", dir / "to-fifo");
    std::ofstream(dir / "small") << "abc";
    struct Case {
        std::string path;
        size_t cap;
        std::string says;  // empty: read
    } cases[] = {
        {(dir / "fifo").string(), kLevelFileBytes, "is a FIFO, not a regular file"},
        {(dir / "to-fifo").string(), kLevelFileBytes, "is a FIFO, not a regular file"},
        {"/dev/zero", kMovesFileBytes, "is a device, not a regular file"},
        {(dir / "folder").string(), kSourceFileBytes, "is a folder"},
        {sparse("level", kLevelFileBytes + 1), kLevelFileBytes, "larger than 64 KB"},
        {sparse("source", kSourceFileBytes + 1), kSourceFileBytes, "larger than 1 MB"},
        {sparse("moves", kMovesFileBytes + 1), kMovesFileBytes, "larger than 4 MB"},
        {sparse("huge", uintmax_t(3) << 30), kMovesFileBytes, "larger than 4 MB"},
        {sparse("exact", kLevelFileBytes), kLevelFileBytes, ""},
        {(dir / "small").string(), 3, ""},
        {(dir / "small").string(), 2, "larger than 2 bytes"},
    };
    for (const Case& c : cases) {
        const test::ChildResult r = test::inChild([&] {
            std::string text, why;
            if (!readInput(c.path, c.cap, text, why)) return why;
            return std::string(text.size() == fs::file_size(c.path) ? "" : "short");
        });
        ASSERT_TRUE(r.finished) << c.path << " blocked or ran out of memory";
        if (c.says.empty()) {
            EXPECT_EQ(r.out, "") << c.path;
        } else {
            EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << c.path << ": " << r.out;
        }
    }
}

// "-" is the standard input only where a command asks for it, and the cap
// holds there too.
TEST_F(FileIo, TheStandardInputIsReadUpToTheCap) {
    const test::ChildResult r = test::inChild([&] {
        const int zero = open("/dev/zero", O_RDONLY);
        dup2(zero, 0);
        std::string text, why, out;
        out += readInput("-", kLevelFileBytes, text, why, true) ? "read" : why;
        out += "|";
        out += readInput("-", kLevelFileBytes, text, why) ? "read" : why;
        return out;
    });
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.out,
              "larger than 64 KB, too large for this kind of file|No such file or directory");
}

TEST(PlatformRead, ReadWholeRefusesAFileBeyondItsCap) {
    ScriptedPlatform p;
    p.files["/g/a.moves"] = std::string(100, '#');
    std::string text, why;
    EXPECT_TRUE(p.readWhole("/g/a.moves", 100, text, why)) << why;
    EXPECT_EQ(text.size(), 100u);
    text = "kept";
    EXPECT_FALSE(p.readWhole("/g/a.moves", 99, text, why));
    EXPECT_EQ(why, "larger than 99 bytes, too large for this kind of file");
    EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace rw
