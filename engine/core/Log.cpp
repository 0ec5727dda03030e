/*
 * Turns a message into one bounded line of escaped text and hands it to the sink when one is set,
 * otherwise to stderr. A message below the minimum level is dropped before any formatting is done.
 * The text is built outside the lock, and the mutex then covers the output so that lines from
 * different threads do not mix.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
void (*g_sink)(LogLevel, const std::string&) = nullptr;
LogLevel g_min = LogLevel::Info;
std::mutex g_mutex;

// Messages quote what damaged files hold; a message must stay one readable
// line that cannot drive the terminal.
constexpr size_t kMaxMessageBytes = 2000;

// Length of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8Length(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // Lead bytes 0xC0 and 0xC1 get 0 because they could only start overlong forms. Bytes above
    // 0xF4 fall into the 3 case here and are turned away by the c > 0xEF test below.
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (n == 0 || (n == 3 && c > 0xEF) || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char c1 = byte(i + 1);
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 > 0x8F))
        return 0;
    return n;
}

std::string printable(const std::string& msg) {
    std::string out;
    out.reserve(std::min(msg.size(), kMaxMessageBytes) + 16);
    size_t i = 0;
    // The limit is tested before each append and a sequence is never split, so the text can pass
    // it slightly: a 4-byte escape added at 1999 bytes ends at 2003.
    while (i < msg.size() && out.size() < kMaxMessageBytes) {
        unsigned char c = static_cast<unsigned char>(msg[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t n = c >= 0x80 ? utf8Length(msg, i) : 0) {
            out.append(msg, i, n);
            i += n;
        } else {
            char esc[8];
            if (c == '\n')
                std::snprintf(esc, sizeof esc, "\\n");
            else if (c == '\t')
                std::snprintf(esc, sizeof esc, "\\t");
            else if (c == '\r')
                std::snprintf(esc, sizeof esc, "\\r");
            else
                std::snprintf(esc, sizeof esc, "\\x%02x", static_cast<unsigned>(c));
            // Only the one bad byte is consumed, so decoding picks up again at the very next byte.
            out += esc;
            ++i;
        }
    }
    if (i < msg.size()) out += "... (" + std::to_string(msg.size() - i) + " more bytes)";
    return out;
}
}  // namespace

void log(LogLevel level, const std::string& msg) {
    if (level < g_min) return;
    std::string line = printable(msg);
    std::lock_guard<std::mutex> lock(g_mutex);
    // The sink runs with the mutex held, so it must not log anything itself.
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    static const char* names[] = {"debug", "info", "warning", "error"};
    std::fprintf(stderr, "peakrider: %s: %s\n", names[static_cast<int>(level)], line.c_str());
}

void setLogSink(void (*sink)(LogLevel, const std::string&)) {
    g_sink = sink;
}
void setLogLevel(LogLevel minLevel) {
    g_min = minLevel;
}

}  // namespace eng
