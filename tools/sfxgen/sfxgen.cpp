// sfxgen: synthesises the game's sound effects from noise, envelopes,
// filters and partials, and writes them as mono 8-bit PCM WAV at 22050 Hz.
// The student's cry takes the sounds of a German word from espeak-ng and gives
// them a voice of its own; everything else is made here. Run tools/sfxgen/make.sh to rebuild
// assets/sfx/.
//
//   sfxgen OUTDIR [NAME...]     (all of them when no name is given)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double SR = 22050.0;
constexpr double PI = 3.14159265358979323846;
using Buf = std::vector<double>;

size_t samples(double seconds) {
    return size_t(std::lround(seconds * SR));
}

// --- randomness: fixed seeds, so a rebuild gives the same files -------------

struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ull;
    }
    double uni() { return double(next() >> 11) / double(1ull << 53); }  // [0, 1)
    double uni(double a, double b) { return a + (b - a) * uni(); }
    double noise() { return 2.0 * uni() - 1.0; }
    double gauss() {
        double u = std::max(uni(), 1e-12), v = uni();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2 * PI * v);
    }
    double expo(double mean) { return -mean * std::log(std::max(1.0 - uni(), 1e-12)); }
};

// --- filters (the usual biquad recipes) ------------------------------------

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
    static double clampF(double f) { return std::clamp(f, 10.0, SR * 0.49); }
    Biquad& lowpass(double f, double q = 0.7071) {
        double w = 2 * PI * clampF(f) / SR, c = std::cos(w), al = std::sin(w) / (2 * q);
        set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
        return *this;
    }
    Biquad& highpass(double f, double q = 0.7071) {
        double w = 2 * PI * clampF(f) / SR, c = std::cos(w), al = std::sin(w) / (2 * q);
        set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
        return *this;
    }
    // Peak gain 1 at f.
    Biquad& bandpass(double f, double q) {
        double w = 2 * PI * clampF(f) / SR, c = std::cos(w), al = std::sin(w) / (2 * q);
        set(al, 0, -al, 1 + al, -2 * c, 1 - al);
        return *this;
    }
};

// --- small helpers -----------------------------------------------------------

void addAt(Buf& out, const Buf& in, long at, double gain = 1.0) {
    for (size_t i = 0; i < in.size(); ++i) {
        long j = at + long(i);
        if (j >= 0 && j < long(out.size())) out[size_t(j)] += gain * in[i];
    }
}

double smoothstep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Exponential decay that reaches -60 dB after t60 seconds.
double decay(double t, double t60) {
    return std::exp(-6.907755 * t / t60);
}

void fadeOut(Buf& b, double seconds) {
    size_t n = std::min(b.size(), samples(seconds));
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / double(n);  // 0 at the start of the fade
        b[b.size() - n + i] *= 0.5 * (1 + std::cos(PI * t));
    }
}

void fadeIn(Buf& b, double seconds) {
    size_t n = std::min(b.size(), samples(seconds));
    for (size_t i = 0; i < n; ++i) b[i] *= 0.5 * (1 - std::cos(PI * double(i) / double(n)));
}

// A small room: Schroeder's four combs and two all-passes, mixed in at `wet`.
Buf reverb(const Buf& in, double wet, double size = 1.0, double damp = 0.35) {
    const int combLen[4] = {1116, 1188, 1277, 1356}, apLen[2] = {225, 341};
    Buf out(in.size(), 0.0);
    for (int c = 0; c < 4; ++c) {
        size_t n = size_t(combLen[c] * size * 0.5);  // the classic lengths are for 44.1 kHz
        Buf line(n, 0.0);
        double lp = 0;
        for (size_t i = 0, k = 0; i < in.size(); ++i, k = (k + 1) % n) {
            double y = line[k];
            lp = y * (1 - damp) + lp * damp;
            line[k] = in[i] + lp * 0.80;
            out[i] += y * 0.25;
        }
    }
    for (int a = 0; a < 2; ++a) {
        size_t n = size_t(apLen[a] * size * 0.5);
        Buf line(n, 0.0);
        for (size_t i = 0, k = 0; i < out.size(); ++i, k = (k + 1) % n) {
            double d = line[k], x = out[i];
            line[k] = x + d * 0.5;
            out[i] = d - x * 0.5;
        }
    }
    Buf mix(in.size());
    for (size_t i = 0; i < in.size(); ++i) mix[i] = in[i] * (1 - wet) + out[i] * wet;
    return mix;
}

// --- a formant voice: band-limited glottal pulses through vowel resonances ---

struct Vowel {
    double f[4], bw[4], amp[4];
};

// Rough formants of a man's voice; a child's or woman's are scaled up by `scale`.
const Vowel kA = {{750, 1200, 2550, 3400}, {90, 110, 140, 200}, {1.0, 0.55, 0.25, 0.12}};
const Vowel kAe = {{580, 1800, 2550, 3400}, {80, 100, 130, 200}, {1.0, 0.50, 0.30, 0.12}};
const Vowel kO = {{450, 800, 2600, 3300}, {80, 90, 150, 200}, {1.0, 0.40, 0.10, 0.05}};
const Vowel kU = {{320, 750, 2400, 3300}, {70, 90, 150, 200}, {1.0, 0.25, 0.05, 0.03}};
const Vowel kN = {{260, 1700, 2500, 3300}, {60, 200, 250, 300}, {0.6, 0.05, 0.04, 0.02}};

