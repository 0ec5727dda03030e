#pragma once
// One-line diagnostics to stderr. The game itself keeps no log; these are
// for errors in files and for developers. Control bytes and broken UTF-8 in a
// message (often quoted from a damaged file) are written as escapes, and a
// very long message is cut, so each message stays one readable line.
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warn, Error };

void log(LogLevel level, const std::string& msg);
inline void logInfo(const std::string& m) {
    log(LogLevel::Info, m);
}
inline void logWarn(const std::string& m) {
    log(LogLevel::Warn, m);
}
inline void logError(const std::string& m) {
    log(LogLevel::Error, m);
}
// Tests silence or capture the output.
void setLogSink(void (*sink)(LogLevel, const std::string&));
void setLogLevel(LogLevel minLevel);

}  // namespace eng
