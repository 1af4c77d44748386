// The highscore record and the loading and check of a level's table, run against
// the in-memory store and the real file store the game uses.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "platform/resources.h"
#include "platform/scripted/scripted_platform.h"

namespace rw {
namespace {

const char* const kDefault = "- - - - -      ";
const char* const kPlaceholder = "- - - - - -    ";

std::string builtin(int n) {
    std::string t;
    builtinString(100 + n, t);
    return t;
}

std::string rank(int r) {
    return "Rank" + std::to_string(r);
}

// A level counts as won when its stored best row is a sound record with points;
// asking never writes or deletes anything, whatever the store holds.
TEST(LevelSolved, OnlyASoundRowWithPointsCounts) {
    ScriptedPlatform plat;
    Game g(plat);
    openLevel(g, builtin(2));  // a table for level 2 exists from here on
    const std::string title2 = g.lvl.title;
    openLevel(g, builtin(1));
    const std::string title1 = g.lvl.title;
    const std::string won = encode(g, 1, 120, "Kim");
    std::string forged = won;
    forged[1] = char(forged[1] + 1);  // more points than the check allows
    struct Case {
        const char* name;
        std::string rank1;  // "" = the table of level 1 as its first load left it
        bool solved;
    } cases[] = {
        {"never won: the default rows", "", false},
        {"a win", won, true},
        {"a won name with no points cannot be", encode(g, 1, 0, "Kim"), false},
        {"a changed record", forged, false},
        {"the record of another rank", encode(g, 2, 120, "Kim"), false},
        {"a record of another length", "kurz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.rank1.empty()) plat.memSettings.save("Rauchweg", title1, "Rank1", c.rank1);
        const auto before = plat.memSettings.data;
        EXPECT_EQ(levelSolved(g, title1), c.solved);
        EXPECT_FALSE(levelSolved(g, title2)) << "level 2 has its own table";
        EXPECT_FALSE(levelSolved(g, "Nie geladen         "));
        EXPECT_EQ(plat.memSettings.data, before) << "the store is left as it was";
    }
}

TEST(Encode, PointsNameAndLength) {
    ScriptedPlatform plat;
    Game g(plat);
    openLevel(g, builtin(1));
    struct Case {
        int16_t pkt;
        std::string name;
        int c1, c2;
        std::string stored;
    };
    const Case cases[] = {
        {32767, "Max", 129, 128, "Max            "},
        {0, "", 1, 1, std::string(15, ' ')},  // an empty name is 15 spaces
        {255, "A", 2, 1, "A              "},
        {254, "Fuenfzehn Zeich", 1, 255, "Fuenfzehn Zeich"},
        {1000, "Ein viel zu langer Name", 4, 236, "Ein viel zu lan"},
        {-5, "Negativ", 1, 1, "Negativ        "},  // never below 0 points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pkt);
        std::string e = encode(g, 1, c.pkt, c.name);
        ASSERT_EQ(e.size(), 19u);
        EXPECT_EQ(uint8_t(e[0]), c.c1);
        EXPECT_EQ(uint8_t(e[1]), c.c2);
        EXPECT_EQ(e.substr(2, 15), c.stored);
    }
    // The rank and the title are part of the check, the points and name too.
    std::string a = encode(g, 1, 500, "Anna");
    EXPECT_NE(a.substr(17), encode(g, 2, 500, "Anna").substr(17));
    EXPECT_NE(a.substr(17), encode(g, 1, 501, "Anna").substr(17));
    EXPECT_NE(a.substr(17), encode(g, 1, 500, "Anne").substr(17));
    openLevel(g, builtin(2));
    EXPECT_NE(a.substr(17), encode(g, 1, 500, "Anna").substr(17));
}

enum class StoreKind { Memory, File };

// A game whose settings live in the chosen store; reopen() makes a new file
// store on the same folder, so what is read back really came from the disk.
struct HiscoreTest : ::testing::TestWithParam<StoreKind> {
    ScriptedPlatform plat;
    Game g{plat};
    std::filesystem::path dir;
    std::unique_ptr<SettingsStore> file;
    std::string title1;  // level 1's section

    void SetUp() override {
        if (GetParam() != StoreKind::File) return;
        char tmpl[] = "/tmp/rw-hiscore-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        reopen();
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    void reopen();
    SettingsStore& store() { return plat.settings(); }
    std::string get(const std::string& section, int r) {
        return store().get("Rauchweg", section, rank(r), "<absent>");
    }
    void load(const std::string& text) {
        freshHolders(g);
        openLevel(g, text);
    }
    // Loads, expecting the check to end the program at once.
    void loadTampered(const std::string& text) {
        freshHolders(g);
        try {
            openLevel(g, text);
            ADD_FAILURE() << "a tampered table did not end the program";
        } catch (const ProgramEnded& e) {
            EXPECT_EQ(e.status, 0);
        }
    }
};

TEST_P(HiscoreTest, FirstLoadWritesTheDefaults) {
    load(builtin(3));
    const std::string title = g.lvl.title;
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(g.hiscore[r].pkt->get(), 0) << r;
        EXPECT_EQ(g.hiscore[r].name, kDefault) << r;
        EXPECT_EQ(get(title, r), encode(g, int16_t(r), 0, kDefault)) << r;
    }
    if (GetParam() == StoreKind::File) {  // really on the disk, not only in memory
        EXPECT_TRUE(std::filesystem::exists(static_cast<FileSettings&>(*file).pathFor("Rauchweg")));
    }
    reopen();
    load(builtin(3));  // and they pass their own check on the next load
    EXPECT_EQ(g.hiscore[10].name, kDefault);
    EXPECT_EQ(get(title, 11), "<absent>");
}

TEST_P(HiscoreTest, StoredEntriesComeBackExactly) {
    load(builtin(11));
    const std::string title = g.lvl.title;
    // Names with bytes the store must keep: an umlaut, characters an INI file
    // gives meaning to, and code 0x8D.
    struct Entry {
        int r;
        int16_t pkt;
        std::string name;
    };
    const Entry entries[] = {
        {1, 32767, "J\xF6rg"},  {2, 255, "a=b [c] ;#\\"},       {3, 0, ""},
        {9, 1, "\x8D\xC4\xFF"}, {10, 12345, "Letzter Platz!!"},
    };
    for (const Entry& e : entries)
        store().save("Rauchweg", title, rank(e.r), encode(g, e.r, e.pkt, e.name));
    reopen();
    load(builtin(11));
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.r);
        std::string name = e.name;
        name.resize(15, ' ');
        EXPECT_EQ(g.hiscore[e.r].pkt->get(), e.pkt);
        EXPECT_EQ(g.hiscore[e.r].name, name);
    }
    EXPECT_EQ(g.hiscore[4].name, kDefault);
}

TEST_P(HiscoreTest, AValueOfAnotherLengthGetsThePlaceholderAndStays) {
    load(builtin(1));
    const std::string title = g.lvl.title;
    std::string good = encode(g, 4, 700, "Vier");
    std::string shortened = good.substr(0, 18), longer = good + "x";
    store().save("Rauchweg", title, rank(4), shortened);
    store().save("Rauchweg", title, rank(5), longer);
    store().save("Rauchweg", title, rank(6), "");
    reopen();
    load(builtin(1));
    for (int r : {4, 5, 6}) {
        EXPECT_EQ(g.hiscore[r].pkt->get(), 0) << r;
        EXPECT_EQ(g.hiscore[r].name, kPlaceholder) << r;
    }
    EXPECT_EQ(get(title, 4), shortened);
    EXPECT_EQ(get(title, 5), longer);
    EXPECT_EQ(get(title, 6), "");
    EXPECT_EQ(g.hiscore[3].name, kDefault);
}

// Every way an entry can be forged: the level's section is deleted, the game ends,
// and the other levels' tables stay.
TEST_P(HiscoreTest, ATamperedEntryDeletesTheSectionAndEnds) {
    struct Case {
        const char* what;
        // Writes the forgery into the store of level 1, given a valid entry of
        // level 1 rank 1 and one of level 2 rank 3.
        std::function<void(HiscoreTest&, const std::string&, const std::string&)> forge;
    };
    const Case cases[] = {
        {"rank 1 copied to rank 2",
         [](HiscoreTest& t, const std::string& one, const std::string&) {
             t.store().save("Rauchweg", t.title1, rank(2), one);
         }},
        {"copied from another level",
         [](HiscoreTest& t, const std::string&, const std::string& other) {
             t.store().save("Rauchweg", t.title1, rank(3), other);
         }},
        {"points raised",
         [](HiscoreTest& t, std::string one, const std::string&) {
             one[0] = char(one[0] + 1);
             t.store().save("Rauchweg", t.title1, rank(1), one);
         }},
        {"name edited",
         [](HiscoreTest& t, std::string one, const std::string&) {
             one[2] = 'B';
             t.store().save("Rauchweg", t.title1, rank(1), one);
         }},
        {"check byte edited",
         [](HiscoreTest& t, std::string one, const std::string&) {
             one[18] = char(one[18] ^ 1);
             t.store().save("Rauchweg", t.title1, rank(1), one);
         }},
        {"points above 32767 with a fitting check",
         [](HiscoreTest& t, const std::string&, const std::string&) {
             std::string r = std::string{char(200), char(1)} + "Schummler      ";
             uint16_t c = hiscoreCheck(t.title1, r, 7);
             t.store().save("Rauchweg", t.title1, rank(7), r + char(c >> 8) + char(c & 0xFF));
         }},
        {"a points digit of code 0 with a fitting check",
         [](HiscoreTest& t, const std::string&, const std::string&) {
             std::string r = std::string{char(2), char(0)} + "Null           ";
             uint16_t c = hiscoreCheck(t.title1, r, 8);
             t.store().save("Rauchweg", t.title1, rank(8), r + char(c >> 8) + char(c & 0xFF));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(builtin(2));
        std::string other = encode(g, 3, 400, "Andere");
        store().save("Rauchweg", g.lvl.title, rank(3), other);
        load(builtin(1));
        title1 = g.lvl.title;
        std::string one = encode(g, 1, 400, "Anna");
        store().save("Rauchweg", title1, rank(1), one);
        c.forge(*this, one, other);
        reopen();
        loadTampered(builtin(1));
        for (int r = 1; r <= 10; ++r) EXPECT_EQ(get(title1, r), "<absent>") << r;
        EXPECT_EQ(get(std::string("\x8D DASSELBE NOCHMAL  "), 3), other);
        // The next load finds nothing and writes the defaults again.
        load(builtin(1));
        EXPECT_EQ(g.hiscore[1].name, kDefault);
        EXPECT_EQ(get(title1, 1), encode(g, 1, 0, kDefault));
    }
}

TEST_P(HiscoreTest, FreshHoldersReplaceTheOldOnes) {
    load(builtin(1));
    std::array<const SafeNr*, 11> before;
    for (int k = 0; k <= 10; ++k) before[k] = g.hiscore[k].pkt.get();
    freshHolders(g);
    for (int k = 0; k <= 10; ++k) {
        ASSERT_TRUE(g.hiscore[k].pkt);
        EXPECT_NE(g.hiscore[k].pkt.get(), before[k]) << k;
    }
    // Loading without fresh holders first still works: missing ones are made.
    for (auto& e : g.hiscore) e.pkt.reset();
    openLevel(g, builtin(1));
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(g.hiscore[k].pkt) << k;
}

// Every access to the file store reads and parses the whole settings file,
// which grows with every level ever played: a level load reads its table
// once, and writes only when ranks are missing, and then only those.
TEST(HiscoreLoad, ALevelLoadReadsItsTableOnceAndWritesOnlyWhatIsMissing) {
    struct Counting : MemorySettings {
        int reads = 0, writes = 0;
        std::string get(const std::string& a, const std::string& s, const std::string& k,
                        const std::string& d) override {
            ++reads;
            return MemorySettings::get(a, s, k, d);
        }
        Keys section(const std::string& a, const std::string& s) override {
            ++reads;
            return MemorySettings::section(a, s);
        }
        void save(const std::string& a, const std::string& s, const std::string& k,
                  const std::string& v) override {
            ++writes;
            MemorySettings::save(a, s, k, v);
        }
        StoreResult update(const std::string& a, const std::string& s,
                           const std::function<bool(Keys&)>& edit) override {
            return MemorySettings::update(a, s, [&](Keys& keys) {
                const bool w = edit(keys);
                writes += w;
                return w;
            });
        }
    };
    Counting store;
    ScriptedPlatform plat;
    plat.settingsOverride = &store;
    Game g(plat);
    openLevel(g, builtin(4));
    const std::string title = g.lvl.title;
    const std::string five = encode(g, 5, 777, "Funf");
    struct Case {
        const char* what;
        std::function<void()> before;
        int writes;
    } cases[] = {
        {"never played", [&] { store.data.clear(); }, 1},
        {"played before", [] {}, 0},
        {"one rank missing, one stored",
         [&] {
             store.data["Rauchweg"][title].erase(rank(3));
             store.data["Rauchweg"][title][rank(5)] = five;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        store.reads = store.writes = 0;
        freshHolders(g);
        openLevel(g, builtin(4));
        EXPECT_EQ(store.reads, 1);
        EXPECT_EQ(store.writes, c.writes);
        for (int r = 1; r <= 10; ++r)
            EXPECT_EQ(store.get("Rauchweg", title, rank(r), "").size(), 19u);
    }
    EXPECT_EQ(store.get("Rauchweg", title, rank(5), ""), five) << "a stored rank stays";
    EXPECT_EQ(g.hiscore[5].pkt->get(), 777);
}

// Holds the size a process may write to a file low for as long as it lives:
// the way to make a save fail that even root cannot get round, as with a full
// disk.
struct FileSizeLimit {
    rlimit old{};
    void (*oldHandler)(int);
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        oldHandler = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        rlimit low{bytes, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
    }
};

// A forged table must be deleted, and the game ends; when the deletion cannot
// be written the game must not end at every start without a word: it says so
// once, names the file and the reason, and plays on with an empty table.
TEST(HiscoreRepair, AForgedTableThatCannotBeDeletedIsReportedAndPlayedEmpty) {
    char tmpl[] = "/tmp/rw-repair-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    FileSettings files(dir);
    ScriptedPlatform plat;
    plat.settingsOverride = &files;
    Game g(plat);
    auto load = [&](int n) {
        freshHolders(g);
        openLevel(g, builtin(n));
    };
    load(2);  // another level's table, which must stay
    const std::string other = g.lvl.title, otherRank1 = encode(g, 1, 0, kDefault);
    load(1);
    const std::string title = g.lvl.title;
    std::string forged = encode(g, 1, 400, "Anna");
    forged[2] = 'B';
    files.save("Rauchweg", title, rank(1), forged);

    {
        FileSizeLimit full(64);
        for (int visit = 0; visit < 2; ++visit) {
            SCOPED_TRACE(visit);
            testing::internal::CaptureStderr();
            try {
                load(1);
            } catch (const ProgramEnded&) {
                ADD_FAILURE() << "the game ended though the deletion was not written";
            }
            testing::internal::GetCapturedStderr();
            for (int r = 1; r <= 10; ++r) {
                EXPECT_EQ(g.hiscore[r].pkt->get(), 0) << r;
                EXPECT_EQ(g.hiscore[r].name, kDefault) << r;
            }
        }
    }
    ASSERT_EQ(plat.messages.size(), 1u) << "told once, not at every visit of the level";
    EXPECT_EQ(plat.messages[0].first, "Rauchweg");
    const std::string& text = plat.messages[0].second;
    EXPECT_NE(text.find(files.pathFor("Rauchweg")), std::string::npos) << text;
    EXPECT_NE(text.find("Die Datei wäre zu groß"), std::string::npos) << text;
    std::string readable = title.substr(1);  // without the arrow glyph in front
    readable.erase(readable.find_last_not_of(' ') + 1);
    readable.erase(0, readable.find_first_not_of(' '));
    EXPECT_NE(text.find("„" + readable + "“"), std::string::npos) << text;
    EXPECT_EQ(files.get("Rauchweg", title, rank(1), ""), forged) << "nothing was written";

    // With room on the disk again, the next load deletes the table and ends.
    try {
        load(1);
        ADD_FAILURE() << "the forged table did not end the game";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(files.get("Rauchweg", title, rank(1), "<absent>"), "<absent>");
    EXPECT_EQ(files.get("Rauchweg", other, rank(1), ""), otherRank1);
    EXPECT_EQ(plat.messages.size(), 1u);
    std::filesystem::remove_all(dir);
}

void HiscoreTest::reopen() {
    if (GetParam() != StoreKind::File) return;
    file = std::make_unique<FileSettings>(dir.string());
    plat.settingsOverride = file.get();
}

INSTANTIATE_TEST_SUITE_P(Stores, HiscoreTest, ::testing::Values(StoreKind::Memory, StoreKind::File),
                         [](const auto& info) {
                             return info.param == StoreKind::File ? "File" : "Memory";
                         });

}  // namespace
}  // namespace rw
