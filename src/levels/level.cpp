// The current level and its loader openLevel: a level text into g.lvl, then the
// level's highscore table. A malformed text is shown as a closed, empty map.
#include "levels/level.h"

#include "game.h"
#include "levels/hiscore.h"
#include "levels/levelsource.h"

namespace rw {

std::string levelProblem(const std::string& lvl) {
    LevelData d;
    return parseLevelText(lvl, d);
}

void openLevel(Game& g, const std::string& lvl) {
    Level& l = g.lvl;
    LevelData d;
    l.malformed = parseLevelText(lvl, d);
    if (!l.points) l.points = std::make_unique<SafeNr>();
    for (int n = 1; n <= MAX_PERSONS; ++n) l.persons[n] = Person{};
    if (!l.malformed.empty()) {
        l.text.clear();
        // Enough to show the level in the menu with its reason; nothing here can
        // start a round or reach the settings store under a title of garbage.
        l.title = lvl.substr(0, 20);
        l.title.resize(20, ' ');
        for (int r = 1; r <= 15; ++r) l.grid[r] = std::string(20, 'W');
        l.points->set(0);
        l.stock.fill(0);
        for (int k = 1; k <= 10; ++k) {
            ScoreEntry& e = g.hiscore[k];
            if (!e.pkt) e.pkt = std::make_unique<SafeNr>();
            e.pkt->set(0);
            e.name = "- - - - -      ";
        }
        return;
    }
    setLevel(g, d);
    l.text = lvl;
    loadHighscores(g);
}

void setLevel(Game& g, const LevelData& d) {
    Level& l = g.lvl;
    if (!l.points) l.points = std::make_unique<SafeNr>();
    l.malformed.clear();
    l.text.clear();
    l.title = d.title;
    l.points->set(d.points);
    rules::setBoard(l, d);
}

}  // namespace rw
