// Which language the game speaks: the Language setting, else the environment;
// the player switches it in the menu and the game remembers the choice.
#pragma once

#include <functional>
#include <string>

#include "levels/catalog.h"

namespace rw {

struct Game;
class SettingsStore;

// The Language setting's key, in the game's [Settings] section.
constexpr const char* kLanguageKey = "Language";

// The setting where it names a language we have, else the environment's.
Language startLanguage(SettingsStore& settings,
                       const std::function<std::string(const char*)>& getenv);
// Chooses the language at the start of the game or the editor.
void chooseLanguage(Game& g);
// The other language, at once and from now on.
void switchLanguage(Game& g);

}  // namespace rw
