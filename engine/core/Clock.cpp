/*
 * Reads the time from a replaceable source shared by the whole process, or from the system when
 * none is set.
 */
#include "engine/core/Clock.h"

#include <ctime>
#include <mutex>

namespace eng {
namespace {
std::mutex g_mutex;
std::function<int64_t()>& source() {
    static std::function<int64_t()> s;
    return s;
}
}  // namespace

int64_t Clock::now() {
    std::function<int64_t()> s;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        s = source();
    }
    // Called on a copy after the lock is released, so a source may itself replace the clock.
    if (s) return s();
    return static_cast<int64_t>(std::time(nullptr));
}

void Clock::setSource(std::function<int64_t()> s) {
    std::lock_guard<std::mutex> lock(g_mutex);
    source() = std::move(s);
}

void Clock::setFixed(int64_t seconds) {
    setSource([seconds] { return seconds; });
}

}  // namespace eng
