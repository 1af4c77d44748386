// The settings stores: every byte round-trips through the text file, hand-written
// files read as expected, saves survive a killed writer and a second writer, and
// a damaged file is moved aside while the game goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "child_guard.h"
#include "platform/settings.h"

namespace fs = std::filesystem;

namespace rw {
namespace {

// Gives each test a temporary folder of its own, removed afterwards. The helpers go to the disk
// directly, past the store, so a test can check the exact bytes written or plant a file the store
// did not write.
class FileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/rw-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string read(const std::string& path) {
        // Binary mode and the unformatted copy keep line ends and odd bytes as they are on disk.
        std::ifstream f(path, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Replaces the whole file. The stream closes on return, so the text is on disk before a store
    // looks at it.
    void write(const std::string& path, const std::string& text) {
        std::ofstream f(path, std::ios::binary);
        f << text;
    }
    // Finds files by a part of their name, since names such as those with ".damaged-" or ".tmp."
    // have endings a test cannot know. Full paths are returned so they can be read at once.
    std::vector<std::string> filesLike(const std::string& part) {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(part) != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }
    std::string dir;
};

TEST(MemorySettings, GetSaveRemove) {
    MemorySettings m;
    EXPECT_EQ(m.get("A", "S", "K", "def"), "def");
    m.save("A", "S", "K", "v");
    m.save("A", "T", "K", "w");
    EXPECT_EQ(m.get("A", "S", "K", "def"), "v");
    EXPECT_EQ(m.get("B", "S", "K", "def"), "def");
    // Removing is by application and section together: section T of the same application must
    // survive.
    m.remove("A", "S");
    EXPECT_EQ(m.get("A", "S", "K", "def"), "def");
    EXPECT_EQ(m.get("A", "T", "K", "def"), "w");
}

TEST_F(FileSettingsTest, EveryByteRoundTripsInValuesKeysAndSectionNames) {
    // Holds the zero byte too, so it is built as a counted string; a C string would end at the
    // first byte.
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    {
        // This store lives only in the inner block, so nothing it holds in memory can help the
        // reads that follow.
        FileSettings s(dir);
        s.save("Rauchweg", "Settings", "All", all);
        for (int b = 0; b < 256; ++b) {
            std::string one(1, char(b));
            // Section names of the highscore tables start with byte 141.
            s.save("Rauchweg", "\x8D" + one + "x", "Rank1", one);
            s.save("Rauchweg", "Keys", "k" + one, "v");
            // These one-byte keys share a section with the two-byte "k" keys. None may fold into
            // another, so 512 keys must stay apart, among them "=", "[", ";", space and line feed.
            s.save("Rauchweg", "Keys", one, one + one);
        }
        s.save("Rauchweg", all, all, all);
    }
    FileSettings s(dir);  // a fresh store reads only what is on disk
    EXPECT_EQ(s.get("Rauchweg", "Settings", "All", ""), all);
    EXPECT_EQ(s.get("Rauchweg", all, all, ""), all);
    for (int b = 0; b < 256; ++b) {
        std::string one(1, char(b));
        // The default "-" makes a lost entry visible; with an empty default a missing key could
        // pass for an empty value. At byte 45 the value is "-" itself, so there the check cannot
        // tell the two apart.
        EXPECT_EQ(s.get("Rauchweg", "\x8D" + one + "x", "Rank1", "-"), one) << b;
        EXPECT_EQ(s.get("Rauchweg", "Keys", "k" + one, "-"), "v") << b;
        EXPECT_EQ(s.get("Rauchweg", "Keys", one, "-"), one + one) << b;
    }
    // Still a text file: no raw control bytes or high bytes in it.
    for (unsigned char c : read(s.pathFor("Rauchweg")))
        EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127));
}

TEST_F(FileSettingsTest, AwkwardValuesReadBackExactly) {
    // Each value would be altered by a plain reader: outer spaces trimmed, a line end taken as the
    // end of the entry, a leading bracket or semicolon taken as syntax. The four characters \x41
    // must come back as typed and not as the letter A.
    const std::string values[] = {
        "",           " ",
        "  padded  ", "\\",
        "\\x41",      "a=b=c",
        "[Section]",  ";not a comment",
        "#nor this",  "\r\n",
        "\t tab \t",  "x\\",
        "\xC4rger",   "Hans           \x01\x02\x03\xFF"};  // a 19-byte record
    FileSettings s(dir);
    for (size_t i = 0; i < std::size(values); ++i)
        s.save("App", "S", "K" + std::to_string(i), values[i]);
    // None of the values is "-", so a lost key cannot match by accident.
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(s.get("App", "S", "K" + std::to_string(i), "-"), values[i]) << i;
    EXPECT_EQ(s.get("App", "S", "missing", "def"), "def");
    EXPECT_EQ(s.get("App", "Nope", "K0", "def"), "def");
    EXPECT_EQ(s.get("Other", "S", "K0", "def"), "def");
}

TEST_F(FileSettingsTest, PlainTextStaysReadable) {
    FileSettings s(dir);
    s.save("Rauchweg", "Keller", "Rank1", "Hans Wurst     12 ");
    std::string text = read(s.pathFor("Rauchweg"));
    EXPECT_EQ(s.pathFor("Rauchweg"), dir + "/Rauchweg.ini");
    // Only the last space is escaped, because a reader trims the ends of a line. The spaces inside
    // the value are not at risk and stay plain.
    EXPECT_EQ(text, "[Keller]\nRank1=Hans Wurst     12\\x20\n");
}

// UTF-8 text, as a hand-edited file holds it, is written back as it was
// typed; bytes that are no UTF-8 keep their escapes, and a file written with
// escapes before reads as it always did.
TEST_F(FileSettingsTest, Utf8TextStaysUtf8AndOtherBytesKeepTheirEscapes) {
    // The spaces around the equals sign are part of the test: the save of another key writes this
    // line back without them, while the two UTF-8 bytes stay unescaped.
    write(dir + "/Rauchweg.ini", "[Settings]\nMusicPath = /home/anna/M\xC3\xBCsik\n");
    FileSettings s(dir);
    s.save("Rauchweg", "Settings", "EffectsOff", "1");
    EXPECT_EQ(read(dir + "/Rauchweg.ini"),
              "[Settings]\nMusicPath=/home/anna/M\xC3\xBCsik\nEffectsOff=1\n");
    // Being well-formed UTF-8 is not quite enough to stay plain: C2 85 is valid but stands for a
    // control character, so it is escaped. ED A0 80 would be U+D800 and F4 90 80 80 would be
    // U+110000, neither of which UTF-8 allows.
    struct Case {
        const char* what;
        std::string value, line;
    } cases[] = {
        {"two bytes", "M\xC3\xBCsik", "M\xC3\xBCsik"},
        {"three bytes", "5 \xE2\x82\xAC", "5 \xE2\x82\xAC"},
        {"four bytes", "\xF0\x9F\x94\xA5", "\xF0\x9F\x94\xA5"},
        {"a code page byte", "M\xFCsik", "M\\xFCsik"},
        {"cut short", "M\xC3", "M\\xC3"},
        {"overlong", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"beyond the last code point", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a C1 control", "a\xC2\x85", "a\\xC2\\x85"},
        {"a lone continuation", "\xBC", "\\xBC"},
    };
    for (const Case& c : cases) {
        s.save("Rauchweg", "T", "V", c.value);
        // The line feeds on both sides make this match the entire line, so an extra escape or a
        // stray byte after the value fails the check.
        EXPECT_NE(read(dir + "/Rauchweg.ini").find("\nV=" + c.line + "\n"), std::string::npos)
            << c.what << ":\n"
            << read(dir + "/Rauchweg.ini");
        // A new store has read nothing yet, so the value has to come from the file.
        FileSettings fresh(dir);
        EXPECT_EQ(fresh.get("Rauchweg", "T", "V", ""), c.value) << c.what;
    }
    // The doubled backslashes put real escapes into the file. Two of them together form one UTF-8
    // character, and \x20 keeps the trailing space from being trimmed.
    write(dir + "/Old.ini", "[Settings]\nMusicPath=/x/M\\xC3\\xBCsik\\x20\n");
    EXPECT_EQ(FileSettings(dir).get("Old", "Settings", "MusicPath", ""), "/x/M\xC3\xBCsik ");
}

// With a runtime folder the lock lives there, and none is left beside the file.
TEST_F(FileSettingsTest, TheLockLivesInTheRuntimeFolder) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // The text is copied because setenv may invalidate the pointer getenv returned. After that,
    // the pointer only tells whether the variable was set.
    const std::string saved = before ? before : "";
    const std::string run = dir + "/run";
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    {
        FileSettings s(dir + "/config");
        s.save("Rauchweg", "Settings", "K", "v");
        EXPECT_EQ(s.get("Rauchweg", "Settings", "K", ""), "v");
    }
    // Restored before the checks, so that a failing assertion cannot leave the changed variable
    // behind for later tests.
    if (before)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    std::vector<std::string> beside, locks;
    for (auto& e : fs::directory_iterator(dir + "/config")) beside.push_back(e.path().filename());
    for (auto& e : fs::directory_iterator(run + "/rauchweg")) locks.push_back(e.path().filename());
    // The settings file must be alone in its folder, which rules out a leftover temporary file as
    // well as a lock.
    EXPECT_EQ(beside, std::vector<std::string>{"Rauchweg.ini"});
    ASSERT_EQ(locks.size(), 1u);
    // Only the start of the lock's name is fixed here; what follows the hyphen is left open.
    EXPECT_EQ(locks[0].rfind("Rauchweg.ini-", 0), 0u) << locks[0];
    EXPECT_EQ(fs::status(run + "/rauchweg").permissions() & fs::perms::all, fs::perms(0700));
}

TEST_F(FileSettingsTest, HandWrittenFileReadsAndKeepsItsComments) {
    // The cases cover Windows line ends, a byte order mark, spaces around names and values, the
    // same key in another section, and a last line without a line end. Where a key stands twice in
    // a section, the later one counts.
    const std::string cases[] = {
        "[Settings]\nMusicPath=/some/folder\n",
        "[Settings]\r\nMusicPath=/some/folder\r\n",
        "\xEF\xBB\xBF; my music\n\n[ Settings ]\n  MusicPath = /some/folder  \n",
        "# first\n[Other]\nMusicPath=/wrong\n[Settings]\nMusicPath=/old\nMusicPath=/some/folder",
    };
    for (const std::string& text : cases) {
        write(dir + "/KRM2003.ini", text);
        FileSettings s(dir);
        EXPECT_EQ(s.get("KRM2003", "Settings", "MusicPath", ""), "/some/folder") << text;
    }
    write(dir + "/KRM2003.ini", "; where my music is\n[Settings]\nMusicPath=/some/folder\n");
    FileSettings s(dir);
    s.save("KRM2003", "Settings", "Volume", "3");
    s.save("KRM2003", "New", "K", "v");
    // A new key goes to the end of its section and a new section to the end of the file, after a
    // blank line. Lines that were not changed keep their place.
    EXPECT_EQ(read(dir + "/KRM2003.ini"),
              "; where my music is\n[Settings]\nMusicPath=/some/folder\nVolume=3\n\n[New]\nK=v\n");
}

TEST_F(FileSettingsTest, SaveReplacesAndRemoveDropsOneSection) {
    FileSettings s(dir);
    for (int r = 1; r <= 10; ++r) {
        s.save("Rauchweg", "Level A", "Rank" + std::to_string(r), "a" + std::to_string(r));
        s.save("Rauchweg", "Level B", "Rank" + std::to_string(r), "b" + std::to_string(r));
    }
    s.save("Rauchweg", "Level A", "Rank3", "changed");
    EXPECT_EQ(s.get("Rauchweg", "Level A", "Rank3", ""), "changed");
    s.remove("Rauchweg", "Level A");
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(s.get("Rauchweg", "Level A", "Rank" + std::to_string(r), "gone"), "gone");
        EXPECT_EQ(s.get("Rauchweg", "Level B", "Rank" + std::to_string(r), ""),
                  "b" + std::to_string(r));
    }
    s.remove("Rauchweg", "never there");
    // No file exists for this application, and a removal that finds nothing must not create one.
    s.remove("Nobody", "never there");
    EXPECT_TRUE(filesLike("Nobody").empty());
}

