// SafeNr: a 32-bit number kept so that a change made to its memory from outside
// the program is noticed when it is next read.
#pragma once

#include <cstdint>
#include <functional>

namespace rw {

class SafeNr {
public:
    SafeNr();
    int32_t Value() const;  // raises onTamper on a tampered store, still returns a number
    void Value(int32_t v);
    std::function<void()> onTamper;

    // For tests: the raw words, so a test can corrupt them like a memory editor would.
    uint32_t* rawForTest() { return words_; }

private:
    uint32_t key_;
    mutable uint32_t words_[2];  // masked value and its check
};

}  // namespace rw
