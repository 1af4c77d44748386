// rwl, the level tool for level designers: check, show, build and cat level texts
// with the game's own loader, and play a round headless (play.cpp). Verdicts and
// results go to stdout, every error to stderr; exit codes as in rwl.h.
#include "rwl.h"

#include <getopt.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/catalog.h"
#include "levels/level.h"
#include "levels/levelsource.h"
#include "platform/fileio.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "version.h"

namespace rw {
// Weak, so the tool still links while play.cpp is not part of the build.
int rwlPlay(int argc, char** argv) __attribute__((weak));
}  // namespace rw

using namespace rw;

namespace {

// Kept as one literal marked with N_ and passed through tr only when it is printed, because main
// chooses the language at run time, after this constant already exists.
constexpr const char* kUsage =
    N_("Usage: rwl COMMAND [OPTION]... [ARGUMENT]...\n"
       "The level tool of Rauchweg: checks, shows, builds and plays levels with the\n"
       "game's own loader and rules. A LEVEL is a file or @N, built-in level N.\n"
       "\n"
       "Commands:\n"
       "  check LEVEL...             the verdict on each level file or level source\n"
       "  show LEVEL                 a level as a readable level source\n"
       "  build SOURCE -o FILE       a level source into a level file\n"
       "  cat LEVEL                  a level's exact text\n"
       "  play LEVEL [OPTION]...     one round without a window, its result as JSON\n"
       "  solve LEVEL [OPTION]...    moves that win a level, found on every processor\n"
       "  hint LEVEL --moves FILE --step N  moves that win from a step of a round\n"
       "  png LEVEL -o FILE [OPTION]...  the round's picture, at its start or a step\n"
       "  code LEVEL                 a level as a one-line code to share\n"
       "  verify [SETTINGS_FILE]     every highscore played again from its kept round\n"
       "  decode CODE [-o FILE]      the level file a code (or a link with one) holds\n"
       "  help [COMMAND]             this help, or the help of a command\n"
       "\n"
       "  -h, --help                 this help; after a command, that command's help\n"
       "  -V, --version              the version\n"
       "\n"
       "Options take their value as --opt=VALUE or --opt VALUE; an output file - is\n"
       "the standard output. Errors go to the standard error, faults in a level\n"
       "source as FILE:LINE: message.\n"
       "\n"
       "Exit status: 0 fine; 1 a level is malformed or the check found faults;\n"
       "2 bad usage, or input that cannot be read (or output that cannot be written).\n");

// One row of the command table. run gets argv shifted so that argv[0] is the command's own name,
// and its result becomes the exit status of the process. help is stored untranslated, and its
// first line must be the short usage form, since rwlUsageError prints just the text up to the
// first line break.
struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* help;
};

// Declared ahead because kCommands below stores their addresses, while the bodies follow the
// helpers they use.
int check(int argc, char** argv);
int show(int argc, char** argv);
int build(int argc, char** argv);
int cat(int argc, char** argv);
int play(int argc, char** argv);