// The browser copies the files to its storage after each write; a write that
// did not happen must not be reported, nor one that failed.
TEST_F(FileSettingsTest, OnStoredFollowsEveryWriteThatReachedTheFile) {
    FileSettings s(dir);
    int stored = 0;
    s.onStored = [&] { ++stored; };
    struct Step {
        const char* what;
        std::function<void()> run;
        int calls;
    };
    // The steps run in order on one store and each depends on what the last one left: saving "1"
    // again counts 0 only because the step before it stored "1".
    const Step steps[] = {
        {"remove before anything was saved", [&] { s.remove("App", "S"); }, 0},
        {"a new key", [&] { s.save("App", "S", "K", "1"); }, 1},
        {"the same value again", [&] { s.save("App", "S", "K", "1"); }, 0},
        {"a changed value", [&] { s.save("App", "S", "K", "2"); }, 1},
        {"a second application", [&] { s.save("Other", "S", "K", "1"); }, 1},
        {"remove a section that is not there", [&] { s.remove("App", "Missing"); }, 0},
        {"remove a section", [&] { s.remove("App", "S"); }, 1},
        {"a save that cannot be written",
         [&] {
             // Putting a folder where the file belongs makes the save fail even for root, whom
             // file permissions would not stop.
             fs::remove(s.pathFor("App"));
             fs::create_directory(s.pathFor("App"));
             testing::internal::CaptureStderr();
             s.save("App", "S", "K", "3");
             testing::internal::GetCapturedStderr();
         },
         0},
    };
    for (const Step& st : steps) {
        // Comparing with the count before the step ties each call to its own step, so one wrong
        // step does not fail the ones after it.
        const int before = stored;
        st.run();
        EXPECT_EQ(stored - before, st.calls) << st.what;
    }
}

