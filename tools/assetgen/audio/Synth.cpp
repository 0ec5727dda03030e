/*
 * Generators here turn a start time into a sample index, run their own oscillators, filters and
 * envelopes one sample at a time, and add the result to what the Out target already holds, so
 * sounds can overlap. Randomness comes from an Rng that is usually the caller's, so the order and
 * length of earlier noisy calls change what later ones produce. The remaining functions take whole
 * buffers: they add reverb, measure levels, limit peaks and clean the ends. For loops, those that
 * carry filter or gain state first run it through the buffer without writing, so that the first
 * sample continues from the last.
 */
#include "tools/assetgen/audio/Synth.h"

#include <algorithm>

namespace assetgen::audio {

// Each byte is mixed in by xor and then a multiply that wraps modulo 2^64, so the order of the
// letters counts. The cast makes bytes above 127 hash the same whether plain char is signed or
// not. The string must be null-terminated.
uint64_t hashName(const char* s) {
    uint64_t h = 1469598103934665603ull;
    for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
    return h;
}

uint64_t timeSeed(double at) {
    // Converting a negative or huge double straight to an unsigned integer
    // is undefined; going through int64_t keeps every seed in use unchanged.
    double ms = at * 1000.0;
    // This has to come before the clamp, which lets NaN through because its comparisons are all
    // false; converting NaN to an integer is undefined.
    if (std::isnan(ms)) return 0;
    constexpr double kLimit = 9.2e18;  // inside int64_t either way
    ms = std::clamp(ms, -kLimit, kLimit);
    // At -0.0025 s, ms is -2.5, which truncates to -2 and then wraps to 2^64 - 2.
    return static_cast<uint64_t>(static_cast<int64_t>(ms));
}

// Signed, so a start before zero stays negative: -0.001 s gives -44. Out::add then drops those
// samples or folds them to the loop's end.
static long long startSample(double at) {
    return std::llround(at * kRate);
}

// Linear attack to 1, then an exponential fall towards s. The factor 5 leaves under 1% of the gap
// (e^-5) after d seconds; d = 0 drops straight to s. The release is a straight line to zero at
// dur.
float Adsr::at(double t, double dur) const {
    if (t < 0 || t > dur) return 0.f;
    auto level = [&](double u) {
        if (u < a) return u / a;
        double td = u - a;
        return s + (1.0 - s) * (d > 0 ? std::exp(-5.0 * td / d) : 0.0);
    };
    double relStart = dur - r;
    if (r <= 0 || t < relStart) return static_cast<float>(level(t));
    // The release starts from the level reached by then, so it does not jump when it cuts into the
    // attack: with a = 0.1, r = 0.05 and dur = 0.1 it starts at 0.05 s from 0.5, not from 1.
    double l0 = level(std::max(0.0, relStart));
    return static_cast<float>(l0 * std::max(0.0, 1.0 - (t - relStart) / r));
}

// Smooths a waveform's jump over one sample step on each side of the phase wrap, which reduces
// aliasing. t is the phase and dt the phase step. The value runs from 0 up to 1 just before the
// wrap, then from -1 back to 0 just after it. With dt = 0 neither branch is taken, so nothing
// divides by zero.
static double polyBlep(double t, double dt) {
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

float Osc::next(Wave w, double freq, double duty) {
    // The cap at half a cycle keeps the two correction zones of polyBlep from overlapping.
    double dt = std::min(0.5, std::abs(freq) / kRate);
    double t = phase;
    double v = 0;
    switch (w) {
        case Wave::Sine:
            v = std::sin(2.0 * kPi * t);
            break;
        case Wave::Triangle:
            v = 4.0 * std::abs(t - 0.5) - 1.0;
            break;
        case Wave::Saw:
            v = 2.0 * t - 1.0 - polyBlep(t, dt);
            break;
        // There are two jumps to smooth: up at phase 0 and down at phase duty. t2 shifts the phase
        // so that the falling edge lands on 0: with duty 0.25, t = 0.25 gives t2 = 1.0, which
        // wraps to 0.
        case Wave::Square: {
            v = t < duty ? 1.0 : -1.0;
            v += polyBlep(t, dt);
            double t2 = t + 1.0 - duty;
            v -= polyBlep(t2 - std::floor(t2), dt);
            break;
        }
    }
    phase += freq / kRate;
    // floor rather than truncation, so a negative frequency also wraps back into one cycle.
    phase -= std::floor(phase);
    return static_cast<float>(v);
}

// Advances the filter by one sample and leaves all three outputs in lp, bp and hp. Call it exactly
// once per sample. The coefficients are worked out afresh each time and the state is kept, so fc
// and q may move while it runs.
void Svf::run(double x, double fc, double q) {
    // tan goes to infinity at half the sample rate, so the cutoff stops at 19845 Hz.
    fc = std::clamp(fc, 10.0, 0.45 * kRate);
    double k = 1.0 / std::max(0.3, q);
    double g = std::tan(kPi * fc / kRate);
    double a1 = 1.0 / (1.0 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = x - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    lp = v2;
    bp = k * v1;  // unity gain at the centre
    hp = x - k * v1 - v2;
}

// None yields silence, not the unfiltered input, so callers test for None first and bypass the
// filter.
float svfPick(const Svf& f, Filt mode) {
    switch (mode) {
        case Filt::Low:
            return static_cast<float>(f.lp);
        case Filt::High:
            return static_cast<float>(f.hp);
        case Filt::Band:
            return static_cast<float>(f.bp);
        case Filt::None:
            break;
    }
    return 0.f;
}

// Moves z a fraction a of the way to the input. For positive fc, a lies between 0 and 1, so z
// never overshoots.
float OnePole::low(double x, double fc) {
    double a = 1.0 - std::exp(-2.0 * kPi * fc / kRate);
    z += a * (x - z);
    return static_cast<float>(z);
}

// Glides from a to b in equal ratios as u goes from 0 to 1; b of zero or less means stay at a.
// With a = 400, b = 100, curve = 2 and u = 0.25, the exponent is 0.5 and the result is already
// 200. a must be positive when b is.
static double sweep(double a, double b, double u, double curve) {
    if (b <= 0) return a;
    return a * std::pow(b / a, std::pow(std::clamp(u, 0.0, 1.0), 1.0 / curve));
}

// The oscillator accumulates phase, so sweeps and vibrato bend the pitch without clicks. A zero
// duration gives no samples, so the division by t.dur is not reached.
void tone(Out o, double at, const Tone& t) {
    size_t n = samplesFor(t.dur);
    long long s0 = startSample(at);
    Osc osc;
    Svf f;
    for (size_t i = 0; i < n; ++i) {
        double time = static_cast<double>(i) / kRate;
        double freq = sweep(t.f0, t.f1, time / t.dur, t.sweepCurve);
        if (t.vibDepth != 0)
            freq *= std::pow(2.0, t.vibDepth / 12.0 * std::sin(2.0 * kPi * t.vibRate * time));
        double v = osc.next(t.wave, freq, t.duty);
        if (t.filt != Filt::None) {
            f.run(v, t.fc, t.q);
            v = svfPick(f, t.filt);
        }
        o.add(s0 + static_cast<long long>(i), static_cast<float>(v) * t.amp * t.env.at(time, t.dur));
    }
}

// Draws one random number per sample, so changing dur also changes the noise of later sounds that
// share the Rng.
void noise(Out o, double at, const Noise& nz, Rng& rng) {
    size_t n = samplesFor(nz.dur);
    long long s0 = startSample(at);
    Svf f;
    for (size_t i = 0; i < n; ++i) {
        double time = static_cast<double>(i) / kRate;
        double v = rng.bipolar();
        if (nz.filt != Filt::None) {
            f.run(v, sweep(nz.fc0, nz.fc1, time / nz.dur, nz.sweepCurve), nz.q);
            v = svfPick(f, nz.filt);
        }
        o.add(s0 + static_cast<long long>(i), static_cast<float>(v) * nz.amp * nz.env.at(time, nz.dur));
    }
}

// A burst of noise circulates in a delay line about one period long; each trip loses level through
// g and treble through a two-tap average, so high partials die first.
void pluck(Out o, double at, double freq, double dur, float amp, double brightness, double decay, Rng& rng) {
    double period = kRate / freq;
    double c = 0.5 - 0.42 * std::clamp(brightness, 0.0, 1.0);  // loop lowpass; its delay is c samples
    // The filter's own delay is taken off so that the whole loop lasts one period. At 441 Hz the
    // period is 100 samples; brightness 0.5 gives c = 0.29, so loopLen is 99.71, split into li =
    // 99 and frac = 0.71.
    double loopLen = std::max(2.0, period - c);
    auto li = static_cast<long long>(loopLen);
    double frac = loopLen - static_cast<double>(li);
    // Loss per trip such that the trips made in `decay` seconds multiply to 10^-3, or -60 dB: at
    // 441 Hz and 1 s, 441 trips.
    double g = std::pow(10.0, -3.0 * (period / kRate) / decay);
    // A power of two lets `& (m - 1)` replace a modulo. The ring must reach li + 1 samples back:
    // li = 99 needs 103, so m is 128.
    size_t m = 1;
    while (m < static_cast<size_t>(li) + 4) m <<= 1;
    std::vector<float> ring(m, 0.f);

    // Excitation: one period of lowpassed noise with its mean removed.
    auto excLen = static_cast<size_t>(std::ceil(period));
    std::vector<float> exc(excLen);
    OnePole lp;
    double fc = 250.0 + 9000.0 * brightness * brightness;
    // The tiny starting peak avoids dividing by zero below. Scaling to a peak of 1 keeps the
    // pluck's level from falling with brightness, since a duller burst is a quieter one.
    double mean = 0, pk = 1e-9;
    for (auto& e : exc) {
        e = lp.low(rng.bipolar(), fc);
        mean += e;
    }
    mean /= static_cast<double>(excLen);
    for (auto& e : exc) {
        e = static_cast<float>(e - mean);
        pk = std::max(pk, static_cast<double>(std::abs(e)));
    }
    for (auto& e : exc) e = static_cast<float>(e / pk);

    size_t n = samplesFor(dur);
    // With n of 0 or 1 the fade is 0 and the test in the loop never holds, so there is no division
    // by zero.
    size_t fade = std::min(n / 2, samplesFor(0.03));
    long long s0 = startSample(at);
    double prev = 0;
    for (size_t i = 0; i < n; ++i) {
        double delayed = 0;
        auto ii = static_cast<long long>(i);
        // Until li + 1 samples have been written there is nothing to read back, and only the
        // excitation sounds.
        if (ii - li - 1 >= 0)
            delayed = ring[static_cast<size_t>(ii - li) & (m - 1)] * (1.0 - frac) +
                      ring[static_cast<size_t>(ii - li - 1) & (m - 1)] * frac;
        double filt = (1.0 - c) * delayed + c * prev;
        // Keeps the filter's input, not its output: the average has two taps and no feedback,
        // which is what makes its delay close to c.
        prev = delayed;
        double y = (i < excLen ? exc[i] : 0.0) + g * filt;
        ring[i & (m - 1)] = static_cast<float>(y);
        float e = i + fade >= n ? static_cast<float>(n - i) / static_cast<float>(fade) : 1.f;
        o.add(s0 + ii, static_cast<float>(y) * amp * e);
    }
}

// A sine with two weaker harmonics, plus noise band-passed an octave above the note so that the
// breath follows the pitch. bendFrom is a starting offset in semitones that glides to zero over 90
// ms.
void flute(Out o, double at, double freq, double dur, float amp, Rng& rng, double bendFrom, double breath) {
    size_t n = samplesFor(dur);
    long long s0 = startSample(at);
    // The release shrinks with short notes: 0.2 s gets 0.06 s instead of 0.12.
    Adsr env{0.06, 0.35, 0.82, std::min(0.12, dur * 0.3)};
    Svf bf;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // No vibrato for 0.22 s, then it grows over 0.3 s to 0.16 semitones; at 0.37 s it is half
        // that.
        double vibAmt = std::clamp((t - 0.22) / 0.3, 0.0, 1.0) * 0.16;
        double semis = vibAmt * std::sin(2.0 * kPi * 5.1 * t) + bendFrom * std::max(0.0, 1.0 - t / 0.09);
        double f = freq * std::pow(2.0, semis / 12.0);
        phase += f / kRate;
        phase -= std::floor(phase);
        double p = 2.0 * kPi * phase;
        double tonePart = std::sin(p) + 0.22 * std::sin(2 * p) + 0.07 * std::sin(3 * p);
        bf.run(rng.bipolar(), f * 2.0, 1.4);
        // Extra breath at the onset: the noise starts at 3.5 times its steady level and settles by
        // 50 ms.
        double chiff = t < 0.05 ? 2.5 * (1.0 - t / 0.05) : 0.0;
        double v = tonePart + bf.bp * breath * (1.0 + chiff) * 3.0;
        o.add(s0 + static_cast<long long>(i), static_cast<float>(v) * amp * 0.8f * env.at(t, dur));
    }
}

// Partials as multiples of the base frequency. Order matters, because bell makes later entries
// quieter and shorter. These vectors are filled during start-up, so static initialisers in other
// source files must not read them.
const std::vector<double> kBellRatios{1.0, 2.0, 2.76, 4.07, 5.40, 8.93};
const std::vector<double> kGongRatios{1.0, 1.41, 1.83, 2.29, 2.78, 3.37, 4.1};
const std::vector<double> kClankRatios{1.0, 2.33, 3.71, 5.12, 7.43};

// Adds one decaying sine per ratio. Later partials are weaker, fade sooner and rise more slowly:
// for k = 2 the level is amp / 2.1, the decay is decay / 2.4 and the attack is 1.6 times bloom.
void bell(Out o, double at, double freq, double dur, float amp, const std::vector<double>& ratios,
          double decay, double bloom) {
    size_t n = samplesFor(dur);
    long long s0 = startSample(at);
    size_t fade = std::min(n / 2, samplesFor(0.02));
    for (size_t k = 0; k < ratios.size(); ++k) {
        double f = freq * ratios[k];
        // Partials near or above half the sample rate would fold back as false lower tones, so
        // they are left out.
        if (f > 0.45 * kRate) continue;
        double a = amp / (1.0 + 0.55 * static_cast<double>(k));
        double dk = decay / (1.0 + 0.7 * static_cast<double>(k));
        double w = 2.0 * kPi * f / kRate;
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kRate;
            double e = percEnv(t, bloom * (1.0 + static_cast<double>(k) * 0.3), dk);
            if (i + fade >= n) e *= static_cast<double>(n - i) / static_cast<double>(fade);
            o.add(s0 + static_cast<long long>(i),
                  static_cast<float>(a * e * std::sin(w * static_cast<double>(i))));
        }
    }
}

// A sawtooth mixed with noise feeds three band-pass filters in parallel. Each sample draws two
// random numbers, jitter first and breath second, even when both settings are zero. f0a and f0b
// must be positive for the pitch glide.
void voice(Out o, double at, const Voice& v, Rng& rng) {
    size_t n = samplesFor(v.dur);
    long long s0 = startSample(at);
    Osc src;
    Svf f1, f2, f3;
    OnePole jit;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double u = t / v.dur;
        double pitch =
            v.f0a * std::pow(v.f0b / v.f0a, u) * (1.0 + v.jitter * 20.0 * jit.low(rng.bipolar(), 12.0));
        if (v.growl > 0) pitch *= 1.0 + 0.04 * v.growl * std::sin(2.0 * kPi * 31.0 * t);
        double s = src.next(Wave::Saw, pitch);
        double x = s * (1.0 - v.breath) + rng.bipolar() * v.breath;
        // Tremolo at 33 Hz that swings the level between 1 and 1 - growl.
        if (v.growl > 0) x *= 1.0 - v.growl * 0.5 * (1.0 + std::sin(2.0 * kPi * 33.0 * t));
        // Dividing the centre by a fixed number of hertz makes that the bandwidth: 700 / 90 is a Q
        // of about 7.8, a band 90 Hz wide.
        f1.run(x, v.f1, v.f1 / 90.0);
        f2.run(x, v.f2, v.f2 / 110.0);
        f3.run(x, v.f3, v.f3 / 160.0);
        double y = f1.bp + 0.7 * f2.bp + 0.35 * f3.bp;
        // u stays below 1 for every sample, so pow never gets a negative base, which would give
        // NaN.
        double e = std::min(1.0, t / v.attack) * std::pow(1.0 - u, 0.8);
        o.add(s0 + static_cast<long long>(i), static_cast<float>(y * e) * v.amp * 2.5f);
    }
}

