/*
 * Holds the list of sounds, renders and encodes them by group, brings effects and music to their
 * target levels, and reports on the results. Other files add entries to the list, and their render
 * functions can end in one of the two finishing functions here. Writing a group also measures the
 * samples before encoding and caches the figures by path under a mutex. The report reuses those
 * figures, or renders the sound again with the same seed, and compares them with what the MP3 on
 * disk says about itself.
 */
#include "tools/assetgen/audio/Sounds.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "tools/assetgen/audio/Mp3.h"

namespace assetgen::audio {

// A function-local static, because static objects in other files, such as the one that registers
// the music, add entries during start-up, when a plain global here might not be constructed yet.
std::vector<SoundDef>& soundDefs() {
    static std::vector<SoundDef> defs;
    return defs;
}

namespace {

struct Stats {
    int channels = 1;
    size_t samples = 0;
    Levels levels;
    double seamStep = 0;     // step across the loop seam over the largest step near it
    double seamLevelDb = 0;  // level of the last 50 ms minus the first 50 ms
};

std::mutex& statsMutex() {
    static std::mutex m;
    return m;
}
// Touch this only with statsMutex held; the function does not lock by itself.
std::map<std::string, Stats>& statsCache() {
    static std::map<std::string, Stats> s;
    return s;
}

// The seed depends on the run's seed and the path alone, so neither the order of rendering nor the
// choice of groups changes it, and the report can ask for the same sound again.
uint64_t seedFor(const Context& ctx, const SoundDef& d) {
    return ctx.seed ^ hashName(d.path.c_str());
}

// Peak and loudness take the louder side, while the overall level averages the power of both:
// sides at -10 and -20 dB have powers 0.1 and 0.01, whose mean 0.055 is -12.6 dB. The remaining
// level figures stay those of the left side.
Stats analyse(const Pcm& p) {
    Stats s;
    s.channels = p.right.empty() ? 1 : 2;
    s.samples = p.left.size();
    s.levels = measure(p.left.data(), p.left.size(), 1, p.loop);
    if (!p.right.empty()) {
        Levels r = measure(p.right.data(), p.right.size(), 1, p.loop);
        s.levels.peak = std::max(s.levels.peak, r.peak);
        s.levels.loudDb = std::max(s.levels.loudDb, r.loudDb);
        s.levels.rmsDb =
            10 * std::log10((std::pow(10, s.levels.rmsDb / 10) + std::pow(10, r.rmsDb / 10)) / 2);
    }
    if (p.loop && s.samples > 4) {
        // Both sides: the worst step across the join against the largest step
        // within 50 ms of it, and the level just before against just after.
        size_t w = std::min(p.left.size() / 2, samplesFor(0.05));
        s.seamStep = 0;
        s.seamLevelDb = 0;
        for (const Buffer* side : {&p.left, &p.right}) {
            const Buffer& x = *side;
            if (x.empty()) continue;
            size_t n = x.size();
            // The tiny floor keeps the division below defined when a side is constant or silent
            // near the join.
            double around = 1e-9, a = 0, b = 0;
            for (size_t i = 1; i < w; ++i) {
                around = std::max({around, static_cast<double>(std::abs(x[i] - x[i - 1])),
                                   static_cast<double>(std::abs(x[n - i] - x[n - i - 1]))});
                a += x[n - i] * x[n - i];
                b += x[i] * x[i];
            }
            // A ratio of 1 means the jump from last sample to first is as large as the steepest
            // step nearby; much more than that can be heard as a click.
            s.seamStep = std::max(s.seamStep, std::abs(x.front() - x.back()) / around);
            double db = 10 * std::log10(std::max(1e-12, a) / std::max(1e-12, b));
            // Compares sizes but stores the signed value, so the report still shows whether the
            // end is louder or quieter than the start.
            if (std::abs(db) > std::abs(s.seamLevelDb)) s.seamLevelDb = db;
        }
    }
    return s;
}

void remember(const std::string& path, const Stats& s) {
    std::lock_guard<std::mutex> lock(statsMutex());
    statsCache()[path] = s;
}

}  // namespace

// Sounds are handled in list order and the first failure throws, leaving later ones in the group
// unwritten. A group name that matches nothing writes nothing.
void writeGroup(const Context& ctx, const std::string& group) {
    for (const auto& d : soundDefs()) {
        if (d.group != group) continue;
        Pcm p = d.render(seedFor(ctx, d));
        // The encoder reads the same number of samples from both sides, so a shorter right side
        // would be read past its end.
        if (p.left.empty() || (!p.right.empty() && p.right.size() != p.left.size()))
            throw std::runtime_error(d.path + ": rendered no usable samples");
        ctx.writeFile(d.path, encodeMp3(p.left.data(), p.right.empty() ? nullptr : p.right.data(),
                                        p.left.size(), d.kbps));
        remember(d.path, analyse(p));
    }
}

// Levels a mono effect by loudness. The together count is how many copies may start at once: for
// 2, the target drops by 6 dB and the ceiling is halved, so that two identical copies add up to no
// more than the full ceiling. Counts below 1 are treated as 1.
Pcm finishEffect(Buffer b, bool loop, int together) {
    tidy(b, loop);
    const double copies = std::max(1, together);
    const double target = kEffectLoudDb - 20 * std::log10(copies), ceiling = kPeakCeiling / copies;
    // Limiting takes a little off the level; the next round puts it back.
    for (int round = 0; round < 3; ++round) {
        Levels lv = measure(b.data(), b.size(), 1, loop);
        // A silent buffer has no level to correct and would divide by zero below.
        if (lv.peak <= 0) break;
        // The smaller gain wins: the one that reaches the target loudness, or the one that lifts
        // the peak kMaxLimitDb over the ceiling. A sound with sharp peaks may therefore stay below
        // the target rather than be limited harder.
        double g =
            std::min(std::pow(10.0, (target - lv.loudDb) / 20.0), ceiling * dbToGain(kMaxLimitDb) / lv.peak);
        for (auto& v : b) v = static_cast<float>(v * g);
        limitPeaks(b, ceiling, loop);
    }
    return {std::move(b), {}, loop};
}

// One gain, set by the side with the higher overall level, is applied to both, so the stereo
// balance survives up to the knee.
Pcm finishMusic(Buffer l, Buffer r) {
    tidy(l, true);
    tidy(r, true);
    Levels a = measure(l.data(), l.size(), 1, true), c = measure(r.data(), r.size(), 1, true);
    double g = std::pow(10.0, (kMusicLoudDb - std::max(a.rmsDb, c.rmsDb)) / 20.0);
    // Memoryless soft knee: keeps the seam continuous and the peaks under the ceiling.
    const double knee = 0.62, room = kPeakCeiling - knee;
    // Below the knee the sample is only scaled. Above it, tanh starts with a slope of 1, so the
    // curve has no corner, and then flattens out towards kPeakCeiling however large the input.
    auto limit = [&](float v) {
        double x = v * g, m = std::abs(x);
        if (m > knee) m = knee + room * std::tanh((m - knee) / room);
        return static_cast<float>(x < 0 ? -m : m);
    };
    for (auto& v : l) v = limit(v);
    for (auto& v : r) v = limit(v);
    return {std::move(l), std::move(r), true};
}

namespace {

// A file that cannot be opened gives the same empty string as an empty file, and the report marks
// both as missing.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return {};
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void soundsReport(const Context& ctx, const std::string& file) {
    std::ostringstream os;
    char line[512];
    std::snprintf(line, sizeof line, "%-26s %2s %4s %7s %7s %6s %6s %6s %6s %6s %5s %5s %5s %4s %7s  %s\n",
                  "file", "ch", "loop", "pcm_s", "file_s", "peak", "rms", "loud", "brtHz", "zcr", "ons/s",
                  "seamx", "seamdB", "kbps", "bytes", "notes");
    os << line;
    double minLoud = 1e9, maxLoud = -1e9, maxPeak = 0;
    size_t totalBytes = 0;
    int problems = 0;
    // This is a copy, so sorting it by path leaves the registration order alone.
    auto defs = soundDefs();
    std::sort(defs.begin(), defs.end(), [](const SoundDef& a, const SoundDef& b) { return a.path < b.path; });
    for (const auto& d : defs) {
        Stats s;
        bool cached = false;
        {
            // The lock covers only the lookup and copy; a render for an uncached sound runs after
            // it is released.
            std::lock_guard<std::mutex> lock(statsMutex());
            auto it = statsCache().find(d.path);
            if (it != statsCache().end()) {
                s = it->second;
                cached = true;
            }
        }
        if (!cached) s = analyse(d.render(seedFor(ctx, d)));
        std::string bytes = readAll(ctx.outDir / d.path);
        Mp3Info mi = inspectMp3(bytes);
        std::string notes;
        if (bytes.empty())
            notes += "MISSING ";
        else if (!mi.ok)
            notes += "BAD MP3 (" + mi.error + ") ";
        else {
            // Encoder delay and padding are already taken off mi.samples, so the lengths should
            // match to the sample.
            if (mi.samples != s.samples) notes += "LENGTH DIFFERS ";
            if (!mi.hasLameTag) notes += "NO GAPLESS TAG ";
            if (mi.channels != s.channels) notes += "CHANNELS DIFFER ";
        }
        if (s.levels.peak >= 0.99) notes += "CLIPS ";
        if (d.loop && (s.seamStep > 1.25 || std::abs(s.seamLevelDb) > 3)) notes += "SEAM ";
        bool music = d.path.find("music/") != std::string::npos;
        // Music is levelled by its overall level, and sounds that start together aim lower on
        // purpose, so neither is held to the effects' target. The loudness spread further down
        // leaves them out too.
        if (!music && d.together == 1 && std::abs(s.levels.loudDb - kEffectLoudDb) > 3) notes += "LEVEL ";
        if (!notes.empty()) ++problems;
        double peakDb = 20 * std::log10(std::max(1e-9, s.levels.peak));
        char seamX[16] = "-", seamDb[16] = "-";
        if (d.loop) {
            std::snprintf(seamX, sizeof seamX, "%.2f", s.seamStep);
            std::snprintf(seamDb, sizeof seamDb, "%+.1f", s.seamLevelDb);
        }
        std::snprintf(line, sizeof line,
                      "%-26s %2d %4s %7.3f %7.3f %6.1f %6.1f %6.1f %6.0f %6.0f %5.2f %5s %5s %4d %7zu  %s\n",
                      d.path.c_str() + 6, s.channels, d.loop ? "yes" : "-",
                      static_cast<double>(s.samples) / kRate, static_cast<double>(mi.samples) / kRate, peakDb,
                      s.levels.rmsDb, s.levels.loudDb, s.levels.brightHz, s.levels.zcr, s.levels.onsets,
                      seamX, seamDb, mi.bitrateKbps, bytes.size(), notes.c_str());
        os << line;
        if (!music && d.together == 1) {
            minLoud = std::min(minLoud, s.levels.loudDb);
            maxLoud = std::max(maxLoud, s.levels.loudDb);
        }
        maxPeak = std::max(maxPeak, s.levels.peak);
        totalBytes += bytes.size();
    }
    std::snprintf(line, sizeof line,
                  "\n%zu sounds, %zu bytes; effects' loudest 100 ms from %.1f to %.1f dB (spread %.1f dB); "
                  "highest peak %.1f dBFS; %d with notes\n",
                  defs.size(), totalBytes, minLoud, maxLoud, maxLoud - minLoud, 20 * std::log10(maxPeak),
                  problems);
    os << line;
    os << "All figures but file_s are of the samples before encoding; peak, rms and loud take both sides of "
          "a\n"
          "stereo file, the others its left side.\n"
          "file_s: the length a gapless decoder plays from the file. peak: dBFS. rms: dB over the whole "
          "sound.\n"
          "loud: loudest 100 ms, ear-weighted (effects aim at "
       << kEffectLoudDb
       << " dB; a sound that starts "
          "several times at once aims lower by the count).\n"
          "brtHz: RMS frequency, a brightness figure. zcr: zero crossings per second.\n"
          "ons/s: onsets per second (10 ms frames twice as strong as the 50 ms before), how busy it is.\n"
          "seamx: step across the loop join over the largest step within 50 ms of it (at most 1.25).\n"
          "seamdB: level of the last 50 ms against the first 50 ms (within 3 dB).\n";
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << os.str();
    if (!f) throw std::runtime_error("cannot write " + file);
}

ASSETGEN_COMMAND("--sounds-report", soundsReport);

}  // namespace

}  // namespace assetgen::audio
