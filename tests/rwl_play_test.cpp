// rwl play: a headless round from the command line, as a level designer uses it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "testkit.h"
#include "tool_language.h"

namespace rw::test {
namespace {

// Runs rwl play as a separate process and compares its exit status, the JSON on its standard
// output and the messages on its standard error with what is expected. Every test gets a folder of
// its own, into which file() puts levels and moves so that their paths can go on the command line.
// play() then runs the tool through the shell and hands back the three results together. The JSON
// is not parsed but searched for literal pieces, so its spacing and the order of neighbouring
// values count too.
struct Played {
    int status;
    std::string out, err;
};

struct RwlPlay : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        toolLanguage("C");
        char tmpl[] = "/tmp/rw-play-XXXXXX";
        // mkdtemp writes the folder's name over the X's, so the template must be a writable array.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name, const std::string& bytes) {
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned. A name used twice is overwritten.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    // The arguments reach the shell as they are, so a caller must quote what the shell would split
    // or drop. The status stays -1 if the command could not be started or gave no exit status.
    Played play(const std::string& args) {
        const std::string err = (dir / "err").string();
        FILE* p =
            popen((std::string(RW_BINARY_DIR "/rwl play ") + args + " 2>" + err).c_str(), "r");
        Played r{-1, "", ""};
        if (!p) return r;
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
        // The output is read to its end first, as a child facing a full pipe would never finish.
        // pclose waits for the end, so the error file is complete when it is read below.
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::ifstream e(err);
        r.err.assign(std::istreambuf_iterator<char>(e), {});
        return r;
    }
};

// A number should be searched with the comma behind it: "steps": 1 alone would also be found in
// "steps": 15.
bool has(const std::string& json, const std::string& part) {
    return json.find(part) != std::string::npos;
}

TEST_F(RwlPlay, Level15IsLostByTimeAtItsFirstStep) {
    Played r = play("@15");
    // The status is 0 although the round is lost: the outcome is told in the JSON, not by the exit
    // status.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "\"outcome\": \"lost-time\"")) << r.out;
    EXPECT_TRUE(has(r.out, "\"steps\": 1,"));
    EXPECT_TRUE(has(r.out, "\"score\": -1,"));
    EXPECT_TRUE(has(r.out, "\"ring\": [600, 448]"));
}

TEST_F(RwlPlay, MovesLayAndTakeArrowsAtTheirSteps) {
    // Level 1's row 8 is open floor; the first laid arrow is taken back at step 3.
    const std::string moves = file("m.txt",
                                   "# two arrows before the start\n"
                                   "0 lay 10 8 r\n"
                                   "0 lay 11 9 l   # a comment after a move\n"
                                   "\n"
                                   "3 take 10 8\n");
    // Five steps reach past the take at step 3 and stop before the round is decided.
    Played r = play("@1 --moves " + moves + " --max-steps 5");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "\"outcome\": \"unfinished\"")) << r.out;
    EXPECT_TRUE(has(r.out, "\"steps\": 5,"));
    // The r arrow went out and came back; the l arrow still lies on the floor, so the last count
    // alone is one short.
    EXPECT_TRUE(has(r.out, "\"stock\": [4, 4, 4, 3]"));
    // 800 + 16 arrows, two laid, one taken back, five steps.
    EXPECT_TRUE(has(r.out, "\"score\": " + std::to_string(800 + 16 * 60 - 60 - 5) + ","));
    // Columns count from 1: column 11 is the character after the wall and nine blanks.
    EXPECT_TRUE(has(r.out, "\"W         l        W\"")) << "row 9 keeps its arrow";
}

TEST_F(RwlPlay, GridBytesAreShownAsTheirCodePoints) {
    std::string map;
    for (int r = 1; r <= 15; ++r)
        map += r == 1 || r == 15 ? std::string(20, 'W') : "W                  W";
    // Index 45 is the sixth character of the third row. The byte C4 must come out as U+00C4, which
    // is C3 84 in UTF-8.
    map[2 * 20 + 5] = char(0xC4);  // an unknown byte is ground to walk on
    std::string text = TestGame::levelText(map, 100, {0, 0, 0, 0}, {{2, 2, 2, 1}});
    Played r = play(file("x.rwl", text) + " --max-steps 1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "\"W    \xC3\x84             W\"")) << r.out;
    // With cells of 32 pixels, cell 2 begins at (2 - 1) * 32 = 32; after one step the first
    // coordinate is 8 pixels past that.
    EXPECT_TRUE(has(r.out, "\"persons\": [[2, 40, 32, 1], [0, 0, 0, 0]"));
}

