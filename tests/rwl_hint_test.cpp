// rwl hint as a level designer or a stuck player's helper runs it: the moves it
// prints keep those of the file up to the step and win when rwl play plays
// them; a position that cannot be won any more says so; bad usage is refused.
// And rwl solve's --first and --threads.
#include <gtest/gtest.h>

#include <string>

#include "levels/levelsource.h"
#include "rules/moves.h"
#include "rwl_kit.h"
#include "world_kit.h"

namespace rw {
namespace {

struct Hint : test::RwlFixture {
    // The corridor down to the crossing of the one-arrow world: left is the
    // bomb, right the exit; he reaches the crossing at step 8.
    std::string level() {
        const LevelData d = test::worldLevel({"WWWWWWWWW", "WW WWWWWW", "WW WWWWWW", "WH     ZW"},
                                             "student 3 2 down", 300, {1, 1, 0, 0}, "KREUZUNG");
        return put("crossing.rwl", writeLevelText(d));
    }
};

TEST_F(Hint, ContinuationsKeepTheMovesMadeAndWinInRwlPlay) {
    const std::string lvl = level();
    struct Case {
        const char* what;
        std::string moves;
        int step;
    } cases[] = {
        {"from the start", "", 0},
        {"nothing laid yet, the crossing ahead", "", 6},
        // An arrow up on the crossing would send him back up the corridor.
        {"a wrong arrow laid", "0 lay 3 4 o\n", 3},
        // The moves after the step are not kept: they are what is searched.
        {"a later move of the file dropped", "0 lay 3 4 o\n5 take 3 4\n", 2},
    };
    for (const Case& c : cases) {
        const std::string file = put("made.moves", c.moves);
        auto [status, out] =
            rwl("hint " + lvl + " --moves " + file + " --step " + std::to_string(c.step));
        ASSERT_EQ(status, 0) << c.what << ": " << read(dir / "err");
        ASSERT_EQ(out.rfind("# KREUZUNG: won, score ", 0), 0u) << c.what << ": " << out;
        const std::string score = out.substr(23, out.find('\n') - 23);
        // The kept moves come first as they were, then the found ones from the step on.
        const std::string mark = "# found from step " + std::to_string(c.step) + " on:\n";
        const size_t at = out.find(mark);
        ASSERT_NE(at, std::string::npos) << c.what << ": " << out;
        // As the moves file writes them (arrows by their words), those up to the step.
        std::vector<rules::Move> all, upTo;
        std::string why;
        ASSERT_TRUE(rules::parseMoves(c.moves, all, why)) << why;
        for (const rules::Move& m : all)
            if (m.step <= uint32_t(c.step)) upTo.push_back(m);
        const std::string kept = rules::movesText(upTo);
        EXPECT_EQ(out.substr(out.find('\n') + 1, at - out.find('\n') - 1), kept) << c.what;
        const std::string found = out.substr(at + mark.size());
        EXPECT_NE(found, "") << c.what;
        for (size_t p = 0; p < found.size(); p = found.find('\n', p) + 1)
            EXPECT_GE(std::stoi(found.substr(p)), c.step) << c.what << ": " << found;
        const std::string won = put("won.moves", out);
        auto [played, json] = rwl("play " + lvl + " --moves " + won);
        EXPECT_EQ(played, 0) << c.what;
        EXPECT_NE(json.find("\"outcome\": \"won\""), std::string::npos) << c.what << ": " << json;
        EXPECT_NE(json.find("\"score\": " + score + ","), std::string::npos)
            << c.what << ": " << json;
    }
}

TEST_F(Hint, ExitStatuses) {
    const std::string lvl = level();
    const std::string none = put("none.moves", "");
    const std::string wall = put("wall.moves", "0 lay 1 4 r\n");
    const std::string bad = put("bad.moves", "0 fly 3 4\n");
    struct Case {
        std::string args;
        int status;
        const char* says;  // on stderr
    } cases[] = {
        // Past the crossing he heads for the bomb: doomed.
        {"hint " + lvl + " --moves " + none + " --step 9 --seconds 1", 1, "no win from step 9"},
        {"hint " + lvl + " --moves " + none + " --step 100", 1, "the round ended (lost-fire)"},
        {"hint " + lvl + " --moves " + wall + " --step 1", 2, "does nothing"},
        {"hint " + lvl + " --moves " + bad + " --step 1", 2, ":1: expected"},
        {"hint " + lvl + " --moves " + (dir / "absent").string() + " --step 1", 2, "absent"},
        {"hint " + lvl + " --step 1", 2, "--moves and --step"},
        {"hint " + lvl + " --moves " + none, 2, "--moves and --step"},
        {"hint " + lvl + " --moves " + none + " --step x", 2, "--step"},
        {"hint " + lvl + " --moves " + none + " --step 1 --seconds 0", 2, "--seconds"},
        {"hint " + lvl + " --moves " + none + " --step 1 --threads 0", 2, "--threads"},
        {"hint @99 --moves " + none + " --step 1", 2, "@99"},
        {"solve " + lvl + " --threads 0", 2, "--threads"},
        {"solve " + lvl + " --threads many", 2, "--threads"},
    };
    auto [helped, help] = rwl("hint --help");
    EXPECT_EQ(helped, 0);
    EXPECT_EQ(help.rfind("Usage: rwl hint LEVEL --moves FILE --step N", 0), 0u) << help;
    for (const Case& c : cases) {
        auto [status, out] = rwl(c.args);
        EXPECT_EQ(status, c.status) << c.args;
        EXPECT_EQ(out, "") << c.args;
        EXPECT_NE(read(dir / "err").find(c.says), std::string::npos)
            << c.args << ": " << read(dir / "err");
    }
}

TEST_F(Hint, SolveTakesTheThreadsGivenOrThoseTasksetLeaves) {
    const std::string lvl = level();
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"solve " + lvl + " --first --threads 3", "3 threads)"},
        {"solve " + lvl + " --first --threads 1", "1 thread)"},
    };
    for (const Case& c : cases) {
        auto [status, out] = rwl(c.args);
        EXPECT_EQ(status, 0) << c.args;
        EXPECT_EQ(out.rfind("# KREUZUNG: won, score ", 0), 0u) << out;
        EXPECT_NE(read(dir / "err").find(c.says), std::string::npos) << read(dir / "err");
    }
    int status = 0;
    test::run(
        "taskset -c 0 " RW_BINARY_DIR "/rwl solve " + lvl + " --first 2>" + (dir / "err").string(),
        status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(read(dir / "err").find("1 thread)"), std::string::npos) << read(dir / "err");
}

}  // namespace
}  // namespace rw
