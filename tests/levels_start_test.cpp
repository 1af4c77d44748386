// The level the game starts at from outside (rauchweg --level, a link to the
// browser page): what names it, where it lands in the list, and what is kept.
#include <gtest/gtest.h>

#include <string>

#include "game.h"
#include "levels/catalog.h"
#include "levels/levelcode.h"
#include "levels/levellist.h"
#include "levels/levelsource.h"
#include "levels/startlevel.h"
#include "platform/resources.h"
#include "platform/scripted/scripted_platform.h"

namespace rw {
namespace {

// The built-in levels, levels 1 to 36.
constexpr int kBuiltin = 36;

// The tests use this folder as a prefix for keys in plat.files, where the player's levels are
// found and stored.
const std::string kUser = "/home/player/.local/share/rauchweg/levels";

// ASSERT macros need a void function, so a missing level is recorded with EXPECT and the text is
// returned all the same.
std::string builtin(int n) {
    std::string t;
    EXPECT_TRUE(builtinString(100 + n, t));
    return t;
}

// Built-in level 3 with another title: sound, and in no list yet.
std::string foreignLevel() {
    // The title is the first 20 characters. The new one is padded to 20 as well, 13 letters and
    // signs plus 7 blanks, so everything after it keeps its place.
    std::string t = builtin(3);
    t.replace(0, 20, "Aus dem Netz!       ");
    return t;
}

// g holds on to plat, so plat must be declared first. start() goes through the whole path from
// building the list to selecting in it, and may be called twice to act as a second launch on the
// same files.
struct StartLevel : ::testing::Test {
    ScriptedPlatform plat;
    Game g{plat};
    std::string err;
    void start(const std::string& text, bool keep) {
        // The list has to exist before the selection, which looks for the level in it and appends
        // to it.
        buildLevelList(g);
        g.front.startLevel = text;
        g.front.keepStartLevel = keep;
        ::testing::internal::CaptureStderr();
        selectStartLevel(g);
        err = ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(StartLevel, EveryWayOfNamingALevel) {
    setLanguage(Language::English);  // the reasons are checked in English
    plat.files["/tmp/mine.rwl"] = foreignLevel();
    plat.files["/tmp/bad.rwl"] = "nonsense";
    const std::string code = levelCode(foreignLevel());
    struct Case {
        std::string arg;
        std::string text;  // "" : refused
        const char* reason;
    };
    // @36 and @37 lie on either side of the last built-in level. A bad file is refused with its
    // path in front of the reason, and a code short of its last four characters is recognised as a
    // cut code, not taken for a file name.
    const Case cases[] = {
        {"@1", builtin(1), ""},
        {"@36", builtin(36), ""},
        {"@0", "", "no such built-in level"},
        {"@37", "", "no such built-in level"},
        {"/tmp/mine.rwl", foreignLevel(), ""},
        {code, foreignLevel(), ""},
        {"https://rauchweg.de/playLevel/#level=" + code, foreignLevel(), ""},
        {"/tmp/bad.rwl", "", "/tmp/bad.rwl: Too short"},
        {"/tmp/missing.rwl", "", "/tmp/missing.rwl: "},
        {code.substr(0, code.size() - 4), "", "incomplete"},
    };
    for (const Case& c : cases) {
        std::string text, why;
        const bool ok = readStartLevel(plat, c.arg, text, why);
        // An empty expected text marks a refusal, so this comparison also catches an accepted case
        // that fails, whose empty reason would match anything below.
        EXPECT_EQ(ok, !c.text.empty()) << c.arg << ": " << why;
        if (ok) {
            EXPECT_EQ(text, c.text) << c.arg;
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.arg << ": " << why;
        }
    }
}

TEST_F(StartLevel, AListedLevelIsSelectedWhereItStands) {
    start(builtin(7), true);
    EXPECT_EQ(g.front.levelNr, 7);
    EXPECT_EQ(g.front.levelCount, kBuiltin);
    // Keeping was asked for, but a level already in the list is not written.
    EXPECT_TRUE(plat.files.empty());
}

TEST_F(StartLevel, ANewLevelJoinsTheListForThisRunOnly) {
    start(foreignLevel(), false);
    EXPECT_EQ(g.front.levelCount, kBuiltin + 1);
    EXPECT_EQ(g.front.levelNr, kBuiltin + 1);
    // Level texts are indexed from 1, so the new level sits at 37, which is also the count.
    EXPECT_EQ(g.front.levelTexts[kBuiltin + 1], foreignLevel());
    EXPECT_TRUE(plat.files.empty());
}

TEST_F(StartLevel, ALinkedLevelIsKeptAmongThePlayersOnceEvenUnderATakenName) {
    // A level of the same title but another map already has the name.
    std::string other = foreignLevel();
    // Position 25 lies behind the 20-character title, so both levels lead to the same file name
    // while their texts differ.
    other[25] = 'T';
    plat.files[kUser + "/aus-dem-netz.rwl"] = other;
    start(foreignLevel(), true);
    // The name comes from the title, in small letters with dashes. As it is taken, the new file
    // gets -2 and the other level stays as it was.
    EXPECT_EQ(plat.files[kUser + "/aus-dem-netz-2.rwl"], foreignLevel());
    // 36 built-in levels, the other level and the new one make 38.
    EXPECT_EQ(g.front.levelCount, kBuiltin + 2);
    EXPECT_EQ(g.front.levelTexts[g.front.levelNr], foreignLevel());
    // Opened again: found in the list, not written a second time.
    const size_t files = plat.files.size();
    start(foreignLevel(), true);
    EXPECT_EQ(plat.files.size(), files);
    EXPECT_EQ(g.front.levelCount, kBuiltin + 2);
    EXPECT_EQ(g.front.levelTexts[g.front.levelNr], foreignLevel());
}

TEST_F(StartLevel, ALevelThatCannotBeWrittenIsStillPlayed) {
    setLanguage(Language::English);  // the reasons are checked in English
    // This is the name the title leads to, so the attempt to keep the level fails.
    plat.failWrites.push_back(kUser + "/aus-dem-netz.rwl");
    start(foreignLevel(), true);
    EXPECT_EQ(g.front.levelCount, kBuiltin + 1);
    EXPECT_EQ(g.front.levelTexts[g.front.levelNr], foreignLevel());
    EXPECT_NE(err.find("not kept"), std::string::npos) << err;
}

TEST_F(StartLevel, TheListingNamesEveryLevelByCodeAndFile) {
    plat.files[kUser + "/mine.rwl"] = foreignLevel();
    plat.files[kUser + "/broken.rwl"] = "kaputt";
    buildLevelList(g);
    std::vector<std::string> lines;
    const std::string all = levelListing(g);
    // Only text ended by a newline becomes a line, so the count below also needs the last line to
    // be ended.
    for (size_t b = 0, e; (e = all.find('\n', b)) != std::string::npos; b = e + 1)
        lines.push_back(all.substr(b, e - b));
    ASSERT_EQ(lines.size(), size_t(kBuiltin + 2));
    // The fields are code, file and title, split by tabs. A built-in level has no file, hence the
    // two tabs in a row.
    EXPECT_EQ(lines[0], levelCode(builtin(1)) + "\t\t" + builtin(1).substr(0, 20));
    // A malformed file is still listed, with an empty code, and comes before mine.rwl although it
    // was added after it.
    EXPECT_EQ(lines[kBuiltin], "\t" + kUser + "/broken.rwl\tkaputt");
    EXPECT_EQ(lines[kBuiltin + 1],
              levelCode(foreignLevel()) + "\t" + kUser + "/mine.rwl\tAus dem Netz!       ");
}

TEST_F(StartLevel, UploadsAreCheckedWithTheReason) {
    std::string code, why;
    EXPECT_TRUE(uploadedLevelCode(foreignLevel(), code, why));
    EXPECT_EQ(code, levelCode(foreignLevel()));
    EXPECT_FALSE(uploadedLevelCode("Unsinn", code, why));
    EXPECT_NE(why.find("Zu kurz"), std::string::npos) << why;
    std::string source;
    // The source form of a sound level is refused too, with a reason of its own: an upload has to
    // be the level itself.
    ASSERT_TRUE(decompileLevel(builtin(2), source, why));
    EXPECT_FALSE(uploadedLevelCode(source, code, why));
    EXPECT_NE(why.find("Level-Quelle"), std::string::npos) << why;
}

}  // namespace
}  // namespace rw
