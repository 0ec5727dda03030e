/*
 * Pins down two random generators. Rand48 must repeat the C library's lrand48() number for number,
 * while Random is held to repeatable streams, value ranges and a plausible mean.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Random.h"

namespace {

TEST(Rand48, UnseededStartsLikeTheCLibrary) {
    eng::Rand48 r;
    EXPECT_EQ(r.next(), 0);
    EXPECT_EQ(r.next(), 2116118);
    EXPECT_EQ(r.next(), 89401895);
}

TEST(Rand48, SeededStreamMatchesTheCLibraryExactly) {
    for (long seed : {0L, 1L, 42L, -7L, 0x7fffffffL, 1801440000L}) {
        eng::Rand48 ours;
        ours.seed(seed);
        // srand48() sets state shared by the process, so it is called anew for each seed and both
        // streams are then drawn in step.
        srand48(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours.next(), lrand48()) << "seed " << seed << " draw " << i;
    }
}

TEST(Random, SameSeedSameStreamAndDrawsStayInRange) {
    eng::Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float x = a.uniform();
        EXPECT_EQ(x, b.uniform());
        if (x != c.uniform()) differs = true;
    }
    EXPECT_TRUE(differs);

    eng::Random r(7);
    bool lo = false, hi = false;
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        float u = r.uniform();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        sum += u;
        float g = r.range(0.15f, 0.25f);
        ASSERT_GE(g, 0.15f);
        ASSERT_LE(g, 0.25f);
        int32_t k = r.intRange(1, 10);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 10);
        lo |= k == 1;
        hi |= k == 10;
        ASSERT_GE(r.nextInt31(), 0);
    }
    EXPECT_TRUE(lo && hi) << "both ends of an inclusive range come up";
    // The mean of 20000 uniform draws strays by about 0.002, so 0.02 is a wide margin, and the
    // fixed seed makes the result repeatable.
    EXPECT_NEAR(sum / n, 0.5, 0.02);
    EXPECT_EQ(r.intRange(5, 5), 5);
    // With equal or reversed bounds the first argument comes back.
    EXPECT_EQ(r.intRange(5, 2), 5);

    // Reseeding restarts the stream.
    eng::Random s(99);
    std::vector<uint32_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(s.nextU32());
    s.seed(99);
    for (uint32_t v : first) EXPECT_EQ(s.nextU32(), v);
}

}  // namespace
