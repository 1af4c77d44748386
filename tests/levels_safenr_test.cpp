// SafeNr: values come back unchanged, and a change made to its memory from outside
// raises onTamper while still giving a number.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "levels/safenr.h"

namespace rw {
namespace {

struct Watched {
    SafeNr n;
    int alarms = 0;
    Watched() {
        n.onTamper = [this] { ++alarms; };
    }
};

TEST(SafeNr, KeepsEveryValueWithoutAlarm) {
    Watched w;
    EXPECT_EQ(w.n.get(), 0);  // a new holder holds 0
    for (int32_t v : {1, -1, 800, 32767, -32768, INT32_MAX, INT32_MIN, 0}) {
        w.n.set(v);
        EXPECT_EQ(w.n.get(), v);
        EXPECT_EQ(w.n.get(), v);  // reading does not disturb it
    }
    EXPECT_EQ(w.alarms, 0);
}

TEST(SafeNr, TheValueIsNotInMemoryAsItIs) {
    // A memory editor looks for the number the screen shows.
    Watched a, b;
    a.n.set(800);
    b.n.set(800);
    for (const Watched* w : {&a, &b}) {
        const uint32_t* raw = const_cast<SafeNr&>(w->n).rawForTest();
        EXPECT_NE(raw[0], 800u);
        EXPECT_NE(raw[1], 800u);
    }
    // Keys differ per holder, so one value is not one pattern.
    EXPECT_NE(a.n.rawForTest()[0], b.n.rawForTest()[0]);
}

TEST(SafeNr, AChangedWordRaisesTheAlarmAndStillGivesANumber) {
    struct Case {
        const char* what;
        void (*corrupt)(uint32_t* raw, const uint32_t* other);
    };
    const Case cases[] = {
        {"value word, one bit", [](uint32_t* raw, const uint32_t*) { raw[0] ^= 1u; }},
        {"value word, high bit", [](uint32_t* raw, const uint32_t*) { raw[0] ^= 0x80000000u; }},
        {"check word", [](uint32_t* raw, const uint32_t*) { raw[1] += 1; }},
        {"both words zeroed", [](uint32_t* raw, const uint32_t*) { raw[0] = raw[1] = 0; }},
        {"words of another holder",
         [](uint32_t* raw, const uint32_t* other) { raw[0] = other[0], raw[1] = other[1]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watched w, donor;
        w.n.set(999);
        donor.n.set(30000);
        c.corrupt(w.n.rawForTest(), donor.n.rawForTest());
        w.n.get();
        EXPECT_EQ(w.alarms, 1);
        w.n.get();
        EXPECT_EQ(w.alarms, 2);  // every read of a tampered store alarms
        // A new value written by the game is trusted again.
        w.n.set(123);
        EXPECT_EQ(w.n.get(), 123);
        EXPECT_EQ(w.alarms, 2);
    }
}

TEST(SafeNr, AnAlarmWithNoListenerIsHarmless) {
    SafeNr n;
    n.set(5);
    n.rawForTest()[0] ^= 0xFFu;
    int32_t v = n.get();
    EXPECT_NE(v, 5);  // the changed memory shows through, nothing throws
}

}  // namespace
}  // namespace rw
