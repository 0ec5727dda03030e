/*
 * Settles today's date from a web answer or, failing that, from the device clock. request() sends
 * the query, onHttpRequestCompleted() puts the answer through its checks, and each outcome ends in
 * settle(), which stores the date and then runs the callback. Until then the source stays as it
 * was before the request.
 */
#include "game/services/NetworkDate.h"

#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/HttpDate.h"

namespace game {

namespace {

std::string& configuredUrl() {
    static std::string url = NetworkDate::kDefaultUrl;
    return url;
}

// Both end years are accepted: 2020 and 2199 pass, 2019 and 2200 do not.
bool plausible(int64_t utc) {
    int year = eng::HttpDate::toCivil(utc).year;
    return year >= NetworkDate::kFirstYear && year <= NetworkDate::kLastYear;
}

}  // namespace

void NetworkDate::setUrl(std::string url) {
    configuredUrl() = std::move(url);
}
const std::string& NetworkDate::url() {
    return configuredUrl();
}

std::string NetworkDate::resolveUrl(const std::string& commandLine, const char* environment) {
    if (!commandLine.empty()) return commandLine;
    if (environment && *environment) return environment;
    return kDefaultUrl;
}

void NetworkDate::request(Callback onReady) {
    // Stored before the request goes out, so the answer finds its callback in place.
    onReady_ = std::move(onReady);
    eng::Http::Options options;
    options.timeout = kTimeout;
    options.maxBodyBytes = kMaxBodyBytes;
    pending_ = http_.get(
        url(), kTag, [this](const eng::HttpResponse& r) { onHttpRequestCompleted(r); }, options);
}

void NetworkDate::cancel() {
    pending_.cancel();
    // Also releases whatever the callback captured. A date settled earlier is kept.
    onReady_ = nullptr;
}

void NetworkDate::onHttpRequestCompleted(const eng::HttpResponse& r) {
    // Read once, so the header check and the device fallback work from the same moment.
    const int64_t now = eng::Clock::now();
    if (!r.succeeded) return settle(Source::Device, now, "no answer: " + r.error);
    if (r.statusCode != 200) return settle(Source::Device, now, "status " + std::to_string(r.statusCode));
    std::optional<int64_t> date = eng::HttpDate::fromHeaders(r.headers, now);
    if (!date) return settle(Source::Device, now, "the answer has no valid Date field");
    if (!plausible(*date))
        return settle(
            Source::Device, now,
            "the answer's Date " + eng::HttpDate::format(*date) + " is outside the years we accept");
    settle(Source::Network, *date, "");
}

void NetworkDate::settle(Source source, int64_t utc, std::string reason) {
    eng::HttpDate::Civil c = eng::HttpDate::toCivil(utc);
    year_ = c.year;
    month_ = c.month;
    day_ = c.day;
    today_ = dayOf(utc);
    source_ = source;
    fallbackReason_ = std::move(reason);
    if (source == Source::Device)
        eng::logInfo("date from " + url() + " unavailable (" + fallbackReason_ + "); using the device date");
    // The owner may destroy us from its callback: nothing is touched after it.
    Callback done = std::move(onReady_);
    // A moved-from function has no guaranteed state, so it is emptied explicitly. This comes
    // before the call because the callback may start a new request, whose own callback must not be
    // wiped.
    onReady_ = nullptr;
    if (done) done(*this);
}

std::string NetworkDate::dateText() const {
    if (source_ == Source::None) return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year_, month_, day_);
    return buf;
}

int64_t NetworkDate::calTimeFromString(const std::string& headers) {
    std::optional<int64_t> date = eng::HttpDate::fromHeaders(headers, eng::Clock::now());
    // Applies the same year check as a live answer but stores nothing in any object.
    return date && plausible(*date) ? dayOf(*date) : 0;
}

int64_t NetworkDate::dayOf(int64_t utc) {
    eng::HttpDate::Civil c = eng::HttpDate::toCivil(utc);
    // Civil months count from 1 and localMidnight takes them from 0, so February is passed as 1.
    return eng::Device::localMidnight(c.year, c.month - 1, c.day);
}

}  // namespace game
