// The built-in effects and music as the game carries them: the format the game
// promises, about the lengths the game's timing assumes, no clipping, no DC,
// not silent, the loudness of each beside the others, and a crackle loop
// without a click where it joins and without a beat of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace rw {
namespace {

struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int> samples;  // centred on 0
};

uint32_t le(const std::string& d, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(d[at + size_t(i)]);
    return v;
}

bool parse(const std::string& d, Wav& w) {
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return false;
    bool fmt = false;
    for (size_t at = 12; at + 8 <= d.size();) {
        std::string id = d.substr(at, 4);
        size_t len = le(d, at + 4, 4);
        if (at + 8 + len > d.size()) return false;
        if (id == "fmt ") {
            w.format = uint16_t(le(d, at + 8, 2));
            w.channels = uint16_t(le(d, at + 10, 2));
            w.rate = le(d, at + 12, 4);
            w.bits = uint16_t(le(d, at + 22, 2));
            fmt = true;
        } else if (id == "data" && fmt) {
            for (size_t i = 0; i < len; ++i) w.samples.push_back(int(uint8_t(d[at + 8 + i])) - 128);
            return true;
        }
        at += 8 + len + (len & 1);
    }
    return false;
}

struct Effect {
    const char* name;
    double seconds;
};

class BuiltinEffect : public ::testing::TestWithParam<Effect> {};

TEST_P(BuiltinEffect, IsMono8Bit22kWithinLengthAndLevel) {
    const Effect e = GetParam();
    std::string bytes;
    ASSERT_TRUE(builtinData(e.name, bytes)) << e.name << " is not built in";
    Wav w;
    ASSERT_TRUE(parse(bytes, w)) << e.name << " is no readable WAV";
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.bits, 8);
    ASSERT_FALSE(w.samples.empty());
    double seconds = double(w.samples.size()) / 22050.0;
    EXPECT_NEAR(seconds, e.seconds, e.seconds * 0.03 + 0.01) << e.name;

    int peak = 0;
    double sum = 0, power = 0;
    for (int s : w.samples) {
        peak = std::max(peak, std::abs(s));
        sum += s;
        power += double(s) * s;
    }
    double mean = sum / double(w.samples.size());
    double rms = std::sqrt(power / double(w.samples.size()));
    // The top and bottom codes are never reached: nothing clips.
    EXPECT_LT(peak, 127) << e.name;
    // Loud enough to be heard next to the others: peak within 6 dB of full scale.
    EXPECT_GT(peak, 64) << e.name;
    EXPECT_LT(std::abs(mean), 0.5) << e.name << " has a DC offset";
    EXPECT_GT(rms, 127 * 0.01) << e.name << " is nearly silent";  // above -40 dBFS
}

INSTANTIATE_TEST_SUITE_P(Every, BuiltinEffect,
                         ::testing::Values(Effect{"KNISTER", 4.0}, Effect{"KLICK", 0.43},
                                           Effect{"GONG", 9.13}, Effect{"MANAUSSEN", 3.16},
                                           Effect{"NEXTLEVEL", 1.22}, Effect{"MANTOT", 2.49},
                                           Effect{"GOODTOT", 2.20}, Effect{"APPLAUS", 7.22},
                                           Effect{"LEGEN", 0.16}, Effect{"NEHMEN", 0.16},
                                           Effect{"RAUS", 0.70}, Effect{"KLAU", 0.42},
                                           Effect{"BLAETTERN", 0.09}),
                         [](const auto& info) { return std::string(info.param.name); });

// How loud an effect sounds: the RMS of the 50 ms blocks within 20 dB of its
// loudest block, in dB of full scale, so that a long ring-out or a pause does
// not count against it.
double soundingRmsDb(const std::vector<int>& s) {
    const size_t block = 1102;
    std::vector<double> power;
    for (size_t at = 0; at + block <= s.size(); at += block) {
        double p = 0;
        for (size_t i = at; i < at + block; ++i) p += double(s[i]) * s[i];
        power.push_back(p / double(block) / (128.0 * 128.0));
    }
    if (power.empty()) return -200;
    const double gate = *std::max_element(power.begin(), power.end()) * 0.01;
    double sum = 0;
    int n = 0;
    for (double p : power)
        if (p >= gate) sum += p, ++n;
    return 10 * std::log10(sum / n);
}

