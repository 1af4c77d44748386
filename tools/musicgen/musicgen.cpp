// musicgen: the game's own background music. Two pieces written out note by
// note below, played by a small synthesiser (band-limited oscillators, filters,
// envelopes, a few drums made of noise and sweeps) and written as mono 16-bit
// WAV at 22050 Hz; make.sh encodes them as Ogg Vorbis for the game to carry.
//
//   THEMA_MENU   calm: F major, 80 beats a minute, 24 bars (72 s)
//   THEMA_RUNDE  tense: D minor, 132 beats a minute, 36 bars (65.5 s)
//
// Each piece is a loop: a note that rings past the end sounds on at the start,
// and the room's echo is run over two turns so that its tail at the start is the
// one the end leaves; the last sample leads into the first as any two do.
//
//   musicgen OUTDIR [NAME...]   (both when no name is given)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double SR = 22050.0;
constexpr double PI = 3.14159265358979323846;
using Buf = std::vector<double>;

struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ull;
    }
    double uni() { return double(next() >> 11) / double(1ull << 53); }
    double noise() { return 2.0 * uni() - 1.0; }
};

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
    void set(double nb0, double nb1, double nb2, double a0, double na1, double na2) {
        b0 = nb0 / a0, b1 = nb1 / a0, b2 = nb2 / a0, a1 = na1 / a0, a2 = na2 / a0;
    }
    Biquad& lowpass(double f, double q = 0.7071) {
        f = std::clamp(f, 10.0, SR * 0.45);
        double w = 2 * PI * f / SR, c = std::cos(w), al = std::sin(w) / (2 * q);
        set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
        return *this;
    }
    Biquad& highpass(double f, double q = 0.7071) {
        f = std::clamp(f, 10.0, SR * 0.45);
        double w = 2 * PI * f / SR, c = std::cos(w), al = std::sin(w) / (2 * q);
        set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
        return *this;
    }
    Biquad& bandpass(double f, double q) {
        f = std::clamp(f, 10.0, SR * 0.45);
        double w = 2 * PI * f / SR, c = std::cos(w), al = std::sin(w) / (2 * q);
        set(al, 0, -al, 1 + al, -2 * c, 1 - al);
        return *this;
    }
};

// --- notes -------------------------------------------------------------------

// "A4" -> 440 Hz; "C#5", "Bb3" as usual.
double pitchOf(const std::string& name) {
    static const std::map<char, int> step = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                             {'G', -2}, {'A', 0},  {'B', 2}};
    int semis = step.at(name[0]);
    size_t i = 1;
    if (name[i] == '#') ++semis, ++i;
    if (name[i] == 'b') --semis, ++i;
    const int octave = std::stoi(name.substr(i));
    return 440.0 * std::pow(2.0, (semis + 12 * (octave - 4)) / 12.0);
}

struct Note {
    double beat, beats, freq;  // freq 0: a rest
};

// A line of "NAME:BEATS" tokens ("r" rests), laid end to end from `beat`.
std::vector<Note> line(const std::string& text, double beat = 0) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        const size_t colon = tok.find(':');
        const std::string name = tok.substr(0, colon);
        const double len = std::stod(tok.substr(colon + 1));
        if (name != "r") notes.push_back({beat, len, pitchOf(name)});
        beat += len;
    }
    return notes;
}

// A chord symbol's notes as pitch names without octave: "Dm" -> D F A.
std::vector<int> chordSemis(const std::string& sym) {
    static const std::map<std::string, int> root = {
        {"C", 0},  {"C#", 1}, {"Db", 1}, {"D", 2}, {"Eb", 3},  {"E", 4}, {"F", 5},
        {"F#", 6}, {"G", 7},  {"Ab", 8}, {"A", 9}, {"Bb", 10}, {"B", 11}};
    size_t n = sym.size() > 1 && (sym[1] == '#' || sym[1] == 'b') ? 2 : 1;
    const int r = root.at(sym.substr(0, n));
    const std::string kind = sym.substr(n);
    if (kind == "m") return {r, r + 3, r + 7};
    if (kind == "sus") return {r, r + 5, r + 7};
    if (kind == "7") return {r, r + 4, r + 7, r + 10};
    return {r, r + 4, r + 7};
}