Vowel mixVowel(const Vowel& a, const Vowel& b, double t) {
    Vowel v;
    for (int i = 0; i < 4; ++i) {
        v.f[i] = a.f[i] + (b.f[i] - a.f[i]) * t;
        v.bw[i] = a.bw[i] + (b.bw[i] - a.bw[i]) * t;
        v.amp[i] = a.amp[i] + (b.amp[i] - a.amp[i]) * t;
    }
    return v;
}

// What the voice does at time t (seconds from the start of the rendering).
struct VoiceState {
    double f0 = 120;    // pitch, Hz
    double voiced = 1;  // loudness of the glottal pulses
    double breath = 0;  // loudness of the aspiration noise
    Vowel vowel = kA;
};

// Renders `seconds` of voice. `shape(t)` gives the state; `scale` moves the
// formants for a smaller throat; `rough` adds the period jitter of a strained voice.
Buf voice(double seconds, const std::function<VoiceState(double)>& shape, double scale,
          double rough, uint64_t seed) {
    Rng r(seed);
    Buf out(samples(seconds), 0.0);
    Biquad form[4], breathHp;
    breathHp.highpass(500);
    double phase = 0, jitter = 0;
    Biquad jitterLp;
    jitterLp.lowpass(30);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / SR;
        VoiceState s = shape(t);
        if (i % 16 == 0)
            for (int k = 0; k < 4; ++k)
                form[k].bandpass(s.vowel.f[k] * scale, s.vowel.f[k] * scale / s.vowel.bw[k]);
        jitter = jitterLp(r.gauss());
        double f0 = s.f0 * (1 + rough * 3.0 * jitter);
        phase += f0 / SR;
        phase -= std::floor(phase);
        // Harmonics up to Nyquist with a falling slope, like the pulses of a glottis.
        double src = 0;
        int nh = int(SR * 0.45 / f0);
        for (int h = 1; h <= nh; ++h) src += std::sin(2 * PI * h * phase) / std::pow(h, 1.1);
        src = src * s.voiced * 0.35 + breathHp(r.noise()) * s.breath;
        double y = 0;
        for (int k = 0; k < 4; ++k) y += form[k](src) * s.vowel.amp[k];
        out[i] = y;
    }
    return out;
}

// --- the effects -------------------------------------------------------------

// KNISTER: the fire's crackle, looped for as long as a room burns. Built on a
// circle of four seconds: everything that runs past the end continues at the
// start and the noise beds are filtered until they repeat, so the loop has no
// seam. A roar and hiss that swell and settle carry it; on top, sharp broadband
// pops of wood and sap at uneven places: clusters and lulls, many small ones and
// a few of a size, so the ear finds no beat and no place where the loop turns.
Buf crackle() {
    const double loopSeconds = 4.0;
    const size_t n = samples(loopSeconds);
    Rng r(11);
    Buf out(n, 0.0);
    auto addCircular = [&](const Buf& b, size_t at, double gain) {
        for (size_t i = 0; i < b.size(); ++i) out[(at + i) % n] += gain * b[i];
    };
    // The flames breathe: a slow swell made of whole turns of the circle, so it
    // too joins where the loop does.
    auto swell = [&](double depth, uint64_t seed) {
        Rng sr(seed);
        Buf s(n, 1.0);
        for (int k : {1, 2, 3, 5}) {
            const double ph = sr.uni() * 2 * PI, a = depth * sr.uni(0.4, 1.0) / k;
            for (size_t i = 0; i < n; ++i)
                s[i] += a * std::sin(2 * PI * k * double(i) / double(n) + ph);
        }
        return s;
    };
    // The roar of the flames: periodic noise, filtered over several turns of the
    // circle so that the last turn is the filters' steady state.
    auto bed = [&](double lo, double hi, double gain, uint64_t seed) {
        Rng nr(seed);
        Buf white(n);
        for (double& w : white) w = nr.noise();
        const Buf breathe = swell(0.35, seed + 100);
        Biquad a, b, c;
        a.highpass(lo);
        b.lowpass(hi);
        c.lowpass(hi);
        for (int turn = 0; turn < 3; ++turn)
            for (size_t i = 0; i < n; ++i) {
                double y = c(b(a(white[i])));
                if (turn == 2) out[i] += gain * breathe[i] * y;
            }
    };
    bed(45, 320, 0.55, 12);      // the low roar
    bed(700, 1800, 0.06, 14);    // the rush of the draught
    bed(2500, 8000, 0.035, 13);  // the hiss
    // A pop: a fraction of a millisecond of raw noise with a hard start and a
    // fast decay, so it clicks across the whole band instead of ringing at a pitch.
    auto pop = [&](double len, double tail) {
        Buf b(samples(len + 6 * tail) + 2, 0.0);
        Biquad hp;
        hp.highpass(400);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / SR;
            double env = t < len ? 1.0 : std::exp(-(t - len) / tail);
            b[i] = hp(r.noise() * env);
        }
        double peak = 1e-9;
        for (double v : b) peak = std::max(peak, std::abs(v));
        for (double& v : b) v /= peak;
        return b;
    };
    // Where the pops fall: gaps drawn at random around a pace that itself drifts,
    // busy spells and quiet ones, with now and then a burst of a few in a row.
    double t = r.uni(0.0, 0.05);
    while (t < loopSeconds) {
        const double pace = 0.11 * (1 + 0.7 * std::sin(2 * PI * 2 * t / loopSeconds + 1.3));
        const bool loud = r.uni() < 0.09;
        const double size = loud ? r.uni(0.7, 1.0) : 0.35 * std::pow(r.uni(), 1.5);
        const double amp = 0.08 + 0.85 * size;
        Buf b = pop(r.uni(0.00005, 0.0003) + 0.0004 * size, r.uni(0.0002, 0.0008) + 0.001 * size);
        addCircular(b, size_t(t * SR) % n, amp * (r.uni() < 0.5 ? 1 : -1));
        const int burst = r.uni() < 0.12 ? int(r.uni(2, 5)) : 0;
        for (int k = 0; k < burst; ++k) {
            t += r.uni(0.006, 0.03);
            addCircular(pop(0.00008, r.uni(0.0002, 0.0006)), size_t(t * SR) % n,
                        r.uni(0.1, 0.3) * (r.uni() < 0.5 ? 1 : -1));
        }
        t += r.expo(pace);
    }
    // And a sprinkle of tiny ticks between them.
    for (int k = 0; k < 160; ++k)
        addCircular(pop(0.00005, r.uni(0.0001, 0.0004)), size_t(r.uni() * double(n)),
                    r.uni(0.03, 0.08) * (r.uni() < 0.5 ? 1 : -1));
    return out;
}

