// What loading a level's highscore table costs when the settings file holds
// many levels' tables (custom levels played over the years), and what a file
// of very many small sections costs to read at all.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "game.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "platform/resources.h"
#include "platform/scripted/scripted_platform.h"
#include "platform/settings.h"

namespace {

// A value as the settings file holds it: bytes a text file cannot hold
// comfortably as \xHH (the store's own rule, so the file is one it wrote).
std::string escaped(const std::string& s, bool section) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = uint8_t(s[i]);
        if (c < 0x20 || c >= 0x7F || c == '\\' || (c == ' ' && (i == 0 || i + 1 == s.size())) ||
            (section && c == ']')) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A game on a settings folder whose Rauchweg.ini holds the table of built-in
// level 5 (the one loaded) and those of `tables` custom levels, four ranks of
// each played.
struct Store {
    std::string dir;
    rw::ScriptedPlatform plat;
    rw::Game g{plat};
    std::unique_ptr<rw::FileSettings> files;
    size_t bytes = 0;

    explicit Store(int tables) {
        char t[] = "/tmp/rw-bench-settings-XXXXXX";
        dir = mkdtemp(t) ? t : "/tmp";
        files = std::make_unique<rw::FileSettings>(dir);
        plat.settingsOverride = files.get();
        std::string five;
        rw::builtinString(105, five);
        rw::openLevel(g, five);  // writes level 5's table
        const std::string path = files->pathFor("Rauchweg");
        std::string text = slurp(path);
        const char* names[] = {"Anna", "Bert", "Kim", "Lisa", "J\xF6rg"};
        for (int i = 0; i < tables; ++i) {
            std::string title = "Eigener Level " + std::to_string(i);
            title.resize(20, ' ');
            g.lvl.title = title;
            text += "\n[" + escaped(title, true) + "]\n";
            for (int16_t r = 1; r <= 10; ++r) {
                const bool played = r <= 4;
                const std::string rec =
                    rw::encode(g, r, int16_t(played ? 2000 - 300 * r + i % 97 : 0),
                               played ? names[(i + r) % 5] : "- - - - -");
                text += "Rank" + std::to_string(r) + "=" + escaped(rec, false) + "\n";
            }
        }
        std::ofstream(path, std::ios::binary) << text;
        bytes = text.size();
        rw::openLevel(g, five);
    }
    ~Store() { std::filesystem::remove_all(dir); }
};

Store& store(int tables) {
    static std::map<int, std::unique_ptr<Store>> made;
    auto& s = made[tables];
    if (!s) s = std::make_unique<Store>(tables);
    return *s;
}

// One level load's work on the store: the table read and checked, ten ranks.
void BM_LevelTableLoad(benchmark::State& state) {
    Store& s = store(int(state.range(0)));
    for (auto _ : state) {
        rw::freshHolders(s.g);
        rw::loadHighscores(s.g);
    }
    if (s.g.hiscore[1].name != "- - - - -      ")
        state.SkipWithError("level 5's table was not read");
    state.counters["file_MB"] = double(s.bytes) / 1e6;
}
BENCHMARK(BM_LevelTableLoad)->Arg(0)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The same right after another program changed the file (here: only its
// time, which is enough to make the store read and check it all again), as
// after a second game's save.
void BM_LevelTableLoadAfterAChange(benchmark::State& state) {
    Store& s = store(int(state.range(0)));
    const std::string path = s.files->pathFor("Rauchweg");
    for (auto _ : state) {
        state.PauseTiming();
        utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
        state.ResumeTiming();
        rw::freshHolders(s.g);
        rw::loadHighscores(s.g);
    }
    if (s.g.hiscore[1].name != "- - - - -      ")
        state.SkipWithError("level 5's table was not read");
    state.counters["file_MB"] = double(s.bytes) / 1e6;
}
BENCHMARK(BM_LevelTableLoadAfterAChange)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

// A file of 160,000 sections in about 2 MB, read afresh every time: finding a
// section by a walk over all of them made reading it take time growing with
// the square of its size.
void BM_SectionHeavyFile(benchmark::State& state) {
    char t[] = "/tmp/rw-bench-sections-XXXXXX";
    const std::string dir = mkdtemp(t) ? t : "/tmp";
    rw::FileSettings files(dir);
    std::string text;
    for (int i = 0; i < 160000; ++i) text += "[Teil " + std::to_string(i) + "]\n";
    text += "[Teil 5]\nK=v\n";
    std::ofstream(files.pathFor("App"), std::ios::binary) << text;
    const std::string path = files.pathFor("App");
    for (auto _ : state) {
        state.PauseTiming();
        utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(files.get("App", "Teil 5", "K", ""));
    }
    if (files.get("App", "Teil 5", "K", "") != "v") state.SkipWithError("the key was not read");
    state.counters["file_MB"] = double(text.size()) / 1e6;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SectionHeavyFile)->Unit(benchmark::kMillisecond);

}  // namespace