// Runs for five decay times, where the envelope is below 1%, so it needs no closing fade. The
// pitch drops from fTop towards fBottom with a 30 ms time constant.
void kick(Out o, double at, float amp, double decay, double fTop, double fBottom) {
    size_t n = samplesFor(decay * 5.0);
    long long s0 = startSample(at);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = fBottom + (fTop - fBottom) * std::exp(-t / 0.03);
        phase += f / kRate;
        double e = percEnv(t, 0.001, decay);
        o.add(s0 + static_cast<long long>(i), static_cast<float>(std::sin(2.0 * kPi * phase) * e) * amp);
    }
}

void taiko(Out o, double at, float amp, double pitch, double decay, Rng* rng) {
    // Without a caller's Rng the noise depends only on the start time, so re-rendering repeats it
    // exactly; two hits within the same millisecond get the same noise.
    Rng local(timeSeed(at) + 77);
    Rng& r = rng ? *rng : local;
    size_t n = samplesFor(decay * 5.0);
    long long s0 = startSample(at);
    double p1 = 0, p2 = 0;
    OnePole lp;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch starts 60% sharp and settles with a 25 ms time constant; the second partial
        // follows at 1.52 times it.
        double f = pitch * (1.0 + 0.6 * std::exp(-t / 0.025));
        p1 += f / kRate;
        p2 += f * 1.52 / kRate;
        double body = std::sin(2.0 * kPi * p1) * percEnv(t, 0.002, decay) +
                      0.35 * std::sin(2.0 * kPi * p2) * percEnv(t, 0.002, decay * 0.4);
        double skin = lp.low(r.bipolar(), 900.0) * percEnv(t, 0.001, 0.05) * 2.0;
        o.add(s0 + static_cast<long long>(i), static_cast<float>(body + skin) * amp);
    }
}

