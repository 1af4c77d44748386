// SafeNr: the number is never stored as it is. It is kept masked with a key of
// this instance, beside a check word derived from it, so a memory editor that
// searches for the value finds nothing, and one that changes a word is caught.
#include "levels/safenr.h"

#include <atomic>
#include <chrono>
#include <random>

namespace rw {

namespace {

uint32_t mix(uint64_t z) {
    // splitmix64's finaliser: every bit of the input reaches every bit of the key.
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 16);
}

uint32_t freshKey(const void* self) {
    static const uint64_t seed =
        (uint64_t(std::random_device{}()) << 32) ^
        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    static std::atomic<uint64_t> counter{0};
    return mix(seed ^ (counter.fetch_add(1) * 0x100000001B3ull) ^ uint64_t(uintptr_t(self)));
}

// The check word of a masked value; it depends on the key too, so the two words
// cannot be copied from another holder.
uint32_t checkOf(uint32_t masked, uint32_t key) {
    uint32_t c = (masked ^ 0xA5C3E17Bu) * 0x2C1B3C6Du + (key ^ (key >> 15));
    return c ^ (c >> 13);
}

}  // namespace

SafeNr::SafeNr() : key_(freshKey(this)) {
    Value(0);
}

int32_t SafeNr::Value() const {
    uint32_t masked = words_[0];
    if (words_[1] != checkOf(masked, key_) && onTamper) onTamper();
    return int32_t(masked ^ key_);
}

void SafeNr::Value(int32_t v) {
    words_[0] = uint32_t(v) ^ key_;
    words_[1] = checkOf(words_[0], key_);
}

}  // namespace rw
