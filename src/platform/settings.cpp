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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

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

void MemorySettings::save(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& value) {
    data[app][section][key] = value;
}

void MemorySettings::remove(const std::string& app, const std::string& section) {
    auto a = data.find(app);
    if (a != data.end()) a->second.erase(section);
}

// ---------------------------------------------------------------- the text form

namespace {

enum class Part { Section, Key, Value };

const char kHex[] = "0123456789ABCDEF";

std::string escape(const std::string& s, Part part) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = uint8_t(s[i]);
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

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (i + 4 > s.size() || s[i + 1] != 'x') return false;
        int hi = hexDigit(s[i + 2]), lo = hexDigit(s[i + 3]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 3;
    }
    return true;
}

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// A parsed file. Comments and blank lines are kept in place so that a file
// edited by hand keeps its notes when the game saves into it.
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
};

struct Doc {
    std::vector<Section> sections;  // sections[0]: the lines before any header

    Section* find(const std::string& name) {
        for (size_t i = 1; i < sections.size(); ++i)
            if (sections[i].name == name) return &sections[i];
        return nullptr;
    }
    Section& section(const std::string& name) {
        if (Section* s = find(name)) return *s;
        sections.push_back({name, true, {}, true});
        return sections.back();
    }
};

bool parse(const std::string& text, Doc& doc, std::string& why) {
    doc.sections.assign(1, Section{"", false, {}});
    size_t cur = 0;
    size_t pos = 0, lineNo = 0;
    // A byte-order mark that an editor put in front is not part of the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::string t = trim(raw);
        auto bad = [&](const char* what) {
            why = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        if (t.empty() || t[0] == ';' || t[0] == '#') {
            std::string keep = t.empty() ? "" : raw;
            if (!keep.empty() && keep.back() == '\r') keep.pop_back();
            doc.sections[cur].lines.push_back({false, keep, "", ""});
            continue;
        }
        if (t[0] == '[') {
            if (t.back() != ']') return bad("a section line without its closing ]");
            std::string name;
            if (!unescape(trim(t.substr(1, t.size() - 2)), name)) return bad("a bad \\x escape");
            // A section given twice is one section; later keys win.
            Section* s = doc.find(name);
            if (!s) {
                doc.sections.push_back({name, true, {}});
                s = &doc.sections.back();
            }
            cur = size_t(s - doc.sections.data());
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) return bad("neither a section, a key=value nor a comment");
        std::string key, value;
        if (!unescape(trim(t.substr(0, eq)), key) || !unescape(trim(t.substr(eq + 1)), value))
            return bad("a bad \\x escape");
        doc.sections[cur].lines.push_back({true, "", key, value});
    }
    return true;
}

