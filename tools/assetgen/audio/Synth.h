#pragma once
// Small deterministic synthesiser for the game's effects and music.
// Everything renders additively into an Out target; an Out in wrap mode
// folds samples past the end back to the start, which is how loops are
// made seamless: a loop rendered that way is continuous across its seam.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen::audio {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<float>;

inline size_t samplesFor(double seconds) {
    return static_cast<size_t>(std::llround(seconds * kRate));
}
inline double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline float dbToGain(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

// splitmix64: tiny, fast, and the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    float bipolar() { return static_cast<float>(uniform() * 2.0 - 1.0); }
    int below(int n) { return static_cast<int>(uniform() * n); }
    bool chance(double p) { return uniform() < p; }

private:
    uint64_t s_;
};

uint64_t hashName(const char* s);
// A seed from a start time in seconds: whole milliseconds, truncated toward
// zero. Drum hits are jittered by a few milliseconds, so the first of a
// piece can start just before zero: negative times wrap round to the top of
// the range. NaN and times beyond the range still give a seed.
uint64_t timeSeed(double at);

struct Out {
    float* d = nullptr;
    size_t n = 0;
    bool wrap = false;
    void add(long long i, float v) const {
        if (wrap) {
            i %= static_cast<long long>(n);
            if (i < 0) i += static_cast<long long>(n);
            d[i] += v;
        } else if (i >= 0 && static_cast<size_t>(i) < n) {
            d[i] += v;
        }
    }
    static Out of(Buffer& b, bool wrap = false) { return {b.data(), b.size(), wrap}; }
};

// Attack, decay to sustain, hold, release at the end of dur. Times in seconds.
struct Adsr {
    double a = 0.005, d = 0.1, s = 0.0, r = 0.05;
    float at(double t, double dur) const;
};
// Exponential decay with a short linear attack: the shape of most hits.
inline float percEnv(double t, double attack, double decay) {
    if (t < 0) return 0.f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

enum class Wave { Sine, Triangle, Saw, Square };

struct Osc {
    double phase = 0;  // 0..1
    float next(Wave w, double freq, double duty = 0.5);
};

// Topology-preserving state-variable filter.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double lp = 0, bp = 0, hp = 0;
    void run(double x, double fc, double q);
};
enum class Filt { None, Low, High, Band };
float svfPick(const Svf& f, Filt mode);

struct OnePole {
    double z = 0;
    float low(double x, double fc);
    float high(double x, double fc) { return static_cast<float>(x - low(x, fc)); }
};

struct Tone {
    Wave wave = Wave::Sine;
    double f0 = 440, f1 = -1;  // f1 < 0: no sweep; sweeps are exponential
    double dur = 0.2;
    float amp = 0.5f;
    Adsr env{};
    double vibRate = 0, vibDepth = 0;  // vibrato depth in semitones
    double duty = 0.5;
    Filt filt = Filt::None;
    double fc = 2000, q = 0.7;  // filter on the tone
    double sweepCurve = 1;      // >1: the sweep happens early
};
void tone(Out o, double at, const Tone& t);

struct Noise {
    double dur = 0.2;
    float amp = 0.5f;
    Adsr env{};
    Filt filt = Filt::Band;
    double fc0 = 1000, fc1 = -1;  // cutoff sweep, exponential
    double q = 1.0;
    double sweepCurve = 1;
};
void noise(Out o, double at, const Noise& n, Rng& rng);

// Karplus-Strong string. brightness 0..1, decay = seconds to -60 dB.
void pluck(Out o, double at, double freq, double dur, float amp, double brightness, double decay, Rng& rng);
// Flute-like lead: breathy sine with soft harmonics and delayed vibrato.
void flute(Out o, double at, double freq, double dur, float amp, Rng& rng, double bendFrom = 0,
           double breath = 0.12);
// Inharmonic struck metal: bell, gong, chime, clank.
void bell(Out o, double at, double freq, double dur, float amp, const std::vector<double>& ratios,
          double decay, double bloom = 0.002);
extern const std::vector<double> kBellRatios;
extern const std::vector<double> kGongRatios;
extern const std::vector<double> kClankRatios;
// Formant voice: grunts, cries and groans.
struct Voice {
    double f0a = 140, f0b = 110, dur = 0.25;
    double f1 = 700, f2 = 1200, f3 = 2600;  // formants
    float amp = 0.5f;
    double breath = 0.25, growl = 0, jitter = 0.01;
    double attack = 0.015;
};
void voice(Out o, double at, const Voice& v, Rng& rng);

// Drums and percussion.
void kick(Out o, double at, float amp, double decay = 0.3, double fTop = 140, double fBottom = 48);
void taiko(Out o, double at, float amp, double pitch = 70, double decay = 0.7, Rng* rng = nullptr);
void snare(Out o, double at, float amp, Rng& rng, double decay = 0.14);
void hat(Out o, double at, float amp, Rng& rng, double decay = 0.035);
void woodblock(Out o, double at, float amp, double freq = 900);
void shaker(Out o, double at, float amp, Rng& rng);

// Common effect pieces.
// peakAt: where the rush is strongest, as a fraction of dur.
void whoosh(Out o, double at, double dur, double fcA, double fcB, float amp, Rng& rng, double q = 1.2,
            double peakAt = 0.4);
void thud(Out o, double at, float amp, double freq = 90, double decay = 0.18, Rng* rng = nullptr);

// Filtered noise made of overlapping sine-windowed grains whose level and
// filter follow param(t); with a wrapping Out and a duration that is the
// loop length, the texture is seamless.
struct GrainParams {
    float amp = 0.3f;
    double fc = 1000, q = 1;
    Filt filt = Filt::Band;
};
void texture(Out o, double at, double dur, double grain, const std::function<GrainParams(double t)>& param,
             Rng& rng);

// Freeverb-style reverb (stereo). Process in place; wet is the send level.
class Reverb {
public:
    Reverb(double room, double damp, double width = 1.0);
    void process(float inL, float inR, float& outL, float& outR);

private:
    struct Comb {
        std::vector<float> buf;
        size_t i = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t i = 0;
    };
    Comb combL_[8], combR_[8];
    Allpass apL_[4], apR_[4];
    float feedback_, damp_, wet1_, wet2_;
};
// Adds a reverb of the mono signal into itself; circular: the reverb state at
// the start is the one the loop's end leaves behind.
void reverbMono(Buffer& b, double room, double damp, float wet, bool circular);

// Analysis used for normalising and for the report.
struct Levels {
    double peak = 0;       // linear
    double rmsDb = -120;   // over the whole sound
    double loudDb = -120;  // loudest 100 ms, weighted toward the ear's sensitive band
    double zcr = 0;        // zero crossings per second
    double brightHz = 0;   // RMS frequency: sqrt(slope power / power) * rate / 2pi
    double onsets = 0;     // per second: 10 ms frames twice as strong as the 50 ms before
};
Levels measure(const float* x, size_t n, size_t stride = 1, bool circular = false);

// Look-ahead peak limiter: the gain dips smoothly (1.5 ms ahead of a peak,
// 50 ms release) so that no sample exceeds `ceiling`. For loops the gain
// curve wraps round, so the seam stays continuous.
void limitPeaks(Buffer& b, double ceiling, bool circular);

// Removes DC (circularly for loops) and gives one-shots a tiny fade at both ends.
void tidy(Buffer& b, bool loop);
// Quantises a frequency so that a whole number of cycles fits in n samples.
double loopFreq(double f, size_t n);

}  // namespace assetgen::audio
