// The SDL audio layer against the real SDL2_mixer, on SDL's disk driver: what
// reaches the "speaker" is read back from the file the driver writes, so the
// volumes can be checked sample by sample.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/sdl/sdl_platform.h"

namespace rw {
namespace {

std::string le(uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xff);
    return s;
}

// A 16-bit WAV, the same samples on every channel. Made in the device's own
// rate and channel count, the mixer takes the samples over unconverted, so the
// levels that come out can be predicted exactly.
std::string wav16(const std::vector<int16_t>& pcm, int rate, int channels = 1) {
    std::string data;
    for (int16_t v : pcm)
        for (int c = 0; c < channels; ++c) data += le(uint16_t(v), 2);
    uint32_t frame = uint32_t(2 * channels);
    return "RIFF" + le(uint32_t(36 + data.size()), 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) +
           le(uint32_t(channels), 2) + le(uint32_t(rate), 4) + le(uint32_t(rate) * frame, 4) +
           le(frame, 2) + le(16, 2) + "data" + le(uint32_t(data.size()), 4) + data;
}

// A square wave between +amp and -amp: every output sample is one of two
// values, so a gain shows as exact numbers.
std::vector<int16_t> square(int rate, double seconds, int16_t amp) {
    std::vector<int16_t> v(size_t(rate * seconds));
    for (size_t i = 0; i < v.size(); ++i) v[i] = (i / 50) % 2 ? amp : int16_t(-amp);
    return v;
}

struct SdlAudio : ::testing::Test {
    std::string out;
    std::unique_ptr<SdlPlatform> plat;
    int rate = 0, channels = 0;

    // The drivers chosen here are put back afterwards, for the other tests of
    // this program.
    std::map<std::string, std::string> savedEnv;
    void setEnv(const char* name, const std::string& value) {
        if (!savedEnv.count(name)) {
            const char* old = std::getenv(name);
            savedEnv[name] = old ? old : std::string("\x01unset");
        }
        setenv(name, value.c_str(), 1);
    }

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        out = (std::filesystem::temp_directory_path() /
               ("rw-audio-" + std::to_string(getpid()) + "-" + info->name() + ".raw"))
                  .string();
        std::filesystem::remove(out);
        setEnv("SDL_AUDIODRIVER", "disk");
        setEnv("SDL_DISKAUDIOFILE", out);
        plat = std::make_unique<SdlPlatform>();
    }
    void TearDown() override {
        plat.reset();
        std::filesystem::remove(out);
        for (const auto& [name, value] : savedEnv)
            if (value == "\x01unset")
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
    }
    void open() {
        ASSERT_TRUE(plat->soundOpen()) << SDL_GetError();
        Uint16 format;
        ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    }
    // Closes the device and returns what it wrote (interleaved signed 16 bits).
    std::vector<int16_t> recorded() {
        plat.reset();
        std::ifstream f(out, std::ios::binary);
        std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::vector<int16_t> s(d.size() / 2);
        std::memcpy(s.data(), d.data(), s.size() * 2);
        return s;
    }
    // Waits (at most a few seconds, for a slow machine) until nothing sounds.
    static bool waitSilent() {
        uint32_t start = SDL_GetTicks();
        while (Mix_Playing(-1) != 0 && SDL_GetTicks() - start < 5000) SDL_Delay(5);
        return Mix_Playing(-1) == 0;
    }
    // How often each sample value occurs.
    static std::map<int, size_t> histogram(const std::vector<int16_t>& s) {
        std::map<int, size_t> h;
        for (int16_t v : s) ++h[v];
        return h;
    }
};

