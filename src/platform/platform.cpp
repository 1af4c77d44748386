// The parts of the seam that are the same on every platform: built-in resources,
// folder listing, file reading and the random generator.
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "levels/levelsource.h"
#include "platform/fileio.h"
#include "platform/resources.h"

namespace rw {

bool builtinString(int id, std::string& out) {
    size_t n;
    const BuiltinResource* t = builtinResources(n);
    std::string key = std::to_string(id);
    for (size_t i = 0; i < n; ++i)
        if (t[i].numbered && key == t[i].key) {
            out.assign(t[i].data, t[i].size);
            return true;
        }
    return false;
}

bool builtinData(const std::string& name, std::string& out) {
    size_t n;
    const BuiltinResource* t = builtinResources(n);
    for (size_t i = 0; i < n; ++i)
        if (!t[i].numbered && name == t[i].key) {
            out.assign(t[i].data, t[i].size);
            return true;
        }
    return false;
}

bool Platform::loadString(int id, std::string& out) {
    return builtinString(id, out);
}
bool Platform::loadResource(const std::string& name, std::string& out) {
    return builtinData(name, out);
}

std::vector<std::string> Platform::listFolder(const std::string& folder,
                                              const std::string& pattern) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.empty() || n[0] == '.') continue;  // hidden files are not listed
        if (fnmatch(pattern.c_str(), n.c_str(), 0) != 0) continue;
        struct stat st;
        // A folder named like a level is not a file, nor is a FIFO or a device
        // (reading them would wait for ever or never end); a broken link is
        // left to the reader.
        if (stat((folder + "/" + n).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) continue;
        names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool isRegularFile(const std::string& path) {
    std::string text, why;
    return readPrefix(path, 0, text, why);
}

bool Platform::readFile(const std::string& path, std::string& out, std::string& why, size_t limit) {
    return readPrefix(path, limit, out, why);
}

bool Platform::readWhole(const std::string& path, size_t cap, std::string& out, std::string& why) {
    std::string text;
    if (!readFile(path, text, why, cap + 1)) return false;
    if (text.size() > cap) {
        why = lt("larger than ") + sizeWords(cap) + lt(", too large for this kind of file");
        return false;
    }
    out = std::move(text);
    return true;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string& why) {
    // A file named "-" is a file here; only the tools take "-" for the standard output.
    return writeOutput(path == "-" ? "./-" : path, bytes, why);
}

bool Platform::writeFile(const std::string& path, const std::string& bytes, std::string& why) {
    return writeFileAtomic(path, bytes, why);
}

bool Platform::makeFolder(const std::string& path, std::string& why) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        struct stat st;
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                why = part + lt(" is not a folder");
                return false;
            }
            continue;
        }
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            why = part + ": " + errorWords(errno);
            return false;
        }
    }
    return true;
}

bool Platform::removeFile(const std::string& path, std::string& why) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    why = std::strerror(errno);
    return false;
}

std::string Platform::settingsFolder() {
    return FileSettings::defaultFolder();
}

double Platform::rnd() {
    // xorshift64*: small, and the same sequence on every machine.
    rndState_ ^= rndState_ >> 12;
    rndState_ ^= rndState_ << 25;
    rndState_ ^= rndState_ >> 27;
    uint64_t r = rndState_ * 2685821657736338717ull;
    return double(r >> 11) / double(1ull << 53);
}

bool Platform::nextInput(InputEvent& e) {
    if (input_.empty()) return false;
    e = input_.front();
    input_.pop_front();
    return true;
}

void Platform::queueInput(const InputEvent& e) {
    constexpr size_t kKept = 256;
    if (input_.size() >= kKept) input_.pop_front();
    input_.push_back(e);
}

std::string Platform::environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace rw