// MIDI-like number (C4 = 60) to Hz.
double hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// --- the synthesiser -----------------------------------------------------------

// PolyBLEP: the step of a saw or pulse smoothed over one sample, so the
// oscillators do not alias at 22 kHz.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Env {  // attack, decay, sustain level, release (seconds)
    double a, d, s, r;
    double at(double t, double held) const {
        double v;
        if (t < a)
            v = t / a;
        else if (t < a + d)
            v = 1 - (1 - s) * (t - a) / d;
        else
            v = s;
        if (t > held) {
            const double end = held < a       ? held / a
                               : held < a + d ? 1 - (1 - s) * (held - a) / d
                                              : s;
            v = std::min(v, end) * std::exp(-(t - held) / std::max(r / 5, 1e-4));
        }
        return v;
    }
};

// The piece being written: a circle of `len` samples.
struct Track {
    double bpm;
    size_t len;
    Buf out;
    Track(double bpm_, int bars)
        : bpm(bpm_), len(size_t(std::lround(bars * 4 * 60.0 / bpm_ * SR))), out(len, 0.0) {}
    double secs(double beats) const { return beats * 60.0 / bpm; }
    size_t at(double beat) const { return size_t(std::lround(secs(beat) * SR)); }
    void add(const Buf& b, double beat, double gain) {
        const size_t from = at(beat);
        for (size_t i = 0; i < b.size(); ++i) out[(from + i) % len] += gain * b[i];
    }
};

enum class Voice { Lead, Flute, Pad, Bass, SoftBass, Pluck, EPiano, Strings };