// main dispatches through this table and rwlCommandHelp reads its texts, so a row here makes a
// command both runnable and documented; the summary in kUsage is separate text and has to be kept
// in step by hand. The play row names the local wrapper, not rwlPlay, whose address may be null.
const Command kCommands[] = {
    {"check", check,
     N_("Usage: rwl check LEVEL... [--solve [--seconds N]]\n"
        "Loads each level as the game does and prints FILE: ok or FILE: reason on the\n"
        "standard output. A level source is compiled first; its faults are printed\n"
        "as FILE:LINE: message. A sound level is followed by its warnings (no\n"
        "student, no exit, a person starting in a wall, on a table, on fire or on a\n"
        "bomb, a student and an arsonist on one start cell, a stock and points that\n"
        "never pay for an arrow).\n"
        "  --solve            also asks rwl solve, and warns when it finds no win\n"
        "  --seconds=N        how long rwl solve searches (default 60)\n"
        "Warnings do not change the exit status: 1 when any level is not sound, 2\n"
        "when a file cannot be read.\n")},
    {"solve", rwlSolve,
     N_("Usage: rwl solve LEVEL [--seconds N] [-o FILE] [--first] [--threads N]\n"
        "Searches for moves that win the level, on every processor it may run on, and\n"
        "goes on for better wins until the time is up; prints the best as a moves file\n"
        "that rwl play wins with, its first line naming the score. Every win is\n"
        "played again from the level before it is printed.\n"
        "  --seconds=N        how long to search (default 60)\n"
        "  -o, --output=FILE  write the moves there (and every better win at once)\n"
        "  --first            stop at the first win\n"
        "  --threads=N        search with N threads (default: the processors of the\n"
        "                     process's affinity mask, as taskset sets it)\n"
        "Exit status 0 with a win, 1 with none within the time, 2 for bad input.\n")},
    {"hint", rwlHint,
     N_("Usage: rwl hint LEVEL --moves FILE --step N [--seconds S] [--threads N]\n"
        "Searches for moves that win from the position after step N of the moves file:\n"
        "its moves up to and including step N are kept, and moves of step N or later\n"
        "are found. Prints the first win as a moves file that rwl play wins with (the\n"
        "moves kept, then those found).\n"
        "  --seconds=S        how long to search (default 60)\n"
        "  --threads=N        as rwl solve\n"
        "Exit status 0 with a win, 1 with none within the time (or when the round ends\n"
        "before step N), 2 for bad input.\n")},
    {"png", rwlPng,
     N_("Usage: rwl png LEVEL -o FILE.png [--moves FILE --step N]\n"
        "Writes the round's picture as the game shows it (map, fire, persons, top bar\n"
        "and points, without the pointer) as a PNG: at the start of the round, or\n"
        "after step N of the moves. Exit status 1 when the round ends before step N.\n")},
    {"code", rwlCode,
     N_("Usage: rwl code LEVEL\n"
        "Prints the level as one line of the characters A-Z a-z 0-9 - _ that holds the\n"
        "whole level file (map, persons, stock, points, title); rwl decode and the game\n"
        "(rauchweg --level CODE, a link ending in #level=CODE) read it back.\n"
        "Exit status 1 for a malformed level.\n")},
    {"decode", rwlDecode,
     N_("Usage: rwl decode CODE [-o FILE]\n"
        "Writes the level file a code holds, byte for byte, to the standard output or\n"
        "to FILE. A link with #level=CODE may stand for the code.\n"
        "  -o, --output=FILE  the level file to write\n"
        "Exit status 1 when the code is mistyped, cut short, of another version or\n"
        "holds a malformed level (the reason on the standard error).\n")},
    {"verify", rwlVerify,
     N_("Usage: rwl verify [SETTINGS_FILE]\n"
        "Plays every entry of every highscore table in the settings file (default\n"
        "$XDG_CONFIG_HOME/rauchweg/Rauchweg.ini) again from the round the game kept\n"
        "for it in the folder replays beside the file, and prints each entry with its\n"
        "verdict: confirmed, no replay, replay damaged, or does not give its score.\n"
        "Nothing is written.\n"
        "Exit status 0 when every entry is confirmed, 1 when any is not, 2 when the\n"
        "settings file cannot be read.\n")},
    {"show", show,
     N_("Usage: rwl show LEVEL\n"
        "Prints the level as a readable level source, after a comment line that counts\n"
        "its characters, students and arsonists. Exit status 1 for a malformed level.\n")},
    {"build", build,
     N_("Usage: rwl build SOURCE -o FILE\n"
        "Compiles a level source into a level file (-o - : to the standard output).\n"
        "  -o, --output=FILE   the level file to write\n"
        "Exit status 1 when the source has a fault (printed as SOURCE:LINE: message).\n")},
    {"cat", cat,
     N_("Usage: rwl cat LEVEL\n"
        "Writes the level's exact text to the standard output, sound or not.\n")},
    {"play", play,
     N_("Usage: rwl play LEVEL [--moves FILE] [--max-steps N]\n"
        "Plays one round without a window or sound and prints its result as one JSON\n"
        "object: outcome, steps, score, ring, stock, grid and persons.\n"
        "  --moves=FILE       moves, one a line: 'S lay C R T' lays an arrow of type T\n"
        "                     (up right down left; oben rechts unten links; their\n"
        "                     letters o r u l; or 0..3) on column C, row R before step S;\n"
        "                     'S take C R' takes one back; # starts a comment\n"
        "  --max-steps=N      ends an unfinished round after N steps, 1 to 1000000000\n"
        "                     (default 20000)\n"
        "Exit status 1 for a malformed level, 2 for unreadable or malformed moves.\n")},
};

