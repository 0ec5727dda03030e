#pragma once
// Decodes the generated sound files the way the game does (SDL_mixer chunks)
// and measures what a listener would notice: length, peak, level, seams.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace sound_test {

struct Decoded {
    std::string error;  // empty when decoded
    int rate = 0;
    std::vector<float> left, right;
    double seconds() const { return rate ? static_cast<double>(left.size()) / rate : 0; }
};

// Opens the mixer (on the dummy driver unless the caller chose one) when no
// one has it open; keeps a device some other test opened, whatever its format.
inline bool openMixer(std::string& error) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) != 0) return true;
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        error = std::string("Mix_OpenAudio: ") + Mix_GetError();
        return false;
    }
    return true;
}

inline Decoded decode(const std::string& path) {
    Decoded d;
    if (!openMixer(d.error)) return d;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&d.rate, &format, &channels);
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        d.error = path + ": " + Mix_GetError();
        return d;
    }
    size_t bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    size_t frames = c->alen / (bytesPerSample * static_cast<size_t>(channels));
    d.left.resize(frames);
    d.right.resize(frames);
    for (size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < 2; ++ch) {
            size_t at =
                (i * static_cast<size_t>(channels) + static_cast<size_t>(std::min(ch, channels - 1))) *
                bytesPerSample;
            float v = 0;
            if (format == AUDIO_F32SYS)
                std::memcpy(&v, c->abuf + at, 4);
            else if (format == AUDIO_S16SYS) {
                Sint16 s;
                std::memcpy(&s, c->abuf + at, 2);
                v = static_cast<float>(s) / 32768.f;
            } else {
                d.error = path + ": the mixer runs in an unexpected sample format";
                break;
            }
            (ch ? d.right : d.left)[i] = v;
        }
    Mix_FreeChunk(c);
    return d;
}

inline double toDb(double power) {
    return 10 * std::log10(std::max(1e-12, power));
}

inline double peak(const Decoded& d) {
    double p = 0;
    for (size_t i = 0; i < d.left.size(); ++i)
        p = std::max(
            {p, static_cast<double>(std::abs(d.left[i])), static_cast<double>(std::abs(d.right[i]))});
    return p;
}

// Mean power of both channels over [from, from + count), wrapping round.
inline double power(const Decoded& d, long long from, size_t count) {
    auto n = static_cast<long long>(d.left.size());
    double s = 0;
    for (size_t k = 0; k < count; ++k) {
        long long i = ((from + static_cast<long long>(k)) % n + n) % n;
        auto u = static_cast<size_t>(i);
        s += d.left[u] * d.left[u] + d.right[u] * d.right[u];
    }
    return s / (2.0 * static_cast<double>(std::max<size_t>(1, count)));
}

// Second-order section from the audio-EQ cookbook.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
        return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    }
};

// The loudness pre-filter of broadcast metering (a +4 dB shelf above about
// 1.7 kHz and a high-pass near 38 Hz): how loud the ear finds a sound.
inline std::vector<double> weightedPower(const Decoded& d) {
    const double pi = 3.14159265358979323846;
    double w = 2 * pi * 1681.97 / d.rate, A = std::pow(10.0, 3.99984 / 40), c = std::cos(w), s = std::sin(w);
    double al = s / (2 * 0.7071752), sq = 2 * std::sqrt(A) * al;
    Biquad shelf = Biquad::make(A * ((A + 1) + (A - 1) * c + sq), -2 * A * ((A - 1) + (A + 1) * c),
                                A * ((A + 1) + (A - 1) * c - sq), (A + 1) - (A - 1) * c + sq,
                                2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - sq);
    double wh = 2 * pi * 38.13 / d.rate, ch = std::cos(wh), ah = std::sin(wh) / (2 * 0.5003);
    Biquad high = Biquad::make((1 + ch) / 2, -(1 + ch), (1 + ch) / 2, 1 + ah, -2 * ch, 1 - ah);
    Biquad shelfR = shelf, highR = high;
    std::vector<double> p(d.left.size());
    for (size_t i = 0; i < p.size(); ++i) {
        double l = high.run(shelf.run(d.left[i])), r = highR.run(shelfR.run(d.right[i]));
        p[i] = (l * l + r * r) / 2;
    }
    return p;
}

// Ear-weighted level of the loudest 100 ms, in dB of full-scale power.
inline double loudestDb(const Decoded& d) {
    std::vector<double> p = weightedPower(d);
    size_t win = std::min(p.size(), static_cast<size_t>(d.rate / 10));
    double acc = 0, best = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        acc += p[i];
        if (i >= win) acc -= p[i - win];
        best = std::max(best, acc);
    }
    return toDb(best / static_cast<double>(std::max<size_t>(1, win)));
}

// Largest sample-to-sample step of either channel over [from, from + count),
// wrapping round; `skip` names one step (ending at that index) to leave out.
inline double largestStep(const Decoded& d, long long from, size_t count, long long skip = -1) {
    auto n = static_cast<long long>(d.left.size());
    double m = 0;
    for (size_t k = 0; k < count; ++k) {
        long long i = ((from + static_cast<long long>(k)) % n + n) % n;
        if (i == skip) continue;
        long long j = (i + n - 1) % n;
        auto a = static_cast<size_t>(i), b = static_cast<size_t>(j);
        m = std::max({m, static_cast<double>(std::abs(d.left[a] - d.left[b])),
                      static_cast<double>(std::abs(d.right[a] - d.right[b]))});
    }
    return m;
}

// Zero crossings per second of the left channel: a rough brightness figure.
inline double crossingsPerSecond(const Decoded& d) {
    size_t z = 0;
    for (size_t i = 1; i < d.left.size(); ++i) z += (d.left[i - 1] < 0) != (d.left[i] < 0);
    return d.seconds() > 0 ? static_cast<double>(z) / d.seconds() : 0;
}

}  // namespace sound_test
