// The per-user settings store: application, section, key -> value, all byte strings.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace rw {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string get(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& def) = 0;
    virtual void save(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
    // Removes a whole section with all its keys.
    virtual void remove(const std::string& app, const std::string& section) = 0;
};

// For tests and headless play: nothing touches the disk.
class MemorySettings : public SettingsStore {
public:
    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& def) override;
    void save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;
    void remove(const std::string& app, const std::string& section) override;

    using Section = std::map<std::string, std::string>;
    std::map<std::string, std::map<std::string, Section>> data;  // app -> section -> keys
};

// One human-editable text file per application under a folder
// ($XDG_CONFIG_HOME/rauchweg by default). Every save rewrites the file
// atomically under a lock, re-reading it first, so concurrent savers keep each
// other's keys. A damaged file is moved aside with a message on stderr.
//
// The file: "[Section]" lines and "Key=Value" lines, blank lines and ";" or "#"
// comments (kept when the file is rewritten). Bytes a text file cannot hold
// comfortably are written as \xHH: control bytes, 0x7F..0xFF, the backslash,
// a leading or trailing space, "]" in a section name, "=" in a key (and a key's
// leading "[", ";" or "#"). Spaces around names and values are not part of them.
class FileSettings : public SettingsStore {
public:
    explicit FileSettings(std::string folder);
    static std::string defaultFolder();  // $XDG_CONFIG_HOME or ~/.config, + /rauchweg
    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& def) override;
    void save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;
    void remove(const std::string& app, const std::string& section) override;
    std::string pathFor(const std::string& app) const;
    // Called after each save or removal that reached the file (the browser
    // copies the files to its storage then).
    std::function<void()> onStored;

private:
    std::string folder_;
};

}  // namespace rw
