/*
 * Steps two integer recurrences, each with a shared instance whose state moves on with every draw,
 * so the seed and the order of calls decide the values.
 */
#include "engine/core/Random.h"

namespace eng {

Random& Random::instance() {
    static Random r;
    return r;
}

namespace {
constexpr uint64_t kMul = 6364136223846793005ULL;
constexpr uint64_t kInc = 1442695040888963407ULL;
}  // namespace

void Random::seed_(uint64_t s) {
    seedGiven_ = s;
    // Starting again from zero makes the stream depend on s alone, not on earlier draws.
    state_ = 0;
    nextU32();
    state_ += s;
    nextU32();
}

uint32_t Random::nextU32() {
    uint64_t old = state_;
    state_ = old * kMul + kInc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::uniform() {
    return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f);
}

int32_t Random::intRange(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    // Needs 64 bits, as the full range has 2^32 values. For a span of 10, limit is 4294967290 and
    // the top six draws are retried.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection keeps it unbiased for spans that do not divide 2^32.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t v;
    do {
        v = nextU32();
    } while (v >= limit);
    return static_cast<int32_t>(lo + static_cast<int64_t>(v % span));
}

Rand48& Rand48::instance() {
    static Rand48 r;
    return r;
}

void Rand48::seed(long s) {
    x_ = ((static_cast<uint64_t>(static_cast<uint32_t>(s)) << 16) | 0x330EULL) & ((uint64_t{1} << 48) - 1);
}

long Rand48::next() {
    x_ = (0x5DEECE66DULL * x_ + 0xBULL) & ((uint64_t{1} << 48) - 1);
    return static_cast<long>(x_ >> 17);
}

}  // namespace eng
