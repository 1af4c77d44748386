// The level tool rwl as a designer runs it: verdicts and exit codes, exact bytes
// out of cat and build, the decoded view of show.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "levels/levelsource.h"
#include "platform/resources.h"
#include "tool_language.h"
#include "version.h"

namespace rw {
namespace {

// Each test starts the built rwl binary through a shell and compares its exit status, stdout and
// stderr with expected text or with the level bytes that builtin() fetches in this process. The
// fixture gives the test its own temporary directory; write() puts an input file there and returns
// the path to paste into the next command line. rwl() sends stderr to a file in that directory and
// err() reads it back, so err() speaks of the latest run and must be called before the next one.
struct Result {
    int status;
    std::string out;
};

struct RwlTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // Messages are compared word for word, so the language is set before each test; a test
        // that switches it sets it back.
        test::toolLanguage("C");
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/rw-rwl-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // A fatal failure in SetUp keeps the test body from running, so a missing binary shows up
        // as this one message.
        ASSERT_TRUE(std::filesystem::exists(RW_BINARY_DIR "/rwl")) << "build the rwl target first";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Runs rwl with the arguments (already quoted as needed), stdout captured.
    Result rwl(const std::string& args) {
        // The shell splits args at blanks, so one string can carry several arguments. The
        // redirection truncates the err file on each run.
        std::string cmd =
            std::string(RW_BINARY_DIR "/rwl ") + args + " 2>" + (dir / "err").string();
        FILE* p = popen(cmd.c_str(), "r");
        // -1 marks a run that never started or did not exit normally. It cannot be mistaken for
        // the statuses 0, 1 and 2 that the tests expect.
        Result r{-1, ""};
        if (!p) return r;
        char buf[4096];
        // The output is appended by count, so NUL bytes from cat survive.
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        // pclose waits for the tool to end, so its stderr file is complete before err() reads it.
        // The result is a wait status from which the exit code must be unpacked.
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    std::string err() { return read(dir / "err"); }
    std::string write(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the path is handed to the tool.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    // A file that cannot be opened reads as an empty string, just like an empty file.
    static std::string read(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

// Level n is string 100 + n, so level 11 is string 111.
std::string builtin(int n) {
    std::string t;
    builtinString(100 + n, t);
    return t;
}

TEST_F(RwlTest, CatWritesTheExactText) {
    for (int n : {1, 11, 18}) {
        Result r = rwl("cat @" + std::to_string(n));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, builtin(n)) << n;
    }
    // The length 5 is needed because the text begins with a NUL; without it the string would be
    // empty.
    std::string odd = std::string("\0\xFF\r\n\x8D", 5) + "x";  // malformed, still shown as it is
    Result r = rwl("cat " + write("odd.rwl", odd));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, odd);
    EXPECT_NE(rwl("cat @37").status, 0);
}

TEST_F(RwlTest, CheckGivesEachVerdictAndFailsOnAnyMalformed) {
    std::string good = write("good.rwl", builtin(3));
    // The first 300 characters are under the minimum of 326, which fixes both numbers in the
    // message below.
    std::string bad = write("bad.rwl", builtin(3).substr(0, 300));
    Result ok = rwl("check " + good + " @5");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, good + ": ok\n@5: ok\n");
    // The level's fault in the terminal's language.
    test::toolLanguage("de_DE.UTF-8");
    EXPECT_EQ(rwl("check " + good + " " + bad).out,
              good + ": ok\n" + bad + ": Zu kurz: 300 Zeichen, mindestens 326\n");
    test::toolLanguage("C");
    Result malformed = rwl("check " + good + " " + bad);
    EXPECT_EQ(malformed.status, 1);
    EXPECT_EQ(malformed.out, good + ": ok\n" + bad + ": Too short: 300 characters, at least 326\n");
    // A file that cannot be read is an error, not a verdict: stderr, and status 2.
    Result mixed = rwl("check " + good + " " + bad + " " + (dir / "absent.rwl").string());
    // Status 2 outranks the 1 of the malformed level, and the files that could be read still get
    // their verdicts on stdout.
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(mixed.out, malformed.out);
    EXPECT_EQ(err(),
              "rwl check: " + (dir / "absent.rwl").string() + ": No such file or directory\n");
}

TEST_F(RwlTest, CheckJudgesALevelSourceAndNamesTheLineOfItsFault) {
    std::string source = rwl("show @4").out;
    ASSERT_FALSE(source.empty());
    std::string good = write("four.txt", source);
    EXPECT_EQ(rwl("check " + good).out, good + ": ok\n");
    // Both words have seven characters and no newline, so the fault stays on the line where points
    // stood.
    source.replace(source.find("points "), 7, "pionts ");
    const int line =
        1 + int(std::count(source.begin(), source.begin() + source.find("pionts"), '\n'));
    std::string bad = write("typo.txt", source);
    Result r = rwl("check " + bad);
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 tests for a prefix. It pins file and line and leaves the wording of
    // the fault open.
    EXPECT_EQ(r.out.rfind(bad + ":" + std::to_string(line) + ": ", 0), 0u) << r.out;
}

TEST_F(RwlTest, ShowDecodesAndBuildTurnsItBack) {
    Result show = rwl("show @11");
    ASSERT_EQ(show.status, 0);
    // The title comes out as UTF-8, where C3 84 is one letter, while the byte 8D is spelled out as
    // a four-character escape. The quotes keep the trailing blanks visible.
    EXPECT_NE(show.out.find("title  \"\\x8DJ\xC3\x84GER UND SAMMLER  \""), std::string::npos)
        << show.out;
    EXPECT_NE(show.out.find("points 1000\n"), std::string::npos);
    EXPECT_NE(show.out.find(" 4 |W              rrrrZ|\n"), std::string::npos);
    EXPECT_NE(show.out.find("   30 student       2  13 down\n"), std::string::npos);

    std::string src = write("eleven.txt", show.out);
    std::string out = (dir / "eleven.rwl").string();
    Result b = rwl("build " + src + " -o " + out);
    EXPECT_EQ(b.status, 0) << err();
    // Nothing may be lost on the way through the source form: the rebuilt file equals the built-in
    // level byte for byte.
    EXPECT_EQ(read(out), builtin(11));

    std::string broken = show.out;
    broken.replace(broken.find("points 1000"), 11, "points lots");
    Result bad = rwl("build " + write("broken.txt", broken) + " -o " + (dir / "x.rwl").string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(err().find("broken.txt:3: points is one number in 0..32767"), std::string::npos)
        << err();
    // A refused build leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.rwl"));

    test::toolLanguage("de_DE.UTF-8");
    Result malformed = rwl("show " + write("m.rwl", "kurz"));
    test::toolLanguage("C");
    EXPECT_EQ(malformed.status, 1);
    EXPECT_NE(err().find("Zu kurz: 4 Zeichen"), std::string::npos);
}

TEST_F(RwlTest, UnknownCommandsAndMissingArgumentsAreUsageErrors) {
    // The cases cover a missing or unknown command, too few or too many arguments, an unknown
    // option, an option without its value or given to the wrong command, and level numbers that do
    // not parse: 0 is below the first level and 1x has a trailing letter.
    for (const char* args : {"", "frobnicate", "check", "show", "build a.txt", "cat @1 @2",
                             "--frobnicate", "help frobnicate", "check --frobnicate @1",
                             "build a.txt -o", "show @1 --output=x", "cat @0", "show @1x"}) {
        Result r = rwl(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(err().find("rwl"), std::string::npos) << args << ": no message";
    }
}

TEST_F(RwlTest, HelpAndVersionGoToStdoutAndSucceed) {
    struct Case {
        const char* args;
        // Only the start of the output is compared; the version cases include the newline, so the
        // number must end there.
        const char* starts;
    } cases[] = {
        {"--help", "Usage: rwl COMMAND"},         {"-h", "Usage: rwl COMMAND"},
        {"help", "Usage: rwl COMMAND"},           {"help play", "Usage: rwl play LEVEL"},
        {"play --help", "Usage: rwl play LEVEL"}, {"check -h", "Usage: rwl check LEVEL"},
        {"build --help", "Usage: rwl build"},     {"show --help @1", "Usage: rwl show"},
        {"cat --help", "Usage: rwl cat"},         {"--version", "rwl " RW_VERSION "\n"},
        {"-V", "rwl " RW_VERSION "\n"},
    };
    for (const Case& c : cases) {
        Result r = rwl(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << c.args << ": " << r.out;
        EXPECT_EQ(err(), "") << c.args;
    }
    // The one convention of exit codes is told where every command is listed.
    const std::string help = rwl("--help").out;
    for (const char* part :
         {"check", "show", "build", "cat", "play", "Exit status: 0", "1 a level", "2 bad usage"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST_F(RwlTest, OptionValuesInBothFormsAndADashForStdout) {
    const std::string src = write("five.txt", rwl("show @5").out);
    const std::string a = (dir / "a.rwl").string(), b = (dir / "b.rwl").string();
    EXPECT_EQ(rwl("build " + src + " -o " + a).status, 0);
    // Here the option also stands before the source file, so the order of the two must not matter.
    EXPECT_EQ(rwl("build --output=" + b + " " + src).status, 0);
    EXPECT_EQ(read(a), builtin(5));
    EXPECT_EQ(read(b), builtin(5));
    Result out = rwl("build " + src + " --output -");
    EXPECT_EQ(out.status, 0);
    // With the level on stdout, any extra message there would spoil the bytes.
    EXPECT_EQ(out.out, builtin(5));
    // The directory "no" does not exist and the tool is not expected to create it.
    Result unwritable = rwl("build " + src + " -o " + (dir / "no" / "such.rwl").string());
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(err().find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace rw
