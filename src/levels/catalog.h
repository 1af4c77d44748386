// The player's language: the message catalogues built into the program (made
// with GNU gettext from po/*.po) and the choice between them.
#pragma once

#include <functional>
#include <string>

namespace rw {

enum class Language { German, English };

// Marks a text for the catalogue where it is not translated at once (a table
// of names translated when shown).
#define N_(text) text

// The language the environment asks for, as gettext reads it: the list in
// LANGUAGE, then the first of LC_ALL, LC_MESSAGES and LANG that is set. English
// where none of them names German or English ("C" and "POSIX" name none).
Language languageOfEnvironment(const std::function<std::string(const char*)>& getenv);
// "de" or "en" (or a locale such as de_DE.UTF-8); false for anything else.
bool languageOfName(const std::string& name, Language& out);
// "de" or "en", as the Language setting stores it.
const char* languageName(Language lang);

// Loads the language's built-in catalogue; every tr() after it speaks it.
void setLanguage(Language lang);
Language currentLanguage();

// The text in the current language, in UTF-8; the text itself where the
// catalogue has none.
const std::string& tr(const char* text);
// The same in the bitmap font's single-byte code (Windows-1252).
std::string trFont(const char* text);
// A UTF-8 text in the font's code: Windows-1252, and the arrows ← and → as the
// font's own arrow glyphs; '?' for any other character the font lacks.
std::string fontBytes(const std::string& utf8);

// The parsed entries of a compiled catalogue (.mo); false when it is not one.
bool parseCatalogue(const std::string& mo, std::function<void(std::string, std::string)> add);

}  // namespace rw