TEST_F(FileSettingsTest, CreatesPrivateFolders) {
    std::string nested = dir + "/a/b/rauchweg";
    // The folder is given with a trailing slash, which must lead to the same place as one without.
    FileSettings s(nested + "/");
    EXPECT_EQ(s.get("App", "S", "K", "def"), "def");
    EXPECT_FALSE(fs::exists(nested)) << "reading creates nothing";
    // The first save has to make the missing parents a and b too. The mode is then checked on the
    // innermost folder, the one that holds the settings.
    s.save("App", "S", "K", "v");
    struct stat st;
    ASSERT_EQ(stat(nested.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(s.get("App", "S", "K", ""), "v");
}

TEST_F(FileSettingsTest, AppNamesCannotLeaveTheFolder) {
    FileSettings s(dir);
    for (std::string app : {"../evil", "a/b", "..", ""}) {
        std::string p = s.pathFor(app);
        // If a slash or ".." in the name had any effect on the path, the parent would no longer be
        // the settings folder.
        EXPECT_EQ(fs::path(p).parent_path().string(), dir) << app;
        s.save(app, "S", "K", app);
        // The value is the name itself, so two names that ended up sharing an entry would be
        // noticed at the latest by what was last saved. For the empty name the default "-" still
        // tells an empty value from a missing one.
        EXPECT_EQ(s.get(app, "S", "K", "-"), app);
    }
    // This is where "../evil" would have landed if it had been joined to the folder as it stands.
    EXPECT_FALSE(fs::exists(fs::path(dir).parent_path() / "evil.ini"));
}

TEST(FileSettingsFolder, FollowsXdgConfigHome) {
    const char* oldX = std::getenv("XDG_CONFIG_HOME");
    const char* oldH = std::getenv("HOME");
    // Copies are taken before the first setenv, which may invalidate what getenv returned.
    std::string keepX = oldX ? oldX : "", keepH = oldH ? oldH : "";
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    EXPECT_EQ(FileSettings::defaultFolder(), "/x/config/rauchweg");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    // With no usable XDG folder, the path falls back to .config below HOME, whether the variable
    // is relative or not set at all.
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(FileSettings::defaultFolder(), "/home/player/.config/rauchweg");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(FileSettings::defaultFolder(), "/home/player/.config/rauchweg");
    if (oldX) setenv("XDG_CONFIG_HOME", keepX.c_str(), 1);
    if (oldH) setenv("HOME", keepH.c_str(), 1);
}

TEST_F(FileSettingsTest, DamagedFileIsMovedAsideAndTheGameGoesOn) {
    // One case each for a line without an equals sign, an unclosed section, an unknown escape, a
    // \x with a single digit, and bad hex digits in a section name. One bad line condemns the
    // file: the valid MusicPath before it is not used.
    const std::string damaged[] = {
        "[Settings]\nMusicPath=/x\nthis line means nothing\n",
        "[Settings\nMusicPath=/x\n",
        "[Settings]\nMusicPath=/x\\q\n",
        "[Settings]\nMusicPath=/x\\x4\n",
        "[Sett\\xZZings]\n",
    };
    for (const std::string& text : damaged) {
        // The folder is emptied for each case so that exactly one file moved aside can be
        // expected.
        fs::remove_all(dir);
        fs::create_directory(dir);
        const std::string path = dir + "/KRM2003.ini";
        write(path, text);
        FileSettings s(dir);
        testing::internal::CaptureStderr();
        EXPECT_EQ(s.get("KRM2003", "Settings", "MusicPath", "def"), "def") << text;
        std::string err = testing::internal::GetCapturedStderr();
        auto aside = filesLike(".damaged-");
        ASSERT_EQ(aside.size(), 1u) << text;
        EXPECT_EQ(read(aside[0]), text) << "kept byte for byte";
        // The message must name both the file and where it went, so that the player can find the
        // old settings.
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_NE(err.find(aside[0]), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(path));
        // The game goes on: saving starts a new, sound file.
        s.save("KRM2003", "Settings", "MusicPath", "/new");
        EXPECT_EQ(s.get("KRM2003", "Settings", "MusicPath", ""), "/new");
        // Still one: the save began a new file and found no further damage to move.
        EXPECT_EQ(filesLike(".damaged-").size(), 1u);
    }
    // A second damage in the same second gets a name of its own.
    write(dir + "/KRM2003.ini", "garbage\n");
    FileSettings s(dir);
    testing::internal::CaptureStderr();
    // Here a save meets the damage instead of a get. It must read the file before writing, so it
    // moves the garbage aside first and then stores its key in a new file.
    s.save("KRM2003", "Settings", "MusicPath", "/newer");
    testing::internal::GetCapturedStderr();
    // One file is left from the last round of the loop, whose folder was not emptied, and one
    // comes from this save.
    EXPECT_EQ(filesLike(".damaged-").size(), 2u);
    EXPECT_EQ(s.get("KRM2003", "Settings", "MusicPath", ""), "/newer");
}

TEST_F(FileSettingsTest, UnreadableFileIsNotOverwritten) {
    FileSettings s(dir);
    const std::string path = s.pathFor("App");
    // Root can read a file whatever its mode, so this half would prove nothing there.
    if (geteuid() != 0) {
        s.save("App", "S", "K", "precious");
        // The folder stays writable, so the file could still be replaced. A save that took it for
        // empty would lose the key stored before, so it has to give up with a message.
        chmod(path.c_str(), 0);
        testing::internal::CaptureStderr();
        s.save("App", "S", "Other", "v");
        std::string err = testing::internal::GetCapturedStderr();
        // Readable again before the checks, which look at what the file holds now.
        chmod(path.c_str(), 0600);
        EXPECT_NE(err.find(path), std::string::npos);
        EXPECT_EQ(s.get("App", "S", "K", ""), "precious");
        EXPECT_EQ(s.get("App", "S", "Other", "not saved"), "not saved");
    }
    // Root reads every file, but not a folder standing where the file should be.
    fs::remove(path);
    fs::create_directory(path);
    // Gives the folder some content, so that the last checks can tell whether it was left as it
    // was.
    fs::create_directory(path + "/inside");
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.get("App", "S", "K", "def"), "def");
    s.save("App", "S", "K", "v");
    s.remove("App", "S");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path + "/inside")) << "the folder is left alone";
    EXPECT_TRUE(filesLike(".damaged-").empty());
}

