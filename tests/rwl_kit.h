// Shared fixture of the tests that run the rwl tool: a folder of the test's own,
// files put into it, and rwl run with its exit status and standard output.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "tool_language.h"

namespace rw::test {

// Standard output and exit status of a shell command (128 + the signal if one ended it).
// The tools' texts are English there, as the tests read them, whatever the
// language of the terminal the tests run in.
inline std::string run(const std::string& cmd, int& status) {
    toolLanguage("C");
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int st = pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
    return out;
}

struct RwlFixture : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/rw-tool-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Exit status and stdout of rwl with the arguments; stderr goes to dir/err.
    std::pair<int, std::string> rwl(const std::string& args) {
        int status = 0;
        std::string out =
            run(RW_BINARY_DIR "/rwl " + args + " 2>" + (dir / "err").string(), status);
        return {status, out};
    }
    std::string put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

}  // namespace rw::test