// A knock on a small block of wood: a few damped modes struck by a brief,
// hard contact. `bright` lifts the higher modes, `length` scales the decays.
Buf woodKnock(double pitch, double bright, double length, Rng& r) {
    const double ratio[4] = {1.0, 2.32, 4.25, 6.63};
    const double amp[4] = {1.0, 0.55 * bright, 0.30 * bright, 0.15 * bright};
    const double t60[4] = {0.11, 0.07, 0.04, 0.025};
    Buf b(samples(0.2 * length), 0.0);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / SR, y = 0;
        for (int m = 0; m < 4; ++m)
            y += amp[m] * std::sin(2 * PI * pitch * ratio[m] * t) * decay(t, t60[m] * length);
        y += (t < 0.0015 ? r.noise() * 0.6 * (1 - t / 0.0015) : 0.0);
        b[i] = y;
    }
    return b;
}

// A small bell: partials of a struck bar, a soft strike, a ring of `t60`.
Buf bell(double f, double t60, double seconds) {
    const double ratio[4] = {1.0, 2.0, 3.01, 4.23};
    const double amp[4] = {1.0, 0.30, 0.10, 0.12};
    Buf b(samples(seconds), 0.0);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / SR, y = 0;
        for (int m = 0; m < 4; ++m)
            y += amp[m] * std::sin(2 * PI * f * ratio[m] * t) * decay(t, t60 / (1 + 0.6 * m));
        b[i] = y * smoothstep(0.0, 0.002, t);
    }
    return b;
}

// LEGEN: an arrow laid on the floor: a soft, low tap of wood on stone, the
// pitch settling downward as a thing put down does.
Buf layArrow() {
    Rng r(101);
    Buf out(samples(0.16), 0.0);
    addAt(out, woodKnock(520, 0.5, 0.5, r), 0);
    addAt(out, woodKnock(390, 0.3, 0.35, r), long(samples(0.012)), 0.45);
    out = reverb(out, 0.1, 0.5);
    fadeOut(out, 0.03);
    return out;
}

// NEHMEN: an arrow taken back: a lighter, higher pick-up, two quick ticks
// rising, the other way round from the laying.
Buf takeBack() {
    Rng r(111);
    Buf out(samples(0.16), 0.0);
    addAt(out, woodKnock(780, 0.4, 0.3, r), 0, 0.55);
    addAt(out, woodKnock(1040, 0.5, 0.4, r), long(samples(0.028)));
    out = reverb(out, 0.1, 0.5);
    fadeOut(out, 0.03);
    return out;
}

// RAUS: a student is out and safe: a small bright chime, a fourth up.
Buf studentOut() {
    Buf out(samples(0.7), 0.0);
    addAt(out, bell(1567.98, 0.5, 0.7), 0, 0.8);                     // G6
    addAt(out, bell(2093.0, 0.6, 0.62), long(samples(0.075)), 0.7);  // C7
    out = reverb(out, 0.2, 0.8);
    fadeOut(out, 0.15);
    return out;
}

// KLAU: an arsonist pockets an arrow: a quick swipe of cloth and a low,
// sly pluck that slides down a semitone.
Buf stolen() {
    Buf out(samples(0.42), 0.0);
    Rng r(121);
    Biquad bp;
    for (size_t i = 0; i < samples(0.14); ++i) {
        double t = double(i) / SR;
        if (i % 8 == 0) bp.bandpass(900 + 2600 * smoothstep(0.0, 0.12, t), 1.8);
        double env = smoothstep(0.0, 0.06, t) * (1 - smoothstep(0.08, 0.14, t));
        out[i] += 0.8 * env * bp(r.noise());
    }
    // The pluck: a few harmonics of a plucked string, its pitch bending down.
    double phase = 0;
    for (size_t i = samples(0.09); i < out.size(); ++i) {
        double t = double(i) / SR - 0.09;
        double f = 207.65 * std::pow(2.0, -smoothstep(0.04, 0.2, t) / 12.0);  // G#3 to G3
        phase += f / SR;
        double y = 0;
        for (int h = 1; h <= 6; ++h) y += std::sin(2 * PI * h * phase) * decay(t, 0.5 / h) / h;
        out[i] += 0.6 * y * smoothstep(0.0, 0.003, t);
    }
    out = reverb(out, 0.15, 0.7);
    fadeOut(out, 0.06);
    return out;
}

// BLAETTERN: the menu turns to the next level: a short, dry tick, lighter
// than the click of a choice, so that browsing quickly does not tire.
Buf browse() {
    Rng r(131);
    Buf out(samples(0.09), 0.0);
    addAt(out, woodKnock(1500, 0.6, 0.25, r), 0);
    fadeOut(out, 0.02);
    return out;
}

