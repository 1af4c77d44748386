// The native picture the browser test compares against: the game from its start
// on the scripted platform, up to the moment the menu has drawn its Nth frame,
// written as a PPM. Prints the last tick before that frame's successor is due;
// the browser build, its test clock held at that tick, must show the same
// picture. (The first frame cannot be held: the menu's pacing starts afresh
// there, and the second frame follows it on the next tick.)
//
// Usage: web_menu_frame FRAMES OUT.ppm [SETTINGS_FOLDER [LEVEL.rwl]]   (FRAMES >= 2)
//   SETTINGS_FOLDER: highscores to read, as the browser's storage holds them;
//   LEVEL.rwl: a custom level in the user's level folder.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "frontend/frontend.h"
#include "game.h"
#include "platform/scripted/scripted_platform.h"
#include "platform/settings.h"

namespace {

struct Reached {};

bool writePpm(const rw::Surface& s, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << s.width() << " " << s.height() << "\n255\n";
    const rw::PixelFormat fmt = s.format();
    const bool is565 = fmt == rw::PixelFormat::rgb565();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const uint16_t p = s.pixel(x, y);
            const int r = is565 ? p >> 11 : (p >> 10) & 31;
            const int g = is565 ? (p >> 5) & 63 : ((p >> 5) & 31) << 1 | ((p >> 9) & 1);
            const int b = p & 31;
            // Spread to 8 bits as SDL does, so the file looks right as well.
            const char px[3] = {char(r << 3 | r >> 2), char(g << 2 | g >> 4),
                                char(b << 3 | b >> 2)};
            f.write(px, 3);
        }
    return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::atoi(argv[1]) < 2) {
        std::cerr << "usage: web_menu_frame FRAMES OUT.ppm [SETTINGS_FOLDER [LEVEL.rwl]]\n";
        return 2;
    }
    const size_t frames = size_t(std::atoi(argv[1]));
    rw::ScriptedPlatform plat;
    std::unique_ptr<rw::FileSettings> stored;
    if (argc > 3) {
        stored = std::make_unique<rw::FileSettings>(argv[3]);
        plat.settingsOverride = stored.get();
    }
    if (argc > 4) {
        std::ifstream f(argv[4], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (!f) {
            std::cerr << "web_menu_frame: cannot read " << argv[4] << "\n";
            return 2;
        }
        std::string name = argv[4];
        name = name.substr(name.rfind('/') + 1);
        plat.files[plat.dataFolder + "/levels/" + name] = bytes;
    }
    rw::Game g(plat);
    // Each menu frame waits for its own tick: a new tick to wait for is a new
    // frame on the screen.
    std::set<uint32_t> seen;
    uint32_t due = 0;
    plat.onPump = [&] {
        const uint32_t t = g.front.nextMenuFrame;
        if (t != 0 && seen.insert(t).second && seen.size() == frames) {
            due = t;
            throw Reached{};
        }
        return false;
    };
    try {
        rw::runGame(g);
    } catch (const Reached&) {
        if (!writePpm(plat.primary(), argv[2])) {
            std::cerr << "web_menu_frame: cannot write " << argv[2] << "\n";
            return 1;
        }
        std::printf("%u\n", unsigned(due - 1));
        return 0;
    } catch (const rw::ProgramEnded& e) {
        std::cerr << "web_menu_frame: the game ended (" << e.status << ") before the menu\n";
        return 1;
    }
    return 1;
}
