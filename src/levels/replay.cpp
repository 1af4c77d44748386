// Replay files: their names, their text, the check against an entry, and the
// game's side (kept after a win, offered on the highscore screen).
#include "levels/replay.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "game.h"
#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "levels/levelcode.h"
#include "levels/levelsource.h"
#include "rules/board.h"
#include "rules/headless.h"

namespace rw {

namespace {

constexpr const char* kHeading = "# Rauchweg: the round of a highscore entry";
constexpr const char* kHex = "0123456789abcdef";

// FNV-1a in 64 bits; the multiplication is meant to wrap. The running value goes in and out, so
// pieces hashed in turn give the same result as their concatenation, and a caller that joins
// fields must put its own separators between them. The bytes are read unsigned, since a
// sign-extended one would change the upper bits of h.
uint64_t fnv(uint64_t h, const std::string& bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}
constexpr uint64_t kFnvStart = 14695981039346656037ull;

std::string hex64(uint64_t v) {
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[size_t(i)] = kHex[v & 15];
    return s;
}

std::string hexBytes(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        s += kHex[c >> 4];
        s += kHex[c & 15];
    }
    return s;
}

bool unhexBytes(const std::string& s, std::string& out) {
    if (s.size() % 2 != 0) return false;
    out.clear();
    // Only lower-case digits count, as hexBytes writes them: "4a" gives 4 * 16 + 10 = 74. An empty
    // string succeeds with empty output, so the caller checks the length.
    auto digit = [](char c) {
        const char* at = c ? std::char_traits<char>::find(kHex, 16, c) : nullptr;
        return at ? int(at - kHex) : -1;
    };
    for (size_t i = 0; i < s.size(); i += 2) {
        const int a = digit(s[i]), b = digit(s[i + 1]);
        if (a < 0 || b < 0) return false;
        out += char(a * 16 + b);
    }
    return true;
}

bool number(const std::string& s, int64_t hi, int64_t& v) {
    // At most ten digits reach stoll, so it cannot overflow and throw; a sign is refused with the
    // other non-digits.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    v = std::stoll(s);
    return v <= hi;
}

}  // namespace

std::string replayFolderOf(const std::string& settingsFolder) {
    return settingsFolder + "/replays";
}

std::string replayFileName(const std::string& title, const std::string& name, int32_t points,
                           int above) {
    // The title is hashed alone for the first half of the name, so that replayFilePattern can find
    // the replays of one title; the second half tells its entries apart. The line breaks keep 12
    // points with 3 above from hashing like 1 point with 23 above.
    uint64_t h = fnv(kFnvStart, name);
    // Appended, not a chain of +: g++ 12 warns (-Wrestrict) of an overlap in
    // the chained operator+ that cannot happen. The bytes are the same.
    std::string rest = "\n";
    rest += std::to_string(points);
    rest += '\n';
    rest += std::to_string(above);
    h = fnv(h, rest);
    return hex64(fnv(kFnvStart, title)) + "-" + hex64(h) + ".replay";
}

std::string replayFilePattern(const std::string& title) {
    return hex64(fnv(kFnvStart, title)) + "-*.replay";
}

uint64_t levelHash(const std::string& levelText) {
    return fnv(kFnvStart, levelText);
}

std::string replayText(const Replay& r) {
    // parseReplay reads these lines in exactly this order, so the two must change together. Title
    // and name go out as hex, so that no byte in them can break a line.
    std::ostringstream o;
    o << kHeading << "\n"
      << "title " << hexBytes(r.title) << "\n"
      << "name " << hexBytes(r.name) << "\n"
      << "points " << r.points << "\n"
      << "above " << r.above << "\n"
      << "hints " << r.hints << "\n"
      << "level " << hex64(levelHash(r.levelText)) << "\n"
      << "code " << levelCode(r.levelText) << "\n"
      << "moves\n"
      << rules::movesText(r.moves);
    return o.str();
}

