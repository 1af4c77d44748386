// The highscore table in the real settings file under the hard cases: a game
// killed while it saves, and two games winning the same level.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "frontend/highscore.h"
#include "frontend_kit.h"
#include "levels/hiscore.h"
#include "levels/safenr.h"
#include "platform/settings.h"

namespace rw::test {
namespace {

struct TempDir {
    std::string path;
    // On the disk, not in memory: there a save takes as long as it takes a
    // player's game, so a kill lands inside one as often.
    TempDir() {
        char t[] = "/tmp/rw-hsstore-XXXXXX";
        if (mkdtemp(t)) path = t;
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

std::string rank(int r) {
    return "Rank" + std::to_string(r);
}

std::string padded(const std::string& n) {
    return n + std::string(15 - n.size(), ' ');
}

const char* const kDefault = "- - - - -      ";

// One running game on the given store, showing level 3.
struct Player : FrontGame {
    const std::string level = builtin(3);
    explicit Player(SettingsStore& store) {
        plat.settingsOverride = &store;
        plat.deadline = ~uint32_t(0);
    }
    // A won round's result through the highscore screen: the name typed, Enter.
    void screen(int32_t result, const std::string& name) {
        const uint32_t t = plat.now() + 150;  // once the screen is up
        plat.typeText(t, name);               // a key apart from the next, as a typist's are
        plat.typeChar(t + 40 * uint32_t(name.size()), 13);
        SafeNr pkt;
        pkt.set(result);
        enterHighscore(g, pkt);
    }
    // As in the game: the level (and with it its table) is loaded again after
    // every round, then won.
    void win(int32_t result, const std::string& name) {
        freshHolders(g);
        openLevel(g, level);
        screen(result, name);
    }
};

struct Row {
    int32_t points = -1;
    std::string name;
    bool operator==(const Row&) const = default;
};
void PrintTo(const Row& r, std::ostream* os) {
    *os << r.points << " '" << r.name << "'";
}

// The stored table of the player's level, read afresh from the disk; a rank
// that fails the check the game applies on load reads as points -1.
std::array<Row, 11> stored(Game& g, const std::string& dir) {
    FileSettings fresh(dir);
    std::array<Row, 11> rows;
    for (int r = 1; r <= 10; ++r) {
        const std::string v = fresh.get("Rauchweg", g.lvl.title, rank(r), "");
        if (v.size() != 19) continue;
        const int32_t pts = (uint8_t(v[0]) - 1) * 255 + (uint8_t(v[1]) - 1);
        if (pts <= 32767 && encode(g, int16_t(r), int16_t(pts), v.substr(2, 15)) == v)
            rows[r] = {pts, v.substr(2, 15)};
    }
    return rows;
}

std::string show(const std::array<Row, 11>& rows) {
    std::string s;
    for (int r = 1; r <= 10; ++r)
        s += "\n  " + std::to_string(r) + ": " + std::to_string(rows[r].points) + " '" +
             rows[r].name + "'";
    return s;
}

// Each killed at a random moment while it wins round after round, the game
// leaves a table that is one of the tables its saves wrote, never a mix of two.
// The child runs what a won round runs in the store, the level's load and the
// save of the result, without the screen around them (which makes one change
// of the store, see the highscore screen's tests): 200 forks and kills of a
// game with its bitmaps would take long under AddressSanitizer.
TEST(HighscoreStore, AKilledSaveLeavesTheWholeOldOrTheWholeNewTable) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    FileSettings files(dir.path);
    struct Bare {
        ScriptedPlatform plat;
        Game g{plat};
        const std::string level = builtin(3);
    } p;
    p.plat.settingsOverride = &files;
    openLevel(p.g, p.level);
    const std::string title = p.g.lvl.title;
    std::array<Row, 11> before;  // the table as the next child finds it
    for (int r = 1; r <= 10; ++r)
        before[r] = {r < 10 ? 1000 - 100 * r : 50, padded("Alt" + std::to_string(r))};
    files.update("Rauchweg", title, [&](SettingsStore::Keys& keys) {
        for (int r = 1; r <= 10; ++r)
            keys[rank(r)] = encode(p.g, int16_t(r), int16_t(before[r].points), before[r].name);
        return true;
    });
    // Every child wins with next, next + 1, ...: each result takes rank 1, so
    // after n whole saves the table is those n, newest first, over the old one.
    int next = 1000;
    auto after = [&](int n) {
        std::array<Row, 11> t = before;
        for (int r = 1; r <= 9; ++r)
            t[r] = r <= n ? Row{next + n - r, padded("K" + std::to_string(next + n - r))}
                          : before[r - n];
        return t;
    };

    std::mt19937 rng(16);
    int mixed = 0;
    const int kills = 200;
    for (int round = 0; round < kills; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            try {
                for (int i = next;; ++i) {
                    freshHolders(p.g);
                    openLevel(p.g, p.level);
                    if (saveHighscores(p.g, i, "K" + std::to_string(i)) != 1) _exit(4);
                    // From the first whole save on, the kill may come at any moment.
                    if (i == next && write(ready[1], "s", 1) != 1) _exit(2);
                }
            } catch (...) {
            }
            _exit(3);
        }
        close(ready[1]);
        pollfd pf{ready[0], POLLIN, 0};
        char c = 0;
        // The guard only keeps a broken child from hanging the run.
        const bool saved = poll(&pf, 1, 60000) == 1 && read(ready[0], &c, 1) == 1;
        close(ready[0]);
        if (saved) usleep(useconds_t(rng() % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(saved) << "round " << round << ": the child never saved";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        const std::array<Row, 11> now = stored(p.g, dir.path);
        const int n = now[1].points >= next ? now[1].points - next + 1 : 0;
        if (n < 1 || now != after(n)) {
            if (++mixed <= 3)
                ADD_FAILURE() << "round " << round << ", killed after " << n
                              << " saves:" << show(now);
        }
        before = now;
        next = std::max(next, now[1].points + 1);
    }
    EXPECT_EQ(mixed, 0) << "of " << kills << " kills";
    // Nothing the kills left behind is taken for damage.
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(e.path().string().find(".damaged-"), std::string::npos) << e.path();
}

// Two games show the same level's table; both win, one after the other,
// without loading the level again in between.
TEST(HighscoreStore, TwoGamesWinningTheSameLevelKeepBothEntries) {
    struct Case {
        const char* what;
        int first, second;
        Row one, two;
    } cases[] = {
        {"the second is lower", 500, 400, {500, padded("Anna")}, {400, padded("Bert")}},
        {"the second is higher", 400, 500, {500, padded("Bert")}, {400, padded("Anna")}},
        {"equal: the later goes below", 400, 400, {400, padded("Anna")}, {400, padded("Bert")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FileSettings fa(dir.path), fb(dir.path);
        Player a(fa), b(fb);
        a.load(a.level);
        b.load(b.level);
        a.screen(c.first, "Anna");
        b.screen(c.second, "Bert");
        const std::array<Row, 11> t = stored(a.g, dir.path);
        EXPECT_EQ(t[1], c.one) << show(t);
        EXPECT_EQ(t[2], c.two) << show(t);
        for (int r = 3; r <= 10; ++r) EXPECT_EQ(t[r], (Row{0, kDefault})) << "rank " << r;
    }
}

// Two games winning the same level round after round at the same time: every
// result that belongs in the table is there.
TEST(HighscoreStore, TwoGamesSavingAtOnceLoseNoEntry) {
    TempDir dir;
    FileSettings files(dir.path);
    Player p(files);
    p.load(p.level);
    const int wins = 8;
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = fork();
        ASSERT_GE(kids[k], 0);
        if (kids[k] == 0) {
            try {
                FileSettings own(dir.path);
                Player q(own);
                for (int i = 0; i < wins; ++i)
                    q.win(100 * (2 * i + k + 1), std::string(1, char('A' + k)) + std::to_string(i));
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
    }
    for (pid_t kid : kids) {
        int status = 0;
        waitpid(kid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // All 16 results were 100, 200, ..., 1600: the best nine are the table.
    const std::array<Row, 11> t = stored(p.g, dir.path);
    for (int r = 1; r <= 9; ++r) {
        const int result = 100 * (2 * wins + 1 - r);
        const int k = (result / 100 - 1) % 2, i = (result / 100 - 1) / 2;
        EXPECT_EQ(t[r], (Row{result, padded(std::string(1, char('A' + k)) + std::to_string(i))}))
            << "rank " << r << show(t);
    }
    EXPECT_EQ(t[10], (Row{0, kDefault}));
}

}  // namespace
}  // namespace rw::test
