// Sound effects: opening the device, loading the built-in effects, the ring
// of one-shot copies and the fire crackle whose loudness follows the fire.
#include "sound/sound.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "display/loading.h"
#include "game.h"
#include "levels/catalog.h"

namespace rw {

namespace {

// The WAV names in effect-number order.
constexpr const char* kEffectNames[rules::kSfxCount] = {
    "KNISTER", "KLICK", "GONG",   "MANAUSSEN", "NEXTLEVEL", "MANTOT",   "GOODTOT",
    "APPLAUS", "LEGEN", "NEHMEN", "RAUS",      "KLAU",      "BLAETTERN"};

// The crackle starts quiet and gains this much per further burning cell, up to
// kCrackleLoudest: a map full of fire is loud, one flame is a whisper.
constexpr int32_t kCrackleStart = -2000;
constexpr int32_t kCrackleStep = 100;
constexpr int32_t kCrackleLoudest = -100;
// A long effect stopped early fades over this, not to click.
constexpr int kStopFadeMs = 120;
// Paused, the fire is heard but steps back behind the player's thinking.
constexpr int32_t kCracklePaused = -1400;

// The player's settings, beside the music folder.
constexpr const char* kApp = "KRM2003";
constexpr const char* kSection = "Settings";

// A loudness setting: a whole number, held to 0..100; anything else is the default.
int level(Game& g, const char* key) {
    const std::string v = g.plat.settings().get(kApp, kSection, key, "");
    long n = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || r.ec == std::errc::invalid_argument || r.ptr != v.data() + v.size())
        return 100;
    if (r.ec == std::errc::result_out_of_range) return v[0] == '-' ? 0 : 100;
    return int(n < 0 ? 0 : n > 100 ? 100 : n);
}

bool switchedOn(Game& g, const char* key) {
    return g.plat.settings().get(kApp, kSection, key, "on") != "off";
}

void applyVolumes(Game& g) {
    const Sound& s = g.snd;
    g.plat.setLevels(s.effectsOn ? s.effectsVolume : 0, s.musicOn ? s.musicVolume : 0);
}

int loadEffect(Game& g, int nr) {
    std::string bytes;
    if (!g.plat.loadResource(kEffectNames[nr], bytes)) return 0;
    // A buffer that fails to load stays 0; playSound then plays nothing for it.
    return g.plat.soundLoad(bytes);
}

}  // namespace

void openSound(Game& g) {
    Sound& s = g.snd;
    showLoading(g, loadingStep(N_("Ton starten"), kNoCapital), 50);
    s.device = g.plat.soundOpen();
    if (!s.device) return;  // no device: the whole game stays silent
    // The capital walks one letter every second effect at first, then every one.
    const char* const step = N_("Effekte laden");
    showLoading(g, loadingStep(step, 0), 25);
    s.sfx[0] = loadEffect(g, 0);
    showLoading(g, loadingStep(step, 0), 25);
    s.sfx[1] = loadEffect(g, 1);
    showLoading(g, loadingStep(step, 1), 25);
    s.sfx[2] = loadEffect(g, 2);
    showLoading(g, loadingStep(step, 1), 25);
    s.sfx[3] = loadEffect(g, 3);
    for (int nr = 4; nr < 8; ++nr) {
        showLoading(g, loadingStep(step, size_t(nr - 2)), 50);
        s.sfx[size_t(nr)] = loadEffect(g, nr);
    }
    // The small sounds of the acts are loaded with the last step of the screen.
    for (int nr = 8; nr < rules::kSfxCount; ++nr) s.sfx[size_t(nr)] = loadEffect(g, nr);
    showLoading(g, loadingStep(step, 6), 50);
    showLoading(g, loadingStep(step, kNoCapital), 50);
}

