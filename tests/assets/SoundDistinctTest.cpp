// A player tells events apart by ear, so no two effects that can be heard in
// one run may be near copies: each differs from every other in its balance
// over the octave bands, in how its level moves over time, or in length.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/assets/SoundDecode.h"

namespace {

using sound_test::Decoded;

// Octave-band levels and eight time-slice levels, each in dB against the
// whole sound, and the length in tenths of an octave.
std::vector<double> fingerprint(const Decoded& d) {
    const double pi = 3.14159265358979323846;
    std::vector<double> f;
    double total = sound_test::power(d, 0, d.left.size()) + 1e-12;
    for (double fc : {125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0}) {
        double w = 2 * pi * fc / d.rate, al = std::sin(w) / (2 * 1.414), c = std::cos(w);
        auto band = sound_test::Biquad::make(al, 0, -al, 1 + al, -2 * c, 1 - al);
        double e = 0;
        for (float x : d.left) {
            double y = band.run(x);
            e += y * y;
        }
        f.push_back(sound_test::toDb(e / static_cast<double>(d.left.size()) / total));
    }
    size_t n = d.left.size();
    for (size_t k = 0; k < 8; ++k)
        f.push_back(sound_test::toDb(sound_test::power(d, static_cast<long long>(n * k / 8), n / 8) / total));
    f.push_back(10 * std::log2(d.seconds()));
    for (double& v : f) v = std::max(v, -40.0);  // below that, the ear hears nothing either way
    return f;
}

double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s / static_cast<double>(a.size()));
}

// One hero plays a run, so two heroes' own sounds never meet.
std::string heroOf(const std::string& name) {
    static const std::regex kHeroSound("^(dq|cl|hd|hds|qt)(hit|die|skill[123])$");
    std::smatch m;
    return std::regex_match(name, m, kHeroSound) ? m[1].str() : std::string();
}

TEST(SoundDistinct, NoTwoEffectsHeardInOneRunAreNearCopies) {
    std::map<std::string, std::vector<double>> prints;
    std::filesystem::path dir = std::filesystem::path(PEAKRIDER_TEST_ASSETS) / "sound";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir.string();
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().extension() != ".mp3") continue;
        Decoded d = sound_test::decode(e.path().string());
        ASSERT_TRUE(d.error.empty()) << d.error;
        prints[e.path().stem().string()] = fingerprint(d);
    }
    ASSERT_GT(prints.size(), 1u);
    for (auto a = prints.begin(); a != prints.end(); ++a)
        for (auto b = std::next(a); b != prints.end(); ++b) {
            std::string ha = heroOf(a->first), hb = heroOf(b->first);
            if (!ha.empty() && !hb.empty() && ha != hb) continue;
            EXPECT_GT(distance(a->second, b->second), 1.0)
                << a->first << " and " << b->first << " sound alike";
        }
}

}  // namespace