// One note of a voice, `held` seconds long, with its release after.
Buf render(Voice v, double f, double held, double vel, uint64_t seed) {
    Rng r(seed);
    Env env{0.01, 0.1, 0.8, 0.1};
    switch (v) {
        case Voice::Lead:
            env = {0.012, 0.15, 0.7, 0.12};
            break;
        case Voice::Flute:
            env = {0.06, 0.2, 0.85, 0.25};
            break;
        case Voice::Pad:
            env = {0.5, 0.5, 0.85, 0.9};
            break;
        case Voice::Strings:
            env = {0.25, 0.4, 0.9, 0.6};
            break;
        case Voice::Bass:
            env = {0.004, 0.12, 0.6, 0.05};
            break;
        case Voice::SoftBass:
            env = {0.02, 0.3, 0.7, 0.3};
            break;
        case Voice::Pluck:
            env = {0.002, 0.12, 0.0, 0.08};
            break;
        case Voice::EPiano:
            env = {0.003, 1.2, 0.0, 0.3};
            break;
    }
    const double total = held + env.r + 0.02;
    Buf b(size_t(total * SR), 0.0);
    Biquad lp, lp2, hp;
    double ph[3] = {r.uni(), r.uni(), r.uni()};
    const double detune[3] = {1.0, 1.0045, 0.9957};
    double breathLp = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / SR;
        const double e = env.at(t, held);
        double y = 0;
        switch (v) {
            case Voice::Lead: {
                // A narrow pulse with vibrato coming in as the note is held.
                const double vib = 1 + 0.006 * std::min(1.0, t / 0.35) * std::sin(2 * PI * 5.6 * t);
                const double dt = f * vib / SR;
                ph[0] += dt;
                ph[0] -= std::floor(ph[0]);
                double p = (ph[0] < 0.3 ? 1.0 : -1.0);
                p += blep(ph[0], dt);
                double q = ph[0] + 0.7;
                q -= std::floor(q);
                p -= blep(q, dt);
                if (i % 16 == 0) lp.lowpass(1400 + 2200 * e, 1.2);
                y = lp(p) * 0.6;
                break;
            }
            case Voice::Flute: {
                const double vib = 1 + 0.004 * std::min(1.0, t / 0.5) * std::sin(2 * PI * 4.8 * t);
                ph[0] += f * vib / SR;
                const double x = 2 * PI * ph[0];
                breathLp = breathLp * 0.7 + r.noise() * 0.3;
                if (i == 0) hp.bandpass(f * 2, 2.0);
                y = std::sin(x) + 0.18 * std::sin(2 * x) + 0.06 * std::sin(3 * x) +
                    0.25 * hp(breathLp) * (0.4 + 0.6 * std::exp(-t / 0.08));
                y *= 0.7;
                break;
            }
            case Voice::Pad:
            case Voice::Strings: {
                for (int k = 0; k < 3; ++k) {
                    const double dt = f * detune[k] / SR;
                    ph[k] += dt;
                    ph[k] -= std::floor(ph[k]);
                    y += (2 * ph[k] - 1) - blep(ph[k], dt);
                }
                const double cut = v == Voice::Pad ? 700 + 250 * std::sin(2 * PI * 0.2 * t) : 1800;
                if (i % 32 == 0) lp.lowpass(cut, 0.8), lp2.lowpass(cut * 1.3, 0.7);
                y = lp2(lp(y)) * 0.22;
                break;
            }
            case Voice::Bass: {
                const double dt = f / SR;
                ph[0] += dt;
                ph[0] -= std::floor(ph[0]);
                y = (2 * ph[0] - 1) - blep(ph[0], dt);
                if (i % 8 == 0) lp.lowpass(180 + 1400 * std::exp(-t / 0.06), 1.4);
                y = lp(y) + 0.5 * std::sin(2 * PI * ph[0]);
                y *= 0.55;
                break;
            }
            case Voice::SoftBass: {
                ph[0] += f / SR;
                const double x = 2 * PI * ph[0];
                y = (std::sin(x) + 0.25 * std::sin(2 * x) * std::exp(-t / 0.3)) * 0.7;
                break;
            }
            case Voice::Pluck: {
                const double dt = f / SR;
                ph[0] += dt;
                ph[0] -= std::floor(ph[0]);
                double p = (ph[0] < 0.5 ? 1.0 : -1.0) + blep(ph[0], dt);
                double q = ph[0] + 0.5;
                q -= std::floor(q);
                p -= blep(q, dt);
                if (i % 8 == 0) lp.lowpass(700 + 3500 * std::exp(-t / 0.05), 1.0);
                y = lp(p) * 0.35;
                break;
            }
            case Voice::EPiano: {
                // Two operators: the modulator's brightness fades fast, the tine
                // rings on; a faint bell an octave and a fifth up.
                ph[0] += f / SR;
                const double x = 2 * PI * ph[0];
                const double index = 1.6 * std::exp(-t / 0.25) + 0.15;
                y = std::sin(x + index * std::sin(x)) + 0.12 * std::sin(3 * x) * std::exp(-t / 0.4);
                y *= 0.45;
                break;
            }
        }
        b[i] = y * e * vel;
    }
    return b;
}

// Drums: a kick of a falling sine, a snare of a short tone and noise, a hat of
// bright noise, a shaker of soft noise, a tick like a clock's.
Buf drum(char kind, double vel, uint64_t seed) {
    Rng r(seed);
    Buf b;
    Biquad bp, hp, lp;
    switch (kind) {
        case 'k': {
            b.assign(size_t(0.35 * SR), 0.0);
            double ph = 0;
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / SR;
                ph += (45 + 95 * std::exp(-t / 0.035)) / SR;
                b[i] = std::sin(2 * PI * ph) * std::exp(-t / 0.12) +
                       (t < 0.003 ? 0.3 * r.noise() : 0.0);
            }
            break;
        }
        case 's': {
            b.assign(size_t(0.22 * SR), 0.0);
            bp.bandpass(1800, 0.7);
            hp.highpass(900);
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / SR;
                b[i] = 0.5 * std::sin(2 * PI * 185 * t) * std::exp(-t / 0.04) +
                       0.8 * hp(bp(r.noise()) * 2.0) * std::exp(-t / 0.06);
            }
            break;
        }
        case 'h': {
            b.assign(size_t(0.06 * SR), 0.0);
            hp.highpass(6500);
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / SR;
                b[i] = hp(r.noise()) * std::exp(-t / 0.012) * 0.6;
            }
            break;
        }
        case 'x': {  // shaker
            b.assign(size_t(0.09 * SR), 0.0);
            bp.bandpass(5000, 1.0);
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / SR;
                const double e = std::min(1.0, t / 0.02) * std::exp(-t / 0.03);
                b[i] = bp(r.noise()) * e * 0.8;
            }
            break;
        }
        case 't': {  // tick
            b.assign(size_t(0.05 * SR), 0.0);
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / SR;
                b[i] = (std::sin(2 * PI * 2400 * t) + 0.5 * std::sin(2 * PI * 3700 * t)) *
                       std::exp(-t / 0.008) * 0.5;
            }
            break;
        }
        default:
            break;
    }
    for (double& v : b) v *= vel;
    return b;
}

