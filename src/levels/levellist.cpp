// The level list: the built-in texts, then the *.rwl files of the program's folder,
// then those of the per-user levels folder (for an install whose program folder
// is read-only), each folder in name order, at most MAX_LEVELS in all.
#include "levels/levellist.h"

#include <iostream>

#include "game.h"
#include "levels/catalog.h"
#include "levels/levelsource.h"

namespace rw {

void buildLevelList(Game& g) {
    Frontend& f = g.front;
    f.levelTexts.assign(MAX_LEVELS + 1, std::string());
    f.levelFiles.assign(MAX_LEVELS + 1, std::string());
    f.appPath = g.plat.programFolder();
    // The root folder keeps its one slash: an empty name would list nothing.
    if (f.appPath.size() > 1 && f.appPath.back() == '/') f.appPath.pop_back();

    int n = 1;
    std::string text;
    while (n <= MAX_LEVELS && g.plat.loadString(100 + n, text)) f.levelTexts[n++] = text;
    f.builtinCount = int16_t(n - 1);

    std::string userFolder = g.plat.userDataFolder() + "/levels";
    std::vector<std::string> folders{f.appPath};
    if (userFolder != f.appPath) folders.push_back(userFolder);
    int skipped = 0;
    for (const std::string& folder : folders) {
        for (const std::string& name : g.plat.listFolder(folder, "*.rwl")) {
            if (n > MAX_LEVELS) {
                ++skipped;
                continue;
            }
            std::string path = (folder == "/" ? "" : folder) + "/" + name, why;
            // A file that cannot be read costs only itself, not the whole list.
            // One byte more than a level may have is enough to tell it is too long.
            if (!g.plat.readFile(path, text, why, LEVEL_MAX_LENGTH + 1)) {
                std::cerr << "rauchweg: " << path << ": " << why << tr(" (skipped)") << "\n";
                continue;
            }
            f.levelFiles[n] = path;
            f.levelTexts[n++] = text;
        }
    }
    if (skipped > 0)
        std::cerr << "rauchweg: " << skipped
                  << (skipped == 1 ? tr(" level file skipped: the list holds at most ")
                                   : tr(" level files skipped: the list holds at most "))
                  << MAX_LEVELS << tr(" levels") << "\n";
    f.levelCount = int16_t(n - 1);
    f.levelNr = 1;
}

std::string levelFileCaption(const Game& g, int level) {
    const std::vector<std::string>& files = g.front.levelFiles;
    if (level < 0 || size_t(level) >= files.size()) return "";
    std::string name = files[size_t(level)].substr(files[size_t(level)].rfind('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rwl") == 0)
        name.resize(name.size() - 4);
    return cp1252FromUtf8(name).substr(0, 19);
}

}  // namespace rw