TEST_F(SdlAudio, LoadsTheEightBuiltInEffectsAndPlaysOne) {
    open();
    std::set<int> handles;
    int click = 0;
    for (const char* name :
         {"KNISTER", "KLICK", "GONG", "MANAUSSEN", "NEXTLEVEL", "MANTOT", "GOODTOT", "APPLAUS"}) {
        std::string bytes;
        ASSERT_TRUE(builtinData(name, bytes)) << name;
        int h = plat->soundLoad(bytes);
        EXPECT_GT(h, 0) << name << ": " << Mix_GetError();
        handles.insert(h);
        if (std::string(name) == "KLICK") click = h;
    }
    EXPECT_EQ(handles.size(), 8u);
    int copy = plat->soundDuplicate(click);
    ASSERT_GT(copy, 0);
    plat->soundPlay(copy, false);
    EXPECT_EQ(Mix_Playing(-1), 1);
    uint32_t start = SDL_GetTicks();
    EXPECT_TRUE(waitSilent());
    EXPECT_GE(SDL_GetTicks() - start, 350u);  // KLICK is 0.43 s
    int peak = 0;
    for (int16_t v : recorded()) peak = std::max(peak, std::abs(int(v)));
    // The click was heard, near the level it was made at: the peak of its 8-bit
    // samples, scaled to 16 bits.
    std::string bytes;
    ASSERT_TRUE(builtinData("KLICK", bytes));
    const size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    size_t len = 0;
    for (int k = 3; k >= 0; --k) len = len << 8 | uint8_t(bytes[data + 4 + size_t(k)]);
    int made = 0;
    for (size_t i = data + 8; i < std::min(bytes.size(), data + 8 + len); ++i)
        made = std::max(made, std::abs(int(uint8_t(bytes[i])) - 128) * 256);
    ASSERT_GT(made, 256 * 20) << "KLICK is not nearly silent";
    EXPECT_GT(peak, made * 8 / 10);
    EXPECT_LT(peak, made * 12 / 10 + 256);
}

TEST_F(SdlAudio, VolumesAreExactHundredthsOfADecibel) {
    open();
    const int16_t amp = 16000;
    int b = plat->soundLoad(wav16(square(rate, 0.15, amp), rate, channels));
    ASSERT_GT(b, 0);
    // Steps finer than Mix_Volume's 128 would give: -50 would be 121/128 there.
    const int32_t vols[] = {0, -50, -600, -1234, -2000};
    for (int32_t v : vols) {
        plat->soundSetVolume(b, v);
        int32_t back = 1;
        ASSERT_TRUE(plat->soundGetVolume(b, back));
        EXPECT_EQ(back, v);
        plat->soundPlay(b, false);
        ASSERT_TRUE(waitSilent());
    }
    std::map<int, size_t> h = histogram(recorded());
    for (int32_t v : vols) {
        int expected = int(std::lround(amp * std::pow(10.0, v / 2000.0)));
        // Many samples at exactly the gain's level (both channels, both halves).
        EXPECT_GT(h[expected], size_t(rate / 20)) << v << " -> " << expected;
        EXPECT_GT(h[-expected], size_t(rate / 20)) << v << " -> " << -expected;
    }
}

// The player's effects level sits over the buffer's own volume; it is kept
// when given before the device opens.
TEST_F(SdlAudio, TheEffectsLevelScalesWhatTheGameSetsAndMutesAtZero) {
    plat->setLevels(50, 100);
    open();
    const int16_t amp = 16000;
    int b = plat->soundLoad(wav16(square(rate, 0.15, amp), rate, channels));
    ASSERT_GT(b, 0);
    plat->soundSetVolume(b, -600);  // the game's own volume stays beneath
    const int own = int(std::lround(amp * std::pow(10.0, -600 / 2000.0)));
    for (int level : {50, 100, 25, 0}) {
        plat->setLevels(level, 100);
        plat->soundPlay(b, false);
        ASSERT_TRUE(waitSilent());
    }
    std::map<int, size_t> h = histogram(recorded());
    for (int level : {50, 100, 25}) {
        // SDL mixes with a volume of 128 steps: 64 for a half, 32 for a quarter.
        const int expected = own * (MIX_MAX_VOLUME * level / 100) / MIX_MAX_VOLUME;
        EXPECT_GT(h[expected], size_t(rate / 20)) << level << " -> " << expected;
    }
    size_t loud = 0;
    for (auto [v, n] : h) loud += std::abs(v) > own / 8 ? n : 0;
    // Three plays of 0.15 s on every channel, none for the fourth at level 0.
    EXPECT_LT(loud, size_t(3.5 * 0.15 * rate * channels));
}

