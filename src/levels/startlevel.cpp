// The level named from outside the game (see startlevel.h).
#include "levels/startlevel.h"

#include <iostream>

#include "game.h"
#include "levels/catalog.h"
#include "levels/levelcode.h"
#include "levels/leveldoc.h"
#include "levels/levellist.h"
#include "levels/levelsource.h"
#include "platform/platform.h"

namespace rw {

// Rows follow the list's numbering, which starts at 1, so the first row is level 1. A malformed
// level keeps its row with an empty code, or the rows after it would shift. The file list may be
// shorter than the level list, hence the size test.
std::string levelListing(const Game& g) {
    const Frontend& f = g.front;
    std::string out;
    for (int n = 1; n <= f.levelCount; ++n) {
        const std::string& text = f.levelTexts[size_t(n)];
        LevelData d;
        const bool sound = parseLevelText(text, d).empty();
        out += (sound ? levelCode(text) : "") + "\t" +
               (size_t(n) < f.levelFiles.size() ? f.levelFiles[size_t(n)] : "") + "\t" +
               text.substr(0, 20) + "\n";
    }
    return out;
}

bool uploadedLevelCode(const std::string& bytes, std::string& code, std::string& why) {
    // A readable level source is what a designer most likely sends by mistake;
    // its bytes can pass for a level text, of garbage.
    std::string compiled, problem;
    if (compileLevelSource(bytes, compiled, problem)) {
        why = tr("eine Level-Quelle, keine Leveldatei (rwl build macht daraus eine)");
        return false;
    }
    LevelData d;
    // An empty reason means the text is sound, so success also leaves `why` empty.
    why = parseLevelText(bytes, d);
    if (!why.empty()) return false;
    code = levelCode(bytes);
    return true;
}

bool readStartLevel(Platform& plat, const std::string& arg, std::string& text, std::string& why) {
    // One to four digits after the '@', so std::stoi cannot overflow: "@12" gives 12 and loads
    // string 112, while "@12345" is tried as a file and then as a code.
    if (arg.size() > 1 && arg.size() < 6 && arg[0] == '@' &&
        arg.find_first_not_of("0123456789", 1) == std::string::npos) {
        const int n = std::stoi(arg.substr(1));
        if (n > 0 && plat.loadString(100 + n, text)) return true;
        why = arg + tr(": no such built-in level");
        return false;
    }
    LevelData d;
    std::string fileWhy;
    if (plat.readFile(arg, text, fileWhy, LEVEL_MAX_LENGTH + 1)) {
        const std::string problem = parseLevelText(text, d);
        // A file that was read but is malformed ends the search here; its name is not tried as a
        // code.
        if (problem.empty()) return true;
        why = arg + ": " + problem;
        return false;
    }
    if (levelFromCode(arg, text, why)) return true;
    // Not a code either: a name with a dot or a slash was meant as a file.
    if (arg.find_first_of("/.") != std::string::npos && levelCodeIn(arg) == arg)
        why = arg + ": " + fileWhy;
    return false;
}

void selectStartLevel(Game& g) {
    Frontend& f = g.front;
    if (f.startLevel.empty()) return;
    // The number of the first level with exactly these bytes, or 0, which no level has.
    auto find = [&] {
        for (int n = 1; n <= f.levelCount; ++n)
            if (f.levelTexts[size_t(n)] == f.startLevel) return n;
        return 0;
    };
    std::string why;
    if (find() == 0 && f.keepStartLevel) {
        const std::string folder = g.plat.userDataFolder() + "/levels";
        const std::string base = folder + "/" + levelFileName(f.startLevel.substr(0, 20));
        // Tries base.rwl, base-2.rwl, base-3.rwl and so on, up to the first name that cannot be
        // read or already holds this very text.
        std::string path = base + ".rwl", old;
        // Another level of the same title keeps its file.
        for (int k = 2;
             g.plat.readFile(path, old, why, LEVEL_MAX_LENGTH + 1) && old != f.startLevel; ++k)
            path = base + "-" + std::to_string(k) + ".rwl";
        // The search for a name may have left a read failure in `why`.
        why.clear();
        if (g.plat.makeFolder(folder, why) && g.plat.writeFile(path, f.startLevel, why)) {
            // Put back after the rebuild, so the selection holds unless the level is found below.
            const int16_t nr = f.levelNr;
            buildLevelList(g);
            f.levelNr = nr;
        } else {
            std::cerr << tr("rauchweg: the level is not kept: ") << why << "\n";
        }
    }
    // Searched again because the rebuild may have listed the new file; a level still absent is
    // added for this run.
    int n = find();
    if (n == 0 && f.levelCount < MAX_LEVELS) {
        n = ++f.levelCount;
        f.levelTexts[size_t(n)] = f.startLevel;
        f.levelFiles[size_t(n)].clear();
    }
    // Still 0 only when the list is full; the earlier selection then stays.
    if (n > 0) f.levelNr = int16_t(n);
}

}  // namespace rw
