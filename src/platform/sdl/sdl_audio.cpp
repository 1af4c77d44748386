// The SDL platform's sound device and music player, on SDL2_mixer: effect
// buffers from WAV bytes, copies that share the sound data, one mixer channel
// per sounding buffer, exact volumes in hundredths of a decibel, the music
// stream, and the beep. Without an audio device every operation quietly fails.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace rw {

namespace {

// Enough for the ring of 100 copies, the crackle and the beep with room to spare.
constexpr int kChannels = 256;
constexpr int32_t kSilent = -10000;  // -100 dB: the quietest a buffer can be set

// Mix_Volume has only 128 steps; a volume a hundredth of a decibel finer than
// that is applied as an exact gain on the channel's samples before mixing.
// The gains are read on the audio thread, so they are atomics.
std::array<std::atomic<float>, kChannels> gChannelGain;
std::atomic<int> gMaster{MIX_MAX_VOLUME};  // the effects level, as Mix_MasterVolume has it

// The mixer would add the channels in 16 bits and clip where they sum past full
// scale (crackle and applause together did). So every channel is summed here,
// wide, and handed to the mixer as silence; the post-mix adds the sum to the
// music and a limiter brings what would clip under full scale. Everything
// below that passes sample for sample as the mixer would have made it. All of
// this runs on the audio thread only.
constexpr size_t kMixMax = size_t(1) << 16;  // samples of one callback, with room
std::vector<int32_t> gMix(kMixMax, 0);
std::array<size_t, kChannels> gMixAt{};  // where each channel's next piece goes
int gDeviceChannels = 2;
int gDeviceRate = 44100;
double gLimit = 1.0;  // the limiter's gain

// Peaks are caught at once and the gain comes back over about 50 ms (some half
// a second to the last bit): no clipped sample ever, and a clap does not
// leave the sound pumping.
constexpr double kCeiling = 32000;

void SDLCALL applyGain(int chan, void* stream, int len, void*) {
    if (chan < 0 || chan >= kChannels) return;
    const float gain = gChannelGain[size_t(chan)].load(std::memory_order_relaxed);
    // The volume the mixer would mix this channel at: the master's and the
    // channel's own, which a fade-out lowers (the mixer reads it unlocked too).
    const int volume =
        gMaster.load(std::memory_order_relaxed) * Mix_Volume(chan, -1) / MIX_MAX_VOLUME;
    // The device is opened as signed 16 bits without leave to change that.
    auto* s = static_cast<int16_t*>(stream);
    size_t& at = gMixAt[size_t(chan)];
    for (int i = 0, n = len / 2; i < n; ++i, ++at) {
        int32_t v = gain == 1.0f ? s[i] : int32_t(std::lround(s[i] * gain));
        // Applied as the mixer applies it, truncating alike.
        v = v * volume / MIX_MAX_VOLUME;
        if (at < kMixMax) gMix[at] += v;
        s[i] = 0;
    }
}

void SDLCALL limitMix(void*, Uint8* stream, int len) {
    auto* s = reinterpret_cast<int16_t*>(stream);
    const size_t n = std::min(size_t(len / 2), kMixMax);
    const size_t ch = size_t(std::max(gDeviceChannels, 1));
    const double release = 1.0 - std::exp(-1.0 / (0.05 * std::max(gDeviceRate, 1)));
    for (size_t f = 0; f + ch <= n; f += ch) {
        int32_t peak = 0;
        for (size_t c = 0; c < ch; ++c) {
            gMix[f + c] += s[f + c];  // the music, mixed first
            peak = std::max(peak, std::abs(gMix[f + c]));
        }
        if (peak * gLimit > kCeiling)
            gLimit = kCeiling / peak;
        else if (gLimit < 1.0)
            // Closer to 1 than this, the gain changes no 16-bit sample any more.
            gLimit = 1.0 - gLimit < 1.0 / 65536 ? 1.0 : gLimit + (1.0 - gLimit) * release;
        for (size_t c = 0; c < ch; ++c) {
            const int32_t v =
                gLimit == 1.0 ? gMix[f + c] : int32_t(std::lround(gMix[f + c] * gLimit));
            s[f + c] = int16_t(std::clamp<int32_t>(v, -32767, 32767));
            gMix[f + c] = 0;
        }
    }
    for (size_t i = n - n % ch; i < n; ++i) gMix[i] = 0;
    gMixAt.fill(0);
}

float gainOf(int32_t vol) {
    return float(std::pow(10.0, double(vol) / 2000.0));
}

// The sound data of one effect, shared by the buffer and all its copies.
struct Chunk {
    Mix_Chunk* chunk;
    explicit Chunk(Mix_Chunk* c) : chunk(c) {}
    ~Chunk() { Mix_FreeChunk(chunk); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
};

}  // namespace

struct SdlPlatform::Audio {
    bool tried = false;  // opening was attempted; a failure is not retried
    bool open = false;
    struct Buffer {
        std::shared_ptr<Chunk> data;
        int32_t volume = 0;
        int channel = -1;  // the channel it last played on, -1 none
    };
    std::map<int, Buffer> buffers;
    int nextHandle = 1;
    std::array<int, kChannels> owner{};  // channel -> buffer handle that played there
    std::unique_ptr<Chunk> beep;
    Mix_Music* music = nullptr;
    std::string musicBytes;  // a built-in piece, read from while it plays