TEST_F(RwlPlay, BadInputExitsWithNothingOnStdout) {
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string err;  // a part of the message
    } cases[] = {
        {"column out of range", "@1 --moves " + file("a", "0 lay 21 5 o\n"), 2, "/a:1: column"},
        {"row under the top bar", "@1 --moves " + file("b", "# x\n0 lay 5 1 o\n"), 2, "/b:2: row"},
        {"unknown arrow type", "@1 --moves " + file("c", "0 lay 5 5 x\n"), 2, "/c:1: arrow"},
        {"unknown move", "@1 --moves " + file("d", "0 jump 5 5\n"), 2, "/d:1: expected"},
        {"a step too far", "@1 --moves " + file("e", "99999999999 lay 5 5 o\n"), 2, "/e:1:"},
        {"a signed step", "@1 --moves " + file("f", "-1 lay 5 5 o\n"), 2, "/f:1:"},
        {"missing moves file", "@1 --moves " + (dir / "none").string(), 2, "cannot read"},
        {"malformed level", file("short.rwl", "too short"), 1, "Too short"},
        {"no such built-in level", "@99", 2, "no such built-in level"},
        {"no level", "", 2, "no level"},
        {"two levels", "@1 @2", 2, "one level"},
        {"unknown option", "@1 --fast", 2, "unknown option --fast"},
        {"option without its value", "@1 --moves", 2, "--moves needs a value"},
    };
    for (auto& c : cases) {
        Played r = play(c.args);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    }
    // In a German terminal the level's fault reads as the game writes it.
    toolLanguage("de_DE.UTF-8");
    Played german = play(file("short.rwl", "too short"));
    toolLanguage("C");
    EXPECT_EQ(german.status, 1);
    // The 9 counts every character of "too short", the blank included.
    EXPECT_NE(german.err.find("Zu kurz: 9 Zeichen, mindestens 326"), std::string::npos)
        << german.err;
}

// 4294967296 once wrapped round to 0 steps.
TEST_F(RwlPlay, MaxStepsTakesOnlyOneToABillion) {
    // Both ends of the range are tried from either side. The two large values would look valid
    // after wrapping: 4294967296 is 2^32, which gives 0 in 32 bits, and 18446744073709551617 is
    // 2^64 + 1, which gives 1 in 64 bits.
    struct Case {
        const char* value;
        bool taken;
    } cases[] = {
        {"0", false},          {"1", true},           {"1000000000", true},
        {"1000000001", false}, {"4294967296", false}, {"18446744073709551617", false},
        {"-1", false},         {"+5", false},         {"5x", false},
        {"2.5", false},        {"", false},           {" 5", false},
    };
    for (const Case& c : cases) {
        for (const char* form : {"--max-steps=", "--max-steps "}) {
            // The quotes keep the empty value and the blank in " 5" alive through the shell;
            // without them " 5" would arrive as a plain 5.
            const std::string arg = std::string(form) + "'" + c.value + "'";
            Played r = play("@1 " + arg);
            if (c.taken) {
                EXPECT_EQ(r.status, 0) << arg << r.err;
                EXPECT_TRUE(has(r.out, "\"outcome\": ")) << arg;
            } else {
                EXPECT_EQ(r.status, 2) << arg;
                EXPECT_EQ(r.out, "") << arg;
                EXPECT_NE(r.err.find("1 to 1000000000"), std::string::npos) << arg << r.err;
            }
        }
    }
    // Shows that the limit is obeyed and not merely accepted.
    EXPECT_TRUE(has(play("@1 --max-steps 1").out, "\"steps\": 1,"));
}

}  // namespace
}  // namespace rw::test