// KLICK: a short, woody knock: a few damped modes of a small wooden block,
// struck by a hard, brief impulse, and the softer tick of the release.
Buf click() {
    Buf out(samples(0.43), 0.0);
    Rng r(21);
    auto knock = [&](double at, double pitch, double gain) {
        const double ratio[4] = {1.0, 2.32, 4.25, 6.63};
        const double amp[4] = {1.0, 0.55, 0.30, 0.15};
        const double t60[4] = {0.11, 0.07, 0.04, 0.025};
        Buf b(samples(0.2), 0.0);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / SR, y = 0;
            for (int m = 0; m < 4; ++m)
                y += amp[m] * std::sin(2 * PI * pitch * ratio[m] * t) * decay(t, t60[m]);
            // The stick's contact: a millisecond of bright noise.
            y += (t < 0.0015 ? r.noise() * 0.6 * (1 - t / 0.0015) : 0.0);
            b[i] = y;
        }
        addAt(out, b, long(samples(at)), gain);
    };
    knock(0.0, 930, 1.0);
    knock(0.085, 1010, 0.35);
    out = reverb(out, 0.18, 0.6);
    fadeOut(out, 0.05);
    return out;
}

// GONG: a large struck gong: inharmonic partials that beat against their
// twins, high partials that bloom a moment after the strike and die first, a
// soft mallet thump, and a long ring into silence.
Buf gong() {
    Buf out(samples(9.13), 0.0);
    Rng r(31);
    const double f0 = 98.0;
    struct P {
        double ratio, amp, t60, bloom;
    };
    std::vector<P> parts = {
        {1.000, 1.00, 18.0, 0.00}, {1.488, 0.70, 15.0, 0.05}, {1.997, 0.45, 13.0, 0.10},
        {2.433, 0.55, 11.0, 0.15}, {2.861, 0.40, 10.0, 0.20}, {3.361, 0.35, 9.0, 0.30},
        {3.917, 0.30, 8.0, 0.35},  {4.518, 0.25, 7.0, 0.40},  {5.202, 0.22, 6.0, 0.45},
        {5.973, 0.18, 5.0, 0.50},  {6.877, 0.14, 4.5, 0.55},  {7.911, 0.11, 4.0, 0.60},
    };
    // The shimmer: a cloud of high, close partials that swell after the strike.
    for (int k = 0; k < 40; ++k) {
        double f = std::exp(r.uni(std::log(900.0), std::log(4500.0)));
        parts.push_back({f / f0, r.uni(0.015, 0.05), r.uni(2.0, 4.5), r.uni(0.3, 1.2)});
    }
    for (const P& p : parts) {
        double f = f0 * p.ratio;
        double beat = r.uni(0.2, 1.1);  // the twin's detuning, Hz
        double ph1 = r.uni() * 2 * PI, ph2 = r.uni() * 2 * PI;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / SR;
            // A slight fall in pitch as the metal settles.
            double glide = 1.0 + 0.004 * std::exp(-t / 0.4);
            double env = decay(t, p.t60);
            if (p.bloom > 0) env *= 1 - std::exp(-t / (p.bloom * 0.5));
            double y = std::sin(2 * PI * f * glide * t + ph1) +
                       0.7 * std::sin(2 * PI * (f + beat) * glide * t + ph2);
            out[i] += p.amp * env * y;
        }
    }
    // The mallet: a padded thump of low noise.
    Biquad lp;
    lp.lowpass(300);
    for (size_t i = 0; i < samples(0.12); ++i) {
        double t = double(i) / SR;
        out[i] += 1.2 * lp(r.noise()) * decay(t, 0.08);
    }
    fadeIn(out, 0.002);
    fadeOut(out, 2.0);
    return reverb(out, 0.15, 1.2, 0.5);
}

// MANAUSSEN: the arsonist got away and jeers: the sing-song "nä-nä-nä-nä-nää"
// of a taunt, then a mocking laugh.
Buf arsonistWins() {
    struct Syl {
        double start, len, f0;
    };
    // sol, sol-mi, la, sol, mi: the taunt every playground knows.
    const std::vector<Syl> syl = {{0.00, 0.30, 196.0},
                                  {0.34, 0.18, 164.8},
                                  {0.56, 0.28, 220.0},
                                  {0.89, 0.30, 196.0},
                                  {1.23, 0.55, 164.8}};
    // The laugh: breathy "hä" pulses falling in pitch.
    const std::vector<Syl> laugh = {
        {1.98, 0.13, 240.0}, {2.15, 0.13, 225.0}, {2.32, 0.13, 210.0}, {2.49, 0.22, 190.0}};
    auto shape = [&](double t) {
        VoiceState s;
        s.voiced = 0, s.breath = 0, s.f0 = 180, s.vowel = kAe;
        for (const Syl& y : syl)
            if (t >= y.start && t < y.start + y.len) {
                double u = t - y.start;
                // "n" for 50 ms, then the open "ä"; a breath between syllables.
                s.vowel = mixVowel(kN, kAe, smoothstep(0.02, 0.07, u));
                s.voiced = smoothstep(0.0, 0.015, u) * (1 - smoothstep(y.len - 0.05, y.len, u));
                s.f0 = y.f0 * (1 + 0.015 * std::sin(2 * PI * 5.5 * u)) * (1 - 0.03 * (u / y.len));
                s.breath = 0.03 * s.voiced;
            }
        for (const Syl& y : laugh)
            if (t >= y.start && t < y.start + y.len) {
                double u = t - y.start;
                double on = smoothstep(0.0, 0.01, u) * (1 - smoothstep(y.len - 0.05, y.len, u));
                s.vowel = kAe;
                s.breath = on * (u < 0.04 ? 0.9 : 0.25);  // the "h"
                s.voiced = on * smoothstep(0.03, 0.06, u);
                s.f0 = y.f0 * (1 - 0.15 * u / y.len);
            }
        return s;
    };
    Buf out = voice(3.16, shape, 1.0, 0.01, 41);
    out = reverb(out, 0.15, 0.8);
    fadeOut(out, 0.1);
    return out;
}

