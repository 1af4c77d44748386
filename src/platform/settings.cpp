// The settings stores: the in-memory one for tests and the per-user INI files,
// rewritten atomically under a lock so that neither a crash nor a second
// running game can lose a highscore.
#include "platform/settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "levels/levelsource.h"
#include "platform/fileio.h"

namespace rw {

// ---------------------------------------------------------------- in memory

std::string MemorySettings::get(const std::string& app, const std::string& section,
                                const std::string& key, const std::string& def) {
    auto a = data.find(app);
    if (a == data.end()) return def;
    auto s = a->second.find(section);
    if (s == a->second.end()) return def;
    auto k = s->second.find(key);
    return k == s->second.end() ? def : k->second;
}

SettingsStore::Keys MemorySettings::section(const std::string& app, const std::string& section) {
    auto a = data.find(app);
    if (a == data.end()) return {};
    auto s = a->second.find(section);
    return s == a->second.end() ? Keys() : s->second;
}

void MemorySettings::save(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& value) {
    data[app][section][key] = value;
}

StoreResult MemorySettings::update(const std::string& app, const std::string& section,
                                   const std::function<bool(Keys&)>& edit) {
    Keys keys = MemorySettings::section(app, section);
    if (!edit(keys)) return {};
    if (keys.empty())
        MemorySettings::remove(app, section);
    else
        data[app][section] = std::move(keys);
    return {};
}

StoreResult MemorySettings::remove(const std::string& app, const std::string& section) {
    auto a = data.find(app);
    if (a != data.end()) a->second.erase(section);
    return {};
}

// ---------------------------------------------------------------- the text form

namespace {

enum class Part { Section, Key, Value };

const char kHex[] = "0123456789ABCDEF";

// The length of the UTF-8 character that starts at s[i], 0 when no valid one
// does. Overlong forms, surrogates and the C1 controls (U+0080..U+009F, which
// a text editor would not show) do not count.
size_t utf8Length(const std::string& s, size_t i) {
    const unsigned char c = uint8_t(s[i]);
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    if (c == 0xC2) lo = 0xA0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = uint8_t(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    }
    return n;
}

std::string escape(const std::string& s, Part part) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = uint8_t(s[i]);
        // A hand-written UTF-8 text (a folder of one's music) is written back
        // as it was typed; only bytes that are no UTF-8 get their escape.
        if (c >= 0x80) {
            if (const size_t n = utf8Length(s, i)) {
                out.append(s, i, n);
                i += n - 1;
                continue;
            }
        }
        bool esc = c < 0x20 || c >= 0x7F || c == '\\';
        // Spaces at either end would be taken for layout when the line is read.
        esc |= c == ' ' && (i == 0 || i + 1 == s.size());
        esc |= part == Part::Section && c == ']';
        esc |= part == Part::Key && (c == '=' || (i == 0 && (c == '[' || c == ';' || c == '#')));
        if (esc) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// For text whose every backslash starts a \xHH (scan has seen to it).
void unescapeTo(std::string_view s, std::string& out) {
    out.clear();
    size_t from = 0;
    for (size_t i = s.find('\\'); i != std::string_view::npos; i = s.find('\\', from)) {
        out.append(s.substr(from, i - from));
        out += char(hexDigit(s[i + 2]) * 16 + hexDigit(s[i + 3]));
        from = i + 4;
    }
    out.append(s.substr(from));
}

bool isLayout(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

inline std::string_view trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && isLayout(s[a])) ++a;
    while (b > a && isLayout(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// One line of the file, as the scanner hands it on. The texts point into the
// file's text and are still escaped.
struct Token {
    enum Kind { Blank, Comment, Header, Pair } kind;
    std::string_view raw;   // a comment as it stood, without the line end
    std::string_view name;  // a header's section name, a pair's key
    std::string_view value;
    bool plain = true;  // no escape in the line: name, key and value stand as they are
    size_t next = 0;    // where the next line starts
    size_t start = 0;   // where this line starts
};

// The one reading of the file's lines that both the lookups and the rewrites
// use, so they cannot disagree. One pass over the bytes, nothing copied: a
// file with many levels' tables costs about as much as looking at each byte
// once. Calls f for every line in order, from the line that starts at
// `from`, until f returns false; false with the reason on the first line that
// is none of the forms.
template <class F>
bool scan(std::string_view text, F&& f, std::string& why, size_t from = 0) {
    const char* const p = text.data();
    const size_t n = text.size();
    size_t pos = from, lineNo = 0;
    // A byte-order mark that an editor put in front is not part of the first line.
    if (from == 0 && text.starts_with("\xEF\xBB\xBF")) pos = 3;
    while (pos < n) {
        ++lineNo;
        const size_t start = pos;
        auto bad = [&](const std::string& what) {
            why = lt("line ") + std::to_string(lineNo) + ": " + what;
            return false;
        };
        size_t a = pos;
        while (a < n && isLayout(p[a])) ++a;
        if (a == n || p[a] == '\n') {
            pos = a + 1;
            if (!f(Token{Token::Blank, {}, {}, {}, true, pos, start})) return true;
            continue;
        }
        if (p[a] == ';' || p[a] == '#') {
            const void* nl = std::memchr(p + a, '\n', n - a);
            const size_t end = nl ? size_t(static_cast<const char*>(nl) - p) : n;
            std::string_view raw = text.substr(pos, end - pos);
            if (raw.ends_with('\r')) raw.remove_suffix(1);
            pos = end + 1;
            if (!f(Token{Token::Comment, raw, {}, {}, true, pos, start})) return true;
            continue;
        }
        // A header or a pair: its end, its first "=", and every backslash
        // starting a \xHH. memchr looks at many bytes at once; a walk byte by
        // byte stumbled at every escape.
        const void* nl = std::memchr(p + a, '\n', n - a);
        const size_t end = nl ? size_t(static_cast<const char*>(nl) - p) : n;
        const char* const e = p + end;
        const void* eqAt = std::memchr(p + a, '=', end - a);
        const size_t eq =
            eqAt ? size_t(static_cast<const char*>(eqAt) - p) : std::string_view::npos;
        bool escapes = true, plain = true;
        for (auto b = static_cast<const char*>(std::memchr(p + a, '\\', end - a)); b;
             b = static_cast<const char*>(std::memchr(b, '\\', size_t(e - b)))) {
            plain = false;
            if (e - b < 4 || b[1] != 'x' || hexDigit(b[2]) < 0 || hexDigit(b[3]) < 0) {
                escapes = false;
                break;
            }
            b += 4;
        }
        pos = end + 1;
        const std::string_view t = trim(text.substr(a, end - a));
        if (t[0] == '[') {
            if (t.size() < 2 || t.back() != ']')
                return bad(lt("a section line without its closing ]"));
            if (!escapes) return bad(lt("a bad \\x escape"));
            if (!f(Token{
                    Token::Header, {}, trim(t.substr(1, t.size() - 2)), {}, plain, pos, start}))
                return true;
        } else {
            if (eq == std::string_view::npos)
                return bad(lt("neither a section, a key=value nor a comment"));
            if (!escapes) return bad(lt("a bad \\x escape"));
            if (!f(Token{Token::Pair,
                         {},
                         trim(text.substr(a, eq - a)),
                         trim(text.substr(eq + 1, end - eq - 1)),
                         plain,
                         pos,
                         start}))
                return true;
        }
    }
    return true;
}

uint64_t nameHash(std::string_view name) {
    return std::hash<std::string_view>()(name);
}

// Checks the whole text and notes every header line with a hash of its name:
// no allocation per section, so a file of very many costs little more than
// the walk over its bytes.
bool indexSections(std::string_view text, FileSettings::Seen& seen, std::string& why) {
    seen.headers.clear();
    std::string name;
    return scan(
        text,
        [&](const Token& t) {
            if (t.kind == Token::Header) {
                if (t.plain) {
                    seen.headers.emplace_back(nameHash(t.name), t.start);
                } else {
                    unescapeTo(t.name, name);
                    seen.headers.emplace_back(nameHash(name), t.start);
                }
            }
            return true;
        },
        why);
}

// The keys of one section of a checked text, the last of equal keys winning,
// as a reader sees them; a section given twice is one section. The section ""
// is the lines before the first header.
SettingsStore::Keys keysOf(const FileSettings::Seen& seen, const std::string& want) {
    SettingsStore::Keys out;
    std::string key, name, why;
    auto collect = [&](size_t from, bool header) {
        scan(
            seen.text,
            [&](const Token& t) {
                if (t.kind == Token::Header) {
                    if (!header) return false;  // the next section begins
                    header = false;
                    unescapeTo(t.name, name);
                    return name == want;  // not just a name of the same hash
                }
                if (t.kind == Token::Pair) {
                    unescapeTo(t.name, key);
                    unescapeTo(t.value, out[key]);
                }
                return true;
            },
            why, from);
    };
    if (want.empty()) {
        collect(0, false);
        return out;
    }
    const uint64_t h = nameHash(want);
    for (const auto& [hash, at] : seen.headers)
        if (hash == h) collect(at, true);
    return out;
}

// A parsed file, for rewriting it. Comments and blank lines are kept in place
// so that a file edited by hand keeps its notes when the game saves into it.
struct Line {
    bool pair;
    std::string text;  // a comment or blank line as it stood
    std::string key, value;
};

struct Section {
    std::string name;
    bool header;  // false only for the lines before the first section
    std::vector<Line> lines;
    bool added = false;  // new in this save, not read from the file
    bool gone = false;   // removed in this save
};

struct Doc {
    std::vector<Section> sections;  // sections[0]: the lines before any header
    // Finding a section by name must not cost a walk over all of them: a file
    // with many levels' tables would take time growing with the square of its size.
    std::unordered_map<std::string, size_t> index;

    void clear() {
        sections.assign(1, Section{"", false, {}});
        index.clear();
    }
    Section* find(const std::string& name) {
        auto i = index.find(name);
        return i == index.end() || sections[i->second].gone ? nullptr : &sections[i->second];
    }
    Section& section(const std::string& name, bool added) {
        if (Section* s = find(name)) return *s;
        index[name] = sections.size();
        sections.push_back({name, true, {}, added});
        return sections.back();
    }
};

bool parse(std::string_view text, Doc& doc, std::string& why) {
    doc.clear();
    size_t cur = 0;
    std::string name;
    return scan(
        text,
        [&](const Token& t) {
            std::vector<Line>& lines = doc.sections[cur].lines;
            switch (t.kind) {
                case Token::Blank:
                    lines.push_back({false, "", "", ""});
                    break;
                case Token::Comment:
                    lines.push_back({false, std::string(t.raw), "", ""});
                    break;
                case Token::Header:
                    // A section given twice is one section; later keys win.
                    unescapeTo(t.name, name);
                    doc.section(name, false);
                    cur = doc.index[name];
                    break;
                case Token::Pair: {
                    Line l{true, "", "", ""};
                    unescapeTo(t.name, l.key);
                    unescapeTo(t.value, l.value);
                    lines.push_back(std::move(l));
                    break;
                }
            }
            return true;
        },
        why);
}

}  // namespace

bool parseSettingsText(const std::string& text, std::map<std::string, SettingsStore::Keys>& out,
                       std::string& why) {
    Doc doc;
    if (!parse(text, doc, why)) return false;
    out.clear();
    for (const Section& s : doc.sections) {
        if (!s.header) continue;
        SettingsStore::Keys& keys = out[s.name];
        for (const Line& l : s.lines)
            if (l.pair) keys[l.key] = l.value;  // later keys win, as on load
    }
    return true;
}

namespace {

std::string format(const Doc& doc) {
    std::string out;
    for (const Section& s : doc.sections) {
        if (s.gone) continue;
        if (s.header) {
            // A blank line before a section the game adds; what was read keeps its layout.
            if (s.added && !out.empty() && !out.ends_with("\n\n")) out += '\n';
            out += "[" + escape(s.name, Part::Section) + "]\n";
        }
        for (const Line& l : s.lines) {
            if (l.pair) {
                out += escape(l.key, Part::Key);
                out += '=';
                out += escape(l.value, Part::Value);
                out += '\n';
            } else {
                out += l.text;
                out += '\n';
            }
        }
    }
    return out;
}

Line* findKey(Section& s, const std::string& key) {
    // The last of several equal keys is the one that counts, as when reading.
    for (size_t i = s.lines.size(); i-- > 0;)
        if (s.lines[i].pair && s.lines[i].key == key) return &s.lines[i];
    return nullptr;
}

void addKey(Section& s, const std::string& key, const std::string& value) {
    // Before any trailing blank lines, so the file keeps its shape.
    size_t at = s.lines.size();
    while (at > 0 && !s.lines[at - 1].pair && s.lines[at - 1].text.empty()) --at;
    s.lines.insert(s.lines.begin() + long(at), Line{true, "", key, value});
}

// ---------------------------------------------------------------- the disk

void complain(const std::string& text) {
    std::fprintf(stderr, "rauchweg: %s\n", text.c_str());
}

StoreResult failed(const std::string& file, int error) {
    return StoreResult{false, file, error};
}

bool makeFolders(const std::string& folder) {
    std::string path;
    size_t pos = 0;
    while (pos <= folder.size()) {
        size_t next = folder.find('/', pos);
        if (next == std::string::npos) next = folder.size();
        path = folder.substr(0, next);
        pos = next + 1;
        if (path.empty()) continue;
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

enum class Read { Ok, Absent, Failed, TooBig };

// Only a regular file is read: a FIFO would block the game for good, a device
// such as /dev/zero would never end. O_NONBLOCK keeps the open itself from
// waiting for a FIFO's writer; what was opened is looked at before reading.
Read readAll(const std::string& path, std::string& out, std::string& why, int& error,
             struct stat& st) {
    out.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        if (error == ENOENT) return Read::Absent;
        why = errorWords(error);
        return Read::Failed;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        why = S_ISDIR(st.st_mode) ? lt("it is a folder") : lt("it is not a regular file");
        close(fd);
        return Read::Failed;
    }
    if (uint64_t(st.st_size) > FileSettings::kMaxFileBytes) {
        close(fd);
        return Read::TooBig;
    }
    out.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            error = errno;
            why = errorWords(error);
            close(fd);
            return Read::Failed;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
        // It may be growing while we read.
        if (out.size() > FileSettings::kMaxFileBytes) {
            close(fd);
            return Read::TooBig;
        }
    }
    close(fd);
    return Read::Ok;
}

bool writeAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Where the lock of a settings file lives: in the user's runtime folder
// ($XDG_RUNTIME_DIR, emptied at logout) when there is one, so that no lock
// file is left beside the settings; else beside the file. The name comes from
// the file's real path, so every game that writes one file takes one lock.
std::string lockPath(const std::string& path) {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (!run || run[0] != '/') return path + ".lock";
    const std::string folder = std::string(run) + "/rauchweg";
    struct stat st;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return path + ".lock";
    // Only a folder of our own, as the runtime folder's rules want it.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return path + ".lock";
    std::string real = folderOf(path);
    if (char* r = realpath(real.c_str(), nullptr)) {
        real = r;
        std::free(r);
    }
    const std::string name = path.substr(path.rfind('/') + 1);
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the real path
    for (char c : real + "/" + name) h = (h ^ uint8_t(c)) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return folder + "/" + name + "-" + hex + ".lock";
}

// Holds the exclusive lock of one settings file for as long as it lives.
class FileLock {
public:
    explicit FileLock(const std::string& path) : path_(lockPath(path)) {
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = errno;
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool ok() const { return fd_ >= 0; }
    StoreResult failure() const {
        complain(lt("cannot lock the settings file ") + path_ + ": " + errorWords(error_));
        return failed(path_, error_);
    }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

// Moves a damaged file out of the way, so nothing in it is lost for good and
// the game can go on with empty settings. Call with the lock held.
void moveAside(const std::string& path, const std::string& why) {
    std::string aside =
        path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = aside;
    struct stat st;
    for (int n = 1; lstat(target.c_str(), &st) == 0; ++n) target = aside + "." + std::to_string(n);
    if (rename(path.c_str(), target.c_str()) == 0)
        complain(lt("the settings file ") + path + lt(" is damaged (") + why +
                 lt("); it was moved to ") + target +
                 lt(" and the game goes on with empty settings"));
    else
        complain(lt("the settings file ") + path + lt(" is damaged (") + why +
                 lt(") and could not be moved aside: ") + errorWords(errno));
}

using Parser = std::function<bool(std::string& text, std::string& why)>;

// Reads the file (path: with its links followed) and hands its text to parse,
// exactly once for a sound file, which parse may keep; `version` then tells
// the version read. A damaged one is moved aside (with the lock held) and
// parsed as empty; false, with parse given the empty text, only when the file
// exists but cannot be read.
bool load(const std::string& path, bool locked, const Parser& parse, StoreResult& result,
          FileSettings::Traffic& traffic, struct stat* version = nullptr) {
    std::string text, why, none;
    int error = 0;
    struct stat st {};
    const Read r = readAll(path, text, why, error, st);
    if (r != Read::Absent) ++traffic.reads;
    if (r == Read::Failed) {
        complain(lt("cannot read the settings file ") + path + ": " + why);
        result = failed(path, error);
        parse(none, why);
        return false;
    }
    if (r == Read::Absent) return parse(none, why);
    if (r == Read::Ok && parse(text, why)) {
        if (version) *version = st;
        return true;
    }
    if (r == Read::TooBig)
        why = lt("larger than ") + std::to_string(FileSettings::kMaxFileBytes >> 20) + lt(" MB");
    text.clear();
    if (!locked) {
        // Another game may be repairing or rewriting the file this very moment:
        // look again under the lock before moving anything.
        FileLock lock(path);
        if (!lock.ok()) {
            result = lock.failure();
            parse(none, why);
            return false;
        }
        return load(path, true, parse, result, traffic, version);
    }
    moveAside(path, why);
    return parse(none, why);
}

// A temporary file can outlive its writer only if that writer was killed: every
// writer holds the lock for as long as its temporary file exists. So with the
// lock held, any that are left are litter. Call with the lock held.
void removeLeftovers(const std::string& folder, const std::string& path) {
    const std::string prefix = path.substr(path.rfind('/') + 1) + ".tmp.";
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = readdir(d))
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
            unlink((folder + "/" + e->d_name).c_str());
    closedir(d);
}

// Writes the whole file beside the old one and renames it over, so a crash at
// any moment leaves either the old or the new file. Call with the lock held.
// Every write of a settings file goes through here.
StoreResult store(const std::string& path, const Doc& doc) {
    const std::string folder = folderOf(path);
    removeLeftovers(folder, path);
    const std::string tmp = path + ".tmp." + std::to_string(getpid());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        complain(lt("cannot write the settings file ") + tmp + ": " + errorWords(err));
        return failed(path, err);
    }
    // A file that was readable by others (kept in a shared place) stays so.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, st.st_mode & 07777);
    bool ok = writeAll(fd, format(doc)) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        complain(lt("cannot save the settings file ") + path + ": " + errorWords(err));
        unlink(tmp.c_str());
        return failed(path, err);
    }
    // The rename itself is durable only once the folder is on disk.
    int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return {};
}

// Every change: under the lock, read the file as it is now, let edit change
// it, and store it if edit says so. `create`: make the folder and the file
// when there is none yet.
StoreResult change(const std::string& folder, const std::string& file, bool create,
                   const std::function<bool(Doc&)>& edit, const std::function<void()>& stored,
                   FileSettings::Traffic& traffic) {
    if (create && !makeFolders(folder)) {
        const int err = errno;
        complain(lt("cannot create the settings folder ") + folder + ": " + errorWords(err));
        return failed(folder, err);
    }
    // A settings file kept elsewhere and linked in (a synchronised folder, a
    // dotfiles repository) must stay linked: the new file is written beside the
    // file the link names and renamed over that, never over the link.
    const std::string path = followLinks(file);
    struct stat st;
    if (!create && stat(path.c_str(), &st) != 0) return {};  // nothing was ever saved
    FileLock lock(path);
    if (!lock.ok()) return lock.failure();
    Doc doc;
    StoreResult result;
    // A file that exists but cannot be read must not be replaced by one that
    // holds only this change.
    if (!load(
            path, true, [&](std::string& text, std::string& why) { return parse(text, doc, why); },
            result, traffic))
        return result;
    if (!edit(doc)) return {};
    ++traffic.writes;
    result = store(path, doc);
    if (result.ok && stored) stored();
    return result;
}

}  // namespace

// ---------------------------------------------------------------- FileSettings

FileSettings::FileSettings(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

std::string FileSettings::defaultFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative paths in the variable are to be ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/rauchweg";
    const char* home = std::getenv("HOME");
    std::string h = home && home[0] ? home : "";
    if (h.empty())
        if (passwd* pw = getpwuid(getuid())) h = pw->pw_dir ? pw->pw_dir : "";
    if (h.empty()) h = "/tmp";
    return h + "/.config/rauchweg";
}

std::string FileSettings::pathFor(const std::string& app) const {
    // The application name becomes a file name; keep it from naming another folder.
    std::string name;
    for (unsigned char c : app) {
        if (c == '/' || c < 0x20 || c == '%' || c == 0x7F) {
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        } else {
            name += char(c);
        }
    }
    if (name.empty())
        name = "%00";
    else if (name[0] == '.')
        name = "%2E" + name.substr(1);
    return folder_ + "/" + name + ".ini";
}

std::string FileSettings::get(const std::string& app, const std::string& section,
                              const std::string& key, const std::string& def) {
    const Keys keys = this->section(app, section);
    auto k = keys.find(key);
    return k == keys.end() ? def : k->second;
}

namespace {

bool sameVersion(const FileSettings::Seen& s, const struct stat& st) {
    return s.dev == uint64_t(st.st_dev) && s.ino == uint64_t(st.st_ino) &&
           s.size == uint64_t(st.st_size) &&
           s.mtime == int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec &&
           s.ctime == int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

}  // namespace

SettingsStore::Keys FileSettings::section(const std::string& app, const std::string& section) {
    const std::string path = followLinks(pathFor(app));
    struct stat st;
    auto it = seen_.find(path);
    if (it != seen_.end() && stat(path.c_str(), &st) == 0 && sameVersion(it->second, st))
        return keysOf(it->second, section);
    Seen fresh;
    StoreResult result;
    struct stat version {};
    load(
        path, false,
        [&](std::string& text, std::string& why) {
            fresh.text.clear();
            if (!indexSections(text, fresh, why)) return false;
            fresh.text = std::move(text);
            return true;
        },
        result, traffic, &version);
    Keys keys = keysOf(fresh, section);
    // Only a version read whole from the file is kept; an absent or damaged
    // file is looked at again next time.
    if (version.st_ino != 0) {
        fresh.dev = uint64_t(version.st_dev);
        fresh.ino = uint64_t(version.st_ino);
        fresh.size = uint64_t(version.st_size);
        fresh.mtime = int64_t(version.st_mtim.tv_sec) * 1000000000 + version.st_mtim.tv_nsec;
        fresh.ctime = int64_t(version.st_ctim.tv_sec) * 1000000000 + version.st_ctim.tv_nsec;
        seen_[path] = std::move(fresh);
    } else {
        seen_.erase(path);
    }
    return keys;
}

void FileSettings::save(const std::string& app, const std::string& section, const std::string& key,
                        const std::string& value) {
    change(
        folder_, pathFor(app), true,
        [&](Doc& doc) {
            Section& s = section.empty() ? doc.sections[0] : doc.section(section, true);
            if (Line* l = findKey(s, key)) {
                if (l->value == value) return false;  // nothing to write
                l->value = value;
            } else {
                addKey(s, key, value);
            }
            return true;
        },
        onStored, traffic);
}

StoreResult FileSettings::update(const std::string& app, const std::string& section,
                                 const std::function<bool(Keys&)>& edit) {
    return change(
        folder_, pathFor(app), true,
        [&](Doc& doc) {
            Section* s = section.empty() ? &doc.sections[0] : doc.find(section);
            Keys before;
            if (s)
                for (const Line& l : s->lines)
                    if (l.pair) before[l.key] = l.value;
            Keys after = before;
            if (!edit(after) || after == before) return false;
            if (!s) s = &doc.section(section, true);
            // Only what edit changed is touched; the rest of the section keeps its
            // order, its comments and its layout.
            std::erase_if(s->lines, [&](const Line& l) { return l.pair && !after.count(l.key); });
            for (const auto& [key, value] : after) {
                auto b = before.find(key);
                if (b == before.end())
                    addKey(*s, key, value);
                else if (b->second != value)
                    findKey(*s, key)->value = value;
            }
            return true;
        },
        onStored, traffic);
}

StoreResult FileSettings::remove(const std::string& app, const std::string& section) {
    return change(
        folder_, pathFor(app), false,
        [&](Doc& doc) {
            bool found = false;
            if (section.empty()) {
                found = !doc.sections[0].lines.empty();
                doc.sections[0].lines.clear();
            }
            // A section written twice by hand was read as one; both go.
            for (size_t i = 1; i < doc.sections.size(); ++i)
                if (doc.sections[i].name == section && !doc.sections[i].gone) {
                    doc.sections[i].gone = true;
                    found = true;
                }
            return found;
        },
        onStored, traffic);
}

}  // namespace rw
