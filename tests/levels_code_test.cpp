// Level codes: every built-in level there and back byte for byte and short
// enough for a link, odd but sound level files kept exactly, and every kind of
// damage to a code refused with its reason, never read as another level.
#include <gtest/gtest.h>

#include <string>

#include "levels/levelcode.h"
#include "levels/levelsource.h"
#include "platform/resources.h"
#include "rwl_kit.h"

namespace rw {
namespace {

// Takes level codes from the library functions up to the command-line tool. The first tests turn
// texts into codes with levelCode and back with levelFromCode, comparing every byte; the next ones
// damage codes and expect a refusal. The RwlCode tests repeat both sides through the rwl program,
// judging it by exit status, output and files. The alphabet serves two purposes: it is the set of
// characters a code may use and the supply of wrong characters for the slip test.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string builtin(int n) {
    std::string t;
    EXPECT_TRUE(builtinString(100 + n, t)) << n;
    return t;
}

// A refused code is reported together with its reason but does not stop the test; the comparison
// in the caller then fails as well.
std::string decoded(const std::string& code) {
    std::string text, why;
    EXPECT_TRUE(levelFromCode(code, text, why)) << why;
    return text;
}

TEST(LevelCode, EveryBuiltInLevelThereAndBackInAtMost300UrlSafeCharacters) {
    for (int n = 1; n <= 18; ++n) {
        const std::string text = builtin(n);
        const std::string code = levelCode(text);
        EXPECT_LE(code.size(), 300u) << n;
        EXPECT_EQ(code.find_first_not_of(kAlphabet), std::string::npos) << n << ": " << code;
        EXPECT_EQ(decoded(code), text) << n;
    }
}

TEST(LevelCode, SoundButOddFilesComeBackByteForByte) {
    const std::string one = builtin(1);
    LevelData d;
    parseLevelText(one, d);
    // 100 persons in one column, the most a level holds.
    LevelData full = d;
    // All 100 records are identical: a student at column 5, row 7. Sharing a cell does not make a
    // level malformed, as the parse below confirms.
    full.persons.assign(100, PersonRecord{2, 5, 7, 1});
    const std::string crowd = writeLevelText(full);
    ASSERT_EQ(parseLevelText(crowd, d), "");
    // No persons, bytes of every value in the title, and a tail after the end
    // mark that the loader never reads.
    std::string odd = one.substr(0, LEVEL_MIN_LENGTH);
    // The title bytes run 1, 14, 27 and so on up to 19 * 13 + 1 = 248, which takes in control
    // characters as well as bytes above 127.
    for (int k = 0; k < 20; ++k) odd[size_t(k)] = char(k * 13 + 1);
    odd += ' ';
    // The length is given because the text starts with a zero byte, at which a plain literal would
    // end. The 9 bytes are the zero, 0xFF, a blank, the four letters, CR and LF.
    odd += std::string("\0\xff tail\r\n", 9);
    ASSERT_EQ(parseLevelText(odd, d), "");
    for (const std::string& text : {crowd, odd}) EXPECT_EQ(decoded(levelCode(text)), text);
}

TEST(LevelCode, LinksAndBlanksAroundTheCodeAreRead) {
    const std::string text = builtin(4), code = levelCode(text);
    // The code is found after "level=" behind either # or ?, and a following &y=2 is not taken as
    // part of it. In the last link, levelLink has replaced the old code rather than added a second
    // one.
    for (const std::string& pasted :
         {"  " + code + "\n", "https://rauchweg.de/playLevel/#level=" + code,
          "http://localhost:8000/index.html?x=1#level=" + code, "index.html?level=" + code + "&y=2",
          levelLink("https://rauchweg.de/playLevel/#level=OLD", code)})
        EXPECT_EQ(decoded(pasted), text) << pasted;
    EXPECT_EQ(levelLink("https://rauchweg.de/playLevel/#level=OLD", code),
              "https://rauchweg.de/playLevel/#level=" + code);
}

TEST(LevelCode, DamagedCodesAreRefusedWithTheirReason) {
    const std::string code = levelCode(builtin(5));
    // levelCode also encodes a text that is no playable level. This code is intact in itself, so
    // the refusal has to come from checking the decoded level.
    const std::string shortLevel = levelCode(builtin(5).substr(0, 300));
    struct Case {
        const char* what;
        std::string code;
        const char* reason;
    };
    // Positions in the reasons count from 1: replacing index 9 gives "Zeichen 10", a blank put in
    // at index 20 gives "Zeichen 21". The first character carries the version, and C, at index 2
    // of the alphabet, reads as version 2. The check value case picks B where an A already stands,
    // so the code really changes.
    const Case cases[] = {
        {"empty", " \n", "leer"},
        {"a character outside the alphabet", code.substr(0, 9) + "+" + code.substr(10),
         "Zeichen 10"},
        {"a blank inside", code.substr(0, 20) + " " + code.substr(20), "Zeichen 21"},
        {"base64 padding", code + "==", "Zeichen"},
        {"cut short", code.substr(0, code.size() - 3), "unvollständig"},
        {"only the version", code.substr(0, 1), "unvollständig"},
        {"a character too many", code + "A", "zu lang"},
        {"another version", "C" + code.substr(1), "Version 2"},
        {"the check value changed",
         code.substr(0, code.size() - 2) + (code[code.size() - 2] == 'A' ? "B" : "A") + code.back(),
         "Prüfwert"},
        {"a level cut short inside", shortLevel, "kein spielbares Level: Zu kurz"},
    };
    for (const Case& c : cases) {
        // text starts with a marker so that the last check can prove a refused code leaves the
        // caller's string alone.
        std::string text = "untouched", why;
        EXPECT_FALSE(levelFromCode(c.code, text, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(text, "untouched") << c.what;
    }
}

// Tries the 63 other characters at each position, the version and the last character included.
// Even a slip that would decode to the same level fails the test, so a level has no second
// spelling one character away.
TEST(LevelCode, EveryOneCharacterSlipIsRefused) {
    const std::string code = levelCode(builtin(13));
    for (size_t i = 0; i < code.size(); ++i)
        for (const char* c = kAlphabet; *c; ++c) {
            // Putting back the same character would give the valid code, which has to be accepted.
            if (*c == code[i]) continue;
            std::string slip = code, text, why;
            slip[i] = *c;
            EXPECT_FALSE(levelFromCode(slip, text, why)) << "character " << i + 1 << " as " << *c;
        }
}

// The tool: what a designer shares and what a player gets back.
struct RwlCode : test::RwlFixture {};

TEST_F(RwlCode, CodeAndDecodeGiveEveryBuiltInLevelBack) {
    for (int n = 1; n <= 18; ++n) {
        auto [status, code] = rwl("code @" + std::to_string(n));
        ASSERT_EQ(status, 0) << n;
        ASSERT_EQ(code.back(), '\n');
        // The tool ends its output with a newline. It has to go before the alphabet check and
        // before the code becomes part of the next command.
        code.pop_back();
        EXPECT_EQ(code.find_first_not_of(kAlphabet), std::string::npos) << code;
        const std::string file = (dir / "back.rwl").string();
        EXPECT_EQ(rwl("decode " + code + " -o " + file).first, 0);
        EXPECT_EQ(read(file), builtin(n)) << n;
        // Without -o the level itself is the output, so status and bytes are compared as one pair.
        // The quotes keep the # from starting a comment in a shell.
        EXPECT_EQ(rwl("decode '#level=" + code + "'"), std::make_pair(0, builtin(n))) << n;
    }
}

// Exit status 1 means the content was refused, 2 that the command could not be carried out as
// given: a file that does not exist or a decode without a code.
TEST_F(RwlCode, MalformedLevelsAndCodesAreRefused) {
    const std::string bad = put("bad.rwl", "nonsense");
    EXPECT_EQ(rwl("code " + bad).first, 1);
    // The tools speak the environment's language, English in the tests.
    EXPECT_NE(read(dir / "err").find("Too short"), std::string::npos) << read(dir / "err");
    EXPECT_EQ(rwl("code " + (dir / "missing.rwl").string()).first, 2);
    const std::string out = (dir / "out.rwl").string();
    auto [status, text] = rwl("decode Bnonsense -o " + out);
    EXPECT_EQ(status, 1);
    EXPECT_NE(read(dir / "err").find("rwl decode: The level code"), std::string::npos)
        << read(dir / "err");
    // A refused code must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(rwl("decode").first, 2);
}

}  // namespace
}  // namespace rw