void playSound(Game& g, int32_t nr) {
    Sound& s = g.snd;
    if (!s.device || nr < 0 || nr >= rules::kSfxCount) return;
    Platform& p = g.plat;
    if (nr == 0) {
        int b = s.sfx[0];
        if (!b) return;
        if (!s.crackling) {
            // Playing a loop that already sounds does not restart it, so the first
            // burning cell of every map pass only resets the loudness.
            p.soundPlay(b, true);
            s.crackleStopped = false;
            p.soundSetVolume(b, kCrackleStart);
            s.crackling = true;
        } else {
            int32_t vol;
            if (p.soundGetVolume(b, vol) && vol < kCrackleLoudest)
                p.soundSetVolume(b, vol + kCrackleStep);
        }
        return;
    }
    s.sfxRing = (s.sfxRing + 1) % 100;
    if (!s.sfx[nr]) return;
    // Each play gets its own copy so an effect can overlap itself; the slot's
    // previous copy is given up only once the fresh one exists, so a failed copy
    // leaves what was sounding alone.
    int fresh = p.soundDuplicate(s.sfx[nr]);
    if (!fresh) return;
    int& slot = s.sfxCopies[s.sfxRing];
    if (slot) p.soundRelease(slot);  // releasing stops a copy still sounding
    slot = fresh;
    s.sfxCopyOf[s.sfxRing] = int8_t(nr);
    p.soundPlay(slot, false);
}

void stopCrackle(Game& g) {
    // crackling is left as it is: the next map pass clears it and starts the loop
    // anew; a paused round's crackle knows from crackleStopped.
    if (g.snd.device && g.snd.sfx[0]) g.plat.soundStop(g.snd.sfx[0]);
    g.snd.crackleStopped = true;
}

void stopSound(Game& g, rules::Sfx which) {
    Sound& s = g.snd;
    if (!s.device) return;
    for (size_t i = 0; i < 100; ++i)
        if (s.sfxCopies[i] && s.sfxCopyOf[i] == int8_t(which))
            g.plat.soundFadeOut(s.sfxCopies[i], kStopFadeMs);
}

void pausedCrackle(Game& g) {
    Sound& s = g.snd;
    const int b = s.sfx[0];
    if (!s.device || !b) return;
    int fires = 0;
    for (int16_t row = 1; row <= 15; ++row)
        for (int16_t col = 1; col <= 20; ++col) fires += g.lvl.at(col, row) == 'F';
    if (fires == 0) return;
    // As loud as a map pass would set it, but never above the paused level.
    const int32_t quiet = std::min(kCrackleStart + kCrackleStep * (fires - 1), kCracklePaused);
    Platform& p = g.plat;
    int32_t vol;
    if (!s.crackling || s.crackleStopped) {
        p.soundPlay(b, true);
        p.soundSetVolume(b, quiet);
        s.crackling = true;
        s.crackleStopped = false;
    } else if (p.soundGetVolume(b, vol) && vol > quiet) {
        p.soundSetVolume(b, quiet);
    }
}

void loadSoundLevels(Game& g) {
    Sound& s = g.snd;
    s.effectsVolume = level(g, "EffectsVolume");
    s.musicVolume = level(g, "MusicVolume");
    s.effectsOn = switchedOn(g, "Effects");
    s.musicOn = switchedOn(g, "Music");
    applyVolumes(g);
}

void soundKeys(Game& g) {
    // Only a fresh press switches: a key held down must not flicker the sound.
    const bool music = (keyState(g, kKeyM) & 1) != 0;
    const bool effects = (keyState(g, kKeyN) & 1) != 0;
    switchSound(g, music, effects);
}

void switchSound(Game& g, bool music, bool effects) {
    if (!music && !effects) return;
    Sound& s = g.snd;
    if (music) {
        s.musicOn = !s.musicOn;
        g.plat.settings().save(kApp, kSection, "Music", s.musicOn ? "on" : "off");
    }
    if (effects) {
        s.effectsOn = !s.effectsOn;
        g.plat.settings().save(kApp, kSection, "Effects", s.effectsOn ? "on" : "off");
    }
    applyVolumes(g);
}

}  // namespace rw