// Plays a drum pattern over `bars` bars from bar `from`: one string per drum,
// one character per sixteenth ('x' loud, 'o' soft, '.' none), repeating.
void drums(Track& tr, int from, int bars, char kind, const std::string& pat, double gain,
           uint64_t seed) {
    uint64_t n = seed;
    for (int bar = from; bar < from + bars; ++bar)
        for (size_t k = 0; k < 16; ++k) {
            const char c = pat[k % pat.size()];
            if (c == '.') continue;
            const double vel = c == 'x' ? 1.0 : 0.5;
            tr.add(drum(kind, vel, ++n), bar * 4 + double(k) / 4, gain);
        }
}

// How hard a note is played by where it falls: the bar's first beat leads,
// the third answers, notes off the beat are lighter. A line phrased so sounds
// played, not typed.
double accent(double beat) {
    const double inBar = std::fmod(beat, 4.0);
    if (std::abs(inBar) < 1e-6) return 1.0;
    if (std::abs(inBar - 2.0) < 1e-6) return 0.92;
    if (std::abs(inBar - std::round(inBar)) < 1e-6) return 0.85;
    return 0.74;
}

void play(Track& tr, Voice v, const std::vector<Note>& notes, double gain, double legato,
          uint64_t seed) {
    for (const Note& n : notes)
        tr.add(render(v, n.freq, tr.secs(n.beats) * legato, accent(n.beat), ++seed), n.beat, gain);
}

// A room: four combs and two all-passes, run over the loop twice so that the
// echo at the start is the tail of the end.
Buf roomLoop(const Buf& dry, double wet) {
    const int combLen[4] = {1557, 1617, 1491, 1422}, apLen[2] = {225, 556};
    const size_t n = dry.size();
    Buf wetOut(n, 0.0);
    for (int c = 0; c < 4; ++c) {
        Buf line(size_t(combLen[c]), 0.0);
        double lp = 0;
        size_t k = 0;
        for (int turn = 0; turn < 2; ++turn)
            for (size_t i = 0; i < n; ++i, k = (k + 1) % line.size()) {
                const double y = line[k];
                lp = y * 0.6 + lp * 0.4;
                line[k] = dry[i] + lp * 0.84;
                if (turn == 1) wetOut[i] += y * 0.25;
            }
    }
    for (int a = 0; a < 2; ++a) {
        Buf line(size_t(apLen[a]), 0.0), pass(wetOut);
        size_t k = 0;
        for (int turn = 0; turn < 2; ++turn)
            for (size_t i = 0; i < n; ++i, k = (k + 1) % line.size()) {
                const double d = line[k], x = pass[i];
                line[k] = x + d * 0.5;
                if (turn == 1) wetOut[i] = d - x * 0.5;
            }
    }
    Buf mix(n);
    for (size_t i = 0; i < n; ++i) mix[i] = dry[i] + wetOut[i] * wet;
    return mix;
}