TEST_F(SdlAudio, TheMusicLevelScalesTheMusicVolume) {
    open();
    struct Case {
        int level;
        int32_t vol;
        int mixer;  // of 128
    } cases[] = {{100, 0, 128}, {50, 0, 64}, {0, 0, 0}, {50, -600, 32}, {100, -600, 64}};
    for (const Case& c : cases) {
        plat->setLevels(100, c.level);
        plat->musicSetVolume(c.vol);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer) << c.level << " " << c.vol;
        EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME) << "the effects keep theirs";
    }
}

TEST_F(SdlAudio, ASoundingLoopChangesLoudnessWithoutRestarting) {
    open();
    const int16_t amp = 20000;
    int b = plat->soundLoad(wav16(square(rate, 0.1, amp), rate, channels));
    ASSERT_GT(b, 0);
    plat->soundPlay(b, true);
    plat->soundSetVolume(b, -2000);
    SDL_Delay(300);
    // Playing it again, as every map pass does, keeps the one channel going.
    plat->soundPlay(b, true);
    EXPECT_EQ(Mix_Playing(-1), 1);
    plat->soundSetVolume(b, -100);
    SDL_Delay(300);
    plat->soundStop(b);
    EXPECT_EQ(Mix_Playing(-1), 0);
    std::map<int, size_t> h = histogram(recorded());
    EXPECT_GT(h[int(std::lround(amp * 0.1))], size_t(rate / 10));
    EXPECT_GT(h[int(std::lround(amp * std::pow(10.0, -100 / 2000.0)))], size_t(rate / 10));
}

TEST_F(SdlAudio, AHundredCopiesAndTheCrackleSoundAtOnce) {
    open();
    std::vector<int16_t> tone(size_t(rate), 1000);  // 1 s, quiet enough to sum without clipping
    int src = plat->soundLoad(wav16(tone, rate));
    int crackle = plat->soundLoad(wav16(tone, rate));
    ASSERT_GT(src, 0);
    std::vector<int> copies;
    for (int i = 0; i < 100; ++i) {
        copies.push_back(plat->soundDuplicate(src));
        ASSERT_GT(copies.back(), 0);
        plat->soundPlay(copies.back(), false);
    }
    plat->soundPlay(crackle, true);
    EXPECT_EQ(Mix_Playing(-1), 101);
    // A copy is independent of its source and of the other copies.
    plat->soundRelease(copies[0]);
    EXPECT_EQ(Mix_Playing(-1), 100);
    plat->soundRelease(src);
    EXPECT_EQ(Mix_Playing(-1), 100);
    plat->soundStop(copies[1]);
    EXPECT_EQ(Mix_Playing(-1), 99);
    int32_t v;
    EXPECT_FALSE(plat->soundGetVolume(copies[0], v));  // released handles are gone
    EXPECT_TRUE(plat->soundGetVolume(copies[2], v));
}