// NEXTLEVEL: a quick swoosh up into a bright two-note chime.
Buf nextLevel() {
    Buf out(samples(1.22), 0.0);
    Rng r(51);
    Biquad bp1, bp2;
    for (size_t i = 0; i < samples(0.42); ++i) {
        double t = double(i) / SR;
        double f = 350 * std::pow(4200.0 / 350.0, std::min(t / 0.36, 1.0));
        if (i % 8 == 0) bp1.bandpass(f, 2.0), bp2.bandpass(f * 1.5, 3.0);
        double env = smoothstep(0.0, 0.22, t) * (1 - smoothstep(0.26, 0.42, t));
        double x = r.noise();
        out[i] += 0.9 * env * (bp1(x) + 0.5 * bp2(x));
    }
    auto chime = [&](double at, double f, double gain) {
        const double ratio[4] = {1.0, 2.0, 3.01, 4.23};
        const double amp[4] = {1.0, 0.35, 0.12, 0.18};
        const double t60[4] = {1.1, 0.7, 0.5, 0.35};
        Buf b(samples(1.22 - at), 0.0);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / SR, y = 0;
            for (int m = 0; m < 4; ++m)
                y += amp[m] * std::sin(2 * PI * f * ratio[m] * t) * decay(t, t60[m]);
            b[i] = y * smoothstep(0.0, 0.003, t);
        }
        addAt(out, b, long(samples(at)), gain);
    };
    chime(0.28, 1318.5, 0.45);  // E6
    chime(0.40, 1975.5, 0.40);  // B6
    out = reverb(out, 0.2, 0.9);
    fadeOut(out, 0.25);
    return out;
}

// MANTOT: an arsonist caught by the flames: a low groan that sinks and chokes,
// with the fire flaring up around him and a last breath.
Buf arsonistBurns() {
    const double len = 2.49;
    auto shape = [&](double t) {
        VoiceState s;
        double u = t / 1.9;
        s.f0 = 150 * std::pow(62.0 / 150.0, std::min(u, 1.0));
        // "aaa-ooo-uuh": the mouth closes as he sinks.
        s.vowel = u < 0.5 ? mixVowel(kA, kO, smoothstep(0.15, 0.5, u))
                          : mixVowel(kO, kU, smoothstep(0.5, 0.95, u));
        s.voiced = smoothstep(0.0, 0.08, t) * (1 - smoothstep(1.55, 1.95, t));
        s.breath = 0.08 * s.voiced + 0.3 * smoothstep(1.5, 1.8, t) * (1 - smoothstep(1.8, 2.1, t));
        return s;
    };
    Buf out = voice(len, shape, 1.0, 0.06, 61);
    // The choking: a slow rattle on the voice.
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / SR;
        out[i] *= 1 - 0.35 * smoothstep(0.6, 1.3, t) * (0.5 + 0.5 * std::sin(2 * PI * 23 * t));
    }
    // The flames: a rushing whoosh that swells with the groan and dies away.
    Rng r(62);
    Biquad lp, hp;
    hp.highpass(80);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / SR;
        if (i % 8 == 0) lp.lowpass(400 + 1600 * smoothstep(0.0, 0.5, t) * decay(t, 3.0));
        double env = smoothstep(0.0, 0.35, t) * decay(t, 2.4);
        out[i] += 0.55 * env * hp(lp(r.noise()));
    }
    out = reverb(out, 0.18, 1.0);
    fadeOut(out, 0.3);
    return out;
}

// Reads a 16-bit mono WAV as espeak-ng writes it; empty when it cannot.
Buf readWav16(const std::string& path, double& rate) {
    std::ifstream f(path, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Buf out;
    if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0) return out;
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
               uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24;
    };
    size_t at = 12;
    rate = 0;
    while (at + 8 <= d.size()) {
        std::string id = d.substr(at, 4);
        size_t len = u32(at + 4);
        if (id == "fmt ") rate = u32(at + 12);
        if (id == "data") {
            len = std::min(len, d.size() - at - 8);
            for (size_t i = 0; i + 1 < len; i += 2)
                out.push_back(int16_t(uint16_t(uint8_t(d[at + 8 + i])) |
                                      uint16_t(uint8_t(d[at + 9 + i])) << 8) /
                              32768.0);
            break;
        }
        at += 8 + len + (len & 1);
    }
    return out;
}

