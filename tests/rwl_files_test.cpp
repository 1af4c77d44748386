// What rwl does with the files it is given: only regular files are read or
// replaced, a FIFO, a device or a folder is refused at once with its reason
// and left as it was, reads stop at each kind's cap, "-" is the standard output
// of every command that writes, and output that is lost is an error.
// Every run is guarded by a time and a memory limit, so a rwl that blocks or
// reads without end fails the test instead of hanging the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fileio.h"
#include "platform/resources.h"
#include "rwl_kit.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

struct RwlFiles : test::RwlFixture {
    // rwl under a limit of time and memory; status 137 when it was killed.
    std::pair<int, std::string> guarded(const std::string& args, const std::string& stdoutTo = "",
                                        const std::string& cwd = ".") {
#if defined(__SANITIZE_ADDRESS__)
        const std::string limit = "";  // AddressSanitizer reserves far more address space
#else
        const std::string limit = "ulimit -v 2000000; ";
#endif
        int status = 0;
        std::string out = test::run(
            "cd " + cwd + " && " + limit + "exec timeout -s KILL 60 " RW_BINARY_DIR "/rwl " + args +
                " 2>" + (dir / "err").string() + (stdoutTo.empty() ? "" : " >" + stdoutTo),
            status);
        return {status, out};
    }
    std::string err() {
        return read(dir / "err");
    }
    std::string source() {
        return put("one.txt", read(RW_SOURCE_DIR "/assets/levels/01.txt"));
    }
    int temporaries() {
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            n += e.path().filename().string().find(".tmp") != std::string::npos;
        return n;
    }
    // A file of `size` bytes that takes no room on the disk.
    std::string sparse(const std::string& name, uintmax_t size, const std::string& head = "") {
        const std::string p = put(name, head);
        fs::resize_file(p, size);
        return p;
    }
};

// The commands that write a file, each with what it needs to write one.
std::vector<std::string> writers(const std::string& source) {
    return {"build " + source + " -o ", "solve @1 --first --seconds 60 -o ", "png @1 -o "};
}

TEST_F(RwlFiles, ATargetThatIsNoRegularFileIsRefusedAndLeftAlone) {
    const std::string src = source();
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "fifo", dir / "to-fifo");
    struct Target {
        std::string name, reason;
    };
    std::vector<Target> targets = {{"fifo", "is a FIFO, not a regular file"},
                                   {"folder", "Is a directory"},
                                   {"to-fifo", "is a FIFO, not a regular file"}};
    // A device node of one's own, as /dev/null is one: only root may make it.
    if (geteuid() == 0 && mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back({"null", "is a device, not a regular file"});
    for (const Target& t : targets) {
        const fs::path p = dir / t.name;
        struct stat before;
        ASSERT_EQ(lstat(p.c_str(), &before), 0);
        for (const std::string& cmd : writers(src)) {
            auto [status, out] = guarded(cmd + p.string());
            EXPECT_EQ(status, 2) << cmd << t.name;
            EXPECT_NE(err().find("cannot write " + p.string() + ": " + t.reason), std::string::npos)
                << cmd << t.name << ": " << err();
            struct stat after;
            ASSERT_EQ(lstat(p.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode) << cmd << t.name << " was replaced";
            EXPECT_EQ(after.st_ino, before.st_ino) << cmd << t.name << " was replaced";
        }
    }
    EXPECT_EQ(temporaries(), 0);
}

// A link is written through, the file it names keeps its permissions, and a
// file that merely has the temporary's old fixed name is not touched.
TEST_F(RwlFiles, ALinkIsFollowedTheModeKeptAndNeighboursUntouched) {
    const std::string src = source();
    for (const std::string& cmd : writers(src)) {
        const fs::path real = dir / "real", link = dir / "link";
        put("real", "old");
        fs::permissions(real, fs::perms(0640));
        fs::create_symlink(real, link);
        put("link.tmp", "mine");
        put("real.tmp", "mine too");
        auto [status, out] = guarded(cmd + link.string());
        EXPECT_EQ(status, 0) << cmd << ": " << err();
        EXPECT_TRUE(fs::is_symlink(link)) << cmd;
        EXPECT_NE(read(real), "old") << cmd;
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0640)) << cmd;
        EXPECT_EQ(read(dir / "link.tmp"), "mine") << cmd;
        EXPECT_EQ(read(dir / "real.tmp"), "mine too") << cmd;
        fs::remove(link);
        fs::remove(dir / "link.tmp");
        fs::remove(dir / "real.tmp");
    }
    EXPECT_EQ(temporaries(), 0);
}

TEST_F(RwlFiles, ADashIsTheStandardOutputOfEveryCommandThatWrites) {
    const std::string src = source();
    const fs::path here = dir / "here";
    fs::create_directory(here);
    const std::string level = put("one.rwl", [] {
        std::string t;
        builtinString(101, t);
        return t;
    }());
    struct Case {
        std::string args, starts;
    } cases[] = {
        {"build " + src + " -o -", read(level)},
        {"solve @1 --first --seconds 60 -o -", "# "},
        {"png @1 -o -", "\x89PNG\r\n"},
    };
    for (const Case& c : cases) {
        auto [status, out] = guarded(c.args, "", here.string());
        EXPECT_EQ(status, 0) << c.args << ": " << err();
        EXPECT_EQ(out.rfind(c.starts, 0), 0u) << c.args;
        EXPECT_TRUE(fs::is_empty(here)) << c.args << " made a file";
    }
}