// The braces fill Tone and Noise by position, here and in the drums below, so reordering the
// fields of those structs would change these sounds.
void snare(Out o, double at, float amp, Rng& rng, double decay) {
    tone(o, at, {Wave::Triangle, 190, 170, 0.12, amp * 0.6f, {0.001, 0.09, 0, 0.01}});
    noise(o, at, {decay * 4, amp, {0.001, decay * 4, 0, 0.01}, Filt::Band, 3200, 2200, 0.6}, rng);
}

void hat(Out o, double at, float amp, Rng& rng, double decay) {
    // Adsr falls by e^-5 over its decay time, so passing decay * 4 gives a time constant of 0.8 *
    // decay.
    noise(o, at, {decay * 4, amp, {0.0005, decay * 4, 0, 0.005}, Filt::High, 7500, -1, 0.8}, rng);
}

// Uses no randomness, so equal arguments give equal hits. The upper partial at 2.72 times the
// pitch lasts less than half as long.
void woodblock(Out o, double at, float amp, double freq) {
    tone(o, at, {Wave::Sine, freq * 1.03, freq, 0.12, amp, {0.0005, 0.11, 0, 0.005}});
    tone(o, at, {Wave::Sine, freq * 2.72, -1, 0.05, amp * 0.4f, {0.0005, 0.04, 0, 0.005}});
}