// Gives recorded speech a new voice: its spectral envelope is taken frame by
// frame (linear prediction, 20 ms frames every 5 ms) and excited anew by a
// glottal source at the pitch `f0(u)`, u running 0..1 through the word, with
// `breath` of aspiration noise mixed into the voiced sounds. Unvoiced sounds
// ("h", "f") keep their noise. The loudness follows the recording.
Buf revoice(const Buf& in, const std::function<double(double)>& f0, double breath, double rough,
            uint64_t seed) {
    const int order = 20;
    const size_t frame = samples(0.02), hop = samples(0.005);
    const size_t frames = in.size() / hop + 1;
    // Pre-emphasis flattens the voice's tilt so the prediction finds the resonances.
    Buf pre(in.size());
    for (size_t i = 0; i < in.size(); ++i) pre[i] = in[i] - (i ? 0.9 * in[i - 1] : 0.0);
    std::vector<std::vector<double>> refl(frames, std::vector<double>(order + 1, 0.0));
    std::vector<double> voicing(frames, 0.0), level(frames, 0.0);
    for (size_t f = 0; f < frames; ++f) {
        const long c = long(f * hop), from = c - long(frame / 2);
        Buf w(frame, 0.0), raw(frame, 0.0);
        double energy = 0;
        for (size_t i = 0; i < frame; ++i) {
            long j = from + long(i);
            if (j < 0 || j >= long(in.size())) continue;
            double hann = 0.5 - 0.5 * std::cos(2 * PI * double(i) / double(frame - 1));
            w[i] = pre[size_t(j)] * hann;
            raw[i] = in[size_t(j)] * hann;
            energy += in[size_t(j)] * in[size_t(j)];
        }
        level[f] = std::sqrt(energy / double(frame));
        std::vector<double> r(order + 1, 0.0);
        for (int k = 0; k <= order; ++k)
            for (size_t i = size_t(k); i < frame; ++i) r[size_t(k)] += w[i] * w[i - size_t(k)];
        // Voiced when the frame repeats itself at some pitch a voice can have.
        double r0 = 1e-12, best = 0;
        for (double v : raw) r0 += v * v;
        for (size_t lag = samples(1.0 / 600); lag <= samples(1.0 / 90); ++lag) {
            double a = 0;
            for (size_t i = lag; i < frame; ++i) a += raw[i] * raw[i - lag];
            best = std::max(best, a / r0);
        }
        voicing[f] = smoothstep(0.3, 0.55, best);
        if (r[0] < 1e-9) continue;
        r[0] *= 1.0001;  // a touch of white noise keeps the recursion well-behaved
        // Levinson-Durbin, kept as reflection coefficients: these blend safely
        // between frames.
        std::vector<double> a(order + 1, 0.0), prev;
        double err = r[0];
        for (int i = 1; i <= order; ++i) {
            double acc = r[size_t(i)];
            for (int j = 1; j < i; ++j) acc += a[size_t(j)] * r[size_t(i - j)];
            double k = std::clamp(-acc / err, -0.995, 0.995);
            prev = a;
            a[size_t(i)] = k;
            for (int j = 1; j < i; ++j) a[size_t(j)] = prev[size_t(j)] + k * prev[size_t(i - j)];
            err *= 1 - k * k;
            refl[f][size_t(i)] = k;
        }
    }
    Rng rng(seed);
    Buf out(in.size(), 0.0);
    std::vector<double> a(order + 1, 0.0), hist(order + 1, 0.0);
    double phase = 0, jitter = 0, deemph = 0;
    Biquad jitterLp, breathHp;
    jitterLp.lowpass(30);
    breathHp.highpass(1200);
    for (size_t i = 0; i < in.size(); ++i) {
        const double pos = double(i) / double(hop);
        const size_t f0i = std::min(size_t(pos), frames - 1), f1i = std::min(f0i + 1, frames - 1);
        const double t = pos - double(f0i);
        if (i % 8 == 0) {
            // Reflection coefficients to the predictor, stepping up one order at a time.
            std::vector<double> prev;
            std::fill(a.begin(), a.end(), 0.0);
            for (int m = 1; m <= order; ++m) {
                double k = refl[f0i][size_t(m)] * (1 - t) + refl[f1i][size_t(m)] * t;
                prev = a;
                a[size_t(m)] = k;
                for (int j = 1; j < m; ++j)
                    a[size_t(j)] = prev[size_t(j)] + k * prev[size_t(m - j)];
            }
        }
        const double v = voicing[f0i] * (1 - t) + voicing[f1i] * t;
        jitter = jitterLp(rng.gauss());
        const double pitch = f0(double(i) / double(in.size())) * (1 + rough * 3.0 * jitter);
        phase += pitch / SR;
        phase -= std::floor(phase);
        double pulse = 0;
        const int nh = int(SR * 0.45 / pitch);
        for (int h = 1; h <= nh; ++h) pulse += std::sin(2 * PI * h * phase) / std::pow(h, 0.3);
        pulse /= std::sqrt(double(nh));
        const double noise = rng.noise() * 1.7;
        const double e = v * (pulse + breath * breathHp(noise)) + (1 - v) * noise;
        double y = e;
        for (int j = 1; j <= order; ++j) y -= a[size_t(j)] * hist[size_t(j)];
        for (int j = order; j > 1; --j) hist[size_t(j)] = hist[size_t(j - 1)];
        hist[1] = y;
        deemph = y + 0.9 * deemph;
        out[i] = deemph;
    }
    // Loudness frame by frame as in the recording, over the same windows, the
    // gain blended between frames so it never steps.
    std::vector<double> gain(frames, 0.0);
    for (size_t f = 0; f < frames; ++f) {
        const long from = long(f * hop) - long(frame / 2);
        double p = 1e-12;
        for (size_t i = 0; i < frame; ++i) {
            long j = from + long(i);
            if (j >= 0 && j < long(out.size())) p += out[size_t(j)] * out[size_t(j)];
        }
        gain[f] = std::min(level[f] / std::sqrt(p / double(frame)), 50.0);
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const double pos = double(i) / double(hop);
        const size_t f0i = std::min(size_t(pos), frames - 1), f1i = std::min(f0i + 1, frames - 1);
        const double t = pos - double(f0i);
        out[i] *= gain[f0i] * (1 - t) + gain[f1i] * t;
    }
    return out;
}

