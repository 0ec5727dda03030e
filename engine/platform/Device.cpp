/*
 * Passes a few requests on to the host system: opening web addresses, quitting, and reading the
 * clock and calendar. Opening and quitting go through replaceable handlers kept in function-local
 * statics, so whoever sets one last decides what happens. An address has to pass isOpenableUrl()
 * before it reaches either the installed opener or SDL.
 */
#include "engine/platform/Device.h"

#include <SDL.h>

#include <cctype>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
std::function<bool(const std::string&)>& urlOpener() {
    static std::function<bool(const std::string&)> f;
    return f;
}
std::function<void()>& quitHandler() {
    static std::function<void()> f;
    return f;
}

// Only `s` is lowered, so `prefix` must be given in lower case and `n` must be its length.
bool startsWithNoCase(const std::string& s, const char* prefix, size_t n) {
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool Device::isOpenableUrl(const std::string& url) {
    size_t hostStart;
    if (startsWithNoCase(url, "https://", 8))
        hostStart = 8;
    else if (startsWithNoCase(url, "http://", 7))
        hostStart = 7;
    else
        return false;
    // Reading the bytes as unsigned lets UTF-8 bytes of 0x80 and above pass; as negative chars
    // they would count as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow the scheme.
    return hostStart < url.size() && url[hostStart] != '/' && url[hostStart] != '?' && url[hostStart] != '#';
}

bool Device::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        logWarn("refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    if (auto& opener = urlOpener()) return opener(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        logWarn("cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void Device::setUrlOpener(std::function<bool(const std::string&)> opener) {
    urlOpener() = std::move(opener);
}

void Device::setQuitHandler(std::function<void()> handler) {
    quitHandler() = std::move(handler);
}

void Device::quit() {
    if (auto& h = quitHandler()) {
        h();
        return;
    }
    logInfo("quit requested but no app loop is running");
}

int64_t Device::now() {
    return Clock::now();
}

int64_t Device::localMidnight(int year, int monthIndex, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = monthIndex;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    // mktime carries values that are out of range: monthIndex 0 with day 32 gives midnight on 1
    // February.
    std::time_t t = std::mktime(&tm);
    return static_cast<int64_t>(t);
}

}  // namespace eng