void shaker(Out o, double at, float amp, Rng& rng) {
    noise(o, at, {0.09, amp, {0.012, 0.07, 0, 0.01}, Filt::Band, 6500, -1, 1.3}, rng);
}

void whoosh(Out o, double at, double dur, double fcA, double fcB, float amp, Rng& rng, double q,
            double peakAt) {
    size_t n = samplesFor(dur);
    long long s0 = startSample(at);
    Svf f;
    for (size_t i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / static_cast<double>(n);
        f.run(rng.bipolar(), sweep(fcA, fcB, u, 1.0), q);
        // A quarter sine up and a quarter cosine down meet at 1; squaring them below flattens both
        // ends and the top. u stays below 1, so peakAt may be 0 or 1 without a division by zero.
        double e =
            u < peakAt ? std::sin(0.5 * kPi * u / peakAt) : std::cos(0.5 * kPi * (u - peakAt) / (1 - peakAt));
        o.add(s0 + static_cast<long long>(i), static_cast<float>(f.bp * e * e) * amp * 1.6f);
    }
}

void thud(Out o, double at, float amp, double freq, double decay, Rng* rng) {
    kick(o, at, amp, decay, freq * 2.2, freq);
    // The offset differs from the one in taiko, so the two do not share their noise when they
    // start together.
    Rng local(timeSeed(at) + 5);
    noise(o, at, {0.06, amp * 0.5f, {0.001, 0.05, 0, 0.01}, Filt::Low, 500, -1, 0.7}, rng ? *rng : local);
}