// Matches the whole name, with no abbreviations. The pointer leads into the constant table, so it
// stays valid for the whole run; an unknown or empty name gives null.
const Command* findCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// "line N: message" of the source compiler as "FILE:N: message", the form
// editors jump to.
std::string atLine(const std::string& file, const std::string& why) {
    // 5 is the length of "line ". A message shorter than that skips the loop and leaves digits at
    // 5, which the test below takes as no number found.
    size_t digits = 5;
    while (digits < why.size() && why[digits] >= '0' && why[digits] <= '9') ++digits;
    if (why.rfind("line ", 0) == 0 && digits > 5 && why.compare(digits, 2, ": ") == 0)
        return file + ":" + why.substr(5, digits - 5) + ": " + why.substr(digits + 2);
    // A message that carries no line number stays whole behind the file name.
    return file + ": " + why;
}

// A level source, not a level text: lines, the first of them (after comments
// and blank lines) its title. A level text is one line of fixed fields.
bool isSource(const std::string& text) {
    // Works from the text alone, never the file name, so a source is recognised whatever its file
    // is called.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A carriage return counts as blank, so an empty line in a file with CRLF endings is
        // skipped like any other.
        const size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos || line[b] == '#') continue;
        // The first line with content decides alone; later lines are not looked at. The line break
        // is required so that a single-line level text that happens to begin with "title " is not
        // taken for a source.
        return line.compare(b, 6, "title ") == 0 && text.find('\n') != std::string::npos;
    }
    // Reached when the text is empty or holds just blanks and comments. It then counts as a level
    // text, and check passes it to levelProblem.
    return false;
}

// Goes through all the named levels even when some fail, and returns the worst result. A fault
// lifts the status from 0 to 1 only, while an unreadable file sets 2, which later faults leave
// alone: a sound, an unreadable and a malformed level in that order give 0, 2 and 2.
int check(int argc, char** argv) {
    std::vector<std::string> files;
    double solveSeconds = 0;
    bool badSeconds = false;
    if (int rc = rwlOptions(
            "check", argc, argv,
            {{"solve", no_argument, nullptr, 'S'}, {"seconds", required_argument, nullptr, 's'}},
            "",
            [&](int c, const char* v) {
                // Stays 0 when rwlNumber refuses the text, since that function writes its result
                // only on success.
                int64_t n = 0;
                // The test for 0 keeps a time that was already given, so "--seconds 5 --solve" and
                // "--solve --seconds 5" both end with 5. A valid --seconds is enough to have the
                // solver asked, because any time above 0 does that.
                if (c == 'S' && solveSeconds == 0) solveSeconds = 60;
                if (c == 's') {
                    badSeconds = !rwlNumber(v, 1, 86400, n);
                    solveSeconds = double(n);
                }
            },
            files);
        rc >= 0)
        return rc;
    // Looked at only after parsing, because the option callback returns nothing and cannot stop
    // rwlOptions.
    if (badSeconds)
        return rwlUsageError("check",
                             tr("--seconds wants a whole number of seconds from 1 to 86400"));
    if (files.empty()) return rwlUsageError("check", tr("no level named"));
    int status = RWL_OK;
    for (const std::string& f : files) {
        std::string text, why;
        if (!rwlReadLevel(f, text, why)) {
            std::cerr << "rwl check: " << why << "\n";
            // Set without looking at the old status, so it also replaces an earlier RWL_FAULTS.
            status = RWL_USAGE;
            continue;
        }
        // Each verdict is written as soon as it is known: a long --solve shows
        // its progress, and output that is lost ends the check at once.
        std::ostringstream out;
        if (isSource(text)) {
            std::string compiled, problem;
            // problem serves both stages. When compiling fails it holds the compiler's message;
            // when it succeeds it is overwritten with the verdict on the compiled text, so an
            // empty problem afterwards means both stages passed.
            if (compileLevelSource(text, compiled, problem)) problem = levelProblem(compiled);
            out << (problem.empty() ? f + ": ok" : atLine(f, problem)) << "\n";
            if (!problem.empty() && status == RWL_OK) status = RWL_FAULTS;
            // The warnings are worked out from the compiled level text, not from the source the
            // user named.
            if (problem.empty()) rwlCheckWarnings(f, compiled, out, solveSeconds);
        } else {
            const std::string problem = levelProblem(text);
            out << f << ": " << (problem.empty() ? "ok" : problem) << "\n";
            if (!problem.empty() && status == RWL_OK) status = RWL_FAULTS;
            if (problem.empty()) rwlCheckWarnings(f, text, out, solveSeconds);
        }
        // The verdict and its warnings share one buffer and go out in one write. A failed write
        // returns its own code in place of the status gathered so far.
        if (int rc = rwlWrite("check", "-", out.str()); rc != RWL_OK) return rc;
    }
    return status;
}

