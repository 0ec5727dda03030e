#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
void (*g_sink)(LogLevel, const std::string&) = nullptr;
LogLevel g_min = LogLevel::Info;
std::mutex g_mutex;
}  // namespace

void log(LogLevel level, const std::string& msg) {
    if (level < g_min) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) { g_sink(level, msg); return; }
    static const char* names[] = {"debug", "info", "warning", "error"};
    std::fprintf(stderr, "peakrider: %s: %s\n", names[static_cast<int>(level)], msg.c_str());
}

void setLogSink(void (*sink)(LogLevel, const std::string&)) { g_sink = sink; }
void setLogLevel(LogLevel minLevel) { g_min = minLevel; }

}  // namespace eng