void texture(Out o, double at, double dur, double grain, const std::function<GrainParams(double t)>& param,
             Rng& rng) {
    double hop = grain / 2.0;
    auto count = std::max<long long>(1, std::llround(dur / hop));
    // Stretches the hop so that a whole number fills dur: 1 s with grain 0.3 gives 6.67, rounded
    // to 7 hops of 0.143 s, and each grain spans two hops.
    hop = dur / static_cast<double>(count);
    auto len = static_cast<size_t>(std::llround(2.0 * hop * kRate));
    // In a loop the last grain runs past the end and folds onto the start. Otherwise a grain
    // starts one hop early, so the opening is covered by two grains as well, and the overhang is
    // cut below.
    long long last = o.wrap ? count - 1 : count;
    for (long long k = o.wrap ? 0 : -1; k <= last; ++k) {
        double start = at + static_cast<double>(k) * hop;
        // param sees the middle of the grain, as a time from the start of the texture and within
        // [0, dur). For a seamless loop it should give matching values at both ends of that range.
        double centre = std::fmod(static_cast<double>(k) * hop + hop + dur, dur);
        GrainParams p = param(centre);
        Svf f;
        long long s0 = startSample(start);
        for (size_t i = 0; i < len; ++i) {
            // Grains half a length apart have sine and cosine windows, whose squares add to 1, so
            // independent noise keeps a steady power.
            double w = std::sin(kPi * static_cast<double>(i) / static_cast<double>(len));
            double v = rng.bipolar();
            if (p.filt != Filt::None) {
                f.run(v, p.fc, p.q);
                v = svfPick(f, p.filt);
            }
            long long idx = s0 + static_cast<long long>(i);
            // Skipped only after the random draw and the filter step, so clipping changes neither
            // the filter state nor the random sequence.
            if (!o.wrap && (idx < startSample(at) || idx >= startSample(at + dur))) continue;
            o.add(idx, static_cast<float>(v * w) * p.amp);
        }
    }
}

