// The per-user settings store: application, section, key -> value, all byte strings.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rw {

// What became of a change to the store: done, or the file that could not be
// written and the system's error number.
struct StoreResult {
    bool ok = true;
    std::string file;
    int error = 0;
};

class SettingsStore {
public:
    using Keys = std::map<std::string, std::string>;  // key -> value of one section

    virtual ~SettingsStore() = default;
    virtual std::string get(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& def) = 0;
    // Every key of a section at once (empty when there is none).
    virtual Keys section(const std::string& app, const std::string& section) = 0;
    virtual void save(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
    // One section read, changed and written back as one change: edit gets the
    // keys as they are stored at this moment, with any other writer held off
    // until the change is on disk, and returns false to leave them unwritten.
    // Nothing is written when edit changes nothing.
    virtual StoreResult update(const std::string& app, const std::string& section,
                               const std::function<bool(Keys&)>& edit) = 0;
    // Removes a whole section with all its keys.
    virtual StoreResult remove(const std::string& app, const std::string& section) = 0;
};

// The sections of a settings file's text as FileSettings reads them, without
// touching the disk (a tool that only looks). False with a reason for a
// damaged text.
bool parseSettingsText(const std::string& text, std::map<std::string, SettingsStore::Keys>& out,
                       std::string& why);

// For tests and headless play: nothing touches the disk.
class MemorySettings : public SettingsStore {
public:
    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& def) override;
    Keys section(const std::string& app, const std::string& section) override;
    void save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;
    StoreResult update(const std::string& app, const std::string& section,
                       const std::function<bool(Keys&)>& edit) override;
    StoreResult remove(const std::string& app, const std::string& section) override;

    using Section = std::map<std::string, std::string>;
    std::map<std::string, std::map<std::string, Section>> data;  // app -> section -> keys
};

// One human-editable text file per application under a folder
// ($XDG_CONFIG_HOME/rauchweg by default). Every change rewrites the file
// atomically under a lock, re-reading it first, so concurrent savers keep each
// other's keys. The lock file lives under $XDG_RUNTIME_DIR/rauchweg when that
// is set (else beside the settings file). A file that is a symbolic link is
// written through to the file it names. A damaged file (or one larger than
// kMaxFileBytes) is moved aside with a message on stderr; anything but a
// regular file is neither read nor replaced.
//
// The file: "[Section]" lines and "Key=Value" lines, blank lines and ";" or "#"
// comments (kept when the file is rewritten). UTF-8 text stays as it is; bytes
// a text file cannot hold comfortably are written as \xHH: control bytes, 0x7F,
// bytes 0x80..0xFF that are not part of a UTF-8 character (nor a C1 control in
// UTF-8), the backslash, a leading or trailing space, "]" in a section name,
// "=" in a key (and a key's leading "[", ";" or "#"). Spaces around names and
// values are not part of them.
class FileSettings : public SettingsStore {
public:
    static constexpr size_t kMaxFileBytes = 16u << 20;

    explicit FileSettings(std::string folder);
    static std::string defaultFolder();  // $XDG_CONFIG_HOME or ~/.config, + /rauchweg
    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& def) override;
    Keys section(const std::string& app, const std::string& section) override;
    void save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;
    StoreResult update(const std::string& app, const std::string& section,
                       const std::function<bool(Keys&)>& edit) override;
    StoreResult remove(const std::string& app, const std::string& section) override;
    std::string pathFor(const std::string& app) const;
    // Called after each save or removal that reached the file (the browser
    // copies the files to its storage then).
    std::function<void()> onStored;
    // Whole-file reads and rewrites so far: what a level load costs, counted
    // rather than timed.
    struct Traffic {
        uint64_t reads = 0, writes = 0;
    } traffic;

    // A file's text as last read, with what tells that version on disk from
    // any other: every save renames a new file into place (a new inode), an
    // edit in place gives new times. A level load in the menu then need not
    // read and check a big file that nobody has changed since.
    struct Seen {
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtime = 0, ctime = 0;
        std::string text;
        // Every header line: a hash of its section's name and where it starts.
        std::vector<std::pair<uint64_t, size_t>> headers;
    };

private:
    std::string folder_;
    std::map<std::string, Seen> seen_;  // by the file's path, links followed
};

}  // namespace rw