// Broken chords: the chord of each bar, its notes in `order` (indexes into
// root, third, fifth, octave...), one every `step` beats.
void arpeggio(Track& tr, Voice v, const std::vector<std::string>& chords, int fromBar, int base,
              const std::vector<int>& order, double step, double gain, double legato,
              uint64_t seed) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        std::vector<int> c = chordSemis(chords[bar]);
        int k = 0;
        for (double b = 0; b < 4 - 1e-9; b += step, ++k) {
            const int idx = order[size_t(k) % order.size()];
            const int semi = c[size_t(idx) % c.size()] + 12 * (idx / int(c.size()));
            int midi = base + semi;
            tr.add(render(v, hz(midi), tr.secs(step) * legato, accent(b), ++seed),
                   double(fromBar + int(bar)) * 4 + b, gain);
        }
    }
}

void pads(Track& tr, Voice v, const std::vector<std::string>& chords, int fromBar, int base,
          double gain, uint64_t seed) {
    for (size_t bar = 0; bar < chords.size(); ++bar)
        for (int semi : chordSemis(chords[bar])) {
            int midi = base + semi;
            if (midi < base + 3) midi += 12;  // keep the voicing close
            tr.add(render(v, hz(midi), tr.secs(4) * 0.98, 1.0, ++seed),
                   double(fromBar + int(bar)) * 4, gain);
        }
}

// The bass: the chord's root in `pattern` (per eighth: 'R' root, 'O' an octave
// up, 'F' the fifth, '.' none), each note `len` eighths long.
void bassLine(Track& tr, Voice v, const std::vector<std::string>& chords, int fromBar, int base,
              const std::string& pattern, double len, double gain, uint64_t seed) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const int root = chordSemis(chords[bar])[0];
        for (size_t k = 0; k < 8; ++k) {
            const char c = pattern[k % pattern.size()];
            if (c == '.') continue;
            const int midi = base + root + (c == 'O' ? 12 : c == 'F' ? 7 : 0);
            tr.add(render(v, hz(midi), tr.secs(0.5 * len) * 0.9, 1.0, ++seed),
                   double(fromBar + int(bar)) * 4 + 0.5 * double(k), gain);
        }
    }
}

std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// --- the round: smoke in the corridors, the clock running --------------------

