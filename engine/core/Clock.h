#pragma once
// The wall clock, in whole seconds since the Unix epoch. Tests replace it so
// that lives timers and daily rewards can be checked without waiting.
#include <cstdint>
#include <functional>

namespace eng {

class Clock {
public:
    static int64_t now();
    // Replaces the clock; an empty function restores the system clock.
    static void setSource(std::function<int64_t()> source);
    // Convenience for tests: the clock reads `seconds` until changed.
    static void setFixed(int64_t seconds);
    static void reset() { setSource({}); }
};

}  // namespace eng