bool parseReplay(const std::string& text, Replay& r, std::string& why) {
    std::istringstream in(text);
    std::string line;
    // Each call takes the next line of the file, so the order of the calls in the chain below is
    // the order the file must have.
    auto field = [&](const char* name, std::string& value) {
        const std::string lead = std::string(name) + " ";
        if (!std::getline(in, line) || line.compare(0, lead.size(), lead) != 0) {
            why = tr("no '") + name + tr("' line where it belongs");
            return false;
        }
        value = line.substr(lead.size());
        return true;
    };
    if (!std::getline(in, line) || line != kHeading) {
        why = tr("not a replay file");
        return false;
    }
    std::string title, name, points, above, hints, level, code;
    if (!field("title", title) || !field("name", name) || !field("points", points) ||
        !field("above", above) || !field("hints", hints) || !field("level", level) ||
        !field("code", code))
        return false;
    int64_t p, a, h;
    // The chain stops at the first bad field, so p, a and h are used further down only once all
    // three are set. 20 and 15 are the full padded lengths, spaces included.
    if (!unhexBytes(title, r.title) || r.title.size() != 20 || !unhexBytes(name, r.name) ||
        r.name.size() != 15 || !number(points, 32767, p) || !number(above, 9, a) ||
        !number(hints, 1000000, h)) {
        why = tr("a title, name or number that no entry has");
        return false;
    }
    r.points = int32_t(p), r.above = int(a), r.hints = uint32_t(h);
    std::string codeWhy;
    if (!levelFromCode(code, r.levelText, codeWhy)) {
        why = tr("its level code does not read: ") + codeWhy;
        return false;
    }
    if (hex64(levelHash(r.levelText)) != level) {
        why = tr("its level code does not give the level it names");
        return false;
    }
    if (!std::getline(in, line) || line != "moves") {
        why = tr("no 'moves' line where it belongs");
        return false;
    }
    // When the text ends right after "moves" without a line break, tellg gives -1; cast to size_t
    // that is larger than text.size(), so parseMoves gets an empty string.
    const size_t at = size_t(in.tellg()) <= text.size() ? size_t(in.tellg()) : text.size();
    r.moves.clear();
    std::string movesWhy;
    if (!rules::parseMoves(text.substr(at), r.moves, movesWhy)) {
        why = movesWhy;
        return false;
    }
    return true;
}

std::array<TableRow, 10> tableRows(const SettingsStore::Keys& keys, const std::string& title) {
    std::array<TableRow, 10> rows;
    for (int16_t rank = 1; rank <= 9; ++rank) {
        TableRow& row = rows[size_t(rank)];
        auto k = keys.find(rankKey(rank));
        if (k == keys.end()) {
            row.name = "- - - - -      ";
        } else {
            row.forged = !readStoredEntry(title, rank, k->second, row.points, row.name);
        }
        // Rows with the same name and points are told apart only by above, the count of equal rows
        // higher up. Ranks are filled from 1 downward, so the rows compared here are already
        // complete.
        for (int above = 1; above < rank; ++above)
            if (rows[size_t(above)].name == row.name && rows[size_t(above)].points == row.points)
                ++row.above;
    }
    return rows;
}

ReplayCheck checkReplay(const std::string& fileText, const std::string& title, const TableRow& row,
                        const std::string* levelText, Replay* out) {
    // The tests run from the cheap to the costly: the text, the entry it names, the level, and
    // only then the round itself. The file is decoded into a local, so out is touched only when
    // the verdict is Confirmed.
    Replay r;
    ReplayCheck c;
    std::string why;
    if (!parseReplay(fileText, r, why)) return {ReplayVerdict::Damaged, why};
    if (r.title != title || r.name != row.name || r.points != row.points || r.above != row.above)
        return {ReplayVerdict::OtherEntry, tr("it is the replay of another entry")};
    LevelData d;
    if (!parseLevelText(r.levelText, d).empty() || d.title != title)
        return {ReplayVerdict::OtherLevel, tr("its level is not one of this title")};
    // A null levelText skips this test; a level with the right title is then enough.
    if (levelText && levelHash(*levelText) != levelHash(r.levelText))
        return {ReplayVerdict::OtherLevel, tr("it was played on another level of this title")};
    rules::Board board;
    rules::setBoard(board, d);
    const rules::Played p = rules::playRound(board, d.points, r.moves, kReplayMaxSteps);
    if (p.end.outcome != rules::Outcome::Won)
        return {ReplayVerdict::WrongScore, tr("its round ends ") +
                                               rules::outcomeWord(p.end.outcome) +
                                               tr(" after step ") + std::to_string(p.steps)};
    // Worked in 64 bits to give the product of hints and kHintCost room. A round whose hints cost
    // more than it scored pays 0, and one that comes to more than 32767 pays 32767.
    const int64_t paid =
        std::clamp<int64_t>(int64_t(p.score) - int64_t(r.hints) * kHintCost, 0, 32767);
    if (paid != row.points)
        return {ReplayVerdict::WrongScore, tr("its round scores ") + std::to_string(paid) +
                                               tr(", the entry has ") + std::to_string(row.points)};
    if (out) *out = std::move(r);
    return {ReplayVerdict::Confirmed, ""};
}