// A settings file kept elsewhere and linked into the folder stays linked, and
// every kind of change lands in the file the link names.
TEST_F(FileSettingsTest, ALinkedFileStaysALinkAndItsFileGetsTheChanges) {
    // An empty link text means the absolute path of the real file, which is known only once the
    // temporary folder exists.
    struct Case {
        const char* what;
        std::string link;  // what the link in the settings folder says
        bool chain;        // the link names another link, which names the file
        bool exists;       // the file is there before the first save
    } cases[] = {
        {"absolute", "", false, true},
        {"relative", "../elsewhere/real.ini", false, true},
        {"through a second link", "", true, true},
        {"to a file not made yet", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        const std::string cfg = dir + "/cfg", other = dir + "/elsewhere";
        fs::create_directories(cfg);
        fs::create_directories(other);
        const std::string real = other + "/real.ini";
        // Each part has its use: the comment must survive, K is to be changed, and the section
        // Gone is to be removed.
        if (c.exists) write(real, "; my own notes\n[S]\nK=old\n[Gone]\nX=1\n");
        std::string named = c.link.empty() ? real : c.link;
        if (c.chain) {
            fs::create_symlink(real, other + "/second.ini");
            named = other + "/second.ini";
        }
        const std::string link = cfg + "/App.ini";
        // A relative link is resolved from the folder it lies in, so "../elsewhere/real.ini" in
        // cfg leads to the real file. In the last case the link points to nothing until the first
        // save.
        fs::create_symlink(named, link);

        FileSettings s(cfg);
        s.save("App", "S", "K", "new");
        // update hands the keys of one section to the function and stores them when it returns
        // true.
        s.update("App", "T", [](SettingsStore::Keys& k) {
            k["Y"] = "2";
            return true;
        });
        // Removal also reports success where the section was never there, as in the case without a
        // file at the start.
        EXPECT_TRUE(s.remove("App", "Gone").ok);

        // Renaming a new file over this path would turn the link into a regular file, so the
        // writer has to follow the link, through the second one as well, and replace the file at
        // its end.
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), named);
        if (c.chain) {
            EXPECT_TRUE(fs::is_symlink(other + "/second.ini"));
        }
        const std::string text = read(real);
        EXPECT_NE(text.find("K=new"), std::string::npos) << text;
        EXPECT_NE(text.find("Y=2"), std::string::npos) << text;
        EXPECT_EQ(text.find("[Gone]"), std::string::npos) << text;
        if (c.exists) {
            EXPECT_NE(text.find("; my own notes"), std::string::npos) << text;
        }
        FileSettings fresh(cfg);
        EXPECT_EQ(fresh.get("App", "S", "K", ""), "new");
        // Both folders are searched, since a temporary file could be left beside the link or
        // beside the file it names.
        for (const std::string& d : {cfg, other})
            for (auto& e : fs::directory_iterator(d))
                EXPECT_EQ(e.path().string().find(".tmp."), std::string::npos) << e.path();
    }
}

