// The settings stores: the in-memory one for tests and the per-user INI files.
#include "platform/settings.h"

namespace rw {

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

}  // namespace rw
