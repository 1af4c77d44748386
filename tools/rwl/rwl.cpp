// rwl, the level tool for level designers: check, show, build and cat level texts
// with the game's own loader, and play a round headless (play.cpp).
#include "rwl.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/level.h"
#include "levels/levelsource.h"
#include "platform/platform.h"
#include "platform/resources.h"

namespace rw {
// Weak, so the tool still links while play.cpp is not part of the build.
int rwlPlay(int argc, char** argv) __attribute__((weak));
}  // namespace rw

using namespace rw;

namespace {

bool readWhole(const std::string& path, std::string& out, std::string& why) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = path + ": is a folder";
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << f.rdbuf();
    if (f.bad()) {
        why = path + ": read error";
        return false;
    }
    out = s.str();
    return true;
}

int usage() {
    std::cerr << "usage: rwl check [--solve [--seconds N]] FILE...   verdict of each level file\n"
                 "       rwl show FILE|@N            a level decoded (@N: built-in level N)\n"
                 "       rwl build SOURCE -o FILE    a readable level source into a level file\n"
                 "       rwl cat FILE|@N             a level's exact text on stdout\n"
                 "       rwl play LEVEL [options]    one round without a window\n"
                 "       rwl solve LEVEL [--seconds N] [-o FILE]   moves that win it\n"
                 "       rwl png LEVEL -o FILE.png [--moves FILE --step N]   the round's picture\n";
    return 2;
}

int check(int argc, char** argv) {
    if (argc < 2) return usage();
    bool allSound = true;
    // --solve [--seconds N]: whether rwl solve finds a win, as a warning when not.
    double solveSeconds = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--solve") {
            if (solveSeconds == 0) solveSeconds = 60;
        } else if (a == "--seconds" && i + 1 < argc) {
            char* end;
            solveSeconds = std::strtod(argv[++i], &end);
            if (*end || !(solveSeconds > 0)) return usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return usage();
    for (const std::string& f : files)
        allSound = rwlCheckReport(f, std::cout, solveSeconds) && allSound;
    return allSound ? 0 : 1;
}

int show(int argc, char** argv) {
    if (argc != 2) return usage();
    std::string text, source, why;
    if (!rwlReadLevel(argv[1], text, why)) {
        std::cerr << "rwl show: " << why << "\n";
        return 1;
    }
    if (!decompileLevel(text, source, why)) {
        std::cerr << "rwl show: " << argv[1] << ": " << why << "\n";
        return 1;
    }
    LevelData d;
    parseLevelText(text, d);
    int students = 0;
    for (const PersonRecord& p : d.persons) students += p.kind == 2;
    std::cout << "# " << argv[1] << ": " << text.size() << " characters, " << students
              << " students, " << d.persons.size() - students << " arsonists\n"
              << source;
    return 0;
}

int build(int argc, char** argv) {
    if (argc != 4 || std::string(argv[2]) != "-o") return usage();
    std::string source, text, why;
    if (!readWhole(argv[1], source, why)) {
        std::cerr << "rwl build: " << why << "\n";
        return 1;
    }
    if (!compileLevelSource(source, text, why)) {
        std::cerr << argv[1] << ":" << why << "\n";
        return 1;
    }
    // Never half a file: the old level stays until the new one is whole.
    if (!writeFileAtomic(argv[3], text, why)) {
        std::cerr << "rwl build: cannot write " << argv[3] << ": " << why << "\n";
        return 1;
    }
    return 0;
}

int cat(int argc, char** argv) {
    if (argc != 2) return usage();
    std::string text, why;
    if (!rwlReadLevel(argv[1], text, why)) {
        std::cerr << "rwl cat: " << why << "\n";
        return 1;
    }
    std::cout.write(text.data(), std::streamsize(text.size()));
    std::cout.flush();
    return std::cout ? 0 : 1;
}

int play(int argc, char** argv) {
    if (!rwlPlay) {
        std::cerr << "play: not built\n";
        return 2;
    }
    return rwlPlay(argc, argv);
}

}  // namespace

bool rw::rwlReadLevel(const std::string& arg, std::string& text, std::string& why) {
    if (!arg.empty() && arg[0] == '@') {
        int n = 0;
        const char* b = arg.data() + 1;
        const char* e = arg.data() + arg.size();
        auto r = std::from_chars(b, e, n);
        if (r.ec != std::errc() || r.ptr != e || n < 1 || n > 999 ||
            !builtinString(100 + n, text)) {
            why = arg + ": no such built-in level";
            return false;
        }
        return true;
    }
    return readWhole(arg, text, why);
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    struct Command {
        const char* name;
        int (*run)(int, char**);
    };
    static const Command commands[] = {
        {"check", check}, {"show", show},      {"build", build}, {"cat", cat},
        {"play", play},   {"solve", rwlSolve}, {"png", rwlPng},
    };
    std::string name = argv[1];
    for (const Command& c : commands)
        if (name == c.name) return c.run(argc - 1, argv + 1);
    if (name != "help" && name != "--help" && name != "-h")
        std::cerr << "rwl: unknown command \"" << name << "\"\n";
    return usage();
}
