// The game's entry point: the command line, the SDL platform, the one Game, and
// its whole life.
#include <getopt.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/editor.h"
#include "frontend/frontend.h"
#include "frontend/language.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/levelcode.h"
#include "levels/levellist.h"
#include "levels/startlevel.h"
#include "platform/sdl/sdl_platform.h"
#include "version.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web.h"
#endif

namespace {

constexpr const char* kUsage =
    N_("Usage: rauchweg [OPTION]...\n"
       "A puzzle game: the school is on fire, lay arrows to lead the students out.\n"
       "\n"
       "  -w, --window       start in a window\n"
       "  -f, --fullscreen   start in full screen\n"
       "                     (neither: the mode last chosen with F11 or Alt+Enter)\n"
       "      --edit [FILE]  the level editor, on the level file FILE or a new level;\n"
       "                     @N edits a copy of built-in level N\n"
       "      --level LEVEL  start at a level: @N (built-in level N), a level file,\n"
       "                     or a level code (rwl code), a link with #level=CODE too\n"
       "  -h, --help         print this help and exit\n"
       "  -V, --version      print the version and exit\n"
       "\n"
       "Highscores and settings: $XDG_CONFIG_HOME/rauchweg/ (~/.config/rauchweg/).\n"
       "Own levels: $XDG_DATA_HOME/rauchweg/levels/ (~/.local/share/rauchweg/levels/).\n"
       "More in rauchweg(6); the level tool is rwl(1).\n");

}  // namespace

int main(int argc, char** argv) {
    enum { kEdit = 256, kLevel };
    static const option longOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"window", no_argument, nullptr, 'w'},
        {"fullscreen", no_argument, nullptr, 'f'},
        {"edit", no_argument, nullptr, kEdit},
        {"level", required_argument, nullptr, kLevel},
        {nullptr, 0, nullptr, 0},
    };
    {
        // The help speaks the language the game will speak; a fault of the
        // settings file, read to learn it, the desktop's.
        const auto getenv = [](const char* name) {
            const char* v = std::getenv(name);
            return std::string(v ? v : "");
        };
        rw::setLanguage(rw::languageOfEnvironment(getenv));
        rw::FileSettings settings(rw::FileSettings::defaultFolder());
        rw::setLanguage(rw::startLanguage(settings, getenv));
    }
    auto mode = rw::SdlPlatform::StartMode::Remembered;
    bool edit = false;
    const char* level = nullptr;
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
            case kLevel:
                level = optarg;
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
    if (level && !edit) {
        std::string why;
        if (!rw::readStartLevel(platform, level, game.front.startLevel, why)) {
            std::fprintf(stderr, "rauchweg: --level: %s\n", why.c_str());
            return 2;
        }
    }
#ifdef __EMSCRIPTEN__
    // The page opens the editor as ?edit (a new level) or ?edit=NAME.rwl (one
    // of the player's levels); leaving it, the page goes back to the game.
    std::string editFile;
    if (const std::string link = rw::web::pageLink(); !edit) {
        const std::string query = link.substr(0, link.find('#'));
        for (const char* key : {"?edit", "&edit"})
            if (size_t k = query.find(key); k != std::string::npos) {
                const size_t end = query.find('&', k + 1);
                const std::string arg =
                    query.substr(k + 5, end == std::string::npos ? end : end - k - 5);
                edit = arg.empty() || arg[0] == '=';
                std::string name;  // as the page wrote it, with encodeURIComponent
                for (size_t i = 1; i < arg.size(); ++i)
                    if (arg[i] == '%' && i + 2 < arg.size() + 0 &&
                        std::isxdigit(uint8_t(arg[i + 1])) && std::isxdigit(uint8_t(arg[i + 2]))) {
                        name += char(std::stoi(arg.substr(i + 1, 2), nullptr, 16));
                        i += 2;
                    } else {
                        name += arg[i];
                    }
                if (!name.empty() && name.find('/') == std::string::npos)
                    editFile = platform.userDataFolder() + "/levels/" + name;
            }
        if (edit) rw::editorMain(game, editFile);
    }
    // A link to the page with #level=CODE: that level, kept among the player's.
    if (const std::string link = rw::web::pageLink();
        !edit && !level && link.find("level=") != std::string::npos) {
        std::string why;
        if (rw::readStartLevel(platform, rw::levelCodeIn(link), game.front.startLevel, why))
            game.front.keepStartLevel = true;
        else
            rw::web::notice(rw::tr("Der Level aus dem Link fehlt: ") + why);
    }
    rw::web::setLevelLister([&game] { return rw::levelListing(game); });
    // The selection stays: the new files come at the end of the list.
    rw::web::setLevelRelister([&game] {
        const int16_t nr = game.front.levelNr;
        rw::buildLevelList(game);
        game.front.levelNr = nr;
    });
#endif
    // Both end the program themselves, with status 0 after the player quits.
    if (edit) rw::editorMain(game, optind < argc ? argv[optind] : "");
    rw::runGame(game);
}
