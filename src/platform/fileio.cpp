// Reading and writing the files a user names, with nothing waited for,
// nothing read without end and nothing but a regular file replaced.
#include "platform/fileio.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "levels/levelsource.h"

namespace rw {

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a file of this type is neither read nor written. (A folder's reason
// has always read differently on the two ways.)
std::string notRegular(mode_t mode, bool writing = false) {
    if (S_ISDIR(mode)) return writing ? errorWords(EISDIR) : lt("is a folder");
    if (S_ISFIFO(mode)) return lt("is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return lt("is a device, not a regular file");
    if (S_ISSOCK(mode)) return lt("is a socket, not a regular file");
    return lt("is not a regular file");
}

std::string tooLarge(size_t cap) {
    return lt("larger than ") + sizeWords(cap) + lt(", too large for this kind of file");
}

// Up to cap + 1 bytes, so that a file that grows past the cap while it is
// read is told apart from one that ends at it.
bool readUpTo(int fd, size_t cap, std::string& out, std::string& why) {
    std::string text;
    char buf[65536];
    while (text.size() <= cap) {
        const ssize_t n = read(fd, buf, std::min(sizeof buf, cap + 1 - text.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {  // a pipe on the standard input, not ready yet
                pollfd p{fd, POLLIN, 0};
                poll(&p, 1, -1);
                continue;
            }
            why = errorWords(errno);
            return false;
        }
        if (n == 0) break;
        text.append(buf, size_t(n));
    }
    if (text.size() > cap) {
        why = tooLarge(cap);
        return false;
    }
    out = std::move(text);
    return true;
}

bool writeAll(int fd, const std::string& bytes, int& err) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, -1);
            continue;
        }
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

}  // namespace

std::string errorWords(int error) {
    switch (error) {
        case ENOENT:
            return lt("No such file or directory");
        case EACCES:
            return lt("Permission denied");
        case EPERM:
            return lt("Operation not permitted");
        case ENOTDIR:
            return lt("Not a directory");
        case EISDIR:
            return lt("Is a directory");
        case ENOSPC:
            return lt("No space left on device");
        case EDQUOT:
            return lt("Disk quota exceeded");
        case EROFS:
            return lt("Read-only file system");
        case ENAMETOOLONG:
            return lt("File name too long");
        case ELOOP:
            return lt("Too many levels of symbolic links");
        case EIO:
            return lt("Input/output error");
        case EEXIST:
            return lt("File exists");
        case EBUSY:
            return lt("Device or resource busy");
        case EMFILE:
            return lt("Too many open files");
    }
    return std::strerror(error);
}

std::string sizeWords(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + lt(" MB");
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + lt(" KB");
    return std::to_string(bytes) + lt(" bytes");
}

std::string followLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string to(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), to.data(), to.size());
        if (n <= 0 || size_t(n) >= to.size()) return path;
        to.resize(size_t(n));
        path = to[0] == '/' ? to : folderOf(path) + "/" + to;
    }
    return path;  // a loop of links: using it fails with the system's reason
}

namespace {

// Opens without waiting and keeps the file only if it is regular and, when
// `cap` is given, no larger than that; -1 with a reason.
int openRegular(const std::string& path, size_t cap, std::string& why) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = errorWords(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        why = errorWords(errno);
    else if (!S_ISREG(st.st_mode))
        why = notRegular(st.st_mode);
    else if (uint64_t(st.st_size) > cap)
        why = tooLarge(cap);
    else
        return fd;
    close(fd);
    return -1;
}

}  // namespace

bool readPrefix(const std::string& path, size_t limit, std::string& out, std::string& why) {
    const int fd = openRegular(path, SIZE_MAX, why);
    if (fd < 0) return false;
    std::string text;
    char buf[65536];
    bool ok = true;
    while (text.size() < limit) {
        const ssize_t n = read(fd, buf, std::min(sizeof buf, limit - text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = errorWords(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        text.append(buf, size_t(n));
    }
    close(fd);
    if (ok) out = std::move(text);
    return ok;
}

bool readInput(const std::string& path, size_t cap, std::string& out, std::string& why,
               bool stdinToo) {
    if (stdinToo && path == "-") return readUpTo(0, cap, out, why);
    const int fd = openRegular(path, cap, why);
    if (fd < 0) return false;
    const bool ok = readUpTo(fd, cap, out, why);
    close(fd);
    return ok;
}

bool outputAllowed(const std::string& path, std::string& why) {
    if (path == "-") return true;
    struct stat st;
    if (stat(followLinks(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = notRegular(st.st_mode, true);
        return false;
    }
    return true;
}

bool writeOutput(const std::string& path, const std::string& bytes, std::string& why) {
    int err = 0;
    if (path == "-") {
        // What went to the standard output before comes first.
        std::cout.flush();
        std::fflush(stdout);
        if (!writeAll(1, bytes, err)) {
            why = errorWords(err);
            return false;
        }
        return true;
    }
    const std::string target = followLinks(path);
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            why = notRegular(st.st_mode, true);
            return false;
        }
        mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        const mode_t mask = umask(0);
        umask(mask);
        // The owner always reads and writes a file of ours: emscripten's umask
        // reports 0777, which would make a new file unreadable in the browser.
        mode = (0666 & ~mask) | 0600;
    } else {
        why = errorWords(errno);
        return false;
    }
    std::string tmp = target + ".tmp.XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        why = errorWords(errno);
        return false;
    }
    tmp = name.data();
    bool ok = fchmod(fd, mode) == 0;
    if (!ok) err = errno;
    ok = ok && writeAll(fd, bytes, err);
    if (ok && fsync(fd) != 0) ok = false, err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    // Looked at again just before the rename: what has become a folder, a FIFO
    // or a device since is still not replaced.
    if (ok && lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        unlink(tmp.c_str());
        why = notRegular(st.st_mode, true);
        return false;
    }
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        unlink(tmp.c_str());
        why = errorWords(err);
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    const int dfd = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

}  // namespace rw
