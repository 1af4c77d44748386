// Fuzz target: any bytes as a level text through levelProblem and openLevel, and as
// a readable level source through the compiler. Nothing may read or write out of
// bounds, and what the loader says must agree with what it did.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levelsource.h"
#include "platform/scripted/scripted_platform.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

bool knownMap(const rw::LevelData& d) {
    for (const std::string& row : d.map)
        if (row.find_first_not_of(" WTFfHZORULorul") != std::string::npos) return false;
    return true;
}

void loadAsLevel(const std::string& text) {
    using namespace rw;
    std::string why = levelProblem(text);
    ScriptedPlatform plat;
    Game g(plat);
    freshHolders(g);
    openLevel(g, text);  // a fresh store holds nothing to fail the check
    require(g.lvl.malformed == why);
    require(g.lvl.title.size() == 20);
    for (const std::string& row : g.lvl.grid) require(row.size() == 20);
    int persons = 0;
    for (int n = 1; n <= 100; ++n) {
        const Person& p = g.lvl.persons[n];
        if (p.kind == 0) continue;
        ++persons;
        require(p.kind <= 2 && p.x >= 0 && p.x <= 608 && p.y >= 0 && p.y <= 448 && p.dir >= 0 &&
                p.dir <= 3);
    }
    if (!why.empty()) {
        require(persons == 0 && g.lvl.points->get() == 0);
        return;
    }
    LevelData d;
    parseLevelText(text, d);
    require(persons == int(d.persons.size()));
    // Written back, a sound text is the input up to the end of its person list.
    std::string canonical = writeLevelText(d);
    size_t used = LEVEL_MIN_LENGTH + 4 * d.persons.size();
    require(canonical.compare(0, used, text, 0, used) == 0);
    if (knownMap(d)) {
        std::string source, again, err;
        require(decompileLevel(text, source, err));
        require(compileLevelSource(source, again, err));
        require(again == canonical);
    }
    // The last 19 bytes as a stored rank 1: either the check passes and the
    // points are in range, or the section goes and the program ends.
    if (text.size() >= 19) {
        plat.memSettings.save("Rauchweg", g.lvl.title, "Rank1", text.substr(text.size() - 19));
        freshHolders(g);
        try {
            openLevel(g, text);
            require(g.hiscore[1].pkt->get() >= 0 && g.hiscore[1].pkt->get() <= 32767);
        } catch (const ProgramEnded& e) {
            require(e.status == 0);
            require(plat.memSettings.get("Rauchweg", g.lvl.title, "Rank1", "-") == "-");
        }
    }
}

void compileAsSource(const std::string& source) {
    std::string text = "untouched", why;
    if (rw::compileLevelSource(source, text, why)) {
        require(rw::levelProblem(text).empty());
    } else {
        require(text == "untouched" && why.compare(0, 5, "line ") == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    loadAsLevel(bytes);
    compileAsSource(bytes);
    return 0;
}