// GOODTOT: a student in the flames: a cried "Hilfe!", the word spoken by
// espeak-ng and voiced anew with the rise and fall of a cry, then a falling scream.
Buf studentBurns() {
    Buf out(samples(2.20), 0.0);
    const char* wav = "/tmp/rw-sfxgen-shout.wav";
    std::string cmd =
        std::string("espeak-ng -v de+f4 -p 80 -s 150 -a 180 -w ") + wav + " 'Hilfe!' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "sfxgen: GOODTOT needs espeak-ng\n");
        std::exit(1);
    }
    double rate = 0;
    Buf shout = readWav16(wav, rate);
    std::remove(wav);
    if (shout.empty() || rate != SR) {
        std::fprintf(stderr, "sfxgen: espeak-ng gave no usable 22050 Hz voice\n");
        std::exit(1);
    }
    // Trim espeak's silence before and after the word.
    size_t lead = 0;
    while (lead < shout.size() && std::abs(shout[lead]) < 0.01) ++lead;
    shout.erase(shout.begin(), shout.begin() + long(lead));
    while (!shout.empty() && std::abs(shout.back()) < 0.01) shout.pop_back();
    // A cry, not a reading: the voice leaps up on the "i", holds it, and falls
    // away through "fe", breathy and a little rough with fear.
    auto cry = [](double u) {
        double up = smoothstep(0.0, 0.32, u), down = smoothstep(0.4, 1.0, u);
        return 360.0 * (1 + 0.62 * up) * (1 - 0.48 * down) *
               (1 + 0.03 * std::sin(2 * PI * 7.0 * u));
    };
    shout = revoice(shout, cry, 0.45, 0.025, 72);
    // Driven into a soft clip like a shout, and brightened a little.
    double peak = 1e-9;
    for (double v : shout) peak = std::max(peak, std::abs(v));
    Biquad hp;
    hp.highpass(250);
    for (double& v : shout) v = std::tanh(2.0 * hp(v / peak)) * 0.8;
    addAt(out, shout, long(samples(0.02)));
    double shoutEnd = 0.02 + double(shout.size()) / SR;
    // The scream: a high, strained "aaah" that breaks and falls away.
    double at = shoutEnd + 0.05, len = 2.20 - at - 0.05;
    auto shape = [&](double t) {
        VoiceState s;
        double u = t / len;
        s.f0 = 620 * (1 + 0.08 * smoothstep(0.0, 0.15, u)) *
               std::pow(0.55, smoothstep(0.35, 1.0, u)) * (1 + 0.025 * std::sin(2 * PI * 6.5 * t));
        s.vowel = mixVowel(kAe, kA, smoothstep(0.0, 0.2, u));
        s.voiced = smoothstep(0.0, 0.05, u) * (1 - smoothstep(0.6, 1.0, u));
        s.breath = 0.25 * s.voiced;
        return s;
    };
    Buf scream = voice(len, shape, 1.3, 0.03, 71);
    peak = 1e-9;
    for (double v : scream) peak = std::max(peak, std::abs(v));
    addAt(out, scream, long(samples(at)), 0.75 / peak);
    out = reverb(out, 0.15, 0.9);
    fadeOut(out, 0.1);
    return out;
}

// APPLAUS: a hall full of people clapping: each clapper has his own pace and
// his own hand tone; the crowd joins in quickly and drops out one by one.
Buf applause() {
    const double len = 7.22;
    Buf out(samples(len), 0.0);
    Rng r(81);
    const int crowd = 70;
    for (int c = 0; c < crowd; ++c) {
        double rate = r.uni(3.2, 5.5);                     // claps per second
        double start = 0.02 + r.expo(0.18);                // joins in
        double stop = 2.6 + 4.4 * std::pow(r.uni(), 0.6);  // drops out
        double tone = std::exp(r.uni(std::log(700.0), std::log(2600.0)));
        double q = r.uni(0.7, 1.8), t60 = r.uni(0.01, 0.03);
        double level = r.uni(0.25, 1.0) * (r.uni() < 0.15 ? 1.6 : 1.0);  // a few close by
        double t = start;
        while (t < stop && t < len) {
            Biquad bp, hp;
            bp.bandpass(tone * r.uni(0.9, 1.1), q);
            hp.highpass(300);
            Buf clap(samples(t60 + 0.004), 0.0);
            size_t excite = samples(r.uni(0.0008, 0.002));
            for (size_t i = 0; i < clap.size(); ++i) {
                double u = double(i) / SR;
                double x = i < excite ? r.noise() : 0.0;
                clap[i] = hp(bp(x) * 4.0 + x * 0.15) * decay(u, t60 * 4);
            }
            // The last claps of one who stops get softer, and everyone claps a
            // little softer as the applause goes on.
            double tail = (1 - smoothstep(stop - 0.6, stop, t)) * (1 - 0.3 * t / len);
            addAt(out, clap, long(samples(t)), level * r.uni(0.7, 1.1) * tail);
            t += (1.0 / rate) * (1 + 0.08 * r.gauss());
        }
    }
    fadeIn(out, 0.01);
    out = reverb(out, 0.3, 1.4, 0.4);
    fadeOut(out, 0.6);
    return out;
}

// --- writing -----------------------------------------------------------------