// The channels are summed wider than 16 bits and a limiter holds the sum
// under full scale: sounds that together would clip come out whole, just
// lower for the moment, and once they are over the level is exact again.
TEST_F(SdlAudio, ALimiterKeepsAMixThatWouldClipUnderFullScale) {
    open();
    const int16_t amp = 24000;
    const std::string piece = out + ".wav";
    {
        std::ofstream f(piece, std::ios::binary);
        f << wav16(square(rate, 0.3, amp), rate, channels);
    }
    int loud = plat->soundLoad(wav16(square(rate, 0.3, amp), rate, channels));
    int after = plat->soundLoad(wav16(square(rate, 0.3, 16000), rate, channels));
    ASSERT_GT(loud, 0);
    ASSERT_GT(after, 0);
    // Two effects and the music at once: three times what 16 bits hold.
    ASSERT_TRUE(plat->musicPlay(piece)) << Mix_GetError();
    plat->musicSetVolume(0);
    plat->soundPlay(loud, false);
    plat->soundPlay(plat->soundDuplicate(loud), false);
    ASSERT_TRUE(waitSilent());
    plat->musicStop();
    SDL_Delay(1000);  // the limiter lets go
    plat->soundPlay(after, false);
    ASSERT_TRUE(waitSilent());
    const std::vector<int16_t> s = recorded();
    size_t clipped = 0;
    int peak = 0;
    for (int16_t v : s) {
        clipped += std::abs(int(v)) >= 32767;
        peak = std::max(peak, std::abs(int(v)));
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_GT(peak, 31000) << "held at the top, not turned down whole";
    std::map<int, size_t> h = histogram(s);
    EXPECT_GT(h[16000], size_t(rate / 20)) << "after it, the level is exact again";
    EXPECT_GT(h[-16000], size_t(rate / 20));
    std::filesystem::remove(piece);
}

// A long effect stopped early fades out: the level falls through the steps
// between instead of dropping from full to nothing, and the channel is free after.
TEST_F(SdlAudio, AFadedEffectFallsAwayThenStops) {
    open();
    const int16_t amp = 16000;
    int b = plat->soundLoad(wav16(square(rate, 0.2, amp), rate, channels));
    ASSERT_GT(b, 0);
    plat->soundPlay(b, true);
    SDL_Delay(200);
    plat->soundFadeOut(b, 150);
    plat->soundPlay(b, true);  // no longer its channel: it starts anew elsewhere
    EXPECT_EQ(Mix_Playing(-1), 2);
    plat->soundStop(b);
    EXPECT_TRUE(waitSilent());
    std::map<int, size_t> h = histogram(recorded());
    EXPECT_GT(h[amp], size_t(rate / 20)) << "at full level before";
    size_t between = 0;
    for (auto [v, n] : h) between += v > amp / 10 && v < amp * 9 / 10 ? n : 0;
    EXPECT_GT(between, size_t(rate / 50)) << "and levels on the way down";
}

// The effects that sounded together loudest in a round (the fire at its
// loudest, the applause, the gong) clipped in 16 bits; now not one sample does.
TEST_F(SdlAudio, TheLoudestEffectsTogetherDoNotClip) {
    open();
    std::map<std::string, int> b;
    for (const char* name : {"KNISTER", "APPLAUS", "GONG", "RAUS", "GOODTOT"}) {
        std::string bytes;
        ASSERT_TRUE(builtinData(name, bytes)) << name;
        b[name] = plat->soundLoad(bytes);
        ASSERT_GT(b[name], 0) << name;
    }
    plat->soundSetVolume(b["KNISTER"], -100);  // a map full of fire
    plat->soundPlay(b["KNISTER"], true);
    for (const char* name : {"APPLAUS", "GONG", "RAUS", "GOODTOT"}) plat->soundPlay(b[name], false);
    SDL_Delay(1500);
    const std::vector<int16_t> s = recorded();
    size_t clipped = 0, loud = 0;
    for (int16_t v : s) {
        clipped += std::abs(int(v)) >= 32767;
        loud += std::abs(int(v)) > 8000;
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_GT(loud, size_t(rate / 10)) << "and it was loud";
}

// The game's own music, decoded as the mixer decodes it: over a minute each,
// under the effects, never clipping, and a loop whose last sample leads into
// its first as any two neighbours do, at the level of the rest of the piece.
TEST_F(SdlAudio, TheBuiltInThemeIsTwoSeamlessLoopsOfAMinuteAndMore) {
    // Decoded at the pieces' own rate and channel count, so what is measured is
    // the file, not a resampler that knows nothing of the loop at a buffer's end
    // (the music stream that plays them converts across the join).
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    Uint16 format;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    ASSERT_EQ(rate, 22050);
    ASSERT_EQ(channels, 1);
    for (const char* name : {"THEMA_MENU", "THEMA_RUNDE"}) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(builtinData(name, bytes));
        EXPECT_LT(bytes.size(), 400u * 1024) << "small enough for the browser page";
        Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        ASSERT_NE(c, nullptr) << Mix_GetError();
        std::vector<int> m;  // the first channel
        const auto* pcm = reinterpret_cast<const int16_t*>(c->abuf);
        for (size_t i = 0; i < c->alen / 2; i += size_t(channels)) m.push_back(pcm[i]);
        Mix_FreeChunk(c);
        const double seconds = double(m.size()) / rate;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LT(seconds, 120.0);
        int peak = 0;
        double power = 0;
        std::vector<int> steps;
        for (size_t i = 0; i < m.size(); ++i) {
            peak = std::max(peak, std::abs(m[i]));
            power += double(m[i]) * m[i];
            if (i) steps.push_back(std::abs(m[i] - m[i - 1]));
        }
        const double rms = std::sqrt(power / double(m.size()));
        EXPECT_LT(peak, 32000);
        const double db = 20 * std::log10(rms / 32768);
        EXPECT_GT(db, -30) << "heard";
        EXPECT_LT(db, -18) << "under the effects' -16 dB";
        std::sort(steps.begin(), steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(m.front() - m.back()), p99) << m.back() << " -> " << m.front();
        // 20 ms either side of the join, against the whole.
        const size_t half = size_t(rate / 50);
        double seam = 0;
        for (size_t k = 0; k < 2 * half; ++k) {
            const double v = m[(m.size() - half + k) % m.size()];
            seam += v * v;
        }
        EXPECT_GT(std::sqrt(seam / double(2 * half)), rms * 0.25) << "no fade marks the join";
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // And the platform plays it, looping, and fades it away when asked.
    open();
    ASSERT_TRUE(plat->musicPlayBuiltin("THEMA_MENU", 0)) << Mix_GetError();
    EXPECT_TRUE(plat->musicPlaying());
    plat->musicFadeOut(50);
    uint32_t start = SDL_GetTicks();
    while (plat->musicPlaying() && SDL_GetTicks() - start < 3000) SDL_Delay(10);
    EXPECT_FALSE(plat->musicPlaying());
    EXPECT_FALSE(plat->musicPlayBuiltin("NO_SUCH_PIECE", 0));
}

TEST_F(SdlAudio, MusicFromAFileReportsItsDurationAndEnds) {
    open();
    const std::string path = out + ".wav";
    {
        std::ofstream f(path, std::ios::binary);
        f << wav16(square(22050, 0.5, 8000), 22050);
    }
    ASSERT_TRUE(plat->musicPlay(path)) << Mix_GetError();
    plat->musicSetVolume(0);
    double d = 0;
    ASSERT_TRUE(plat->musicDuration(d));
    EXPECT_NEAR(d, 0.5, 0.01);
    EXPECT_TRUE(plat->musicPlaying());
    uint32_t start = SDL_GetTicks();
    while (plat->musicPlaying() && SDL_GetTicks() - start < 3000) SDL_Delay(10);
    EXPECT_FALSE(plat->musicPlaying());
    EXPECT_GE(SDL_GetTicks() - start, 400u);
    // Not music at all: refused, and nothing is left playing.
    {
        std::ofstream f(path, std::ios::binary);
        f << "just some words, no sound in them\n";
    }
    EXPECT_FALSE(plat->musicPlay(path));
    EXPECT_FALSE(plat->musicPlaying());
    EXPECT_FALSE(plat->musicDuration(d));
    EXPECT_FALSE(plat->musicPlay(path + ".missing"));
    plat->musicStop();
    std::filesystem::remove(path);
}

// A FIFO in the music folder would block the decoder for good and a link to
// /dev/zero would never end; a link to a real piece plays.
TEST_F(SdlAudio, MusicSkipsWhatIsNotARegularFile) {
    open();
    const std::string piece = out + ".wav", fifo = out + ".fifo", zero = out + ".zero",
                      link = out + ".link.wav";
    {
        std::ofstream f(piece, std::ios::binary);
        f << wav16(square(22050, 0.2, 8000), 22050);
    }
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    std::filesystem::create_symlink(piece, link);
    // Should a regression wait on the FIFO, the alarm ends the run with a
    // failure instead of hanging it.
    alarm(120);
    EXPECT_FALSE(plat->musicPlay(fifo));
    EXPECT_FALSE(plat->musicPlay(zero));
    EXPECT_FALSE(plat->musicPlaying());
    EXPECT_TRUE(plat->musicPlay(link)) << Mix_GetError();
    alarm(0);
    plat->musicStop();
    for (const std::string& p : {piece, fifo, zero, link}) std::filesystem::remove(p);
}

TEST_F(SdlAudio, TheBeepIsAShortToneThroughTheOpenDevice) {
    open();
    plat->beep();
    EXPECT_EQ(Mix_Playing(-1), 1);
    uint32_t start = SDL_GetTicks();
    EXPECT_TRUE(waitSilent());
    EXPECT_LT(SDL_GetTicks() - start, 1000u);
    std::vector<int16_t> s = recorded();
    int peak = 0, crossings = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::abs(int(s[i])));
        if (i >= size_t(channels) && (s[i - size_t(channels)] < 0) != (s[i] < 0)) ++crossings;
    }
    EXPECT_GT(peak, 2000);
    // A tone, not a click: hundreds of zero crossings per channel.
    EXPECT_GT(crossings / channels, 100);
}