// Output that cannot be written (a full disk on the standard output) is an
// error with its reason, never exit status 0.
TEST_F(RwlFiles, LostOutputIsAnErrorWithItsReason) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string src = source();
    for (const std::string& args : std::vector<std::string>{
             "check @1", "show @1", "cat @1", "play @1", "build " + src + " -o -",
             "solve @1 --first --seconds 60", "png @1 -o -"}) {
        EXPECT_EQ(guarded(args, "/dev/full").first, 2) << args;
        EXPECT_NE(err().find("cannot write the standard output: No space left on device"),
                  std::string::npos)
            << args << ": " << err();
    }
}

// Four writers of one picture at once: each finishes, and the file is always
// one whole picture, never a mix of two.
TEST_F(RwlFiles, WritersAtOnceLeaveOneWholeFile) {
    const fs::path target = dir / "x.png";
    ASSERT_EQ(guarded("png @1 -o " + target.string()).first, 0) << err();
    const std::string want = read(target);
    for (int round = 0; round < 5; ++round) {
        int status = 0;
        std::string statuses =
            test::run("for w in 1 2 3 4; do (" RW_BINARY_DIR "/rwl png @1 -o " + target.string() +
                          " 2>/dev/null; echo $?) & done; wait",
                      status);
        EXPECT_EQ(statuses, "0\n0\n0\n0\n") << "round " << round;
        EXPECT_EQ(read(target), want) << "round " << round;
    }
    EXPECT_EQ(temporaries(), 0);
}

// Inputs: a FIFO, a device and files past each kind's cap are refused at
// once; the other levels of a check are still judged.
TEST_F(RwlFiles, InputsThatAreNoRegularFileOrTooLargeAreRefused) {
    const std::string src = source();
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::string fifo = (dir / "fifo").string();
    // A level text past its cap (no source: a level is one line), a source past
    // its own, and moves past theirs; none takes room on the disk.
    const std::string bigLevel = sparse("big.rwl", kLevelFileBytes + 1);
    const std::string bigSource = sparse("big.txt", kSourceFileBytes + 1, "title \"x\"\nmap\n");
    const std::string hugeLevel = sparse("huge.rwl", uintmax_t(3) << 30);
    const std::string bigMoves = sparse("big.moves", kMovesFileBytes + 1, "0 lay 1 1 o\n");
    const std::string folder = (dir / "folder").string();
    fs::create_directory(folder);
    const std::string out = " -o " + (dir / "out").string();
    struct Case {
        std::string args, says;
    } cases[] = {
        {"check " + fifo, fifo + ": is a FIFO, not a regular file"},
        {"show " + fifo, fifo + ": is a FIFO"},
        {"cat /dev/zero", "/dev/zero: is a device, not a regular file"},
        {"play " + fifo, fifo + ": is a FIFO"},
        {"solve " + fifo, fifo + ": is a FIFO"},
        {"png " + fifo + out, fifo + ": is a FIFO"},
        {"build " + fifo + out, fifo + ": is a FIFO"},
        {"build /dev/zero" + out, "/dev/zero: is a device"},
        {"play @1 --moves " + fifo, fifo + ": is a FIFO"},
        {"play @1 --moves /dev/zero", "/dev/zero: is a device"},
        {"play @1 --moves " + folder, folder + ": is a folder"},
        {"png @1" + out + " --step 1 --moves " + fifo, fifo + ": is a FIFO"},
        {"check " + bigLevel, bigLevel + ": larger than 64 KB"},
        {"check " + hugeLevel, hugeLevel + ": larger than 1 MB"},
        {"cat " + hugeLevel, hugeLevel + ": larger than 1 MB"},
        {"build " + bigSource + out, bigSource + ": larger than 1 MB"},
        {"play @1 --moves " + bigMoves, bigMoves + ": larger than 4 MB"},
        {"png @1" + out + " --step 1 --moves " + bigMoves, bigMoves + ": larger than 4 MB"},
    };
    for (const Case& c : cases) {
        auto [status, stdoutText] = guarded(c.args);
        EXPECT_EQ(status, 2) << c.args;
        EXPECT_NE(err().find(c.says), std::string::npos) << c.args << ": " << err();
    }
    EXPECT_FALSE(fs::exists(dir / "out"));

    auto [status, verdicts] = guarded("check @1 " + fifo + " @2");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(verdicts, "@1: ok\n@2: ok\n");
}

TEST_F(RwlFiles, ReasonsForWhatCannotBeDoneAtAll) {
    // Level 1 with its students made arsonists: won before its first picture.
    std::string src = read(RW_SOURCE_DIR "/assets/levels/01.txt");
    for (size_t at; (at = src.find(" student ")) != std::string::npos;)
        src.replace(at, 9, " arsonist ");
    const std::string empty = put("empty.txt", src);
    ASSERT_EQ(guarded("build " + empty + " -o " + (dir / "empty.rwl").string()).first, 0) << err();
    struct Case {
        std::string args, says;
        int status;
    } cases[] = {
        {"solve @1 --seconds 0", "--seconds wants a whole number of seconds from 1 to 86400", 2},
        {"check @1 --solve --seconds 0",
         "--seconds wants a whole number of seconds from 1 to 86400", 2},
        {"png " + (dir / "empty.rwl").string() + " -o " + (dir / "x.png").string(),
         "the round ended (won) at step 0, before its first picture", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guarded(c.args).first, c.status) << c.args;
        EXPECT_NE(err().find(c.says), std::string::npos) << c.args << ": " << err();
    }
}

}  // namespace
}  // namespace rw
