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

std::vector<SoundDef>& soundDefs() {
    static std::vector<SoundDef> defs;
    return defs;
}

namespace {

struct Stats {
    int channels = 1;
    size_t samples = 0;
    Levels levels;
    double seamStep = 0;     // jump across the loop seam over the typical sample step
    double seamLevelDb = 0;  // level of the last 50 ms minus the first 50 ms
};

std::mutex& statsMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, Stats>& statsCache() {
    static std::map<std::string, Stats> s;
    return s;
}

uint64_t seedFor(const Context& ctx, const SoundDef& d) { return ctx.seed ^ hashName(d.path.c_str()); }

Stats analyse(const Pcm& p) {
    Stats s;
    s.channels = p.right.empty() ? 1 : 2;
    s.samples = p.left.size();
    s.levels = measure(p.left.data(), p.left.size(), 1, p.loop);
    if (!p.right.empty()) {
        Levels r = measure(p.right.data(), p.right.size(), 1, p.loop);
        s.levels.peak = std::max(s.levels.peak, r.peak);
        s.levels.loudDb = std::max(s.levels.loudDb, r.loudDb);
        s.levels.rmsDb = 10 * std::log10((std::pow(10, s.levels.rmsDb / 10) + std::pow(10, r.rmsDb / 10)) / 2);
    }
    if (p.loop && s.samples > 4) {
        const Buffer& x = p.left;
        double sq = 0;
        for (size_t i = 1; i < x.size(); ++i) sq += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
        double typical = std::sqrt(sq / static_cast<double>(x.size() - 1));
        s.seamStep = std::abs(x.front() - x.back()) / std::max(1e-9, typical);
        size_t w = std::min(x.size() / 2, samplesFor(0.05));
        double a = 0, b = 0;
        for (size_t i = 0; i < w; ++i) {
            a += x[x.size() - 1 - i] * x[x.size() - 1 - i];
            b += x[i] * x[i];
        }
        s.seamLevelDb = 10 * std::log10(std::max(1e-12, a) / std::max(1e-12, b));
    }
    return s;
}

void remember(const std::string& path, const Stats& s) {
    std::lock_guard<std::mutex> lock(statsMutex());
    statsCache()[path] = s;
}

}  // namespace

void writeGroup(const Context& ctx, const std::string& group) {
    for (const auto& d : soundDefs()) {
        if (d.group != group) continue;
        Pcm p = d.render(seedFor(ctx, d));
        if (p.left.empty() || (!p.right.empty() && p.right.size() != p.left.size()))
            throw std::runtime_error(d.path + ": rendered no usable samples");
        ctx.writeFile(d.path, encodeMp3(p.left.data(), p.right.empty() ? nullptr : p.right.data(), p.left.size(),
                                        d.kbps));
        remember(d.path, analyse(p));
    }
}

Pcm finishEffect(Buffer b, bool loop) {
    tidy(b, loop);
    Levels lv = measure(b.data(), b.size(), 1, loop);
    if (lv.peak <= 0) return {std::move(b), {}, loop};
    double g = std::min(std::pow(10.0, (kEffectLoudDb - lv.loudDb) / 20.0), kPeakCeiling / lv.peak);
    for (auto& v : b) v = static_cast<float>(v * g);
    return {std::move(b), {}, loop};
}

Pcm finishMusic(Buffer l, Buffer r) {
    tidy(l, true);
    tidy(r, true);
    Levels a = measure(l.data(), l.size(), 1, true), c = measure(r.data(), r.size(), 1, true);
    double g = std::pow(10.0, (kMusicLoudDb - std::max(a.rmsDb, c.rmsDb)) / 20.0);
    // Memoryless soft knee: keeps the seam continuous and the peaks under the ceiling.
    const double knee = 0.62, room = kPeakCeiling - knee;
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

std::string readAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return {};
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void soundsReport(const Context& ctx, const std::string& file) {
    std::ostringstream os;
    char line[512];
    std::snprintf(line, sizeof line, "%-28s %2s %4s %7s %7s %7s %7s %7s %5s %7s %6s  %s\n", "file", "ch", "loop",
                  "pcm_s", "file_s", "peakdB", "rmsdB", "loudDB", "kbps", "bytes", "seam", "notes");
    os << line;
    double minLoud = 1e9, maxLoud = -1e9, maxPeak = 0;
    size_t totalBytes = 0;
    int problems = 0;
    auto defs = soundDefs();
    std::sort(defs.begin(), defs.end(), [](const SoundDef& a, const SoundDef& b) { return a.path < b.path; });
    for (const auto& d : defs) {
        Stats s;
        bool cached = false;
        {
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
        if (bytes.empty()) notes += "MISSING ";
        else if (!mi.ok) notes += "BAD MP3 (" + mi.error + ") ";
        else {
            if (mi.samples != s.samples) notes += "LENGTH DIFFERS ";
            if (!mi.hasLameTag) notes += "NO GAPLESS TAG ";
            if (mi.channels != s.channels) notes += "CHANNELS DIFFER ";
        }
        if (s.levels.peak >= 0.99) notes += "CLIPS ";
        if (d.loop && (s.seamStep > 4 || std::abs(s.seamLevelDb) > 3)) notes += "SEAM ";
        if (!notes.empty()) ++problems;
        double peakDb = 20 * std::log10(std::max(1e-9, s.levels.peak));
        std::snprintf(line, sizeof line, "%-28s %2d %4s %7.3f %7.3f %7.1f %7.1f %7.1f %5d %7zu %6s  %s\n",
                      d.path.c_str(), s.channels, d.loop ? "yes" : "", static_cast<double>(s.samples) / kRate,
                      static_cast<double>(mi.samples) / kRate, peakDb, s.levels.rmsDb, s.levels.loudDb,
                      mi.bitrateKbps, bytes.size(),
                      d.loop ? (std::to_string(static_cast<int>(s.seamStep * 10) / 10.0).substr(0, 4)).c_str() : "",
                      notes.c_str());
        os << line;
        if (!d.loop || d.path.find("music/") == std::string::npos) {
            minLoud = std::min(minLoud, s.levels.loudDb);
            maxLoud = std::max(maxLoud, s.levels.loudDb);
        }
        maxPeak = std::max(maxPeak, s.levels.peak);
        totalBytes += bytes.size();
    }
    std::snprintf(line, sizeof line,
                  "\n%zu sounds, %zu bytes; effects loudest 100 ms from %.1f to %.1f dB (spread %.1f dB); "
                  "highest peak %.1f dBFS; %d with notes\n",
                  defs.size(), totalBytes, minLoud, maxLoud, maxLoud - minLoud, 20 * std::log10(maxPeak), problems);
    os << line;
    os << "pcm_s/peak/rms/loud: the PCM before encoding; file_s: the length a gapless decoder plays from the file;\n"
          "loud: loudest 100 ms, ear-weighted; seam: jump across the loop join in typical sample steps (1 = smooth).\n";
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << os.str();
    if (!f) throw std::runtime_error("cannot write " + file);
}

ASSETGEN_COMMAND("--sounds-report", soundsReport);

}  // namespace

}  // namespace assetgen::audio
