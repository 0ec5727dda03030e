// The five music loops. Each track is composed from seeded phrases on a
// pentatonic scale: a flute or plucked lead over plucked arpeggios, a plucked
// bass, a pad or drone and percussion. Every note is rendered into circular
// buses, so tails that run past the end sound at the start and the loop has
// no seam; the reverb runs once round the loop first for the same reason.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "tools/assetgen/audio/Sounds.h"

namespace assetgen::audio {
namespace {

struct Style {
    const char* file;
    uint64_t seed;
    double bpm;
    int bars;
    int root;  // tonic of the lead's lower octave (MIDI)
    std::array<int, 5> scale;
    std::vector<std::array<int, 4>> progressions;  // chord root (scale step) per bar of a phrase
    const char* form;                              // one letter per four-bar phrase
    const char* leads;                             // per phrase: F flute, P plucked lead
    std::vector<std::vector<int>> cells;           // rhythms in eighths, each summing to 8
    double density;                                // chance that a melody slot sounds
    double bendChance, bendDepth;
    int arpRate;       // arpeggio notes per beat (0: none)
    double arpSkip;    // chance an arpeggio note is left out
    const char* bass;  // 16 steps: R root, F fifth, O octave
    bool pad, drone, wind, gliss;
    // 16-step drum rows; upper case is accented. The fill row replaces them in
    // the last bar of each phrase when given.
    const char *kick, *snare, *hat, *taikoRow, *wood, *shakerRow, *fill;
    int gongEvery;  // phrases between gong strokes (0: none)
    double room, wet;
    double brightness;
    double leadGain, arpGain, drumGain;
};

const std::vector<std::vector<int>> kCalmCells{{4, 4}, {2, 2, 4},    {6, 2},   {3, 1, 4},
                                               {8},    {2, 2, 2, 2}, {4, 2, 2}};
const std::vector<std::vector<int>> kBriskCells{
    {2, 2, 2, 2}, {1, 1, 2, 2, 2}, {2, 1, 1, 2, 2}, {3, 1, 2, 2}, {1, 1, 1, 1, 2, 2}, {2, 2, 4}, {4, 2, 2}};
const std::vector<std::vector<int>> kMartialCells{{3, 1, 3, 1}, {3, 1, 2, 2}, {2, 2, 2, 2},
                                                  {4, 2, 2},    {1, 1, 2, 4}, {2, 1, 1, 4}};
const std::vector<std::vector<int>> kSparseCells{{8}, {6, 2}, {4, 4}, {3, 1, 4}, {2, 6}};

const Style kStyles[] = {
    {"sound/music/menu.mp3",
     101,
     76,
     16,
     62,
     {0, 2, 4, 7, 9},
     {{0, 4, 3, 0}, {4, 1, 3, 3}, {1, 3, 0, 4}},
     "AABA",
     "FFPF",
     kCalmCells,
     0.8,
     0.25,
     -1.0,
     2,
     0.15,
     "R.......F.......",
     true,
     false,
     false,
     true,
     "",
     "",
     "",
     "T...............",
     "w.......w.......",
     "",
     nullptr,
     4,
     0.82,
     0.34,
     0.55,
     1.0,
     0.32,
     0.5},
    {"sound/music/stage1.mp3",
     202,
     132,
     32,
     67,
     {0, 2, 4, 7, 9},
     {{0, 0, 3, 4}, {4, 3, 0, 3}, {1, 4, 3, 0}},
     "AABACABA",
     "FFPFPFPF",
     kBriskCells,
     0.88,
     0.15,
     -1.0,
     2,
     0.05,
     "R...R.F.R...O.F.",
     false,
     false,
     false,
     true,
     "K.......k.k.....",
     "",
     "",
     "T.......t.......",
     "..w...w...w...ww",
     "m.mmm.mmm.mmm.mm",
     "T.t.T.t.TtTt.ttT",
     4,
     0.6,
     0.22,
     0.75,
     1.0,
     0.32,
     0.8},
    {"sound/music/stage2.mp3",
     303,
     60,
     16,
     64,
     {0, 1, 5, 7, 8},
     {{0, 0, 4, 0}, {4, 3, 0, 1}, {2, 0, 1, 0}},
     "ABAC",
     "FPFF",
     kSparseCells,
     0.6,
     0.45,
     -2.0,
     1,
     0.45,
     "R...............",
     true,
     true,
     true,
     false,
     "",
     "",
     "",
     "T.......t.......",
     "..........w.....",
     "",
     nullptr,
     2,
     0.92,
     0.5,
     0.35,
     0.95,
     0.3,
     0.7},
    {"sound/music/stage3.mp3",
     404,
     120,
     32,
     72,
     {0, 2, 4, 7, 9},
     {{0, 3, 4, 3}, {0, 1, 3, 0}, {4, 3, 1, 3}},
     "AABACABA",
     "PPFPFPFP",
     kBriskCells,
     0.85,
     0.1,
     -1.0,
     4,
     0.3,
     "R.....R.F...R...",
     false,
     false,
     false,
     true,
     "k..k..k...k..k..",
     "",
     "h.h.H.h.h.h.H.h.",
     "",
     "....W.......w...",
     "m.mmm.mmm.mmm.mm",
     nullptr,
     0,
     0.62,
     0.26,
     0.9,
     0.95,
     0.26,
     0.75},
    {"sound/music/stage4.mp3",
     505,
     100,
     24,
     60,
     {0, 3, 5, 7, 10},
     {{0, 4, 0, 3}, {2, 1, 4, 0}, {0, 2, 3, 0}},
     "AABACA",
     "FFPFFP",
     kMartialCells,
     0.9,
     0.25,
     -1.5,
     2,
     0.1,
     "R.R.F...R.R.O.F.",
     false,
     false,
     false,
     false,
     "k.....k.k.......",
     "....S.......s...",
     "",
     "T..t..T.T...t.t.",
     "",
     "",
     "T.t.T.t.SsSsTTTT",
     2,
     0.72,
     0.28,
     0.6,
     0.9,
     0.3,
     1.15},
};

struct Note {
    double at8, len8;  // in eighths from the phrase start
    int step;          // scale step, 5 per octave
};

int toMidi(const Style& s, int root, int step) {
    int oct = step >= 0 ? step / 5 : -((4 - step) / 5);
    return root + 12 * oct + s.scale[static_cast<size_t>(step - 5 * oct)];
}

bool chordTone(int step, int chord) {
    int d = ((step - chord) % 5 + 5) % 5;
    return d == 0 || d == 2 || d == 3;
}
int nearestChordTone(int step, int chord) {
    for (int d = 0; d < 5; ++d) {
        if (chordTone(step - d, chord)) return step - d;
        if (chordTone(step + d, chord)) return step + d;
    }
    return step;
}

// One bar of melody: a rhythm cell and a walk over the scale.
void composeBar(const Style& s, Rng& r, int bar, int chord, bool phraseEnd, int& step,
                std::vector<Note>& out) {
    // A phrase closes on a long note.
    std::vector<size_t> pick;
    for (size_t k = 0; k < s.cells.size(); ++k)
        if (!phraseEnd || s.cells[k].back() >= 4) pick.push_back(k);
    const auto& cell = s.cells[pick[static_cast<size_t>(r.below(static_cast<int>(pick.size())))]];
    static const int kMoves[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3, 1, -1};
    double at = bar * 8.0;
    for (size_t k = 0; k < cell.size(); ++k) {
        int len = cell[k];
        if (k > 0 || bar > 0) step += kMoves[r.below(11)];
        step = std::clamp(step, 2, 11);
        bool last = phraseEnd && k + 1 == cell.size();
        if (k == 0 || len >= 4) step = nearestChordTone(step, chord);
        if (last) {
            step = chord + 5 * ((step - chord + 2) / 5);
            if (step < 2) step += 5;
        }
        bool sounds = k == 0 && bar == 0 ? true : last || r.chance(s.density);
        if (sounds) out.push_back({at, static_cast<double>(len), step});
        at += len;
    }
}

std::vector<Note> composePhrase(const Style& s, uint64_t seed, const std::array<int, 4>& prog) {
    Rng r(seed);
    std::vector<Note> notes;
    int step = 5 + r.below(3);
    for (int bar = 0; bar < 4; ++bar)
        composeBar(s, r, bar, prog[static_cast<size_t>(bar)], bar == 3, step, notes);
    return notes;
}

struct Bus {
    Buffer b;
    double pan = 0, send = 0.2, gain = 1;
    Out o() { return Out::of(b, true); }
};

// The loop is continuous everywhere, but its first downbeat is loud and
// the bar before it is a fading tail, so a file that starts on the downbeat
// jumps in level where it wraps. Starting the file a moment earlier, where
// the level before and after match, moves the join into the even stretch;
// the first play opens with a short pick-up into the downbeat.
void startAtEvenJoin(Buffer& L, Buffer& R, double searchSeconds) {
    const auto n = static_cast<long long>(L.size());
    const auto w = static_cast<long long>(samplesFor(0.05));
    // Running power of each side, to get any window's level at once.
    auto running = [](const Buffer& x) {
        std::vector<double> c(x.size() + 1, 0.0);
        for (size_t i = 0; i < x.size(); ++i) c[i + 1] = c[i] + x[i] * x[i];
        return c;
    };
    const std::vector<double> cl = running(L), cr = running(R);
    auto windowDb = [&](const std::vector<double>& cum, long long from) {
        double e = 0;
        for (long long a = ((from % n) + n) % n, left = w; left > 0; a = 0) {
            long long take = std::min(left, n - a);
            e += cum[static_cast<size_t>(a + take)] - cum[static_cast<size_t>(a)];
            left -= take;
        }
        return 10 * std::log10(std::max(1e-12, e / static_cast<double>(w)));
    };
    auto cost = [&](long long k) {
        return std::max(std::abs(windowDb(cl, k - w) - windowDb(cl, k)),
                        std::abs(windowDb(cr, k - w) - windowDb(cr, k)));
    };
    const long long latest = n - static_cast<long long>(samplesFor(0.06));
    const long long earliest = n - static_cast<long long>(samplesFor(searchSeconds));
    const long long hop = static_cast<long long>(samplesFor(0.002));
    long long best = 0;
    double bestCost = cost(0);
    for (long long k = latest; k >= earliest; k -= hop) {
        double c = cost(k);
        if (c < bestCost - 1e-9) {
            bestCost = c;
            best = k;
        }
        if (c < 0.5) break;  // the latest good join keeps the pick-up short
    }
    std::rotate(L.begin(), L.begin() + best, L.end());
    std::rotate(R.begin(), R.begin() + best, R.end());
}

Pcm renderTrack(const Style& s, uint64_t seed) {
    const double beat = 60.0 / s.bpm, eighth = beat / 2, bar = beat * 4;
    const double len = bar * s.bars;
    const size_t n = samplesFor(len);
    std::map<std::string, Bus> buses;
    auto bus = [&](const char* name, double pan, double send, double gain) -> Bus& {
        auto [it, fresh] = buses.try_emplace(name);
        if (fresh) it->second = {Buffer(n, 0.f), pan, send, gain};
        return it->second;
    };
    Bus& lead = bus("lead", 0.08, 0.3, s.leadGain);
    Bus& plead = bus("pluck lead", -0.15, 0.25, s.leadGain * 0.9);
    Bus& arpL = bus("arp left", -0.55, 0.3, s.arpGain);
    Bus& arpR = bus("arp right", 0.55, 0.3, s.arpGain);
    Bus& bass = bus("bass", 0, 0.1, 0.55);
    Bus& pad = bus("pad", 0, 0.45, 0.22);
    Bus& drum = bus("drums", 0, 0.15, s.drumGain);
    Bus& wood = bus("wood", 0.35, 0.2, s.drumGain * 0.5);
    Bus& shake = bus("shaker", -0.4, 0.1, s.drumGain * 0.35);
    Bus& gong = bus("gong", -0.1, 0.5, s.drumGain * 0.5);
    Rng r(seed);

    std::string form = s.form;
    std::map<char, int> seen;
    for (size_t p = 0; p < form.size(); ++p) {
        char letter = form[p];
        int occurrence = seen[letter]++;
        const auto& prog = s.progressions[static_cast<size_t>(letter - 'A') % s.progressions.size()];
        double t0 = static_cast<double>(p) * 4 * bar;
        // The melody: the letter's phrase, with its last bar varied on repeats.
        std::vector<Note> notes = composePhrase(s, s.seed * 131 + static_cast<uint64_t>(letter), prog);
        if (occurrence > 0) {
            Rng vr(s.seed * 977 + static_cast<uint64_t>(letter) * 31 + static_cast<uint64_t>(occurrence));
            std::erase_if(notes, [](const Note& x) { return x.at8 >= 24; });
            int step = notes.empty() ? 5 : notes.back().step;
            composeBar(s, vr, 3, prog[3], true, step, notes);
        }
        char kind = s.leads[p % std::strlen(s.leads)];
        for (const Note& x : notes) {
            double at = t0 + x.at8 * eighth + r.range(-0.006, 0.006);
            double dur = x.len8 * eighth;
            float vel = static_cast<float>(r.range(0.8, 1.0) * (std::fmod(x.at8, 4) == 0 ? 1.0 : 0.85));
            int m = toMidi(s, s.root, x.step);
            if (kind == 'P') {
                pluck(plead.o(), at, midiHz(m), std::max(dur * 1.6, 1.2), 0.55f * vel, s.brightness, 1.4, r);
            } else {
                double bend = r.chance(s.bendChance) ? s.bendDepth : 0;
                flute(lead.o(), at, midiHz(m), dur * 0.96 + 0.04, 0.42f * vel, r, bend);
            }
        }
        for (int b = 0; b < 4; ++b) {
            double tb = t0 + b * bar;
            int chord = prog[static_cast<size_t>(b)];
            bool lastBar = b == 3;
            // Bass.
            for (int st = 0; st < 16; ++st) {
                char c = s.bass[st];
                if (c == '.') continue;
                int step = chord + (c == 'F' ? 3 : c == 'O' ? 5 : 0);
                pluck(bass.o(), tb + st * beat / 4, midiHz(toMidi(s, s.root - 24, step)), 1.4, 0.6f, 0.35,
                      1.6, r);
            }
            // Arpeggio over the chord tones, alternating sides.
            if (s.arpRate > 0) {
                static const int kShape[] = {0, 2, 3, 5, 7, 5, 3, 2};
                int count = 4 * s.arpRate;
                bool glissHere = s.gliss && lastBar && (p % 2 == 1);
                for (int k = 0; k < count; ++k) {
                    if (glissHere && k >= count / 2) break;
                    if (k > 0 && r.chance(s.arpSkip)) continue;
                    int step = chord + kShape[k % 8];
                    double at = tb + k * beat / s.arpRate + r.range(-0.004, 0.004);
                    Bus& side = k % 2 ? arpR : arpL;
                    float vel = k % s.arpRate == 0 ? 0.5f : 0.36f;
                    pluck(side.o(), at, midiHz(toMidi(s, s.root - 12, step)), 1.2, vel, s.brightness, 1.0, r);
                }
                if (glissHere)  // a zither sweep up into the next phrase
                    for (int k = 0; k < 10; ++k) {
                        double at = tb + 2 * beat + k * (2 * beat / 10);
                        Bus& side = k % 2 ? arpR : arpL;
                        pluck(side.o(), at, midiHz(toMidi(s, s.root - 12, chord + k)), 1.0, 0.3f,
                              s.brightness, 0.9, r);
                    }
            }
            // Pad: the chord held across the bar, overlapping the next one.
            if (s.pad)
                for (int d : {0, 2, 3}) {
                    double f = midiHz(toMidi(s, s.root - 12, chord + d));
                    tone(pad.o(), tb,
                         {Wave::Triangle,
                          f,
                          -1,
                          bar + 0.9,
                          0.12f,
                          {0.9, 0, 1, 0.9},
                          0,
                          0,
                          0.5,
                          Filt::Low,
                          1200,
                          0.7});
                }
            // Drums.
            auto row = [&](const char* pattern, int st) {
                if (!pattern || !*pattern) return '.';
                return pattern[st];
            };
            bool useFill = lastBar && s.fill;
            for (int st = 0; st < 16; ++st) {
                double at = tb + st * beat / 4 + r.range(-0.003, 0.003);
                auto hit = [&](char c) {
                    return c == '.' ? 0.f : (std::isupper(static_cast<unsigned char>(c)) ? 1.f : 0.65f);
                };
                if (useFill) {
                    char c = s.fill[st];
                    if (c == 'T' || c == 't') taiko(drum.o(), at, 0.8f * hit(c), 72, 0.45, &r);
                    if (c == 'S' || c == 's') snare(drum.o(), at, 0.5f * hit(c), r, 0.1);
                } else {
                    if (float v = hit(row(s.kick, st))) kick(drum.o(), at, 0.8f * v, 0.25);
                    if (float v = hit(row(s.snare, st))) snare(drum.o(), at, 0.5f * v, r);
                    if (float v = hit(row(s.taikoRow, st))) taiko(drum.o(), at, 0.8f * v, 62, 0.7, &r);
                    if (float v = hit(row(s.hat, st))) hat(drum.o(), at, 0.25f * v, r);
                }
                if (float v = hit(row(s.wood, st))) woodblock(wood.o(), at, 0.5f * v, s.drone ? 520 : 880);
                if (float v = hit(row(s.shakerRow, st))) shaker(shake.o(), at, 0.5f * v, r);
            }
        }
        if (s.gongEvery > 0 && p % static_cast<size_t>(s.gongEvery) == 0)
            bell(gong.o(), t0, midiHz(s.root - 24), 5.0, 0.5f, kGongRatios, 2.5, 0.03);
    }
    // Drone and wind: whole-loop sounds made periodic in the loop length.
    if (s.drone) {
        for (auto [m, det, a] : {std::array<double, 3>{0, 0, 0.16}, {0, 0.35, 0.12}, {7, 0.0, 0.1}}) {
            double f = loopFreq(midiHz(s.root - 24 + m) + det, n);
            tone(pad.o(), 0, {Wave::Triangle, f, -1, len, static_cast<float>(a), {0, 0, 1, 0}});
        }
    }
    if (s.wind) {
        Bus& wind = bus("wind", -0.25, 0.4, 0.5);
        texture(
            wind.o(), 0, len, 0.12,
            [len](double t) {
                double u = std::sin(2 * kPi * 3 * t / len), v = std::sin(2 * kPi * 7 * t / len);
                return GrainParams{static_cast<float>(0.05 + 0.035 * v), 700 * std::pow(2.0, 0.8 * u), 4,
                                   Filt::Band};
            },
            r);
    }

    // Mix down with equal-power panning and a circular reverb.
    Buffer L(n, 0.f), R(n, 0.f), send(n, 0.f);
    for (auto& [name, b] : buses) {
        double a = (b.pan + 1) * kPi / 4;
        auto gl = static_cast<float>(std::cos(a) * b.gain), gr = static_cast<float>(std::sin(a) * b.gain);
        auto sd = static_cast<float>(b.send * b.gain);
        for (size_t i = 0; i < n; ++i) {
            L[i] += b.b[i] * gl;
            R[i] += b.b[i] * gr;
            send[i] += b.b[i] * sd;
        }
    }
    Reverb rv(s.room, 0.5, 1.0);
    float wl, wr;
    for (float x : send) rv.process(x, x, wl, wr);
    auto wet = static_cast<float>(s.wet * 3.0);
    for (size_t i = 0; i < n; ++i) {
        rv.process(send[i], send[i], wl, wr);
        L[i] += wet * wl;
        R[i] += wet * wr;
    }
    startAtEvenJoin(L, R, std::min(beat, 0.5));
    return finishMusic(std::move(L), std::move(R));
}

struct RegisterAll {
    RegisterAll() {
        for (const Style& s : kStyles) {
            std::string file = s.file;
            std::string group =
                "music-" + file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 5);
            soundDefs().push_back(
                {file, group, true, 128, [&s](uint64_t seed) { return renderTrack(s, seed); }});
        }
    }
};
const RegisterAll kRegisterAll;

ASSETGEN_REGISTER("music-menu", [](const Context& c) { writeGroup(c, "music-menu"); });
ASSETGEN_REGISTER("music-stage1", [](const Context& c) { writeGroup(c, "music-stage1"); });
ASSETGEN_REGISTER("music-stage2", [](const Context& c) { writeGroup(c, "music-stage2"); });
ASSETGEN_REGISTER("music-stage3", [](const Context& c) { writeGroup(c, "music-stage3"); });
ASSETGEN_REGISTER("music-stage4", [](const Context& c) { writeGroup(c, "music-stage4"); });

}  // namespace
}  // namespace assetgen::audio
