// The level text format (parsing and writing it, with the malformed-text rules),
// and the readable form of a level, as kept in assets/levels and written by level
// designers. Shared by the game's loader, levelc and rwl, so all three agree on
// every byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rw {

constexpr size_t LEVEL_MIN_LENGTH = 326;  // title, map, points, stock, no persons
constexpr int MAX_PERSONS = 100;
// Far more than title, map, points, stock and 100 persons need; a longer text
// (a level file that is something else, or /dev/zero) is malformed.
constexpr size_t LEVEL_MAX_LENGTH = 64 * 1024;

// One person record as it stands in the text: map column and row, not pixels.
struct PersonRecord {
    int16_t kind = 0;  // 1 arsonist, 2 student
    int16_t col = 0;   // 1..20
    int16_t row = 0;   // 1..15
    int16_t dir = 0;   // 0 down, 1 right, 2 up, 3 left
};

// A level text taken apart.
struct LevelData {
    std::string title;                // 20 bytes
    std::array<std::string, 15> map;  // rows 1..15, 20 bytes each
    int16_t points = 0;
    std::array<int16_t, 4> stock{};  // up, right, down, left
    std::vector<PersonRecord> persons;
};

// Takes a level text apart. Returns "" when the text is sound, or a short German
// reason naming the rule and the 1-based character position; then `out` holds
// whatever was read before the fault.
std::string parseLevelText(const std::string& text, LevelData& out);

// The level text of sound data, with the four closing spaces of the built-in texts.
std::string writeLevelText(const LevelData& d);

// Turns a readable level source into its level text; false with a reason
// ("line N: ...") when the source is not sound.
bool compileLevelSource(const std::string& source, std::string& text, std::string& why);
// The readable form of a level text (for rwl show and for editing); false with
// the loader's reason when the text is malformed.
bool decompileLevel(const std::string& text, std::string& source, std::string& why);

// A UTF-8 text in Windows-1252 bytes, as the font draws them; characters the code
// page lacks, and broken UTF-8, become '?'.
std::string cp1252FromUtf8(const std::string& utf8);

// The faults of a level text or source in the reader's language: the message
// catalogue installs its lookup here (the build's level compiler has none, and
// writes them as they stand).
void setFaultTranslator(const std::string& (*translate)(const char*));
// A fault's words in the reader's language, where a catalogue is installed: for
// the faults of the rules, the files and the settings too, below the catalogue.
std::string lt(const char* text);

}  // namespace rw