// What stands at the settings file's place and is no regular file is neither
// read (a FIFO would block the game for good, /dev/zero would never end) nor
// replaced nor moved aside; the game goes on with the defaults.
TEST_F(FileSettingsTest, SpecialFilesAreNeitherReadNorReplaced) {
    // stillThere looks at the entry itself and not at what a link leads to, so a link replaced by
    // a regular file would be caught.
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::function<bool(const std::string& path)> stillThere;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const std::string& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         [](const std::string& p) {
             return fs::is_symlink(p) && fs::read_symlink(p) == "/dev/zero" &&
                    fs::is_character_file("/dev/zero");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        const std::string path = FileSettings(dir).pathFor("App");
        c.make(path);
        // The store runs in a child because a wrong read would hang or fill the memory. What it
        // saw comes back as one string, as changes to the child's variables never reach the
        // parent.
        const test::ChildResult r = test::inChild([&] {
            FileSettings s(dir);
            std::string seen = s.get("App", "S", "K", "def");
            seen += s.section("App", "S").empty() ? " empty" : " keys";
            s.save("App", "S", "K", "v");
            seen += s.update(
                         "App", "S",
                         [](SettingsStore::Keys& k) {
                             k["K"] = "w";
                             return true;
                         }).ok
                        ? " written"
                        : " refused";
            return seen + " " + s.get("App", "S", "K", "def");
        });
        // Recorded without leaving the test, so the other case still runs.
        if (!r.finished) {
            ADD_FAILURE() << "hung or ran out of memory";
            continue;
        }
        // In order: get gives the default, the section is empty, update reports failure, and a
        // last get still gives the default, so nothing was kept in memory either.
        EXPECT_EQ(r.out, "def empty refused def");
        EXPECT_TRUE(c.stillThere(path));
        EXPECT_TRUE(filesLike(".damaged-").empty());
        EXPECT_TRUE(filesLike(".tmp.").empty());
    }
}

