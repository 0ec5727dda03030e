#pragma once
// Hands work from other threads (HTTP answers, capture reports, service
// callbacks) to the main thread. The director drains it once per tick.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Thread-safe; the callback runs on the main thread during a later tick.
    void post(std::function<void()> fn);
    // Main thread only. Runs everything queued before the call; work posted
    // while draining waits for the next drain.
    void drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace eng