int show(int argc, char** argv) {
    std::vector<std::string> args;
    if (int rc = rwlOptions(
            "show", argc, argv, {}, "", [](int, const char*) {}, args);
        rc >= 0)
        return rc;
    if (args.size() != 1) return rwlUsageError("show", tr("one level, please"));
    std::string text, source, why;
    if (!rwlReadLevel(args[0], text, why)) {
        std::cerr << "rwl show: " << why << "\n";
        return RWL_USAGE;
    }
    // This is also the soundness check of show: a text that cannot be turned into a source ends
    // here with status 1, before anything reaches the standard output.
    if (!decompileLevel(text, source, why)) {
        std::cerr << "rwl show: " << args[0] << ": " << why << "\n";
        return RWL_FAULTS;
    }
    LevelData d;
    parseLevelText(text, d);
    int students = 0;
    // Each comparison adds 0 or 1. A person of any other kind is reported as an arsonist, so five
    // persons with two of kind 2 print as 2 students and 3 arsonists. The count cannot exceed the
    // size it is subtracted from, so the unsigned difference does not wrap.
    for (const PersonRecord& p : d.persons) students += p.kind == 2;
    std::ostringstream out;
    // The count goes on a # line because isSource skips such lines when it looks for the title.
    out << "# " << args[0] << ": " << text.size() << " characters, " << students << " students, "
        << d.persons.size() - students << " arsonists\n"
        << source;
    return rwlWrite("show", "-", out.str());
}

// The level is compiled completely in memory before rwlWrite is called, so a source with a fault
// leaves an existing output file as it was.
int build(int argc, char** argv) {
    std::vector<std::string> args;
    std::string output;
    bool haveOutput = false;
    const int rc = rwlOptions(
        "build", argc, argv, {{"output", required_argument, nullptr, 'o'}}, "o:",
        [&](int c, const char* v) {
            if (c == 'o') output = v, haveOutput = true;
        },
        args);
    if (rc >= 0) return rc;
    if (args.size() != 1) return rwlUsageError("build", tr("one level source, please"));
    // An empty name, as from "--output=", is refused just like a missing option.
    if (!haveOutput || output.empty())
        return rwlUsageError("build", tr("no output file (-o FILE)"));
    std::string source, text, why;
    // Reads a plain file and not through rwlReadLevel, so "@3" here is a file name and not a
    // built-in level.
    if (!rwlReadFile(args[0], kSourceFileBytes, source, why)) {
        std::cerr << "rwl build: " << why << "\n";
        return RWL_USAGE;
    }
    if (!compileLevelSource(source, text, why)) {
        // Printed without the usual "rwl build:" in front, so that the line begins with FILE:N: as
        // editors expect.
        std::cerr << atLine(args[0], why) << "\n";
        return RWL_FAULTS;
    }
    return rwlWrite("build", output, text);
}

