#pragma once
// Small services of the host system: web addresses, quitting, the wall clock
// and local calendar dates.
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

class Device {
public:
    // True when `url` is an http:// or https:// address with a host and no
    // spaces or control characters; nothing else is ever handed to the system.
    static bool isOpenableUrl(const std::string& url);
    // Opens the address in the system's browser. Refused addresses are logged
    // and return false.
    static bool openUrl(const std::string& url);
    // Tests replace the browser; an empty function restores SDL_OpenURL.
    static void setUrlOpener(std::function<bool(const std::string&)> opener);

    // The app loop installs the handler; quit() asks it to stop. Without a
    // handler quit() only logs.
    static void setQuitHandler(std::function<void()> handler);
    static void quit();

    // Seconds since the Unix epoch (eng::Clock, injectable).
    static int64_t now();
    // The local time of 00:00:00 on the given date, daylight saving left to
    // the C library (mktime with tm_isdst = -1). monthIndex counts from 0
    // (January) as in struct tm; -1 when the C library cannot represent it.
    static int64_t localMidnight(int year, int monthIndex, int day);
};

}  // namespace eng
