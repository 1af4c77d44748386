// The highscore record of one entry (encode) and the loading and check of the
// current level's table in the settings store.
#include "levels/hiscore.h"

#include <cerrno>
#include <cstring>

#include "frontend/notice.h"
#include "game.h"
#include "levels/catalog.h"
#include "platform/fileio.h"

namespace rw {

const char* const kHiscoreApp = "Rauchweg";

std::string readableTitle(const std::string& title) {
    std::string out;
    for (unsigned char c : title) {
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c >= 0xA0) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    const size_t a = out.find_first_not_of(' '), b = out.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
}

namespace {

const char* const kApp = kHiscoreApp;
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

std::string encodeFor(const std::string& title, int16_t rank, int16_t pkt, const std::string& nam);

std::string defaultEntry(const std::string& title, int16_t rank) {
    return encodeFor(title, rank, 0, kDefaultName);
}

// One stored value as points and name; false when it is a forgery. A value of
// another length is no error: it reads as the placeholder.
bool readEntry(const std::string& title, int16_t rank, const std::string& entry, int32_t& points,
               std::string& name) {
    if (entry.size() != 19) {
        points = 0;
        name = kPlaceholderName;
        return true;
    }
    points = (uint8_t(entry[0]) - 1) * 255 + (uint8_t(entry[1]) - 1);
    name = entry.substr(2, 15);
    // Points above 32767 never come from encode; they are as much a forgery
    // as a wrong check number.
    return points <= 32767 && encodeFor(title, rank, int16_t(points), name) == entry;
}

std::string germanReason(int error) {
    switch (error) {
        case ENOSPC:
            return tr("Auf dem Datenträger ist kein Platz mehr frei.");
        case EDQUOT:
            return tr("Das Speicherkontingent ist erschöpft.");
        case EROFS:
            return tr("Der Datenträger ist schreibgeschützt.");
        case EACCES:
        case EPERM:
            return tr("Keine Berechtigung zum Schreiben.");
        case EFBIG:
            return tr("Die Datei wäre zu groß.");
        case EIO:
            return tr("Ein- oder Ausgabefehler des Datenträgers.");
        case 0:
            return tr("unbekannt");
        default:
            return errorWords(error);
    }
}

// Keys pressed while a box was up were meant for the box: once it is closed
// they must not start a round or act in the menu.
void forgetBoxKeys(Game& g) {
    pumpInput(g);
    forgetPresses(g);
    g.front.lastKey = 0;
    g.front.pendingKeys.clear();
}

// A forged table whose deletion cannot be written (a full disk, a read-only
// folder) would end every start the same way, with nothing the player could
// see. Say what is wrong instead and play on with an empty table; the
// deletion is tried again at every load of the level.
void repairHiscore(Game& g) {
    const std::string& title = g.lvl.title;
    const StoreResult r = g.plat.settings().remove(kApp, title);
    if (r.ok) {
        g.unrepairedTables.erase(title);
        g.plat.endProgram(0);
    }
    for (int16_t rank = 1; rank <= 10; ++rank) {
        g.hiscore[rank].pkt->set(0);
        g.hiscore[rank].name = kDefaultName;
    }
    if (!g.unrepairedTables.insert(title).second) return;  // told once per run
    // Short lines: the system's box does not wrap them.
    tellPlayer(g, "Rauchweg",
               tr("Die Bestenliste des Levels „") + readableTitle(title) +
                   tr("“\n"
                      "ist verändert worden und muss gelöscht werden,\n"
                      "doch das Löschen ließ sich nicht speichern.\n\n"
                      "Datei: ") +
                   r.file + tr("\nGrund: ") + germanReason(r.error) +
                   tr("\n\n"
                      "Das Spiel geht mit einer leeren Bestenliste\n"
                      "für diesen Level weiter; beim nächsten Laden\n"
                      "des Levels wird das Löschen wieder versucht."));
    forgetBoxKeys(g);
}

}  // namespace

std::string rankKey(int rank) {
    return key(rank);
}

bool readStoredEntry(const std::string& title, int16_t rank, const std::string& value,
                     int32_t& points, std::string& name) {
    return readEntry(title, rank, value, points, name);
}

uint16_t hiscoreCheck(const std::string& title, const std::string& first17, int16_t rank) {
    uint32_t h = kCheckStart;
    for (const std::string* s : {&title, &first17})
        for (char c : *s) h = (h * kCheckFactor + uint8_t(c)) % kCheckModulus;
    return uint16_t(h + uint32_t(rank));
}

namespace {

std::string encodeFor(const std::string& title, int16_t rank, int16_t pkt, const std::string& nam) {
    // Only 0..32767 has a record; anything else would need a digit of code 0 or
    // above 255, so it is held to the nearest end.
    int p = pkt < 0 ? 0 : pkt;
    std::string r;
    r += char(p / 255 + 1);
    r += char(p % 255 + 1);
    std::string name = nam.substr(0, 15);
    name.resize(15, ' ');
    r += name;
    uint16_t c = hiscoreCheck(title, r, rank);
    r += char(c >> 8);
    r += char(c & 0xFF);
    return r;
}

}  // namespace

std::string encode(const Game& g, int16_t rank, int16_t pkt, const std::string& nam) {
    return encodeFor(g.lvl.title, rank, pkt, nam);
}

bool levelSolved(Game& g, const std::string& title) {
    return bestPoints(g, title) > 0;
}

int32_t bestPoints(Game& g, const std::string& title) {
    const std::string entry = g.plat.settings().get(kApp, title, key(1), "");
    if (entry.size() != 19) return 0;
    const int points = (uint8_t(entry[0]) - 1) * 255 + (uint8_t(entry[1]) - 1);
    const uint16_t c = hiscoreCheck(title, entry.substr(0, 17), 1);
    const bool sound = points <= 32767 && uint8_t(entry[17]) == (c >> 8) &&
                       uint8_t(entry[18]) == (c & 0xFF) && uint8_t(entry[0]) >= 1 &&
                       uint8_t(entry[1]) >= 1;
    return sound ? points : 0;
}

void freshHolders(Game& g) {
    for (ScoreEntry& e : g.hiscore) e.pkt = std::make_unique<SafeNr>();
}

void loadHighscores(Game& g) {
    SettingsStore& store = g.plat.settings();
    const std::string& title = g.lvl.title;
    const SettingsStore::Keys stored = store.section(kApp, title);
    bool missing = false, forged = false;
    for (int16_t rank = 1; rank <= 10; ++rank) {
        ScoreEntry& e = g.hiscore[rank];
        holder(e);
        auto k = stored.find(key(rank));
        if (k == stored.end()) missing = true;
        int32_t points;
        forged |= !readEntry(title, rank, k == stored.end() ? defaultEntry(title, rank) : k->second,
                             points, e.name);
        e.pkt->set(points);
    }
    if (forged) return repairHiscore(g);
    // A level's table exists in the store from its first load on. Only what is
    // missing is added: a rank another game has just written stays.
    if (missing)
        store.update(kApp, title, [&](SettingsStore::Keys& keys) {
            for (int16_t rank = 1; rank <= 10; ++rank)
                keys.try_emplace(key(rank), defaultEntry(title, rank));
            return true;
        });
}

namespace {

// One result into the stored table of its level, as one change; `took` gets
// the rank it took (0 for none).
StoreResult storeScore(Game& g, const UnsavedScore& u, int& took) {
    took = 0;
    return g.plat.settings().update(kApp, u.title, [&](SettingsStore::Keys& keys) {
        struct Row {
            int32_t points;
            std::string name;
        };
        std::array<Row, 11> rows;
        bool forged = false;
        for (int16_t rank = 1; rank <= 10; ++rank) {
            auto k = keys.find(key(rank));
            forged |=
                !readEntry(u.title, rank, k == keys.end() ? defaultEntry(u.title, rank) : k->second,
                           rows[rank].points, rows[rank].name);
        }
        // Moving a forged entry to another rank would give it a valid check.
        if (forged) {
            keys.clear();
            for (int rank = 1; rank <= 10; ++rank) rows[rank] = {0, kDefaultName};
        }
        int pos = 0;
        for (int i = 1; i <= 9 && pos == 0; ++i)
            if (rows[i].points < u.points) pos = i;  // an equal result goes below
        if (pos == 0) return false;
        for (int j = 8; j >= pos; --j) rows[j + 1] = rows[j];
        rows[pos] = {u.points, u.name};
        for (int16_t i = 1; i <= 9; ++i)
            keys[key(i)] = encodeFor(u.title, i, int16_t(rows[i].points), rows[i].name);
        took = pos;
        return true;
    });
}

}  // namespace

int saveHighscores(Game& g, int32_t points, const std::string& name) {
    // Results whose save failed before go first, each into its own table;
    // those that fail again stay for the next save.
    std::vector<UnsavedScore> still;
    for (const UnsavedScore& u : g.unsavedScores) {
        int ignored;
        if (!storeScore(g, u, ignored).ok) still.push_back(u);
    }
    g.unsavedScores = std::move(still);
    const UnsavedScore now{g.lvl.title, points, name};
    int took = 0;
    const StoreResult r = storeScore(g, now, took);
    if (r.ok) return took;
    g.unsavedScores.push_back(now);
    // A full or read-only disk must not cost a result without a word.
    tellPlayer(g, "Rauchweg",
               tr("Dein Ergebnis im Level „") + readableTitle(now.title) +
                   tr("“\n"
                      "ließ sich nicht speichern.\n\n"
                      "Datei: ") +
                   r.file + tr("\nGrund: ") + germanReason(r.error) +
                   tr("\n\n"
                      "Es bleibt im Speicher, solange das Spiel läuft,\n"
                      "und wird beim nächsten Speichern wieder versucht."));
    forgetBoxKeys(g);
    return 0;
}

}  // namespace rw