int cat(int argc, char** argv) {
    std::vector<std::string> args;
    if (int rc = rwlOptions(
            "cat", argc, argv, {}, "", [](int, const char*) {}, args);
        rc >= 0)
        return rc;
    if (args.size() != 1) return rwlUsageError("cat", tr("one level, please"));
    std::string text, why;
    if (!rwlReadLevel(args[0], text, why)) {
        std::cerr << "rwl cat: " << why << "\n";
        return RWL_USAGE;
    }
    // The bytes go out as they were read, with no compiling and no check, so a level source given
    // here comes out as that same source.
    return rwlWrite("cat", "-", text);
}

int play(int argc, char** argv) {
    // A weak function that no linked object defines has a null address, so this test must come
    // before the call.
    if (!rwlPlay) {
        std::cerr << tr("rwl play: not built into this rwl\n");
        return RWL_USAGE;
    }
    return rwlPlay(argc, argv);
}

// Counts by asking for strings 101, 102 and so on until one is missing, since level N is string
// 100 + N. With 101 to 103 present and 104 absent the result is 3. The numbers must therefore run
// without a gap: levels after one would not be counted, nor reachable by @N.
int builtinCount() {
    int n = 0;
    for (std::string t; builtinString(101 + n, t);) ++n;
    return n;
}

}  // namespace

// value is written only on success, so a caller's default survives a refused text.
bool rw::rwlNumber(const std::string& s, int64_t lo, int64_t hi, int64_t& value) {
    // The digit test comes first because from_chars by itself would accept a minus sign. Leading
    // zeros pass: "007" reads as 7.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number too large for 64 bits, such as twenty nines, is reported by from_chars through ec
    // and refused here.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
    value = v;
    return true;
}

// The two option lists are taken by value because the function extends them. Callers return any
// result of 0 or more at once, and must do so before judging their operands, so that "rwl png
// --help" works without a level.
int rw::rwlOptions(const std::string& cmd, int argc, char** argv, std::vector<option> longs,
                   std::string shorts, const std::function<void(int, const char*)>& on,
                   std::vector<std::string>& operands) {
    longs.push_back({"help", no_argument, nullptr, 'h'});
    // getopt_long finds the end of the table by this all-zero entry, so it has to stay last.
    longs.push_back({nullptr, 0, nullptr, 0});
    shorts = ":h" + shorts;  // ':' first: a missing value is told apart
    optind = 0;              // a fresh scan for every command
    // Silences getopt's own messages; the ':' and '?' cases below report in the tool's wording and
    // language instead.
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr)) != -1;) {
        // Help ends the scan where it stands: options before it have already reached the callback,
        // and those after it are not examined.
        if (c == 'h') {
            std::cout << rwlCommandHelp(cmd);
            return std::cout.flush() ? RWL_OK : RWL_USAGE;
        }
        // A value can be missing only when its option is the last argument, so the argument just
        // before optind is that option.
        if (c == ':')
            return rwlUsageError(cmd, std::string(argv[optind - 1]) + tr(" needs a value"));
        if (c == '?')
            return rwlUsageError(cmd, tr("unknown option ") + std::string(argv[optind - 1]));
        // optarg is null for an option without a value, so a callback may use its second parameter
        // only for letters declared with required_argument.
        on(c, optarg);
    }
    // The GNU getopt_long moves operands behind the options as it scans, so "a --solve b" leaves a
    // and b here in their order. With POSIXLY_CORRECT set, the scan stops at the first operand
    // instead.
    for (int i = optind; i < argc; ++i) operands.push_back(argv[i]);
    return -1;
}

// Translated at each call, in the language main has set. Callers tell an unknown command by the
// empty result.
std::string rw::rwlCommandHelp(const std::string& command) {
    const Command* c = findCommand(command);
    return c ? tr(c->help) : "";
}

// Always returns RWL_USAGE, so a command can report and leave in one return statement.
int rw::rwlUsageError(const std::string& command, const std::string& message) {
    std::cerr << "rwl " << command << ": " << message << "\n";
    const std::string help = rwlCommandHelp(command);
    // Prints the first help line with its line break. For an unknown command the help is empty,
    // find gives npos, and npos + 1 wraps to 0, so nothing is printed here.
    std::cerr << help.substr(0, help.find('\n') + 1) << tr("Try 'rwl ") << command
              << tr(" --help' for more.\n");
    return RWL_USAGE;
}

