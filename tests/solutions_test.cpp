// The stored solutions of the built-in levels, replayed headless through the
// round loop. Each must still win with exactly the score its header names: any
// change in walking, turning, fire, pacing or points shows up as a lost round or
// a different score.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "rwl_kit.h"

namespace rw {
namespace {

const std::filesystem::path kDir = RW_SOURCE_DIR "/assets/solutions";

std::vector<std::string> solutionFiles() {
    std::vector<std::string> v;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kDir, ec))
        if (e.path().extension() == ".moves") v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

// Level number from "NN.moves", 0 if the name is not of that form.
int levelOf(const std::string& name) {
    std::smatch m;
    if (!std::regex_match(name, m, std::regex(R"(([0-9]{2})\.moves)"))) return 0;
    const int n = std::stoi(m[1]);
    return n >= 1 && n <= 36 ? n : 0;
}

// The score the first line promises, as in "# TITLE: won, score 1234".
bool headerScore(const std::filesystem::path& file, long& score) {
    std::ifstream f(file);
    std::string line;
    std::smatch m;
    if (!std::getline(f, line) ||
        !std::regex_match(line, m, std::regex(R"(#.*: won, score (-?[0-9]+)\s*)")))
        return false;
    score = std::stol(m[1]);
    return true;
}

// A file that does not follow the naming or header would otherwise never be
// replayed, or replayed against nothing.
TEST(Solutions, EveryFileNamesALevelAndItsScore) {
    const auto files = solutionFiles();
    ASSERT_FALSE(files.empty()) << "no solutions in " << kDir;
    for (const auto& name : files) {
        EXPECT_NE(levelOf(name), 0) << name << ": expected NN.moves, NN = 01..36";
        long score;
        EXPECT_TRUE(headerScore(kDir / name, score))
            << name << ": first line must read '# TITLE: won, score N'";
    }
}

struct SolutionReplay : ::testing::TestWithParam<std::string> {};

TEST_P(SolutionReplay, WinsWithTheStoredScore) {
    const std::string name = GetParam();
    const int level = levelOf(name);
    ASSERT_NE(level, 0) << name;
    long want;
    ASSERT_TRUE(headerScore(kDir / name, want)) << name;
    ASSERT_TRUE(std::filesystem::exists(RW_BINARY_DIR "/rwl")) << "build the rwl target first";

    int status;
    const std::string out =
        test::run(std::string(RW_BINARY_DIR "/rwl play @") + std::to_string(level) + " --moves '" +
                      (kDir / name).string() + "'",
                  status);
    ASSERT_EQ(status, 0) << "rwl play failed on " << name << "\n" << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        out, m,
        std::regex(R"(\"outcome\": \"([a-z-]+)\", \"steps\": ([0-9]+), \"score\": (-?[0-9]+))")))
        << out.substr(0, 200);
    EXPECT_EQ(m[1].str(), "won") << name << " after " << m[2] << " steps";
    EXPECT_EQ(std::stol(m[3]), want) << name << " after " << m[2] << " steps";
}

INSTANTIATE_TEST_SUITE_P(Stored, SolutionReplay, ::testing::ValuesIn(solutionFiles()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                             std::string s = "Level" + i.param.substr(0, i.param.find('.'));
                             for (char& c : s)
                                 if (!isalnum((unsigned char)c)) c = '_';
                             return s;
                         });

}  // namespace
}  // namespace rw
