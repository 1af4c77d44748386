// The rounds kept beside the highscore table: written after a win, found again
// after the rows moved, played from the table's screen, refused when damaged,
// forged or of another level, and checked by rwl verify.
#include "levels/replay.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/text.h"
#include "frontend/highscore.h"
#include "frontend/round.h"
#include "frontend_kit.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levelsource.h"
#include "platform/resources.h"
#include "rules/headless.h"
#include "rules/moves.h"
#include "rwl_kit.h"

namespace rw::test {
namespace {

// The score the moves give on the loaded level, as a round of the game ends.
int32_t scoreOf(Game& g, const std::vector<rules::Move>& moves) {
    const rules::Played p = rules::playRound(g.lvl, g.lvl.points->get(), moves, 1u << 20);
    EXPECT_EQ(p.end.outcome, rules::Outcome::Won);
    return p.score;
}

// A level with a table in a store of its own, and its replays in the
// scripted platform's files.
struct Kept : FrontGame {
    MemorySettings store;
    std::string level = builtin(1);
    Kept() {
        plat.settingsOverride = &store;
        load(level);
    }
    std::string folder() const { return replayFolderOf(plat.configFolder); }
    // A result saved as the highscore screen saves it, its round kept.
    int keep(int32_t points, const std::string& name, const std::vector<rules::Move>& moves,
             uint32_t hints = 0) {
        const int took = saveHighscores(g, points, name);
        if (took > 0) keepReplay(g, points, name, hints, moves);
        load(level);
        return took;
    }
    std::vector<std::string> files() {
        return plat.listFolder(folder(), replayFilePattern(g.lvl.title));
    }
    std::string path(int rank) {
        int above = 0;
        for (int k = 1; k < rank; ++k)
            above += g.hiscore[size_t(k)].name == g.hiscore[size_t(rank)].name &&
                     g.hiscore[size_t(k)].pkt->get() == g.hiscore[size_t(rank)].pkt->get();
        return folder() + "/" +
               replayFileName(g.lvl.title, g.hiscore[size_t(rank)].name,
                              g.hiscore[size_t(rank)].pkt->get(), above);
    }
};

// A round won in the real loop (the arrows laid with the keys before the
// start, the name typed on the highscore screen) keeps exactly its moves.
TEST(Replays, AWonRoundKeepsItsMoves) {
    Kept t;
    Game& g = t.g;
    const std::vector<rules::Move> moves = storedSolution(1);
    bool planned = false, named = false;
    t.plat.onPump = [&] {
        const uint32_t now = t.plat.now();
        if (!planned && g.round.frames == 2) {
            planned = true;
            EXPECT_TRUE(tapMovesWithCursor(t.plat, now + 10, moves, kLetterKeys));
        }
        if (!named && g.round.outcome == rules::Outcome::Won) {
            named = true;
            t.plat.typeChar(now + 200, 'A');
            t.plat.typeChar(now + 300, 'n');
            t.plat.typeChar(now + 400, 13);
        }
        return false;
    };
    t.run([](Game& g) { playLevel(g); });
    t.plat.onPump = nullptr;
    ASSERT_EQ(g.round.outcome, rules::Outcome::Won);
    t.load(t.level);
    ASSERT_EQ(g.hiscore[1].pkt->get(), scoreOf(g, moves));
    ASSERT_EQ(t.files().size(), 1u);
    std::string text, why;
    ASSERT_TRUE(t.plat.readWhole(t.path(1), kReplayFileBytes, text, why)) << why;
    Replay r;
    ASSERT_TRUE(parseReplay(text, r, why)) << why;
    EXPECT_EQ(r.moves, g.round.history.moves());
    EXPECT_EQ(r.moves, moves);
    EXPECT_EQ(r.hints, 0u);
    EXPECT_EQ(r.levelText, t.level);
    const std::array<EntryReplay, 10> shown = entryReplays(g);
    EXPECT_TRUE(shown[1].playable);
    EXPECT_FALSE(shown[1].hinted);
    EXPECT_EQ(shown[1].moves, moves);
}

// Rows that move down keep their rounds; two entries of one name and score
// keep one each; a row pushed off the table takes its round with it.
TEST(Replays, RowsThatMoveFindTheirRounds) {
    Kept t;
    Game& g = t.g;
    const std::vector<rules::Move> win = storedSolution(1);
    const int32_t full = scoreOf(g, win);
    // Each round scores what it wins less the hints it paid for, so every
    // row below has a round of its own that gives its points.
    ASSERT_EQ(t.keep(full - 300, "Bea", win, 3), 1);
    ASSERT_EQ(t.keep(full, "Cem", win, 0), 1);
    ASSERT_EQ(t.keep(full - 300, "Bea", win, 3), 3) << "an equal result goes below";
    ASSERT_EQ(t.files().size(), 3u);
    std::array<EntryReplay, 10> shown = entryReplays(g);
    for (int rank = 1; rank <= 3; ++rank) EXPECT_TRUE(shown[size_t(rank)].playable) << rank;
    EXPECT_FALSE(shown[1].hinted);
    EXPECT_TRUE(shown[2].hinted);
    EXPECT_TRUE(shown[3].hinted);
    EXPECT_NE(t.path(2), t.path(3)) << "the same name and score, two files";

    // Six more fill the table; the tenth result pushes the last row out.
    for (int n = 0; n < 6; ++n) ASSERT_GT(t.keep(full - 400 - 100 * n, "D", win, 4 + n), 0);
    ASSERT_EQ(t.files().size(), 9u);
    const std::string last = t.path(9);
    ASSERT_EQ(t.keep(full - 200, "Eva", win, 2), 2);
    EXPECT_EQ(t.files().size(), 9u);
    EXPECT_EQ(t.plat.files.count(last), 0u) << "the round of the row that left";
    shown = entryReplays(g);
    for (int rank = 1; rank <= 9; ++rank) EXPECT_TRUE(shown[size_t(rank)].playable) << rank;
    EXPECT_EQ(g.hiscore[4].name.substr(0, 3), "Bea");
}

// Another running game may put a better result in between the save and the
// replay: the replay still goes to the row its result took, wherever it is now.
TEST(Replays, ARowMovedByAnotherGameKeepsItsRound) {
    Kept t;
    Game& g = t.g;
    const std::vector<rules::Move> win = storedSolution(1);
    const int32_t full = scoreOf(g, win);
    ASSERT_EQ(saveHighscores(g, full - 100, "Uwe"), 1);
    ASSERT_EQ(saveHighscores(g, full, "Other"), 1);  // the other game's, without a round here
    keepReplay(g, full - 100, "Uwe", 1, win);
    t.load(t.level);
    const std::array<EntryReplay, 10> shown = entryReplays(g);
    EXPECT_FALSE(shown[1].playable);
    EXPECT_TRUE(shown[2].playable);
    EXPECT_TRUE(shown[2].hinted);
}

// A replay file that is missing, damaged, forged or of another level costs the
// entry nothing: it stays in the table, without a round to play.
TEST(Replays, ABadReplayFileLeavesTheEntryWithoutARound) {
    const std::vector<rules::Move> win = storedSolution(1);
    // The same title over another map: a round of the one is none of the other.
    LevelData other;
    ASSERT_EQ(parseLevelText(builtin(1), other), "");
    other.map[7][10] = other.map[7][10] == 'W' ? ' ' : 'W';
    Kept probe;
    const int32_t full = scoreOf(probe.g, win);
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> edit;
    } cases[] = {
        {"missing", nullptr},
        {"empty", [](const std::string&) { return std::string(); }},
        {"garbage", [](const std::string&) { return std::string("\x01\xff garbage\n", 11); }},
        {"too large", [](const std::string& s) { return s + std::string(kReplayFileBytes, '#'); }},
        {"cut short", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        {"a move changed",
         [](const std::string& s) {
             std::string t = s;
             t.replace(t.rfind("lay 17 6 right"), 14, "lay 17 6 left");
             return t;
         }},
        {"fewer hints paid",
         [](const std::string& s) {
             std::string t = s;
             t.replace(t.find("hints 2"), 7, "hints 0");
             return t;
         }},
        {"the points of another entry",
         [full](const std::string& s) {
             std::string t = s;
             const std::string was = "points " + std::to_string(full - 200);
             t.replace(t.find(was), was.size(), "points " + std::to_string(full));
             return t;
         }},
        {"another level of the title",
         [&](const std::string& s) {
             Replay r;
             std::string why;
             EXPECT_TRUE(parseReplay(s, r, why)) << why;
             r.levelText = writeLevelText(other);
             return replayText(r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kept t;
        Game& g = t.g;
        ASSERT_EQ(t.keep(full - 200, "Ann", win, 2), 1);
        const std::string path = t.path(1);
        ASSERT_TRUE(t.plat.files.count(path));
        if (c.edit)
            t.plat.files[path] = c.edit(t.plat.files[path]);
        else
            t.plat.files.erase(path);
        t.load(t.level);
        EXPECT_EQ(g.hiscore[1].pkt->get(), full - 200) << "the entry stays";
        EXPECT_EQ(g.hiscore[1].name.substr(0, 3), "Ann");
        const std::array<EntryReplay, 10> shown = entryReplays(g);
        EXPECT_FALSE(shown[1].playable);
        EXPECT_FALSE(shown[1].hinted) << "a bad file's word on hints counts for nothing";
    }
}

// The table's own screen: a row with a round is marked, and a hinted one says
// so; a click on the row (or the arrow keys and Enter) plays that round as L
// plays the stored solution; a row without a round beeps.
struct TableScreen : Kept {
    std::vector<rules::Move> win = storedSolution(1);
    int32_t full = scoreOf(g, win);
    TableScreen() {
        EXPECT_EQ(keep(full, "Ida", win, 0), 1);
        EXPECT_EQ(keep(full - 100, "Jo", win, 1), 2);
        saveHighscores(g, 50, "Kim");  // an entry from before rounds were kept
        load(level);
    }
    // The screen with `each` at every pump, given the time since it opened.
    void show(const std::function<void(uint32_t, uint32_t)>& each) {
        const uint32_t opened = plat.now();
        plat.onPump = [&] {
            each(plat.now(), plat.now() - opened);
            return false;
        };
        run([](Game& g) { showHighscores(g); });
        plat.onPump = nullptr;
    }
    static int rowY(int rank) { return 100 + 32 * rank + 16; }
};

TEST(Replays, TheTableScreenMarksTheRowsWithARound) {
    TableScreen t;
    Game& g = t.g;
    Surface shown;
    t.show([&](uint32_t now, uint32_t since) {
        if (shown.width() == 0 && since > 300) {
            shown = t.plat.primary();
            t.plat.tap(now, kKeyEscape, 1);
        }
    });
    ASSERT_EQ(shown.width(), 640);
    // The right arrow of the font between name and points, on rows 1 and 2 only.
    const Surface& plain = shown;
    auto marked = [&](int rank, int x, int w) {
        Surface s = plain;
        s.fillRect(makeRect(x, 100 + 32 * rank, w, 32), packRgb(s, 128, 128, 128));
        return differ(plain, s, x, 100 + 32 * rank, w, 32) > 0;
    };
    EXPECT_TRUE(marked(1, 344, 32));
    EXPECT_TRUE(marked(2, 344, 32));
    EXPECT_FALSE(marked(3, 344, 32)) << "no round kept";
    // The hint's word beside the name of the round won with one.
    EXPECT_FALSE(marked(1, 380, 64));
    EXPECT_TRUE(marked(2, 380, 64));
    EXPECT_FALSE(marked(3, 380, 64));
    EXPECT_EQ(g.hiscore[3].name.substr(0, 3), "Kim");
}

TEST(Replays, ARowIsPlayedByClickOrByKeys) {
    struct Case {
        const char* what;
        std::function<void(ScriptedPlatform&, uint32_t)> choose;
        size_t played;  // rounds played on the screen
        int beeps;
    } cases[] = {
        {"click on row 1",
         [](ScriptedPlatform& p, uint32_t now) { p.click(now, 100, TableScreen::rowY(1)); }, 1, 0},
        {"down and enter on row 2",
         [](ScriptedPlatform& p, uint32_t now) {
             p.tap(now, kKeyDown, 5);
             p.tap(now + 40, kKeyEnter, 5);
         },
         1, 0},
        {"click on a row without a round",
         [](ScriptedPlatform& p, uint32_t now) { p.click(now, 100, TableScreen::rowY(3)); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableScreen t;
        Game& g = t.g;
        bool chosen = false, left = false;
        size_t played = 0;
        uint32_t quiet = 0;
        t.show([&](uint32_t now, uint32_t since) {
            if (!chosen && since > 200) {
                chosen = true;
                c.choose(t.plat, now);
                quiet = now + 400;
            }
            // A round under way is a shown solution: it ends with its line, then Enter.
            if (g.round.frames > 0 && g.round.outcome == rules::Outcome::Won && !left) {
                left = true;
                ++played;
                t.plat.tap(now + 100, kKeyEnter, 5);
                quiet = now + 600;
            }
            if (chosen && now > quiet && since > 1000 &&
                g.round.outcome != rules::Outcome::Running) {
                t.plat.tap(now, kKeyEscape, 1);
                quiet = now + 100000;
            }
            if (chosen && now > quiet && !left && g.round.frames == 0) {
                t.plat.tap(now, kKeyEscape, 1);
                quiet = now + 100000;
            }
        });
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(t.plat.beeps, c.beeps);
        if (c.played) {
            EXPECT_EQ(g.round.history.moves(), t.win) << "the kept round, move by move";
            EXPECT_EQ(g.round.play.score.get(), t.full);
        }
        // Nothing of the table changed by watching.
        EXPECT_EQ(g.hiscore[1].pkt->get(), t.full);
        EXPECT_EQ(g.hiscore[2].pkt->get(), t.full - 100);
    }
}

// --- rwl verify ---

// A settings file with level 1's table and the replays beside it, made by the
// game's own save on the scripted platform and put on disk.
struct Verify : RwlFixture {
    std::string ini;
    std::vector<rules::Move> win = storedSolution(1);
    int32_t full = 0;
    std::filesystem::path replays() const { return dir / "replays"; }
    void SetUp() override {
        RwlFixture::SetUp();
        Kept t;
        t.store.data.clear();
        FileSettings disk(dir.string());
        t.plat.settingsOverride = &disk;
        t.plat.configFolder = dir.string();
        t.load(t.level);
        full = scoreOf(t.g, win);
        ASSERT_EQ(t.keep(full, "Ida", win, 0), 1);
        ASSERT_EQ(t.keep(full - 100, "Jo", win, 1), 2);
        std::filesystem::create_directories(replays());
        for (const auto& [path, bytes] : t.plat.files)
            if (path.rfind(t.folder() + "/", 0) == 0)
                std::ofstream(path, std::ios::binary) << bytes;
        ini = disk.pathFor("Rauchweg");
    }
    std::vector<std::filesystem::path> files() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(replays()))
            out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::filesystem::path fileOf(const std::string& name) const {
        for (const auto& p : files())
            if (read(p).find("name " + hexName(name)) != std::string::npos) return p;
        ADD_FAILURE() << "no replay of " << name;
        return {};
    }
    static std::string hexName(const std::string& name) {
        std::string padded = name + std::string(15 - name.size(), ' '), out;
        for (unsigned char c : padded) {
            out += "0123456789abcdef"[c >> 4];
            out += "0123456789abcdef"[c & 15];
        }
        return out;
    }
};

TEST_F(Verify, EveryKeptRoundIsConfirmed) {
    ASSERT_EQ(files().size(), 2u);
    auto [status, out] = rwl("verify " + ini);
    EXPECT_EQ(status, 0) << out << read(dir / "err");
    EXPECT_NE(out.find("Ida, " + std::to_string(full) + ": confirmed"), std::string::npos) << out;
    EXPECT_NE(out.find(", Jo, "), std::string::npos) << out;
    EXPECT_NE(out.find("2 confirmed, 0 not"), std::string::npos) << out;
}

TEST_F(Verify, ABadOrMissingRoundIsNamed) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* said;
    } cases[] = {
        {"missing", [](const std::filesystem::path& p) { std::filesystem::remove(p); },
         "no replay"},
        {"a move changed",
         [](const std::filesystem::path& p) {
             std::string t = read(p);
             t.replace(t.rfind("lay 17 6 right"), 14, "lay 17 6 left");
             std::ofstream(p, std::ios::binary) << t;
         },
         "does not give its score"},
        {"garbage",
         [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << "x\n"; },
         "replay damaged"},
    };
    const std::string keep = read(fileOf("Jo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path jo = fileOf("Jo");
        c.spoil(jo);
        auto [status, out] = rwl("verify " + ini);
        EXPECT_EQ(status, 1) << out;
        const size_t at = out.find(", Jo, ");
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at, out.find('\n', at) - at).find(c.said) != std::string::npos, true)
            << out;
        EXPECT_NE(out.find("Ida, "), std::string::npos);
        EXPECT_NE(out.find("1 confirmed, 1 not"), std::string::npos) << out;
        std::ofstream(jo, std::ios::binary) << keep;
    }
}

// Without an argument the player's own settings file is verified; more than
// one is bad usage.
TEST_F(Verify, TheDefaultFileAndBadUsage) {
    std::filesystem::create_directories(dir / "cfg");
    std::filesystem::create_directory_symlink(dir, dir / "cfg" / "rauchweg");
    struct Case {
        std::string command;
        int status;
        const char* said;
    } cases[] = {
        {"XDG_CONFIG_HOME=" + (dir / "cfg").string() + " " RW_BINARY_DIR "/rwl verify", 0,
         "2 confirmed, 0 not"},
        {"XDG_CONFIG_HOME=" + (dir / "none").string() + " " RW_BINARY_DIR "/rwl verify", 2, ""},
        {RW_BINARY_DIR "/rwl verify " + ini + " " + ini, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        int status = 0;
        const std::string out = run(c.command + " 2>/dev/null", status);
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
}

TEST_F(Verify, AForgedEntryAndAnUnreadableFile) {
    // A letter of an entry's name changed in the file: its check value gives it away.
    LevelData d;
    ASSERT_EQ(parseLevelText(builtin(1), d), "");
    FileSettings disk(dir.string());
    std::string entry = disk.get("Rauchweg", d.title, "Rank2", "");
    ASSERT_EQ(entry.size(), 19u);
    entry[2] = 'K';
    disk.save("Rauchweg", d.title, "Rank2", entry);
    auto [status, out] = rwl("verify " + ini);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("forged entry"), std::string::npos) << out;

    auto [absent, none] = rwl("verify " + (dir / "none.ini").string());
    EXPECT_EQ(absent, 2);
    EXPECT_NE(read(dir / "err").find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace rw::test