// A settings file may grow big with many custom levels' tables, but beyond the
// limit it is taken for damage (moved aside with a message), not read into
// memory whatever its size.
TEST_F(FileSettingsTest, AFileBeyondTheSizeLimitIsMovedAside) {
    // The limit itself is still accepted and one byte more is not, which pins the comparison down.
    for (size_t size : {FileSettings::kMaxFileBytes, FileSettings::kMaxFileBytes + 1}) {
        SCOPED_TRACE(size);
        fs::remove_all(dir);
        fs::create_directory(dir);
        const std::string path = dir + "/App.ini";
        std::string text = "[S]\nK=kept\n";
        // Exactly 100 bytes: two in front, 97 letters and the line end.
        const std::string filler = "; " + std::string(97, 'x') + "\n";
        while (text.size() + filler.size() <= size) text += filler;
        // Fills the file to the exact size. The line has three fixed bytes, "; " and the line end,
        // so the letters make up the rest less 3; this needs at least three bytes left over by the
        // filler.
        text += "; " + std::string(size - text.size() - 3, 'y') + "\n";
        ASSERT_EQ(text.size(), size);
        write(path, text);
        FileSettings s(dir);
        testing::internal::CaptureStderr();
        const std::string v = s.get("App", "S", "K", "def");
        const std::string err = testing::internal::GetCapturedStderr();
        const bool tooBig = size > FileSettings::kMaxFileBytes;
        EXPECT_EQ(v, tooBig ? "def" : "kept");
        ASSERT_EQ(filesLike(".damaged-").size(), tooBig ? 1u : 0u);
        if (tooBig) {
            // The file keeps its full size, so it was moved and not cut down to the limit.
            EXPECT_EQ(fs::file_size(filesLike(".damaged-")[0]), size) << "kept whole";
            EXPECT_NE(err.find("larger than 16 MB"), std::string::npos) << err;
        }
    }
}

