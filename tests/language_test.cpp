// The player's language: which one the environment and the setting choose,
// the compiled catalogues, the letters both need in the font, and the switch
// in the menu that the game remembers.
#include "frontend/language.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "display/loading.h"
#include "frontend/info.h"
#include "frontend_kit.h"
#include "levels/catalog.h"
#include "levels/levelsource.h"
#include "platform/fileio.h"

namespace rw::test {
namespace {

// Every test leaves the language as the others expect it.
struct German : ::testing::Test {
    ~German() override { setLanguage(Language::German); }
};

using Env = std::map<std::string, std::string>;
std::function<std::string(const char*)> envOf(const Env& e) {
    return [e](const char* name) {
        auto it = e.find(name);
        return it == e.end() ? std::string() : it->second;
    };
}

TEST(Language, TheEnvironmentChoosesAsGettextReadsIt) {
    const Language de = Language::German, en = Language::English;
    struct Case {
        Env env;
        Language want;
    } cases[] = {
        {{}, en},
        {{{"LANG", "de_DE.UTF-8"}}, de},
        {{{"LANG", "de_AT"}}, de},
        {{{"LANG", "en_GB.UTF-8"}}, en},
        {{{"LANG", "fr_FR.UTF-8"}}, en},
        {{{"LANG", "C"}}, en},
        {{{"LANG", "C.UTF-8"}}, en},
        {{{"LANG", "POSIX"}}, en},
        {{{"LANG", "deu"}}, en},  // no code of ours
        // LC_ALL before LC_MESSAGES before LANG; the first set one decides.
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, en},
        {{{"LC_MESSAGES", "de_CH.UTF-8"}, {"LANG", "en_US.UTF-8"}}, de},
        {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "de_DE"}}, en},
        // LANGUAGE lists languages in order; the first we have wins over the rest.
        {{{"LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}}, de},
        {{{"LANGUAGE", "fr:it:de_DE:en"}, {"LANG", "en_US.UTF-8"}}, de},
        {{{"LANGUAGE", "fr:it"}, {"LANG", "de_DE.UTF-8"}}, de},
        {{{"LANGUAGE", "::en"}, {"LC_ALL", "de_DE.UTF-8"}}, en},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(languageOfEnvironment(envOf(c.env)), c.want) << shown;
    }
}

TEST(Language, TheSettingWinsOverTheEnvironmentUnlessItNamesNoLanguageOfOurs) {
    struct Case {
        const char* setting;
        const char* lang;
        Language want;
    } cases[] = {
        {"", "de_DE.UTF-8", Language::German},   {"en", "de_DE.UTF-8", Language::English},
        {"de", "en_US.UTF-8", Language::German}, {"DE", "", Language::German},
        {"klingon", "de_DE", Language::German},  {"fr", "", Language::English},
    };
    for (const Case& c : cases) {
        MemorySettings s;
        if (*c.setting) s.save("KRM2003", "Settings", "Language", c.setting);
        EXPECT_EQ(startLanguage(s, envOf({{"LANG", c.lang}})), c.want)
            << c.setting << " / " << c.lang;
    }
}

TEST_F(German, EachLanguageSpeaksItsCatalogueAndGermanStaysAsWritten) {
    setLanguage(Language::English);
    EXPECT_EQ(tr("Punkte: "), "Points: ");
    EXPECT_EQ(tr(" von "), " of ");
    EXPECT_EQ(trFont("Ein Schüler ist ins Feuer"), "A student has walked");
    EXPECT_EQ(tr("a text no catalogue has"), "a text no catalogue has");
    setLanguage(Language::German);
    EXPECT_EQ(tr("Punkte: "), "Punkte: ");
    EXPECT_EQ(trFont("Ein Schüler ist ins Feuer"), "Ein Sch\xFCler ist ins Feuer");
    EXPECT_EQ(trFont("Pause – weiter mit Pause,"), "Pause \x96 weiter mit Pause,");
}

// The loading screen's capital walks along the first word of either language's
// text, wrapping at its end; some steps show none.
TEST_F(German, TheLoadingScreenSpeaksThePlayersLanguage) {
    struct Case {
        Language lang;
        const char* text;
        size_t k;
        const char* want;
    } cases[] = {
        {Language::German, "Grafiken laden", 0, "Grafiken laden"},
        {Language::German, "Grafiken laden", 5, "grafiKen laden"},
        {Language::German, "Effekte laden", 6, "effektE laden"},
        {Language::German, "Effekte laden", 8, "eFfekte laden"},
        {Language::German, "Ton starten", kNoCapital, "ton starten"},
        {Language::English, "Grafiken laden", 1, "lOading GFX"},
        {Language::English, "Effekte laden", 6, "loadinG SFX"},
        {Language::English, "Melodien laden", 4, "loadIng music"},
        {Language::English, "Ton starten", kNoCapital, "loading  DS"},
    };
    for (const Case& c : cases) {
        setLanguage(c.lang);
        EXPECT_EQ(loadingStep(c.text, c.k), c.want) << languageName(c.lang) << ": " << c.text;
    }
}

TEST(Language, AMalformedCatalogueIsRefusedWithoutReadingPastItsEnd) {
    std::string mo;
    ASSERT_TRUE(builtinData("MO_en", mo));
    int n = 0;
    EXPECT_TRUE(parseCatalogue(mo, [&](std::string, std::string) { ++n; }));
    EXPECT_GT(n, 100);
    auto count = [](const std::string& bytes) {
        int k = 0;
        return parseCatalogue(bytes, [&](std::string, std::string) { ++k; }) ? k : -1;
    };
    EXPECT_EQ(count(""), -1);
    EXPECT_EQ(count(mo.substr(0, 27)), -1);
    std::string badMagic = mo;
    badMagic[0] = 'X';
    EXPECT_EQ(count(badMagic), -1);
    // A table or a text that reaches past the end.
    EXPECT_EQ(count(mo.substr(0, mo.size() / 2)), -1);
    std::string huge = mo;
    huge[8] = huge[9] = huge[10] = char(0x7F);
    EXPECT_EQ(count(huge), -1);
}

// Every letter of both catalogues is in the font's code page, and every face
// of the font has a glyph for it: no text loses a letter, no letter is blank.
TEST(Language, EveryLetterOfBothLanguagesIsInEveryFaceOfTheFont) {
    TestGame t;
    t.initScreen();
    const Surface& font = t.g.disp.surfFont;
    std::set<uint8_t> codes;
    for (const char* lang : {"MO_de", "MO_en"}) {
        std::string mo;
        ASSERT_TRUE(builtinData(lang, mo));
        parseCatalogue(mo, [&](std::string, std::string text) {
            const std::string bytes = fontBytes(text);
            size_t asked = 0;
            for (char c : text) asked += c == '?';
            size_t lost = 0;
            for (char c : bytes) lost += c == '?';
            EXPECT_EQ(lost, asked) << lang << ": a letter outside the code page in " << text;
            // The help and the tool's texts go to a terminal, not through the font.
            if (text.find('\n') != std::string::npos) return;
            for (unsigned char c : bytes) codes.insert(c);
        });
    }
    EXPECT_TRUE(codes.count(0xFC) && codes.count(0x96)) << "ü and – among them";
    for (uint8_t c : codes) {
        if (c == ' ') continue;
        ASSERT_GE(c, 32) << "a control character";
        for (int face = 0; face < 5; ++face) {
            int ink = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    ink += font.pixel(32 * face + x, 32 * (c - 32) + y) != font.colorKey();
            EXPECT_GT(ink, 8) << "code " << int(c) << " in face " << face;
        }
    }
}

// The faults of the files a player names speak the game's language too, the
// system's errors among them; an error without words of ours keeps the system's.
TEST_F(German, AFileFaultIsToldInThePlayersLanguage) {
    struct Case {
        Language lang;
        const char* missing;
        const char* folder;
    } cases[] = {
        {Language::German, "Datei oder Ordner nicht vorhanden", "ist ein Ordner"},
        {Language::English, "No such file or directory", "is a folder"},
    };
    for (const Case& c : cases) {
        setLanguage(c.lang);
        std::string out, why;
        EXPECT_FALSE(readInput("/nonexistent/rauchweg.rwl", 100, out, why));
        EXPECT_EQ(why, c.missing);
        EXPECT_FALSE(readInput("/", 100, out, why));
        EXPECT_EQ(why, c.folder);
        EXPECT_EQ(errorWords(EXDEV), std::strerror(EXDEV));
    }
}

struct MenuSwitch : FrontGame {
    ~MenuSwitch() { setLanguage(Language::German); }
};

// F2 (or a click on its label) switches the menu's language at once and is
// remembered; a start reads it back, over the environment.
TEST(Language, F2InTheMenuSwitchesTheLanguageAndTheGameRemembersIt) {
    struct Case {
        bool click;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        MenuSwitch m;
        Game& g = m.g;
        m.plat.env = {{"LANG", "de_DE.UTF-8"}};
        chooseLanguage(g);
        const uint32_t t = m.t0();
        if (c.click)
            m.plat.click(t + 200, 100, 468);
        else
            m.plat.tap(t + 200, kKeyF2);
        m.plat.mouseMove(t + 400, 630, 300);
        bool english = false, german = false;
        m.plat.onPump = [&] {
            // The last pictures before the switch and before Escape.
            if (m.plat.now() > t + 50 && m.plat.now() < t + 200) {
                const Surface& scr = *g.disp.surfPrimary;
                german = differ(scr, withText(g, scr, 4, 50, 344, "  Level 1 von 36", 16, false),
                                50, 344, 320, 16) == 0;
            }
            if (m.plat.now() > t + 600 && m.plat.now() < t + 800) {
                const Surface& scr = *g.disp.surfPrimary;
                english = differ(scr, withText(g, scr, 4, 50, 344, "  Level 1 of 36", 16, false),
                                 50, 344, 320, 16) == 0;
            }
            return false;
        };
        m.plat.tap(t + 800, kKeyEscape);
        g.front.levelNr = 1;
        m.run([](Game& g) { levelLoop(g); });
        EXPECT_TRUE(german) << "click " << c.click;
        EXPECT_TRUE(english) << "click " << c.click;
        EXPECT_EQ(currentLanguage(), Language::English);
        EXPECT_EQ(m.plat.settings().get("KRM2003", "Settings", "Language", ""), "en");
        // The next start speaks English though the desktop speaks German.
        setLanguage(Language::German);
        chooseLanguage(g);
        EXPECT_EQ(currentLanguage(), Language::English);
    }
}

}  // namespace
}  // namespace rw::test