// On success text may hold either a level text or a level source; it is not compiled or checked
// here, so a caller that needs a sound level has to do that itself.
bool rw::rwlReadLevel(const std::string& arg, std::string& text, std::string& why) {
    // A leading @ always means a built-in level, so a file with such a name has to be given with a
    // path, as in ./@name.
    if (!arg.empty() && arg[0] == '@') {
        const int count = builtinCount();
        int64_t n = 0;
        // The number is checked first, so the string index is formed from a value between 1 and
        // count: "@2" asks for string 102, while "@0" and "@x" are refused with the valid range in
        // the message.
        if (!rwlNumber(arg.substr(1), 1, count, n) || !builtinString(int(100 + n), text)) {
            why = arg + tr(": no such built-in level (@1 to @") + std::to_string(count) + ")";
            return false;
        }
        return true;
    }
    // A level source may be larger than a level text; either is read whole only
    // up to its kind's cap.
    if (!rwlReadFile(arg, kSourceFileBytes, text, why)) return false;
    // The read above allowed the larger cap of a source, so the smaller cap of a level text is
    // enforced here. The size is tested first, which spares small files the scan in isSource.
    if (text.size() > kLevelFileBytes && !isSource(text)) {
        why =
            arg + tr(": larger than ") + sizeWords(kLevelFileBytes) + tr(", too large for a level");
        return false;
    }
    return true;
}

// Puts the path in front of the reason, so callers add only their command's name.
bool rw::rwlReadFile(const std::string& path, size_t cap, std::string& text, std::string& why) {
    if (readInput(path, cap, text, why)) return true;
    why = path + ": " + why;
    return false;
}

// Gives back an exit code and not a bool, so a command can end with this call as its return value.
int rw::rwlWrite(const std::string& command, const std::string& path, const std::string& bytes) {
    std::string why;
    if (writeOutput(path, bytes, why)) return RWL_OK;
    std::cerr << "rwl " << command << tr(": cannot write ")
              << (path == "-" ? tr("the standard output") : path) << ": " << why << "\n";
    return RWL_USAGE;
}

int main(int argc, char** argv) {
    // A tool speaks the language of the terminal it runs in.
    setLanguage(languageOfEnvironment([](const char* name) {
        // getenv gives null for an unset variable, and a std::string must not be built from null,
        // so an unset variable is passed on as an empty one.
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    }));
    // Empty both when no argument was given and when the first one is an empty string; findCommand
    // matches neither, and both end at the "no command given" message.
    const std::string first = argc > 1 ? argv[1] : "";
    // Help and version are handled ahead of the table, so they need no row in it.
    if (first == "--help" || first == "-h" || first == "help") {
        // Only the word help takes a command name; "rwl --help png" prints the general usage.
        if (first == "help" && argc > 2) {
            const std::string help = rwlCommandHelp(argv[2]);
            if (help.empty()) {
                std::cerr << tr("rwl help: unknown command '") << argv[2] << "'\n" << tr(kUsage);
                return RWL_USAGE;
            }
            std::cout << help;
        } else {
            std::cout << tr(kUsage);
        }
        // The flush brings out a write error, such as a full disk behind a redirection, that
        // buffering would otherwise hide from the exit status.
        return std::cout.flush() ? RWL_OK : RWL_USAGE;
    }
    if (first == "--version" || first == "-V") {
        std::cout << "rwl " << RW_VERSION << "\n";
        return std::cout.flush() ? RWL_OK : RWL_USAGE;
    }
    // Drops the program name: "rwl build a -o b" has argc 5 and hands on 4 with argv[0] as
    // "build", the element getopt skips as the program's name.
    if (const Command* c = findCommand(first)) return c->run(argc - 1, argv + 1);
    if (first.empty())
        std::cerr << tr("rwl: no command given\n");
    else
        std::cerr << tr("rwl: unknown command '") << first << "'\n";
    // Here the usage answers a mistake, so it goes to the standard error and leaves the standard
    // output empty for a pipe.
    std::cerr << tr(kUsage);
    return RWL_USAGE;
}
