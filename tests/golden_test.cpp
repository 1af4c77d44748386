// Golden rounds: every case of tests/golden/cases.txt (the stored solutions,
// losing and cut-short rounds, changed solutions, random moves on the built-in
// levels and on the maps in tests/golden/maps) is played through `rwl play` and
// its JSON must be byte for byte the one stored beside it. The stored results
// were taken from the round before its rules moved into a layer of their own;
// any change in what a round does shows up here with the case that shows it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "rwl_kit.h"

namespace rw {
namespace {

const std::filesystem::path kGolden = RW_SOURCE_DIR "/tests/golden";

struct Case {
    std::string name, level, moves, maxSteps;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Case> cases() {
    std::vector<Case> v;
    std::ifstream f(kGolden / "cases.txt");
    for (std::string line; std::getline(f, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        Case c;
        if (in >> c.name >> c.level >> c.moves >> c.maxSteps) v.push_back(c);
    }
    return v;
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Where two results part, with a little of each from there, for a readable failure.
std::string firstDifference(const std::string& want, const std::string& got) {
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    const size_t from = i < 20 ? 0 : i - 20;
    return "from byte " + std::to_string(i) + ": stored \"" + want.substr(from, 60) +
           "\" played \"" + got.substr(from, 60) + "\"";
}

TEST(Golden, TheCaseTableIsWhole) {
    const auto all = cases();
    EXPECT_GE(all.size(), 100u) << "cases.txt lost its rows";
    for (const Case& c : all)
        EXPECT_TRUE(std::filesystem::exists(kGolden / "json" / (c.name + ".json"))) << c.name;
}

struct GoldenRound : ::testing::TestWithParam<Case> {};

TEST_P(GoldenRound, PlaysAsStored) {
    const Case& c = GetParam();
    const std::string rwl = RW_BINARY_DIR "/rwl";
    ASSERT_TRUE(std::filesystem::exists(rwl)) << "build the rwl target first";
    int status = 0;
    std::string level = c.level;
    char tmpl[] = "/tmp/rw-golden-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    if (level[0] != '@') {
        level = (dir / "level.rwl").string();
        test::run(rwl + " build '" + RW_SOURCE_DIR "/" + c.level + "' -o '" + level + "'", status);
        ASSERT_EQ(status, 0) << "rwl build " << c.level;
    }
    std::string cmd = rwl + " play '" + level + "'";
    if (c.moves != "-") cmd += " --moves '" RW_SOURCE_DIR "/" + c.moves + "'";
    if (c.maxSteps != "-") cmd += " --max-steps " + c.maxSteps;
    const std::string got = test::run(cmd, status);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(status, 0) << cmd;
    const std::string want = slurp(kGolden / "json" / (c.name + ".json"));
    ASSERT_FALSE(want.empty()) << c.name;
    EXPECT_TRUE(got == want) << c.name << " " << firstDifference(want, got);
}

INSTANTIATE_TEST_SUITE_P(Stored, GoldenRound, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string s = i.param.name;
                             for (char& ch : s)
                                 if (!isalnum((unsigned char)ch)) ch = '_';
                             return s;
                         });

}  // namespace
}  // namespace rw