// Played through the same mixer at the same volume, no effect may drown the
// others: each sounds within 4 dB of the median of the rest (the win's applause
// as loud as a loss). The menu's clicks, the crackle under a whole round and the
// small sounds of every act in it may sit lower, but not above the rest and not
// so low that they vanish.
TEST(EffectLoudness, BalancedByHowLoudTheySound) {
    struct Level {
        const char* name;
        bool soft;
    };
    const Level levels[] = {{"KNISTER", true},    {"KLICK", true},      {"GONG", false},
                            {"MANAUSSEN", false}, {"NEXTLEVEL", false}, {"MANTOT", false},
                            {"GOODTOT", false},   {"APPLAUS", false},   {"LEGEN", true},
                            {"NEHMEN", true},     {"RAUS", true},       {"KLAU", true},
                            {"BLAETTERN", true}};
    std::vector<double> db;
    for (const Level& l : levels) {
        std::string bytes;
        Wav w;
        ASSERT_TRUE(builtinData(l.name, bytes) && parse(bytes, w)) << l.name;
        db.push_back(soundingRmsDb(w.samples));
    }
    for (size_t i = 0; i < db.size(); ++i) {
        SCOPED_TRACE(levels[i].name);
        std::vector<double> rest;
        for (size_t j = 0; j < db.size(); ++j)
            if (j != i) rest.push_back(db[j]);
        std::sort(rest.begin(), rest.end());
        const double median = rest[rest.size() / 2];
        EXPECT_LT(db[i], median + 4) << db[i] << " dB against " << median;
        EXPECT_GT(db[i], median - (levels[i].soft ? 12 : 4)) << db[i] << " dB against " << median;
    }
}

TEST(CrackleLoop, JoinsWithoutAStep) {
    std::string bytes;
    ASSERT_TRUE(builtinData("KNISTER", bytes));
    Wav w;
    ASSERT_TRUE(parse(bytes, w));
    const std::vector<int>& s = w.samples;
    ASSERT_GT(s.size(), 100u);
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    int typical = steps[steps.size() * 9 / 10];
    // The step from the last sample back to the first is no bigger than the
    // steps that nine in ten neighbours take inside the loop...
    EXPECT_LE(std::abs(s.front() - s.back()), std::max(typical, 2));
    // ...and the level around the seam matches the level of the whole loop, so no
    // fade marks the join either.
    auto rms = [&](size_t from, size_t n) {
        double p = 0;
        for (size_t i = 0; i < n; ++i)
            p += double(s[(from + i) % s.size()]) * s[(from + i) % s.size()];
        return std::sqrt(p / double(n));
    };
    double whole = rms(0, s.size());
    double seam = rms(s.size() - 200, 400);  // 9 ms either side
    EXPECT_GT(seam, whole * 0.2);
}

// The crackle sounds under a whole round: a loop short enough to be heard
// turning (a quarter second made a 4 Hz beat of its pops) is a machine, not a
// fire. The pops, the steps far above the roar's, fall at uneven gaps.
TEST(CrackleLoop, IsSecondsLongWithPopsAtUnevenPlaces) {
    std::string bytes;
    Wav w;
    ASSERT_TRUE(builtinData("KNISTER", bytes) && parse(bytes, w));
    const std::vector<int>& s = w.samples;
    EXPECT_GE(double(s.size()) / 22050.0, 3.0);
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::vector<int> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    const int pop = std::max(8 * sorted[sorted.size() / 2], 8);
    std::vector<size_t> onsets;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] > pop && (onsets.empty() || i - onsets.back() > 110)) onsets.push_back(i);
    ASSERT_GE(onsets.size(), 20u) << "a fire pops more often than that";
    std::vector<double> gaps;
    for (size_t k = 1; k < onsets.size(); ++k) gaps.push_back(double(onsets[k] - onsets[k - 1]));
    double mean = 0, var = 0;
    for (double g : gaps) mean += g / double(gaps.size());
    for (double g : gaps) var += (g - mean) * (g - mean) / double(gaps.size());
    // A steady tick has gaps all alike (a spread near 0); drawn at random they
    // spread about as widely as they are long.
    EXPECT_GT(std::sqrt(var) / mean, 0.5);
}

}  // namespace
}  // namespace rw
