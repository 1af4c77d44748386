// The language the tools a test starts speak: they follow the environment, so
// the tests set it, English ("C") unless a test asks for another.
#pragma once

#include <cstdlib>

namespace rw::test {

inline void toolLanguage(const char* lang) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    setenv("LANG", lang, 1);
}

}  // namespace rw::test
