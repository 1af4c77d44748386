// The game's entry point: the command line, the SDL platform, the one Game, and
// its whole life.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/editor.h"
#include "frontend/frontend.h"
#include "frontend/language.h"
#include "game.h"
#include "platform/sdl/sdl_platform.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    N_("Usage: rauchweg [OPTION]...\n"
       "A puzzle game: the school is on fire, lay arrows to lead the students out.\n"
       "\n"
       "  -w, --window       start in a window\n"
       "  -f, --fullscreen   start in full screen\n"
       "                     (neither: the mode last chosen with F11 or Alt+Enter)\n"
       "      --edit [FILE]  the level editor, on the level file FILE or a new level\n"
       "  -h, --help         print this help and exit\n"
       "  -V, --version      print the version and exit\n"
       "\n"
       "Highscores and settings: $XDG_CONFIG_HOME/rauchweg/ (~/.config/rauchweg/).\n"
       "Own levels: $XDG_DATA_HOME/rauchweg/levels/ (~/.local/share/rauchweg/levels/).\n"
       "More in rauchweg(6); the level tool is rwl(1).\n");

}  // namespace

int main(int argc, char** argv) {
    enum { kEdit = 256 };
    static const option longOptions[] = {
        {"help", no_argument, nullptr, 'h'},   {"version", no_argument, nullptr, 'V'},
        {"window", no_argument, nullptr, 'w'}, {"fullscreen", no_argument, nullptr, 'f'},
        {"edit", no_argument, nullptr, kEdit}, {nullptr, 0, nullptr, 0},
    };
    {
        // The help speaks the language the game will speak.
        rw::FileSettings settings(rw::FileSettings::defaultFolder());
        rw::setLanguage(rw::startlanguage(settings, [](const char* name) {
            const char* v = std::getenv(name);
            return std::string(v ? v : "");
        }));
    }
    auto mode = rw::SdlPlatform::StartMode::Remembered;
    bool edit = false;
    for (int c; (c = getopt_long(argc, argv, "hVwf", longOptions, nullptr)) != -1;) {
        switch (c) {
            case 'h':
                std::fputs(rw::tr(kUsage).c_str(), stdout);
                return std::fflush(stdout) == 0 ? 0 : 1;
            case 'V':
                std::printf("rauchweg %s\n", RW_VERSION);
                return std::fflush(stdout) == 0 ? 0 : 1;
            case 'w':
                mode = rw::SdlPlatform::StartMode::Window;
                break;
            case 'f':
                mode = rw::SdlPlatform::StartMode::FullScreen;
                break;
            case kEdit:
                edit = true;
                break;
            default:  // getopt_long has named the option
                std::fputs(rw::tr(kUsage).c_str(), stderr);
                return 2;
        }
    }
    // The editor takes the one level file it edits; the game takes none.
    if (optind < argc - (edit ? 1 : 0)) {
        std::fprintf(stderr, "%s",
                     (rw::tr("rauchweg: unexpected argument '") + argv[argc - 1] + "'\n").c_str());
        std::fputs(rw::tr(kUsage).c_str(), stderr);
        return 2;
    }

    rw::SdlPlatform platform;
    platform.setStartMode(mode);
    rw::Game game(platform);
    // Both end the program themselves, with status 0 after the player quits.
    if (edit) rw::editormain(game, optind < argc ? argv[optind] : "");
    rw::runGame(game);
}