    // wanted: the rate the device is asked for (see SdlPlatform::mixRate).
    bool ensureOpen(int wanted) {
        if (tried) return open;
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_OPUS |
                 MIX_INIT_MID);
        // The sample format stays signed 16 bits, which applyGain relies on.
        // About 23 ms a buffer at either rate, so an effect starts as soon.
        if (Mix_OpenAudioDevice(
                wanted, AUDIO_S16SYS, 2, wanted > 22050 ? 1024 : 512, nullptr,
                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        for (auto& g : gChannelGain) g.store(1.0f);
        int rate = 0, chans = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &chans);
        gDeviceChannels = chans;
        gDeviceRate = rate;
        gLimit = 1.0;
        gMixAt.fill(0);
        std::fill(gMix.begin(), gMix.end(), 0);
        Mix_SetPostMix(limitMix, nullptr);
        open = true;
        return true;
    }

    // Made on first use, so a platform that never sounds costs nothing.
    static Audio& of(std::unique_ptr<Audio, AudioDeleter>& a) {
        if (!a) a.reset(new Audio);
        return *a;
    }

    Buffer* find(int h) {
        auto it = buffers.find(h);
        return it == buffers.end() ? nullptr : &it->second;
    }

    // True while the buffer sounds on its channel.
    bool sounding(int h, const Buffer& b) {
        return b.channel >= 0 && owner[size_t(b.channel)] == h && Mix_Playing(b.channel) != 0 &&
               Mix_GetChunk(b.channel) == b.data->chunk;
    }

    int freeChannel() {
        for (int c = 0; c < kChannels; ++c)
            if (Mix_Playing(c) == 0) return c;
        return -1;
    }

    void halt(int h, Buffer& b) {
        if (sounding(h, b)) Mix_HaltChannel(b.channel);
        if (b.channel >= 0 && owner[size_t(b.channel)] == h) owner[size_t(b.channel)] = 0;
        b.channel = -1;
    }