// How loud an effect sounds: the RMS over its sounding part, in dB of full
// scale. The sound is cut into 50 ms blocks, and the blocks within 20 dB of the
// loudest count; a ring-out's quiet tail and a pause before a cry do not make a
// sound seem softer than it is while it sounds. tests/sound_assets_test.cpp
// measures the written files the same way.
double soundingRmsDb(const Buf& b) {
    const size_t block = samples(0.05);
    std::vector<double> power;
    for (size_t at = 0; at + block <= b.size(); at += block) {
        double p = 0;
        for (size_t i = at; i < at + block; ++i) p += b[i] * b[i];
        power.push_back(p / double(block));
    }
    if (power.empty()) {
        double p = 0;
        for (double v : b) p += v * v;
        power.push_back(p / double(std::max<size_t>(1, b.size())));
    }
    const double gate = *std::max_element(power.begin(), power.end()) * 0.01;
    double sum = 0;
    int n = 0;
    for (double p : power)
        if (p >= gate) sum += p, ++n;
    return 10 * std::log10(std::max(sum / n, 1e-20));
}

// Holds the peaks under `ceiling`: the gain drops to what each peak needs,
// eased in over the 1.5 ms before it, and recovers over about 60 ms. The loudest
// claps of the applause lose a few dB; the body of the sound keeps its level.
void limit(Buf& b, double ceiling) {
    const double ease = 1.0 / double(samples(0.0015));
    const double release = 1.0 - std::exp(-1.0 / (0.06 * SR));
    std::vector<double> gain(b.size(), 1.0);
    double g = 1.0;
    for (size_t i = 0; i < b.size(); ++i) {
        double need = std::abs(b[i]) > ceiling ? ceiling / std::abs(b[i]) : 1.0;
        g = std::min(need, g + (1.0 - g) * release);
        gain[i] = g;
    }
    for (size_t i = b.size() - 1; i-- > 0;) gain[i] = std::min(gain[i], gain[i + 1] + ease);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= gain[i];
}

// Removes DC, brings the effect to `loudness` (dB of full scale, measured as
// soundingRmsDb) and quantises to unsigned 8 bits with triangular dither;
// silence stays exactly silent, so a ring-out ends clean instead of in a bed of
// dither hiss. Peaks above -1 dB are limited, or for a loop (where a limiter's
// memory would mark the seam) the level is lowered instead.
// A loop keeps only the mean removal: a filter's start-up would mark the seam.
std::string toWav8(Buf b, double loudness, bool loop) {
    const double ceiling = 0.89;  // about -1 dB
    double mean = 0;
    for (double v : b) mean += v;
    mean /= double(std::max<size_t>(1, b.size()));
    for (double& v : b) v -= mean;
    Biquad dc;
    dc.highpass(20);
    if (!loop)
        for (double& v : b) v = dc(v);
    // The limiter takes a little of the level with the peaks: measure again.
    for (int pass = 0; pass < 4; ++pass) {
        double k = std::pow(10.0, (loudness - soundingRmsDb(b)) / 20);
        for (double& v : b) v *= k;
        double peak = 0;
        for (double v : b) peak = std::max(peak, std::abs(v));
        if (peak <= ceiling) break;
        if (loop)
            for (double& v : b) v *= ceiling / peak;
        else
            limit(b, ceiling);
    }
    Rng r(99);
    std::string data(b.size(), '\x80');
    double env = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double x = b[i] * 127.0;
        // The dither fades with the sound (a slow follower), so it neither
        // hisses in silence nor switches on and off audibly.
        env = std::max(std::abs(x), env * 0.9998);
        double d = std::clamp(env / 3.0, 0.0, 1.0) * (r.uni() - r.uni());
        long q = std::lround(x + d);
        data[i] = char(uint8_t(std::clamp(q, -127L, 127L) + 128));
    }
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xff);
        return s;
    };
    std::string w = "RIFF" + le(uint32_t(36 + data.size()), 4) + "WAVE";
    w += "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) + le(22050, 4) + le(1, 2) +
         le(8, 2);
    w += "data" + le(uint32_t(data.size()), 4) + data;
    if (data.size() & 1) w += '\0';
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxgen OUTDIR [NAME...]\n");
        return 2;
    }
    const std::map<std::string, std::function<Buf()>> effects = {
        {"KNISTER", crackle},        {"KLICK", click},         {"GONG", gong},
        {"MANAUSSEN", arsonistWins}, {"NEXTLEVEL", nextLevel}, {"MANTOT", arsonistBurns},
        {"GOODTOT", studentBurns},   {"APPLAUS", applause},    {"LEGEN", layArrow},
        {"NEHMEN", takeBack},        {"RAUS", studentOut},     {"KLAU", stolen},
        {"BLAETTERN", browse}};
    // The effects that tell the player how a round went sound equally loud; the
    // click of every menu choice and the crackle under a whole round sit below them.
    const double kLoud = -16.0;
    // The small sounds of every act in a round sit lower still, beside the crackle.
    const std::map<std::string, double> loudness = {
        {"KLICK", -22.0}, {"KNISTER", -24.0}, {"LEGEN", -23.0},    {"NEHMEN", -24.0},
        {"RAUS", -17.0},  {"KLAU", -21.0},    {"BLAETTERN", -25.0}};
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) names.push_back(argv[i]);
    if (names.empty())
        for (const auto& e : effects) names.push_back(e.first);
    for (const std::string& n : names) {
        auto it = effects.find(n);
        if (it == effects.end()) {
            std::fprintf(stderr, "sfxgen: no effect named %s\n", n.c_str());
            return 2;
        }
        std::string path = std::string(argv[1]) + "/" + n + ".wav";
        std::ofstream f(path, std::ios::binary);
        auto level = loudness.find(n);
        std::string w =
            toWav8(it->second(), level == loudness.end() ? kLoud : level->second, n == "KNISTER");
        f.write(w.data(), std::streamsize(w.size()));
        if (!f) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