// A store keeps what it last read of a file; whoever changes the file after
// that, and however, the next read sees the change.
TEST_F(FileSettingsTest, AReadSeesEveryChangeMadeSinceTheLastRead) {
    // Two stores on one folder stand for two running games: they share the file but not what each
    // holds in memory.
    FileSettings reader(dir), other(dir);
    const std::string path = reader.pathFor("App");
    // The changes build on each other and must stay in this order. The edit in place, for one,
    // searches for the "own" that the save before it wrote.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string want;
    } cases[] = {
        {"a save by a second game", [&] { other.save("App", "S", "K", "second"); }, "second"},
        {"this store's own save", [&] { reader.save("App", "S", "K", "own"); }, "own"},
        {"an edit in place of the same length",
         [&] {
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             std::string t = read(path);
             f.seekp(long(t.find("own")));
             // Three bytes over three bytes in the same file, so neither its size nor its identity
             // gives the change away. The stream closes when the function ends, which puts the
             // bytes on disk before the next read.
             f << "new";
         },
         "new"},
        {"a removal", [&] { other.remove("App", "S"); }, "def"},
        {"the file deleted", [&] { fs::remove(path); }, "def"},
        {"a damaged file", [&] { write(path, "[S]\nK=\\bad\n"); }, "def"},
    };
    reader.save("App", "S", "K", "first");
    EXPECT_EQ(reader.get("App", "S", "K", "def"), "first");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader.section("App", "S");  // what the store holds now is this version
        c.change();
        // The damaged file makes the store print a message; capturing it keeps the test's output
        // readable.
        testing::internal::CaptureStderr();
        EXPECT_EQ(reader.get("App", "S", "K", "def"), c.want);
        testing::internal::GetCapturedStderr();
    }
}

// Forks a child that runs f and exits; returns its pid.
template <class F>
pid_t spawn(F f) {
    pid_t pid = fork();
    if (pid == 0) {
        f();
        // _exit ends the child without the exit handlers and stream flushing of the test runner it
        // was copied from, and keeps it from going on with the remaining tests.
        _exit(0);
    }
    return pid;
}

TEST_F(FileSettingsTest, KilledWriterLeavesTheOldOrTheNewFile) {
    // Big values make every write take a while, so kills land inside writes.
    const std::string oldV(20000, 'o'), newV(30000, 'n');
    FileSettings s(dir);
    s.save("App", "Keep", "K", "kept");
    // The fixed seed gives the same delays in each run, though what a kill interrupts still
    // depends on the machine.
    std::mt19937 rng(1);
    for (int round = 0; round < 15; ++round) {
        s.save("App", "S", "V", oldV);
        pid_t pid = spawn([&] {
            FileSettings c(dir);
            // Never ends by itself. Switching between the two values makes each save a real
            // change, as saving an equal value would write nothing.
            for (int i = 0;; ++i) c.save("App", "S", "V", i % 2 ? oldV : newV);
        });
        ASSERT_GT(pid, 0);
        // Waits between 2 and 22 milliseconds, so that the kills fall at different points of the
        // child's work.
        usleep(2000 + rng() % 20000);
        kill(pid, SIGKILL);
        int status;
        // Collects the child, so it is certainly gone before the file is read.
        waitpid(pid, &status, 0);
        testing::internal::CaptureStderr();
        std::string v = s.get("App", "S", "V", "missing");
        std::string err = testing::internal::GetCapturedStderr();
        // Either value may be found, but only whole: a mixture or a part would show in the length
        // printed here.
        EXPECT_TRUE(v == oldV || v == newV) << "round " << round << ": " << v.size() << " bytes";
        // This section is never written by the child, yet each save rewrites the file that holds
        // it, so it must survive too.
        EXPECT_EQ(s.get("App", "Keep", "K", ""), "kept");
        // Silence means that the store found nothing damaged and had nothing to move aside.
        EXPECT_TRUE(err.empty()) << err;
        EXPECT_TRUE(filesLike(".damaged-").empty());
    }
    // What the killed writers left behind is cleared by the next save.
    s.save("App", "S", "V", "last");
    EXPECT_TRUE(filesLike(".tmp.").empty());
}