Buf themaRunde() {
    Track tr(132, 36);
    const std::vector<std::string> A = {"Dm", "Bb", "Gm", "A", "Dm", "Bb", "Gm", "A"};
    const std::vector<std::string> B = {"Dm", "C", "Bb", "A", "Dm", "C", "Bb", "A"};
    const std::vector<std::string> C = {"Gm", "Dm", "Eb", "A", "Gm", "Dm", "Eb", "A"};
    const std::vector<std::string> T = {"Dm", "Bb", "Gm", "A"};
    const auto chords = cat({A, B, C, A, T});

    const std::string melA =
        "A4:0.5 D5:0.5 F5:0.5 A5:1 G5:0.5 F5:0.5 E5:0.5 "
        "F5:1.5 D5:0.5 Bb4:1 D5:1 "
        "G5:0.5 F5:0.5 G5:0.5 Bb5:1 A5:0.5 G5:0.5 F5:0.5 "
        "E5:1.5 C#5:0.5 A4:2 "
        "A4:0.5 D5:0.5 F5:0.5 A5:1 G5:0.5 F5:0.5 A5:0.5 "
        "D6:1.5 C6:0.5 Bb5:1 A5:0.5 G5:0.5 "
        "G5:1 Bb5:0.5 A5:0.5 G5:0.5 F5:0.5 E5:1 "
        "C#5:1 E5:1 A5:2 ";
    const std::string melB =
        "D6:0.5 D6:0.5 C6:0.5 D6:0.5 A5:1 F5:1 "
        "E5:0.5 G5:0.5 C6:0.5 E6:0.5 D6:1 C6:1 "
        "D6:0.5 D6:0.5 C6:0.5 Bb5:0.5 F5:1 D5:1 "
        "E5:0.5 F5:0.5 G5:0.5 A5:0.5 C#6:2 "
        "D6:0.5 D6:0.5 C6:0.5 D6:0.5 F6:1 E6:0.5 D6:0.5 "
        "C6:0.5 E6:0.5 G6:1 E6:0.5 D6:0.5 C6:1 "
        "Bb5:1 D6:1 F6:0.5 E6:0.5 D6:0.5 C#6:0.5 "
        "E6:3 r:1 ";
    const std::string melC =
        "Bb5:2 A5:1 G5:1 F5:3 D5:1 Eb5:2 G5:1 Bb5:1 A5:2 G5:0.5 F5:0.5 E5:1 "
        "D6:2 C6:1 Bb5:1 A5:3 F5:1 G5:2 Bb5:1 Eb6:1 C#6:2 E6:2 ";
    play(tr, Voice::Lead, line(melA + melB + melC + melA), 0.42, 0.92, 1000);
    // The bridge doubled an octave down by soft strings.
    {
        std::vector<Note> low = line(melC, 16 * 4);
        for (Note& n : low) n.freq /= 2;
        play(tr, Voice::Strings, low, 0.3, 1.0, 1600);
    }

    // Harmony: a dark pad under everything, the chords plucked in sixteenths
    // where the tension rises.
    pads(tr, Voice::Pad, chords, 0, 50, 0.32, 2000);
    arpeggio(tr, Voice::Pluck, B, 8, 62, {0, 1, 2, 3, 2, 1, 0, 1}, 0.25, 0.22, 0.8, 3000);
    arpeggio(tr, Voice::Pluck, cat({A, T}), 24, 62, {0, 2, 1, 3}, 0.25, 0.16, 0.8, 3500);
    arpeggio(tr, Voice::Pluck, C, 16, 57, {0, 1, 2, 1}, 0.5, 0.18, 1.2, 3700);

    // The bass drives in eighths, but walks in half notes through the bridge.
    bassLine(tr, Voice::Bass, A, 0, 38, "RRORRROR", 1, 0.5, 4000);
    bassLine(tr, Voice::Bass, B, 8, 38, "RROROROR", 1, 0.5, 4100);
    bassLine(tr, Voice::Bass, C, 16, 38, "R...F...", 3.5, 0.5, 4200);
    bassLine(tr, Voice::Bass, cat({A, T}), 24, 38, "RRORRROR", 1, 0.5, 4300);

    // Drums: the kick and snare of a hurried pulse, a clock ticking in the
    // bridge, and a hat that thins out before the loop comes round.
    drums(tr, 0, 16, 'k', "x.....x.x.......", 0.7, 5000);
    drums(tr, 0, 16, 's', "....x.......x...", 0.35, 5100);
    drums(tr, 0, 16, 'h', "x.o.x.o.x.o.x.oo", 0.16, 5200);
    drums(tr, 16, 8, 'k', "x.......x.......", 0.55, 5300);
    drums(tr, 16, 8, 't', "x...o...x...o...", 0.12, 5400);
    drums(tr, 24, 12, 'k', "x.....x.x.....x.", 0.7, 5500);
    drums(tr, 24, 12, 's', "....x.......x..o", 0.35, 5600);
    drums(tr, 24, 12, 'h', "x.o.x.o.x.o.x.o.", 0.16, 5700);
    return roomLoop(tr.out, 0.18);
}

// --- the menu: a quiet corridor before the bell ------------------------------

