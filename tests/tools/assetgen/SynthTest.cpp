// The synthesiser's seeds and the drums that take them from their start time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tools/assetgen/audio/Synth.h"

namespace assetgen::audio {
namespace {

struct SeedCase {
    double at;
    uint64_t seed;
};

TEST(TimeSeed, WholeMillisecondsTowardZeroAndNegativeTimesWrap) {
    constexpr uint64_t kTop = std::numeric_limits<uint64_t>::max();
    const SeedCase cases[] = {
        {0.0, 0},
        {1.5, 1500},
        {0.0019, 1},
        {-0.0005, 0},         // toward zero, not down
        {-0.002, kTop - 1},   // -2 as two's complement
        {-0.0031, kTop - 2},  // -3
        {std::nan(""), 0},
        {1e300, static_cast<uint64_t>(INT64_C(9200000000000000000))},
        {-1e300, static_cast<uint64_t>(-INT64_C(9200000000000000000))},
    };
    for (const SeedCase& c : cases) EXPECT_EQ(timeSeed(c.at), c.seed) << "at " << c.at;
}

// A drum hit jittered to just before zero: the sanitizer build reported
// the seed's conversion here. Wrapped round the loop, it sounds, and sounds
// the same every time.
TEST(TimeSeed, DrumsStartingBeforeZeroRenderTheSameEachTime) {
    auto render = [](double at, bool taikoHit) {
        Buffer b(samplesFor(1.0), 0.f);
        Out o{b.data(), b.size(), true};
        if (taikoHit)
            taiko(o, at, 0.8f);
        else
            thud(o, at, 0.8f);
        return b;
    };
    for (bool taikoHit : {true, false}) {
        const Buffer a = render(-0.002, taikoHit), again = render(-0.002, taikoHit);
        EXPECT_EQ(a, again);
        double energy = 0;
        for (float v : a) energy += static_cast<double>(v) * v;
        EXPECT_GT(energy, 0.0);
    }
}

}  // namespace
}  // namespace assetgen::audio
