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

void SDLCALL applyGain(int chan, void* stream, int len, void*) {
    if (chan < 0 || chan >= kChannels) return;
    float gain = gChannelGain[size_t(chan)].load(std::memory_order_relaxed);
    if (gain == 1.0f) return;
    // The device is opened as signed 16 bits without leave to change that.
    auto* s = static_cast<int16_t*>(stream);
    for (int i = 0, n = len / 2; i < n; ++i) s[i] = int16_t(std::lround(s[i] * gain));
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

    bool ensureOpen() {
        if (tried) return open;
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_OPUS |
                 MIX_INIT_MID);
        // The sample format stays signed 16 bits, which applyGain relies on.
        if (Mix_OpenAudioDevice(
                44100, AUDIO_S16SYS, 2, 1024, nullptr,
                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        for (auto& g : gChannelGain) g.store(1.0f);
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

bool SdlPlatform::soundOpen() {
    const bool open = Audio::of(audio_).ensureOpen();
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
    if (!a.ensureOpen()) return false;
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
    Mix_MasterVolume(int(std::lround(MIX_MAX_VOLUME * effectsLevel_ / 100.0)));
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
    a.owner[size_t(c)] = 0;
    return Mix_PlayChannel(c, a.beep->chunk, 0) == c;
}

}  // namespace rw
