// The choice of language. The setting is only written when the player switches:
// a player who never does keeps following the desktop's language.
#include "frontend/language.h"

#include "game.h"

namespace rw {

namespace {

constexpr const char* kApp = "KRM2003";
constexpr const char* kSection = "Settings";

}  // namespace

Language startLanguage(SettingsStore& settings,
                       const std::function<std::string(const char*)>& getenv) {
    Language lang;
    if (languageOfName(settings.get(kApp, kSection, kLanguageKey, ""), lang)) return lang;
    return languageOfEnvironment(getenv);
}

void chooseLanguage(Game& g) {
    setLanguage(startLanguage(g.plat.settings(),
                              [&](const char* name) { return g.plat.environment(name); }));
}

void switchLanguage(Game& g) {
    const Language next =
        currentLanguage() == Language::German ? Language::English : Language::German;
    setLanguage(next);
    g.plat.settings().save(kApp, kSection, kLanguageKey, languageName(next));
}

}  // namespace rw