Buf themaMenu() {
    Track tr(80, 24);
    const std::vector<std::string> A = {"F", "Am", "Bb", "F", "Dm", "Bb", "C", "C"};
    const std::vector<std::string> B = {"Bb", "C", "Am", "Dm", "Gm", "C", "F", "F"};
    const std::vector<std::string> A2 = {"F", "Am", "Bb", "F", "Dm", "Bb", "Csus", "C"};
    const auto chords = cat({A, B, A2});

    const std::string melA =
        "C5:1.5 A4:0.5 F4:1 A4:1 E5:2 C5:1 A4:1 D5:1.5 C5:0.5 Bb4:1 D5:1 C5:3 r:1 "
        "A4:1 D5:1 F5:1.5 E5:0.5 D5:2 F5:1 D5:1 E5:1.5 D5:0.5 C5:1 Bb4:1 G4:3 r:1 ";
    const std::string melB =
        "F5:1.5 E5:0.5 D5:1 F5:1 G5:2 E5:1 C5:1 A5:1.5 G5:0.5 E5:1 C5:1 F5:3 A4:1 "
        "Bb4:1 D5:1 G5:1.5 F5:0.5 E5:1 G5:1 C6:1.5 Bb5:0.5 A5:3 G5:0.5 F5:0.5 F5:2 r:2 ";
    const std::string melA2 =
        "C5:1.5 A4:0.5 F4:1 A4:1 E5:2 C5:1 A4:1 D5:1.5 C5:0.5 Bb4:1 D5:1 C5:3 r:1 "
        "A4:1 D5:1 F5:1.5 E5:0.5 D5:2 F5:1 D5:1 E5:1.5 D5:0.5 C5:1 Bb4:1 G4:2 A4:1 Bb4:1 ";
    play(tr, Voice::Flute, line(melA + melB + melA2), 0.7, 0.95, 1000);
    // A second voice answers a sixth below in the middle part.
    {
        std::vector<Note> low = line(melB, 8 * 4);
        for (Note& n : low) n.freq *= std::pow(2.0, -9.0 / 12.0);
        play(tr, Voice::Strings, low, 0.18, 1.0, 1200);
    }

    pads(tr, Voice::Pad, chords, 0, 53, 0.26, 2000);
    arpeggio(tr, Voice::EPiano, chords, 0, 53, {0, 2, 4, 2, 1, 2, 4, 2}, 0.5, 0.3, 1.6, 3000);
    bassLine(tr, Voice::SoftBass, chords, 0, 41, "R...F...", 3.6, 0.55, 4000);
    drums(tr, 8, 16, 'x', "o.x.o.x.o.x.o.xo", 0.1, 5000);
    drums(tr, 8, 16, 'k', "x.......o.......", 0.25, 5100);
    return roomLoop(tr.out, 0.3);
}

// --- writing -------------------------------------------------------------------

// Brings the piece to `rmsDb` dB of full scale and keeps its peaks under -1 dB
// by lowering the level, never by clipping.
std::string toWav16(Buf b, double rmsDb) {
    double mean = 0;
    for (double v : b) mean += v;
    mean /= double(b.size());
    double power = 0, peak = 0;
    for (double& v : b) {
        v -= mean;
        power += v * v;
    }
    double k = std::pow(10.0, rmsDb / 20) / std::sqrt(power / double(b.size()));
    for (double v : b) peak = std::max(peak, std::abs(v * k));
    if (peak > 0.89) k *= 0.89 / peak;
    std::string data;
    Rng r(7);
    for (double v : b) {
        const long q = std::lround(v * k * 32767.0 + (r.uni() - r.uni()));
        const auto s = uint16_t(int16_t(std::clamp(q, -32767L, 32767L)));
        data += char(s & 0xff);
        data += char(s >> 8);
    }
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xff);
        return s;
    };
    return "RIFF" + le(uint32_t(36 + data.size()), 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) +
           le(1, 2) + le(22050, 4) + le(44100, 4) + le(2, 2) + le(16, 2) + "data" +
           le(uint32_t(data.size()), 4) + data;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: musicgen OUTDIR [NAME...]\n");
        return 2;
    }
    const std::map<std::string, std::function<Buf()>> pieces = {{"THEMA_MENU", themaMenu},
                                                                {"THEMA_RUNDE", themaRunde}};
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) names.push_back(argv[i]);
    if (names.empty())
        for (const auto& p : pieces) names.push_back(p.first);
    for (const std::string& n : names) {
        auto it = pieces.find(n);
        if (it == pieces.end()) {
            std::fprintf(stderr, "musicgen: no piece named %s\n", n.c_str());
            return 2;
        }
        const std::string path = std::string(argv[1]) + "/" + n + ".wav";
        std::ofstream f(path, std::ios::binary);
        // Under the effects: the music sits well below their -16 dB.
        const std::string w = toWav16(it->second(), -22.0);
        f.write(w.data(), std::streamsize(w.size()));
        if (!f) {
            std::fprintf(stderr, "musicgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