namespace rw::test {
namespace {

// Laid out at run time, the info pages' text must end above their footer in
// either language: a longer translation would run into it or off the panel.
TEST(Language, TheInfoPagesTextStaysAboveTheFooterInBothLanguages) {
    FrontGame f;
    for (Language lang : {Language::German, Language::English}) {
        setLanguage(lang);
        Surface keysPage;
        for (int page : {1, 2, 3}) {
            // Page 2 again as a pad's player reads it, with its buttons for the keys.
            f.g.input.padLast = page == 3;
            Surface composed;
            composeInfo(f.g, page == 3 ? 2 : page, composed);
            if (page == 2) keysPage = composed;
            if (page == 3) {
                EXPECT_EQ(differ(composed, keysPage, 40, 60, 560, 200), 0) << "the same fields";
                EXPECT_GT(differ(composed, keysPage, 40, 320, 560, 100), 500) << "other controls";
                EXPECT_GT(differ(composed, keysPage, 40, 446, 560, 16), 50) << "another footer";
            }
            const Surface& picture = page == 1 ? f.g.disp.surfInfo1 : f.g.disp.surfInfo2;
            EXPECT_GT(differ(composed, picture, 40, 60, 560, 40), 200) << "text at the top";
            EXPECT_EQ(differ(composed, picture, 30, 425, 580, 20), 0)
                << languageName(lang) << ", page " << page << ": text above the footer";
            EXPECT_EQ(differ(composed, picture, 604, 14, 12, 452), 0)
                << languageName(lang) << ", page " << page << ": text on the right edge";
        }
    }
    setLanguage(Language::German);
}

// The editor's boxes show 28 letters a line and 19 of a heading; the rest is
// cut off.
TEST(Language, TheEditorsBoxesFitTheirTextsInBothLanguages) {
    const char* const lines[] = {"Strg+S   sichern",
                                 "Strg+Z   rückgängig",
                                 "Strg+Y   wiederholen",
                                 "Strg+N   neuer Level",
                                 "Strg+O   Level öffnen",
                                 "Strg+Umschalt+C  Link",
                                 "F5       Probespiel",
                                 "F6       Lösung suchen",
                                 "Tab      Leisten weg und her",
                                 "Rechtsklick  Person drehen",
                                 "Esc      beenden",
                                 "Die Änderungen sind nicht",
                                 "S    sichern und beenden",
                                 "V    verwerfen und beenden",
                                 "Esc  weiter bearbeiten",
                                 "J    als Lösung sichern (L)",
                                 "N    nicht sichern",
                                 "Kein Schüler im Level",
                                 "Kein Ausgang im Level",
                                 "Punkte zahlen keinen Pfeil"};
    // The status line under the map: 21 letters.
    const char* const statuses[] = {
        "Nicht nachspielbar", "Max. 100 Personen", "Lösung nicht behalten",
        "Neuer Level",        "Probespiel (F5)",   "Prüfen",
        "Sichern (Strg+S)",   "Pfeil rechts fest", "Pfeil runter lose",
        "Brandstifter",       "Probespiel beendet"};
    const char* const headings[] = {
        "Nicht gesichert!", "Gesichert, unfertig", "Gesichert als", "Link zum Level", "Gewinnbar!",
        "Keine Lösung",     "Nicht geöffnet",      "Prüfung",       "Tasten"};
    for (Language lang : {Language::German, Language::English}) {
        setLanguage(lang);
        for (const char* l : lines)
            EXPECT_LE(trFont(l).size(), 28u) << languageName(lang) << ": " << l;
        for (const char* h : headings)
            EXPECT_LE(trFont(h).size(), 19u) << languageName(lang) << ": " << h;
        for (const char* t : statuses)
            EXPECT_LE(trFont(t).size(), 21u) << languageName(lang) << ": " << t;
    }
    setLanguage(Language::German);
}

// The round's hint and loss lines have room for 27 letters each.
TEST(Language, TheRoundsHintLinesFitTheirRowInBothLanguages) {
    const char* const lines[] = {"Pause – weiter mit Pause,",
                                 "Enter oder Klick auf",
                                 "PAUSE",
                                 "Vorführung der Lösung",
                                 "Ende mit Esc oder Klick",
                                 "So ist das Level gelöst.",
                                 "Weiter mit Enter oder Klick",
                                 "Ein Schüler ist auf eine",
                                 "Bombe getreten.",
                                 "Ein Schüler ist ins Feuer",
                                 "gelaufen.",
                                 "Ein Brandstifter hat den",
                                 "Ausgang versperrt.",
                                 "Ein Schüler ist einem",
                                 "Brandstifter begegnet.",
                                 "Die Punkte sind",
                                 "aufgebraucht."};
    for (Language lang : {Language::German, Language::English}) {
        setLanguage(lang);
        for (const char* l : lines)
            EXPECT_LE(trFont(l).size(), 27u) << languageName(lang) << ": " << l;
    }
    setLanguage(Language::German);
}

}  // namespace
}  // namespace rw::test

namespace rw::test {
namespace {

// The help texts go to a terminal: no line of either language wider than 80.
TEST(Language, NoLineOfATerminalTextIsWiderThanEightyColumns) {
    for (const char* lang : {"MO_de", "MO_en"}) {
        std::string mo;
        ASSERT_TRUE(builtinData(lang, mo));
        parseCatalogue(mo, [&](std::string id, std::string text) {
            if (text.find('\n') == std::string::npos) return;
            size_t column = 0;
            for (unsigned char c : text) {
                if (c == '\n') {
                    column = 0;
                    continue;
                }
                if ((c & 0xC0) != 0x80) ++column;  // a character, not a continuation byte
                EXPECT_LE(column, 80u) << lang << ": " << id.substr(0, 40);
                if (column > 80) return;
            }
        });
    }
}

}  // namespace
}  // namespace rw::test