void keepReplay(Game& g, int32_t points, const std::string& name, uint32_t hints,
                const std::vector<rules::Move>& moves) {
    const std::string& title = g.lvl.title;
    const std::string folder = replayFolderOf(g.plat.settingsFolder());
    // The new entry must be in the settings before this is called, as its rank is looked up in the
    // table read here. If it is not found, no replay is written, but the clean-up below still
    // runs.
    const std::array<TableRow, 10> rows =
        tableRows(g.plat.settings().section(kHiscoreApp, title), title);
    std::string stored = name.substr(0, 15);
    stored.resize(15, ' ');
    int rank = 0;
    // There is no break at the first match: of several equal rows the last is taken, so the file
    // name carries the highest above and the files of its equals higher up are left alone.
    for (int k = 1; k <= 9; ++k)
        if (rows[size_t(k)].name == stored && rows[size_t(k)].points == points) rank = k;
    std::string why;
    if (rank >= 1 && rank <= 9 && !g.lvl.text.empty() && g.plat.makeFolder(folder, why)) {
        Replay r;
        r.title = title;
        r.name = rows[size_t(rank)].name;
        r.points = rows[size_t(rank)].points;
        r.above = rows[size_t(rank)].above;
        r.hints = hints;
        r.levelText = g.lvl.text;
        r.moves = moves;
        g.plat.writeFile(folder + "/" + replayFileName(title, r.name, r.points, r.above),
                         replayText(r), why);
    }
    // A row that moved off the table, or a table taken as forged and
    // cleared, leaves its replay behind: it belongs to no entry any more.
    std::set<std::string> wanted;
    for (int k = 1; k <= 9; ++k)
        wanted.insert(replayFileName(title, rows[size_t(k)].name, rows[size_t(k)].points,
                                     rows[size_t(k)].above));
    // The pattern keeps this to the files of one title, so the replays of other titles stay.
    for (const std::string& name : g.plat.listFolder(folder, replayFilePattern(title)))
        if (!wanted.count(name)) g.plat.removeFile(folder + "/" + name, why);
}

std::array<EntryReplay, 10> entryReplays(Game& g) {
    std::array<EntryReplay, 10> out;
    const std::string folder = replayFolderOf(g.plat.settingsFolder());
    std::array<TableRow, 10> rows;
    for (int k = 1; k <= 9; ++k) {
        // Filled in before the continues below, because later rows count the equal ones above them
        // even when those have no replay. An entry without pkt counts as 0 points and is skipped.
        TableRow& row = rows[size_t(k)];
        row.name = g.hiscore[size_t(k)].name;
        row.points = g.hiscore[size_t(k)].pkt ? g.hiscore[size_t(k)].pkt->get() : 0;
        for (int above = 1; above < k; ++above)
            if (rows[size_t(above)].name == row.name && rows[size_t(above)].points == row.points)
                ++row.above;
        if (row.points <= 0 || g.lvl.text.empty()) continue;
        std::string text, why;
        const std::string path =
            folder + "/" + replayFileName(g.lvl.title, row.name, row.points, row.above);
        if (!g.plat.readWhole(path, kReplayFileBytes, text, why)) continue;
        Replay r;
        // Passing the loaded level's text refuses a replay played on another level of the same
        // title. A replay that is not confirmed leaves its place in out as it was made.
        if (checkReplay(text, g.lvl.title, row, &g.lvl.text, &r).verdict !=
            ReplayVerdict::Confirmed)
            continue;
        out[size_t(k)] = {true, r.hints > 0, std::move(r.moves)};
    }
    return out;
}

}  // namespace rw