TEST_F(FileSettingsTest, TwoWritersAtOnceKeepEachOthersKeys) {
    const int n = 150;
    auto writer = [&](const std::string& who) {
        // Opened inside the child, so each writer has its own store and learns of the other's keys
        // only through the file.
        FileSettings c(dir);
        for (int i = 0; i < n; ++i) {
            c.save("Rauchweg", "Shared", who + std::to_string(i), who);
            // The ten ranks are written over and over, so the last ten rounds decide: Rank3 was
            // last written at i = 143, which is n - 10 + 3.
            c.save("Rauchweg", "Level " + who, "Rank" + std::to_string(i % 10), std::to_string(i));
        }
    };
    pid_t a = spawn([&] { writer("A"); });
    pid_t b = spawn([&] { writer("B"); });
    int st;
    waitpid(a, &st, 0);
    // A writer that crashed would also leave keys missing, so a clean exit is checked first to
    // tell the two apart.
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    waitpid(b, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    FileSettings s(dir);
    // A save that wrote back an outdated copy of the file would drop keys of the other writer, so
    // all 300 shared keys are looked up.
    for (const std::string who : {"A", "B"}) {
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(s.get("Rauchweg", "Shared", who + std::to_string(i), ""), who) << who << i;
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(s.get("Rauchweg", "Level " + who, "Rank" + std::to_string(r), ""),
                      std::to_string(n - 10 + r));
    }
    EXPECT_TRUE(filesLike(".tmp.").empty()) << "no temporary file left behind";
}

// A level load reads ten ranks and writes ten; the menu must not stall on it.
// Counted, not timed: each get reads the file at most once (only when a save
// has replaced it since), each save reads it once under the lock and writes it
// once, and a get of an unchanged file does not read it at all.
TEST_F(FileSettingsTest, ALevelLoadWorthOfAccessReadsAndWritesTheFileOnceEach) {
    FileSettings s(dir);
    // Fills the file with 18 tables of ten ranks, so the counts are taken on a file of realistic
    // content.
    for (int l = 0; l < 18; ++l)
        for (int r = 1; r <= 10; ++r)
            s.save("Rauchweg", "\x8DLevel " + std::to_string(l), "Rank" + std::to_string(r),
                   "Name           123");
    // A copy of the counters. Only differences from it are checked, so the writes of the setup do
    // not count.
    const FileSettings::Traffic before = s.traffic;
    for (int r = 1; r <= 10; ++r) {
        s.get("Rauchweg", "\x8DLevel 5", "Rank" + std::to_string(r), "");
        // Each value differs from the one stored, so each save really writes. That makes the next
        // get read the file again: ten reads by the gets and ten by the saves.
        s.save("Rauchweg", "\x8DLevel 5", "Rank" + std::to_string(r),
               "Other          " + std::to_string(100 + r));
    }
    EXPECT_EQ(s.traffic.writes - before.writes, 10u);
    EXPECT_EQ(s.traffic.reads - before.reads, 20u) << "10 gets and 10 saves";
    const FileSettings::Traffic quiet = s.traffic;
    // The first get reads what the last save wrote; the other nine find the file unchanged and are
    // answered from memory.
    for (int r = 1; r <= 10; ++r) s.get("Rauchweg", "\x8DLevel 5", "Rank" + std::to_string(r), "");
    // The loop stored 100 + 1 for Rank1, so this is the same value. The save still reads the file
    // once to find that out, which is the second read counted below.
    s.save("Rauchweg", "\x8DLevel 5", "Rank1", "Other          101");  // as it stands
    EXPECT_EQ(s.traffic.reads - quiet.reads, 2u) << "one read, then none until the save's own";
    EXPECT_EQ(s.traffic.writes, quiet.writes) << "a save that changes nothing writes nothing";
}

}  // namespace
}  // namespace rw