TEST_F(SdlAudio, WithoutADeviceEverythingIsSilentAndHarmless) {
    plat.reset();
    setEnv("SDL_AUDIODRIVER", "no-such-driver");
    plat = std::make_unique<SdlPlatform>();
    EXPECT_FALSE(plat->soundOpen());
    EXPECT_FALSE(plat->soundOpen());  // and asking again does not open it either
    std::string bytes;
    ASSERT_TRUE(builtinData("KLICK", bytes));
    EXPECT_EQ(plat->soundLoad(bytes), 0);
    EXPECT_EQ(plat->soundDuplicate(1), 0);
    plat->soundPlay(1, true);
    plat->soundSetVolume(1, -100);
    int32_t v;
    EXPECT_FALSE(plat->soundGetVolume(1, v));
    plat->soundStop(1);
    plat->soundRelease(1);
    EXPECT_FALSE(plat->musicPlay("/tmp/none.ogg"));
    EXPECT_FALSE(plat->musicPlaying());
    plat->musicSetVolume(0);
    plat->beep();
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

// The device runs at the rate of what it plays: the game's own 22050 Hz
// sounds, or 44100 Hz for a music folder of the player's own.
TEST_F(SdlAudio, TheDeviceRateFollowsWhatItPlays) {
    const struct {
        const char* musicPath;
        int rate;
    } cases[] = {{"", 22050}, {"none", 22050}, {"/srv/music", 44100}};
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("rw-audio-rate-" + std::to_string(getpid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("MusicPath=") + c.musicPath);
        plat.reset();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        setEnv("XDG_CONFIG_HOME", home.string());
        setEnv("HOME", home.string());
        plat = std::make_unique<SdlPlatform>();
        if (*c.musicPath) plat->settings().save("KRM2003", "Settings", "MusicPath", c.musicPath);
        open();
        EXPECT_EQ(rate, c.rate);
    }
    plat.reset();
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace rw
