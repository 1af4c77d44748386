// rwl verify: every entry of every highscore table played again from the
// round kept beside the table, and each named that its round does not give.
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "levels/replay.h"
#include "platform/fileio.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "rwl.h"

namespace rw {

namespace {

// "a.ini" gives ".", "/a.ini" gives "/" and "/x/y/a.ini" gives "/x/y", so the result is never
// empty.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Drops the padding at the end only; a name of nothing but spaces becomes empty. Used for display,
// while the replay's file name is built from the name as stored.
std::string trimmed(const std::string& name) {
    const size_t b = name.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : name.substr(0, b + 1);
}

}  // namespace

int rwlVerify(int argc, char** argv) {
    std::vector<std::string> args;
    if (int rc = rwlOptions(
            "verify", argc, argv, {}, "", [](int, const char*) {}, args);
        rc >= 0)
        return rc;
    if (args.size() > 1) return rwlUsageError("verify", tr("one settings file, please"));
    const std::string file =
        args.empty() ? FileSettings::defaultFolder() + "/" + kHiscoreApp + ".ini" : args[0];
    std::string text, why;
    if (!rwlReadFile(file, FileSettings::kMaxFileBytes, text, why)) {
        std::cerr << tr("rwl verify: cannot read ") << why << "\n";
        return RWL_USAGE;
    }
    std::map<std::string, SettingsStore::Keys> sections;
    if (!parseSettingsText(text, sections, why)) {
        std::cerr << tr("rwl verify: ") << file << ": " << why << "\n";
        return RWL_USAGE;
    }
    // Derived from where the settings file lies, so a file named on the command line is checked
    // against the rounds kept beside it and not those of the default folder.
    const std::string folder = replayFolderOf(folderOf(file));
    int confirmed = 0, failed = 0;
    for (const auto& [title, keys] : sections) {
        // Only a level's table has ranks; the settings of the game have none.
        if (!keys.count(rankKey(1))) continue;
        const std::array<TableRow, 10> rows = tableRows(keys, title);
        for (int rank = 1; rank <= 9; ++rank) {
            // Rows are indexed by rank itself, so row 0 is not looked at.
            const TableRow& row = rows[size_t(rank)];
            // A forged row is reported even when it has no points.
            if (row.points <= 0 && !row.forged) continue;  // an empty rank holds no round
            std::cout << readableTitle(title) << tr(", rank ") << rank << ", " << trimmed(row.name)
                      << ", " << row.points << ": ";
            const std::string path =
                folder + "/" + replayFileName(title, row.name, row.points, row.above);
            ReplayCheck c;
            std::string replay;
            // Settled before the disk is touched: a row whose check value is wrong counts as
            // failed whether or not a replay exists.
            if (row.forged) {
                std::cout << tr("forged entry (its check value does not match)") << "\n";
                ++failed;
                continue;
            }
            // Keeps a missing replay apart from one that cannot be read. A folder of that name
            // counts as missing too.
            if (!isRegularFile(path)) {
                std::cout << tr("no replay (") << path << ")\n";
                ++failed;
                continue;
            }
            if (!rwlReadFile(path, kReplayFileBytes, replay, why)) {
                std::cout << tr("replay unreadable: ") << why << "\n";
                ++failed;
                continue;
            }
            c = checkReplay(replay, title, row, nullptr);
            // Inside the switch, continue moves on to the next rank, while break only leaves the
            // switch and reaches the shared lines below that print the reason and count a failure.
            // A new verdict that means success must therefore use continue.
            switch (c.verdict) {
                case ReplayVerdict::Confirmed:
                    std::cout << tr("confirmed") << "\n";
                    ++confirmed;
                    continue;
                case ReplayVerdict::WrongScore:
                    std::cout << tr("does not give its score: ");
                    break;
                default:
                    std::cout << tr("replay damaged: ");
                    break;
            }
            std::cout << c.why << " (" << path << ")\n";
            ++failed;
        }
    }
    // Each rank that is not skipped as empty adds to exactly one of the two counts. A file without
    // any tables gives 0 and 0, which ends as RWL_OK.
    std::cout << confirmed << tr(" confirmed, ") << failed << tr(" not") << "\n";
    // A report that could not be written outranks its result, so a caller does not take a cut-off
    // list for a full one.
    if (!std::cout.flush()) return RWL_USAGE;
    return failed == 0 ? RWL_OK : RWL_FAULTS;
}

}  // namespace rw
