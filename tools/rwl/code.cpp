// rwl code and rwl decode: a level as a one-line code to share, and back.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "levels/catalog.h"
#include "levels/levelcode.h"
#include "levels/levelsource.h"
#include "platform/platform.h"
#include "rwl.h"

namespace rw {

// Parses the level only to check it: the code is made from the text as read, not from the parsed
// data in d.
int rwlCode(int argc, char** argv) {
    std::vector<std::string> args;
    // A result of 0 or more is the exit code to leave with at once; only after a negative one does
    // the command go on to use args.
    if (int rc = rwlOptions(
            "code", argc, argv, {}, "", [](int, const char*) {}, args);
        rc >= 0)
        return rc;
    if (args.size() != 1) return rwlUsageError("code", tr("one level, please"));
    std::string text, why;
    if (!rwlReadLevel(args[0], text, why)) {
        std::cerr << tr("rwl code: ") << why << "\n";
        return RWL_USAGE;
    }
    // A code of a malformed level would be refused by every reader of it.
    LevelData d;
    if (const std::string problem = parseLevelText(text, d); !problem.empty()) {
        std::cerr << tr("rwl code: ") << args[0] << ": " << problem << "\n";
        return RWL_FAULTS;
    }
    std::cout << levelCode(text) << "\n";
    // Flushing here lets a failed write, such as to a full disk, reach the exit code instead of
    // passing unnoticed after the return.
    return std::cout.flush() ? RWL_OK : RWL_USAGE;
}

// Decodes the whole code into memory before it touches the output, so a refused code leaves an
// existing output file as it was.
int rwlDecode(int argc, char** argv) {
    std::vector<std::string> args;
    std::string output = "-";
    if (int rc = rwlOptions(
            "decode", argc, argv, {{"output", required_argument, nullptr, 'o'}}, "o:",
            [&](int c, const char* v) {
                if (c == 'o') output = v;
            },
            args);
        rc >= 0)
        return rc;
    if (args.size() != 1) return rwlUsageError("decode", tr("one code, please"));
    if (output.empty()) return rwlUsageError("decode", tr("-o wants a file name"));
    std::string text, why;
    if (!levelFromCode(args[0], text, why)) {
        std::cerr << tr("rwl decode: ") << why << "\n";
        return RWL_FAULTS;
    }
    // "-" is also the default without -o. The text goes out by its length with no newline added,
    // so the bytes match what a file would get.
    if (output == "-") {
        std::cout.write(text.data(), std::streamsize(text.size()));
        return std::cout.flush() ? RWL_OK : RWL_USAGE;
    }
    if (!writeFileAtomic(output, text, why)) {
        std::cerr << tr("rwl decode: cannot write ") << output << ": " << why << "\n";
        return RWL_USAGE;
    }
    return RWL_OK;
}

}  // namespace rw
