// The parts of the seam that are the same on every platform: built-in resources,
// folder listing, file reading and the random generator.
#include "platform/platform.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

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

bool Platform::loadString(int id, std::string& out) { return builtinString(id, out); }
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
        // A folder named like a level is not a file; a broken link is left to the reader.
        if (stat((folder + "/" + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool Platform::readFile(const std::string& path, std::string& out, std::string& why) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "is a folder";
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << f.rdbuf();
    if (f.bad()) {
        why = "read error";
        return false;
    }
    out = s.str();
    return true;
}

double Platform::rnd() {
    // xorshift64*: small, and the same sequence on every machine.
    rndState_ ^= rndState_ >> 12;
    rndState_ ^= rndState_ << 25;
    rndState_ ^= rndState_ >> 27;
    uint64_t r = rndState_ * 2685821657736338717ull;
    return double(r >> 11) / double(1ull << 53);
}

}  // namespace rw
