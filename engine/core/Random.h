#pragma once
// Random sources. Game code draws from Random::instance() except where it
// needs the C library's 48-bit generator, which Rand48 reproduces exactly so
// that it can be seeded for tests and shares one stream in call order.
#include <cstdint>

namespace eng {

// The engine's seedable generator (PCG32: small, fast, same stream on every
// platform, unlike the standard distributions).
class Random {
public:
    static Random& instance();

    explicit Random(uint64_t seed = kDefaultSeed) { seed_(seed); }
    void seed(uint64_t s) { seed_(s); }
    // The seed last given (kDefaultSeed until then).
    uint64_t getSeed() const { return seedGiven_; }

    uint32_t nextU32();
    // Uniform in [0, 1); 24 random bits, so never exactly 1.
    float uniform();
    // a + (b - a) * u, u uniform in [0, 1).
    float range(float a, float b) { return a + (b - a) * uniform(); }
    // Non-negative 31-bit integer, [0, 2^31).
    int32_t nextInt31() { return static_cast<int32_t>(nextU32() >> 1); }
    // Uniform integer in [lo, hi] (inclusive); lo when hi < lo.
    int32_t intRange(int32_t lo, int32_t hi);

    static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

private:
    void seed_(uint64_t s);
    uint64_t state_ = 0;
    uint64_t seedGiven_ = kDefaultSeed;
};

// POSIX lrand48/srand48: X <- (0x5DEECE66D * X + 0xB) mod 2^48, result bits
// 47..17. Unseeded it starts from X = 0 like glibc's.
class Rand48 {
public:
    static Rand48& instance();

    Rand48() = default;
    // srand48 rule: X = (seed << 16) | 0x330E, using the low 32 bits of seed.
    void seed(long s);
    // lrand48: [0, 2^31).
    long next();
    uint64_t state() const { return x_; }

private:
    uint64_t x_ = 0;
};

}  // namespace eng