    void stopMusic() {
        if (!music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
        musicBytes.clear();
    }

    void close() {
        if (!open) return;
        stopMusic();
        Mix_HaltChannel(-1);
        buffers.clear();
        beep.reset();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }
};

void SdlPlatform::AudioDeleter::operator()(Audio* a) const {
    if (a) a->close();
    delete a;
}

void SdlPlatform::shutdownAudio() {
    if (audio_) audio_->close();
    audio_.reset();
}

// The game's own effects and music are 22050 Hz mono: mixing them at 44100 Hz
// only doubles the work and the memory of every converted effect. A music
// folder of the player's own is mixed at 44100 Hz, as it was made.
// (The browser mixes at its own rate whatever is asked, a buffer a turn of
// the page's loop: it keeps what it had.)
int SdlPlatform::mixRate() {
#ifdef __EMSCRIPTEN__
    return 44100;
#else
    const std::string folder = settings().get("KRM2003", "Settings", "MusicPath", "");
    return folder.empty() || folder == "none" ? 22050 : 44100;
#endif
}

bool SdlPlatform::soundOpen() {
    const bool open = Audio::of(audio_).ensureOpen(mixRate());
    applyLevels();
    return open;
}

int SdlPlatform::soundLoad(const std::string& wavBytes) {
    Audio& a = Audio::of(audio_);
    if (!a.open || wavBytes.empty()) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(wavBytes.data(), int(wavBytes.size()));
    if (!rw) return 0;
    // The chunk is converted to the device's format and owns its own copy.
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
    if (!c) return 0;
    // The conversion's buffer was sized for its widest step (and written
    // through); only the converted sound is kept. An 8-bit mono effect at
    // 22050 Hz grows eightfold at 44100 Hz in 16-bit stereo as it is.
    if (c->allocated && c->alen > 0)
        if (void* kept = SDL_realloc(c->abuf, c->alen)) c->abuf = static_cast<Uint8*>(kept);
    int h = a.nextHandle++;
    a.buffers[h].data = std::make_shared<Chunk>(c);
    return h;
}

int SdlPlatform::soundDuplicate(int buffer) {
    Audio& a = Audio::of(audio_);
    Audio::Buffer* b = a.find(buffer);
    if (!b) return 0;
    int h = a.nextHandle++;
    Audio::Buffer copy;
    copy.data = b->data;
    copy.volume = b->volume;
    a.buffers[h] = copy;
    return h;
}

void SdlPlatform::soundRelease(int buffer) {
    Audio& a = Audio::of(audio_);
    Audio::Buffer* b = a.find(buffer);
    if (!b) return;
    a.halt(buffer, *b);
    a.buffers.erase(buffer);  // the data goes with the last buffer that shares it
}

void SdlPlatform::soundPlay(int buffer, bool looping) {
    Audio& a = Audio::of(audio_);
    Audio::Buffer* b = a.find(buffer);
    if (!b) return;
    // A buffer that already sounds goes on as it is, as the crackle expects.
    if (a.sounding(buffer, *b)) return;
    int c = a.freeChannel();
    if (c < 0) return;
    if (b->channel >= 0 && a.owner[size_t(b->channel)] == buffer) a.owner[size_t(b->channel)] = 0;
    // The gain is in place before the first samples are mixed.
    gChannelGain[size_t(c)].store(gainOf(b->volume));
    Mix_UnregisterAllEffects(c);
    Mix_Volume(c, MIX_MAX_VOLUME);
    Mix_RegisterEffect(c, applyGain, nullptr, nullptr);
    if (Mix_PlayChannel(c, b->data->chunk, looping ? -1 : 0) != c) {
        Mix_UnregisterAllEffects(c);
        b->channel = -1;
        return;
    }
    a.owner[size_t(c)] = buffer;
    b->channel = c;
}

void SdlPlatform::soundStop(int buffer) {
    Audio& a = Audio::of(audio_);
    if (Audio::Buffer* b = a.find(buffer)) a.halt(buffer, *b);
}

void SdlPlatform::soundFadeOut(int buffer, int ms) {
    Audio& a = Audio::of(audio_);
    Audio::Buffer* b = a.find(buffer);
    if (!b) return;
    if (ms <= 0 || !a.sounding(buffer, *b)) {
        a.halt(buffer, *b);
        return;
    }
    // The channel fades and then frees itself; the buffer counts as stopped now.
    Mix_FadeOutChannel(b->channel, ms);
    a.owner[size_t(b->channel)] = 0;
    b->channel = -1;
}

bool SdlPlatform::soundGetVolume(int buffer, int32_t& vol) {
    Audio::Buffer* b = Audio::of(audio_).find(buffer);
    if (!b) return false;
    vol = b->volume;
    return true;
}

void SdlPlatform::soundSetVolume(int buffer, int32_t vol) {
    Audio& a = Audio::of(audio_);
    Audio::Buffer* b = a.find(buffer);
    if (!b) return;
    b->volume = std::clamp(vol, kSilent, int32_t(0));
    if (a.sounding(buffer, *b)) gChannelGain[size_t(b->channel)].store(gainOf(b->volume));
}

bool SdlPlatform::musicPlay(const std::string& path) {
    Audio& a = Audio::of(audio_);
    a.stopMusic();
    if (!a.ensureOpen(mixRate())) return false;
    // The decoder would wait for ever on a FIFO and never finish a device.
    if (!isRegularFile(path)) return false;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) return false;
    if (Mix_PlayMusic(m, 0) != 0) {
        Mix_FreeMusic(m);
        return false;
    }
    a.music = m;
    return true;
}

bool SdlPlatform::musicPlayBuiltin(const std::string& name, int fadeInMs) {
    Audio& a = Audio::of(audio_);
    a.stopMusic();
    if (!a.ensureOpen(mixRate())) return false;
    if (!loadResource(name, a.musicBytes)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(a.musicBytes.data(), int(a.musicBytes.size()));
    if (!rw) return false;
    Mix_Music* m = Mix_LoadMUS_RW(rw, 1);
    if (!m) {
        a.musicBytes.clear();
        return false;
    }
    // Ogg Vorbis loops sample-exact: the piece joins its end to its start.
    if (Mix_FadeInMusic(m, -1, std::max(fadeInMs, 0)) != 0) {
        Mix_FreeMusic(m);
        a.musicBytes.clear();
        return false;
    }
    a.music = m;
    return true;
}

void SdlPlatform::musicFadeOut(int ms) {
    Audio& a = Audio::of(audio_);
    // The piece stays loaded until the next one replaces it: the mixer reads it
    // while it fades.
    if (a.music && Mix_PlayingMusic() && ms > 0)
        Mix_FadeOutMusic(ms);
    else
        a.stopMusic();
}

void SdlPlatform::musicStop() {
    Audio::of(audio_).stopMusic();
}

bool SdlPlatform::musicDuration(double& d) {
    Audio& a = Audio::of(audio_);
    if (!a.music) return false;
    double v = Mix_MusicDuration(a.music);
    // Formats that do not know their length answer -1 (or 0 for some decoders).
    if (!(v > 0)) return false;
    d = v;
    return true;
}

bool SdlPlatform::musicPosition(double& p) {
    Audio& a = Audio::of(audio_);
    if (!a.music) return false;
    double v = Mix_GetMusicPosition(a.music);
    if (v < 0) return false;
    p = v;
    return true;
}

bool SdlPlatform::musicPlaying() {
    Audio& a = Audio::of(audio_);
    return a.music && Mix_PlayingMusic() != 0;
}

void SdlPlatform::musicSetVolume(int32_t vol) {
    // The music stream has no per-sample hook of its own; its 128 steps serve,
    // since the game only ever asks for full volume.
    musicVol_ = std::clamp(vol, kSilent, int32_t(0));
    applyLevels();
}

void SdlPlatform::setLevels(int effects, int music) {
    effectsLevel_ = std::clamp(effects, 0, 100);
    musicLevel_ = std::clamp(music, 0, 100);
    applyLevels();
}

// The player's levels sit over the game's own volumes: the mixer's master
// volume scales every effect channel after its exact gain, and the music's
// 128 steps carry both.
void SdlPlatform::applyLevels() {
    Audio& a = Audio::of(audio_);
    if (!a.open) return;
    const int master = int(std::lround(MIX_MAX_VOLUME * effectsLevel_ / 100.0));
    Mix_MasterVolume(master);
    gMaster.store(master);
    Mix_VolumeMusic(int(std::lround(MIX_MAX_VOLUME * gainOf(musicVol_) * musicLevel_ / 100.0)));
}

bool SdlPlatform::audioBeep() {
    Audio& a = Audio::of(audio_);
    if (!a.open) return false;
    if (!a.beep) {
        // A short soft tone in the device's own format, made once.
        int rate = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&rate, &format, &channels) || channels < 1) return false;
        const int frames = rate / 8;  // 125 ms
        std::vector<int16_t> pcm(size_t(frames) * size_t(channels));
        for (int i = 0; i < frames; ++i) {
            double t = double(i) / rate;
            double env = std::min(1.0, std::min(t / 0.005, (0.125 - t) / 0.02));
            auto v = int16_t(std::lround(6000.0 * env * std::sin(2 * M_PI * 880.0 * t)));
            for (int c = 0; c < channels; ++c) pcm[size_t(i) * size_t(channels) + size_t(c)] = v;
        }
        Uint32 bytes = Uint32(pcm.size() * sizeof(int16_t));
        auto* mem = static_cast<Uint8*>(SDL_malloc(bytes));
        if (!mem) return false;
        SDL_memcpy(mem, pcm.data(), bytes);
        Mix_Chunk* c = Mix_QuickLoad_RAW(mem, bytes);
        if (!c) {
            SDL_free(mem);
            return false;
        }
        c->allocated = 1;  // Mix_FreeChunk gives the samples back too
        a.beep = std::make_unique<Chunk>(c);
    }
    int c = a.freeChannel();
    if (c < 0) return false;
    gChannelGain[size_t(c)].store(1.0f);
    Mix_UnregisterAllEffects(c);
    Mix_Volume(c, MIX_MAX_VOLUME);
    Mix_RegisterEffect(c, applyGain, nullptr, nullptr);  // summed with the rest
    a.owner[size_t(c)] = 0;
    return Mix_PlayChannel(c, a.beep->chunk, 0) == c;
}

}  // namespace rw