// Delay lengths in samples, fitted to 44.1 kHz: 1116 is about 25 ms. The unequal lengths keep the
// echoes from piling up, and the right channel's extra 23 samples make it differ from the left.
static const int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
static const int kAllpassTuning[4] = {556, 441, 341, 225};
static const int kStereoSpread = 23;

Reverb::Reverb(double room, double damp, double width) {
    for (int k = 0; k < 8; ++k) {
        combL_[k].buf.assign(static_cast<size_t>(kCombTuning[k]), 0.f);
        combR_[k].buf.assign(static_cast<size_t>(kCombTuning[k] + kStereoSpread), 0.f);
    }
    for (int k = 0; k < 4; ++k) {
        apL_[k].buf.assign(static_cast<size_t>(kAllpassTuning[k]), 0.f);
        apR_[k].buf.assign(static_cast<size_t>(kAllpassTuning[k] + kStereoSpread), 0.f);
    }
    // room from 0 to 1 maps to 0.7 to 0.98. Feedback must stay below 1 or the tail would never die
    // away.
    feedback_ = static_cast<float>(room * 0.28 + 0.7);
    damp_ = static_cast<float>(damp * 0.4);
    // Width 1 keeps the channels apart (1 and 0); width 0 mixes them equally (0.5 and 0.5).
    wet1_ = static_cast<float>(width / 2 + 0.5);
    wet2_ = static_cast<float>((1 - width) / 2);
}

// Both inputs are summed, sent through eight parallel combs per side and then four all-passes in
// series. The outputs hold only the reverb; the caller adds the dry signal.
void Reverb::process(float inL, float inR, float& outL, float& outR) {
    float in = (inL + inR) * 0.015f;
    float accL = 0, accR = 0;
    auto comb = [&](Comb& c) {
        float out = c.buf[c.i];
        // A lowpass inside the feedback path, so treble fades faster than bass with each repeat.
        c.store = out * (1 - damp_) + c.store * damp_;
        c.buf[c.i] = in + c.store * feedback_;
        if (++c.i == c.buf.size()) c.i = 0;
        return out;
    };
    auto allpass = [](Allpass& a, float x) {
        float b = a.buf[a.i];
        a.buf[a.i] = x + b * 0.5f;
        if (++a.i == a.buf.size()) a.i = 0;
        return b - x;
    };
    for (int k = 0; k < 8; ++k) {
        accL += comb(combL_[k]);
        accR += comb(combR_[k]);
    }
    for (int k = 0; k < 4; ++k) {
        accL = allpass(apL_[k], accL);
        accR = allpass(apR_[k], accR);
    }
    outL = accL * wet1_ + accR * wet2_;
    outR = accR * wet1_ + accL * wet2_;
}

