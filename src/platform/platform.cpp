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

namespace {

// Opens without waiting (O_NONBLOCK: a FIFO without a writer would block the
// open itself) and keeps the file only if it is regular; -1 with a reason.
int openRegular(const std::string& path, std::string& why) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool isRegularFile(const std::string& path) {
    std::string why;
    int fd = openRegular(path, why);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

bool Platform::readFile(const std::string& path, std::string& out, std::string& why, size_t limit) {
    int fd = openRegular(path, why);
    if (fd < 0) return false;
    std::string text;
    char buf[65536];
    while (text.size() < limit) {
        ssize_t n = read(fd, buf, std::min(sizeof buf, limit - text.size()));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            why = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, size_t(n));
    }
    close(fd);
    out = std::move(text);
    return true;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string& why) {
    // A link is followed, so the file it names is replaced and the link stays.
    std::string target = path;
    if (char* real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            why = "is a folder";
            return false;
        }
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    std::string tmp = target + ".tmp.XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    tmp = name.data();
    bool ok = fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += size_t(n);
    }
    ok = ok && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        unlink(tmp.c_str());
        why = std::strerror(err);
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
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
                why = part + " is not a folder";
                return false;
            }
            continue;
        }
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            why = part + ": " + std::strerror(errno);
            return false;
        }
    }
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

std::string Platform::environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace rw