std::string format(const Doc& doc) {
    std::string out;
    for (const Section& s : doc.sections) {
        if (s.header) {
            // A blank line before a section the game adds; what was read keeps its layout.
            if (s.added && !out.empty() && !out.ends_with("\n\n")) out += '\n';
            out += "[" + escape(s.name, Part::Section) + "]\n";
        }
        for (const Line& l : s.lines) {
            if (l.pair)
                out += escape(l.key, Part::Key) + "=" + escape(l.value, Part::Value) + "\n";
            else
                out += l.text + "\n";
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

// ---------------------------------------------------------------- the disk

void complain(const std::string& text) {
    std::fprintf(stderr, "rauchweg: %s\n", text.c_str());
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

enum class Read { Ok, Absent, Failed };

Read readAll(const std::string& path, std::string& out, std::string& why) {
    out.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Read::Absent;
        why = std::strerror(errno);
        return Read::Failed;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            close(fd);
            return Read::Failed;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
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

// Holds the exclusive lock of one settings file for as long as it lives.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Moves a damaged file out of the way, so nothing in it is lost for good and
// the game can go on with empty settings. Call with the lock held.
void moveAside(const std::string& path, const std::string& why) {
    std::string aside =
        path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = aside;
    struct stat st;
    for (int n = 1; stat(target.c_str(), &st) == 0; ++n) target = aside + "." + std::to_string(n);
    if (rename(path.c_str(), target.c_str()) == 0)
        complain("the settings file " + path + " is damaged (" + why + "); it was moved to " +
                 target + " and the game goes on with empty settings");
    else
        complain("the settings file " + path + " is damaged (" + why +
                 ") and could not be moved aside: " + std::strerror(errno));
}

// Reads and parses the file. A damaged one is moved aside (with the lock held)
// and read as empty; false only when the file exists but cannot be read.
bool load(const std::string& path, Doc& doc, bool locked) {
    std::string text, why;
    Read r = readAll(path, text, why);
    if (r == Read::Failed) {
        complain("cannot read the settings file " + path + ": " + why);
        doc.sections.assign(1, Section{"", false, {}});
        return false;
    }
    if (r == Read::Absent || parse(text, doc, why)) {
        if (r == Read::Absent) doc.sections.assign(1, Section{"", false, {}});
        return true;
    }
    doc.sections.assign(1, Section{"", false, {}});
    if (!locked) {
        // Another game may be repairing or rewriting the file this very moment:
        // look again under the lock before moving anything.
        FileLock lock(path);
        return load(path, doc, true);
    }
    moveAside(path, why);
    return true;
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
bool store(const std::string& folder, const std::string& path, const Doc& doc) {
    removeLeftovers(folder, path);
    const std::string tmp = path + ".tmp." + std::to_string(getpid());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        complain("cannot write the settings file " + tmp + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, format(doc)) && fsync(fd) == 0;
    int err = errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        complain("cannot save the settings file " + path + ": " + std::strerror(err));
        unlink(tmp.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is on disk.
    int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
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
    Doc doc;
    load(pathFor(app), doc, false);
    Section* s = doc.find(section);
    if (section.empty()) s = &doc.sections[0];
    if (!s) return def;
    Line* l = findKey(*s, key);
    return l ? l->value : def;
}

void FileSettings::save(const std::string& app, const std::string& section, const std::string& key,
                        const std::string& value) {
    if (!makeFolders(folder_)) {
        complain("cannot create the settings folder " + folder_ + ": " + std::strerror(errno));
        return;
    }
    const std::string path = pathFor(app);
    FileLock lock(path);
    if (!lock.ok()) {
        complain("cannot lock the settings file " + path + ": " + std::strerror(errno));
        return;
    }
    Doc doc;
    // A file that exists but cannot be read must not be replaced by one that
    // holds only this key.
    if (!load(path, doc, true)) return;
    Section& s = section.empty() ? doc.sections[0] : doc.section(section);
    if (Line* l = findKey(s, key)) {
        if (l->value == value) return;  // nothing to write
        l->value = value;
    } else {
        // Before any trailing blank lines, so the file keeps its shape.
        size_t at = s.lines.size();
        while (at > 0 && !s.lines[at - 1].pair && s.lines[at - 1].text.empty()) --at;
        s.lines.insert(s.lines.begin() + long(at), Line{true, "", key, value});
    }
    if (store(folder_, path, doc) && onStored) onStored();
}

void FileSettings::remove(const std::string& app, const std::string& section) {
    const std::string path = pathFor(app);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return;  // nothing was ever saved
    FileLock lock(path);
    if (!lock.ok()) {
        complain("cannot lock the settings file " + path + ": " + std::strerror(errno));
        return;
    }
    Doc doc;
    if (!load(path, doc, true)) return;
    bool found = false;
    if (section.empty()) {
        found = !doc.sections[0].lines.empty();
        doc.sections[0].lines.clear();
    }
    for (size_t i = doc.sections.size(); i-- > 1;)
        if (doc.sections[i].name == section) {
            doc.sections.erase(doc.sections.begin() + long(i));
            found = true;
        }
    if (found && store(folder_, path, doc) && onStored) onStored();
}

}  // namespace rw
