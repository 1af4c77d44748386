// The resources built into the executable (see tools/embed).
#pragma once

#include <cstddef>
#include <string>

namespace rw {

struct BuiltinResource {
    const char* key;  // a name, or the decimal number of a string resource
    bool numbered;
    const char* data;
    size_t size;
};

const BuiltinResource* builtinResources(size_t& count);

bool builtinString(int id, std::string& out);
bool builtinData(const std::string& name, std::string& out);

}  // namespace rw
