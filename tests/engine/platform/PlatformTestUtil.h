#pragma once
// Small helpers shared by the platform service tests.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "tests/support/Headless.h"

namespace platform_test {

using TempDir = testkit::TempDir;

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Writes by size, so NUL bytes are kept. The temporary stream closes, and thereby flushes, at
    // the end of this statement.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Collects log lines for the lifetime of the object.
class LogCapture {
public:
    LogCapture() {
        std::lock_guard<std::mutex> lock(mutex());
        // The list is static, so lines from an earlier capture must go first.
        lines().clear();
        eng::setLogSink(&LogCapture::sink);
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(mutex());
        // Copying and clearing under one lock means a line logged meanwhile lands in the next
        // take() and is not lost.
        auto out = lines();
        lines().clear();
        return out;
    }

private:
    static void sink(eng::LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back(line);
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
};

// Drains the main-thread queue until `done` holds or a generous safety limit
// passes (a hang guard, not a speed check).
inline bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 10.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Drains before asking, since the callbacks that make done() true run inside drain() on
        // this thread.
        eng::MainThreadQueue::instance().drain();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace platform_test
