// The highscore record of one entry (encode) and the loading and check of the
// current level's table in the settings store.
#include "levels/hiscore.h"

#include "game.h"

namespace rw {

namespace {

const char* const kApp = "Rauchweg";
const char* const kDefaultName = "- - - - -      ";      // a rank never played
const char* const kPlaceholderName = "- - - - - -    ";  // a stored value of the wrong length

// The check number runs over the title and the first 17 record characters:
// h = (h * 31 + code) mod 65521, starting at 7, and the rank is added last.
// 65521 is the largest prime below 2^16, so h + 10 <= 65530 still fits in the
// two bytes; the rank added outside the modulus makes a copy to a neighbouring
// rank always fail.
constexpr uint32_t kCheckStart = 7;
constexpr uint32_t kCheckFactor = 31;
constexpr uint32_t kCheckModulus = 65521;

std::string key(int rank) {
    return "Rank" + std::to_string(rank);
}

void holder(ScoreEntry& e) {
    if (!e.pkt) e.pkt = std::make_unique<SafeNr>();
}

}  // namespace

uint16_t hiscoreCheck(const std::string& title, const std::string& first17, int16_t rank) {
    uint32_t h = kCheckStart;
    for (const std::string* s : {&title, &first17})
        for (char c : *s) h = (h * kCheckFactor + uint8_t(c)) % kCheckModulus;
    return uint16_t(h + uint32_t(rank));
}

std::string encode(const Game& g, int16_t rank, int16_t pkt, const std::string& nam) {
    // Only 0..32767 has a record; anything else would need a digit of code 0 or
    // above 255, so it is held to the nearest end.
    int p = pkt < 0 ? 0 : pkt;
    std::string r;
    r += char(p / 255 + 1);
    r += char(p % 255 + 1);
    std::string name = nam.substr(0, 15);
    name.resize(15, ' ');
    r += name;
    uint16_t c = hiscoreCheck(g.lvl.title, r, rank);
    r += char(c >> 8);
    r += char(c & 0xFF);
    return r;
}

bool levelsolved(Game& g, const std::string& title) {
    const std::string entry = g.plat.settings().get(kApp, title, key(1), "");
    if (entry.size() != 19) return false;
    const int points = (uint8_t(entry[0]) - 1) * 255 + (uint8_t(entry[1]) - 1);
    const uint16_t c = hiscoreCheck(title, entry.substr(0, 17), 1);
    const bool sound = points <= 32767 && uint8_t(entry[17]) == (c >> 8) &&
                       uint8_t(entry[18]) == (c & 0xFF) && uint8_t(entry[0]) >= 1 &&
                       uint8_t(entry[1]) >= 1;
    return sound && points > 0;
}

void freshholders(Game& g) {
    for (ScoreEntry& e : g.hiscore) e.pkt = std::make_unique<SafeNr>();
}

void loadhiscore(Game& g) {
    SettingsStore& store = g.plat.settings();
    const std::string& title = g.lvl.title;
    for (int16_t rank = 1; rank <= 10; ++rank) {
        ScoreEntry& e = g.hiscore[rank];
        holder(e);
        std::string def = encode(g, rank, 0, kDefaultName);
        std::string entry = store.get(kApp, title, key(rank), def);
        store.save(kApp, title, key(rank), entry);
        if (entry.size() != 19) {
            e.pkt->Value(0);
            e.name = kPlaceholderName;
            continue;
        }
        int points = (uint8_t(entry[0]) - 1) * 255 + (uint8_t(entry[1]) - 1);
        e.pkt->Value(points);
        e.name = entry.substr(2, 15);
        // Points above 32767 never come from encode; they are as much a forgery
        // as a wrong check number.
        if (points > 32767 || encode(g, rank, int16_t(points), e.name) != entry) {
            store.remove(kApp, title);
            g.plat.endProgram(0);
        }
    }
}

}  // namespace rw
