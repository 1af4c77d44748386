// The one way files given by a user are read and written: by rwl, by the
// editor and by the menu's stored moves. Only regular files are touched; a
// FIFO, a device or a folder is refused with its reason instead of blocking,
// reading without end or being replaced by a file.
#pragma once

#include <cstddef>
#include <string>

namespace rw {

// The most a file of each kind may hold; beyond it the reader says so rather
// than filling the memory.
constexpr size_t kLevelFileBytes = 64u << 10;
constexpr size_t kMovesFileBytes = 4u << 20;
constexpr size_t kSourceFileBytes = 1u << 20;

// A system error (errno) in the reader's language: the catalogue's words for
// those of files and disks, the system's own for the rest.
std::string errorWords(int error);

// "64 KB", "4 MB": a cap as a person reads it.
std::string sizeWords(size_t bytes);

// The path a chain of symbolic links ends at (the path itself when it is no
// link). A file kept elsewhere and linked in stays linked when it is replaced.
std::string followLinks(std::string path);

// Reads the first `limit` bytes of a regular file (all of a shorter one), with
// the same checks as readInput; a longer file is no error here.
bool readPrefix(const std::string& path, size_t limit, std::string& out, std::string& why);

// Reads a whole regular file of at most `cap` bytes; "-" is the standard input
// when `stdinToo`. Opened without waiting (a FIFO without a writer would block
// the open) and looked at after opening. False with a reason (the path is not
// part of it).
bool readInput(const std::string& path, size_t cap, std::string& out, std::string& why,
               bool stdinToo = false);

// Replaces a whole file at once, through a unique temporary beside it, so a
// reader, a crash, a kill or a second writer sees the old file or a new one,
// never a mix. Links are followed; the file keeps its permissions; a target
// that is there but no regular file is refused and left alone. "-" is the
// standard output. False with a reason (the path is not part of it).
bool writeOutput(const std::string& path, const std::string& bytes, std::string& why);

// Whether writeOutput would take the path as it is now: false with the reason
// for a target that is no regular file. A long job asks before it starts.
bool outputAllowed(const std::string& path, std::string& why);

}  // namespace rw
