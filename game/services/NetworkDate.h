#pragma once
// Today's date for the daily reward, asked of a web server: one GET (tag
// "Get test") whose Date header gives the day. A failed, refused or non-200
// answer, or one without a sound Date header, falls back to the device clock,
// and source() says which was used. The day is the local midnight that begins
// the received calendar date (a Date of 1 Feb 2027 00:15 GMT gives the local
// midnight of 1 Feb 2027); the device date is read the same way, from its UTC
// calendar date, so both sources agree on when a day starts.
//
// The request handle is a member: once this object is gone (or cancel() was
// called) a late answer does nothing.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/platform/Http.h"
#include "game/services/DateSource.h"

namespace game {

class NetworkDate : public DateSource {
public:
    static constexpr const char* kTag = "Get test";
    static constexpr const char* kDefaultUrl = "https://www.google.com/";
    static constexpr const char* kUrlVariable = "PEAKRIDER_DATE_URL";
    static constexpr std::chrono::milliseconds kTimeout{5000};
    // Only the header block matters; a large body is refused.
    static constexpr size_t kMaxBodyBytes = 64u << 10;
    // A network date outside these years is taken as damaged.
    static constexpr int kFirstYear = 2020, kLastYear = 2199;

    // The address every request goes to; kDefaultUrl until set.
    static void setUrl(std::string url);
    static const std::string& url();
    // `commandLine` when not empty, else `environment` when set and not
    // empty, else kDefaultUrl.
    static std::string resolveUrl(const std::string& commandLine, const char* environment);

    using Callback = std::function<void(const NetworkDate&)>;

    explicit NetworkDate(eng::Http& http = eng::Http::instance()) : http_(http) {}

    // Sends the request. `onReady` runs once, on the main thread, when the
    // day is known from either source. Asking again replaces the request.
    void request(Callback onReady);
    // Drops the outstanding request; its answer will do nothing.
    void cancel();
    bool isPending() const { return pending_.pending(); }

    // The answer's effect (what the request's callback runs).
    void onHttpRequestCompleted(const eng::HttpResponse& response);

    int64_t today() const override { return today_; }
    Source source() const override { return source_; }
    // "YYYY-MM-DD" of today's date; "" while unknown.
    std::string dateText() const;
    // Why the device date stands in ("" otherwise).
    const std::string& fallbackReason() const { return fallbackReason_; }

    // The day given by a raw header block: the local midnight beginning the
    // date of its Date field, or 0 when there is no sound one.
    static int64_t calTimeFromString(const std::string& headers);
    // The local midnight that begins the UTC calendar date of `utc`.
    static int64_t dayOf(int64_t utc);

private:
    void settle(Source source, int64_t utc, std::string reason);

    eng::Http& http_;
    eng::Http::Request pending_;
    Callback onReady_;
    int64_t today_ = 0;
    int year_ = 0, month_ = 0, day_ = 0;
    Source source_ = Source::None;
    std::string fallbackReason_;
};

}  // namespace game
