// The message catalogues: GNU gettext's compiled form (.mo), read from the
// program's own resources so a game runs in either language on any system,
// whether or not its locales are installed.
#include "levels/catalog.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "levels/levelsource.h"
#include "platform/resources.h"

namespace rw {

namespace {

struct Catalogue {
    bool loaded = false;
    std::unordered_map<std::string, std::string> texts;
};

std::mutex gLock;
Language gLanguage = Language::German;  // the texts as written, until one is chosen
Catalogue gCatalogues[2];

uint32_t word(const std::string& b, size_t at, bool swap) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    if (swap) v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
    return v;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

bool parseCatalogue(const std::string& mo, std::function<void(std::string, std::string)> add) {
    if (mo.size() < 28) return false;
    const uint32_t magic = word(mo, 0, false);
    const bool swap = magic == 0xDE120495u;
    if (!swap && magic != 0x950412DEu) return false;
    const uint32_t count = word(mo, 8, swap), originals = word(mo, 12, swap),
                   translations = word(mo, 16, swap);
    auto entry = [&](uint32_t table, uint32_t i, std::string& out) {
        const uint64_t at = uint64_t(table) + uint64_t(i) * 8;
        if (at + 8 > mo.size()) return false;
        const uint32_t len = word(mo, size_t(at), swap), off = word(mo, size_t(at) + 4, swap);
        if (uint64_t(off) + len > mo.size()) return false;
        out.assign(mo, off, len);
        return true;
    };
    for (uint32_t i = 0; i < count; ++i) {
        std::string id, text;
        if (!entry(originals, i, id) || !entry(translations, i, text)) return false;
        // The header (the empty text) describes the catalogue; it is no text of ours.
        if (!id.empty()) add(std::move(id), std::move(text));
    }
    return true;
}

bool languageOfName(const std::string& name, Language& out) {
    const std::string n = lower(name);
    auto is = [&](const char* code) {
        return n.compare(0, 2, code) == 0 && (n.size() == 2 || !std::isalpha(uint8_t(n[2])));
    };
    if (is("de")) {
        out = Language::German;
        return true;
    }
    if (is("en")) {
        out = Language::English;
        return true;
    }
    return false;
}

Language languageOfEnvironment(const std::function<std::string(const char*)>& getenv) {
    Language lang;
    // LANGUAGE lists languages in the order wanted; the first one we have wins.
    const std::string list = getenv("LANGUAGE");
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(':', at);
        if (end == std::string::npos) end = list.size();
        if (languageOfName(list.substr(at, end - at), lang)) return lang;
        at = end + 1;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string v = getenv(name);
        if (v.empty()) continue;
        return languageOfName(v, lang) ? lang : Language::English;
    }
    return Language::English;
}

const char* languageName(Language lang) {
    return lang == Language::German ? "de" : "en";
}

void setLanguage(Language lang) {
    setFaultTranslator(&tr);
    std::lock_guard<std::mutex> hold(gLock);
    gLanguage = lang;
    Catalogue& c = gCatalogues[int(lang)];
    if (c.loaded) return;
    c.loaded = true;
    std::string mo;
    if (!builtinData(std::string("MO_") + languageName(lang), mo)) return;
    parseCatalogue(mo, [&](std::string id, std::string text) {
        // An entry left untranslated keeps the text as written.
        if (!text.empty()) c.texts.emplace(std::move(id), std::move(text));
    });
}

Language currentLanguage() {
    std::lock_guard<std::mutex> hold(gLock);
    return gLanguage;
}

const std::string& tr(const char* text) {
    std::lock_guard<std::mutex> hold(gLock);
    // The texts stay where they are for the program's life: a caller may keep one.
    Catalogue& c = gCatalogues[int(gLanguage)];
    auto it = c.texts.find(text);
    if (it == c.texts.end()) it = c.texts.emplace(text, text).first;
    return it->second;
}

std::string fontBytes(const std::string& utf8) {
    static const struct {
        const char* utf8;
        char glyph;
    } kArrows[] = {{"\u2190", char(142)}, {"\u2192", char(141)}};
    std::string out;
    size_t from = 0;
    for (size_t at = 0; at < utf8.size(); ++at)
        for (const auto& a : kArrows)
            if (utf8.compare(at, 3, a.utf8) == 0) {
                out += cp1252FromUtf8(utf8.substr(from, at - from)) + a.glyph;
                from = at + 3;
                at += 2;
                break;
            }
    return out + cp1252FromUtf8(utf8.substr(from));
}

std::string trFont(const char* text) {
    return fontBytes(tr(text));
}

}  // namespace rw