// The buffer does not grow, so a one-shot needs silence at its end for the tail to ring out. A
// loop is played through twice first, to fill the delay lines with its own tail.
void reverbMono(Buffer& b, double room, double damp, float wet, bool circular) {
    Reverb r(room, damp, 1.0);
    float l, rr;
    if (circular)
        for (int pass = 0; pass < 2; ++pass)
            for (float x : b) r.process(x, x, l, rr);
    Buffer dry = b;
    for (size_t i = 0; i < b.size(); ++i) {
        r.process(dry[i], dry[i], l, rr);
        b[i] += wet * 0.5f * (l + rr);
    }
}

namespace {
// RBJ biquad, used only for the loudness weighting.
struct Biquad {
    // Coefficients are already divided by a0, and their order must match the braced returns below.
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double run(double x) {
        double y = b0 * x + z1;
        // z1 needs the old z2, so these two updates cannot be swapped.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    static Biquad highpass(double fc, double q) {
        double w = 2 * kPi * fc / kRate, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
        return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - al) / a0};
    }
    static Biquad highShelf(double fc, double gainDb) {
        // Dividing by 40, not 20, makes A the square root of the shelf's gain: 4 dB gives A =
        // 1.26, and the top is raised by A * A = 1.58.
        double A = std::pow(10.0, gainDb / 40), w = 2 * kPi * fc / kRate, c = std::cos(w), s = std::sin(w);
        double al = s / 2 * std::sqrt(2.0), sq = 2 * std::sqrt(A) * al;
        double a0 = (A + 1) - (A - 1) * c + sq;
        return {A * ((A + 1) + (A - 1) * c + sq) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
                A * ((A + 1) + (A - 1) * c - sq) / a0, 2 * ((A - 1) - (A + 1) * c) / a0,
                ((A + 1) - (A - 1) * c - sq) / a0};
    }
};
}  // namespace

// Reads every stride-th value, so one channel of interleaved audio can be measured; n counts the
// samples read. Only loudDb uses the weighted signal.
Levels measure(const float* x, size_t n, size_t stride, bool circular) {
    Levels lv;
    if (n == 0) return lv;
    Biquad hp = Biquad::highpass(80, 0.7), sh = Biquad::highShelf(1700, 4.0);
    std::vector<double> w(n);
    double sum = 0;
    // The extra pass for loops only settles the filters; sums and peak are taken in the last pass.
    for (int pass = circular ? 0 : 1; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            double v = x[i * stride];
            double y = sh.run(hp.run(v));
            if (pass == 1) {
                w[i] = y * y;
                sum += v * v;
                lv.peak = std::max(lv.peak, std::abs(v));
            }
        }
    // The floor of 1e-12 reads as -120 dB, the same as the default for no samples.
    lv.rmsDb = 10 * std::log10(std::max(1e-12, sum / static_cast<double>(n)));
    double slope = 0;
    size_t crossings = 0;
    for (size_t i = 1; i < n; ++i) {
        double a = x[(i - 1) * stride], c = x[i * stride];
        slope += (c - a) * (c - a);
        crossings += (a < 0) != (c < 0);
    }
    lv.zcr = static_cast<double>(crossings) * kRate / static_cast<double>(n);
    // Differences between samples understate steep slopes, so high tones read low: a sine at 11025
    // Hz gives about 9926.
    lv.brightHz = sum > 0 ? std::sqrt(slope / sum) * kRate / (2 * kPi) : 0;
    // Onsets: a 10 ms frame with twice the power of the five before it, over
    // a floor, at least 50 ms after the last one.
    size_t frame = samplesFor(0.01), frames = n / frame, last = 0, count = 0;
    std::vector<double> fp(frames, 0.0);
    for (size_t k = 0; k < frames; ++k) {
        for (size_t i = k * frame; i < (k + 1) * frame; ++i)
            fp[k] += static_cast<double>(x[i * stride]) * x[i * stride];
        fp[k] /= static_cast<double>(frame);
    }
    // Each frame needs five before it, so a hit in the first 50 ms is not counted.
    for (size_t k = 5; k < frames; ++k) {
        double before = (fp[k - 1] + fp[k - 2] + fp[k - 3] + fp[k - 4] + fp[k - 5]) / 5;
        if (fp[k] > 2 * before && fp[k] > 1e-5 && (count == 0 || k - last >= 5)) {
            ++count;
            last = k;
        }
    }
    lv.onsets = static_cast<double>(count) * kRate / static_cast<double>(n);
    // Sounds shorter than 100 ms are averaged over their own length, not padded with silence.
    size_t win = std::min(n, samplesFor(0.1)), hop = samplesFor(0.01);
    double acc = 0, best = 0;
    for (size_t i = 0; i < win; ++i) acc += w[i];
    best = acc;
    for (size_t i = win; i < n; ++i) {
        // A running sum: add the newest value and drop the oldest. Only every 10 ms is it compared
        // with the best.
        acc += w[i] - w[i - win];
        if ((i - win) % hop == 0) best = std::max(best, acc);
    }
    lv.loudDb = 10 * std::log10(std::max(1e-12, best / static_cast<double>(win)));
    return lv;
}

void limitPeaks(Buffer& b, double ceiling, bool circular) {
    auto n = static_cast<long long>(b.size());
    if (n == 0) return;
    const long long ahead = static_cast<long long>(samplesFor(0.0015));
    auto at = [&](const std::vector<double>& v, long long i) {
        // The double modulo maps negative indices too: -1 in 100 samples becomes 99.
        if (circular) return v[static_cast<size_t>(((i % n) + n) % n)];
        return v[static_cast<size_t>(std::clamp(i, 0LL, n - 1))];
    };
    std::vector<double> want(b.size()), low(b.size()), gain(b.size());
    bool any = false;
    for (size_t i = 0; i < b.size(); ++i) {
        double m = std::abs(b[i]);
        want[i] = m > ceiling ? ceiling / m : 1.0;
        any = any || m > ceiling;
    }
    // A buffer already under the ceiling is left untouched.
    if (!any) return;
    // Each sample's gain is the mean of window minima that all include the
    // sample's own target, so it never lets a peak through.
    for (long long i = 0; i < n; ++i) {
        // With a ceiling of 0.84, a lone peak of 1.2 wants a gain of 0.7. That minimum spreads 66
        // samples each way, and the averaging below turns it into a ramp that reaches 0.7 at the
        // peak.
        double m = 1.0;
        for (long long j = i - ahead; j <= i + ahead; ++j) m = std::min(m, at(want, j));
        low[static_cast<size_t>(i)] = m;
    }
    for (long long i = 0; i < n; ++i) {
        double s = 0;
        for (long long j = i - ahead; j <= i + ahead; ++j) s += at(low, j);
        gain[static_cast<size_t>(i)] = s / static_cast<double>(2 * ahead + 1);
    }
    // Release: the gain comes back up slowly, never above the curve above.
    const double k = 1.0 - std::exp(-1.0 / (0.05 * kRate));
    double g = 1.0;
    for (int pass = circular ? 0 : 1; pass < 2; ++pass)
        for (size_t i = 0; i < b.size(); ++i) {
            // Drops at once with the curve but recovers gradually: from 0.7 it is back to about
            // 0.89 after 50 ms. For loops the first pass only finds the gain that the end hands to
            // the start.
            g = std::min(gain[i], g + (1.0 - g) * k);
            if (pass == 1) b[i] = static_cast<float>(b[i] * g);
        }
}

void tidy(Buffer& b, bool loop) {
    if (b.empty()) return;
    OnePole dc;
    // Two silent passes settle the DC estimate, so it matches across the seam.
    if (loop)
        for (int pass = 0; pass < 2; ++pass)
            for (float v : b) dc.low(v, 12.0);
    for (auto& v : b) v = v - dc.low(v, 12.0);
    // Fades would put a dip at the seam, so loops skip them.
    if (loop) return;
    // Fades of 26 and 529 samples, capped at a quarter and a third of the buffer so that they
    // never overlap in short sounds. Their outermost factors are exactly 0.
    size_t in = std::min(b.size() / 4, samplesFor(0.0006));
    size_t out = std::min(b.size() / 3, samplesFor(0.012));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) {
        double u = static_cast<double>(i) / static_cast<double>(out);
        b[b.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * u));
    }
}

// For 100 Hz in 1000 samples, 2.27 cycles round to 2, giving 88.2 Hz. At least one cycle is used,
// so very low input is raised. n must not be zero.
double loopFreq(double f, size_t n) {
    double cycles = std::max(1.0, std::round(f * static_cast<double>(n) / kRate));
    return cycles * kRate / static_cast<double>(n);
}

}  // namespace assetgen::audio
