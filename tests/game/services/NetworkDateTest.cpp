/*
 * Checks how NetworkDate settles on a day from an HTTP Date header and falls back to the device
 * clock when no usable one comes. Some tests hand a made-up response straight to
 * onHttpRequestCompleted, while others send a real request to a loopback server and pump until the
 * callback has run. The clock, the service URL and the TZ variable are shared by the whole
 * process, so the fixture resets the first two and WesternZone puts back the third. Server tests
 * set the URL before they make the request.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/HttpDate.h"
#include "game/services/NetworkDate.h"
#include "tests/engine/platform/PlatformTestUtil.h"
#include "tests/support/LoopbackHttpServer.h"

using game::DateSource;
using game::NetworkDate;
using platform_test::LogCapture;
using platform_test::pumpUntil;
using testkit::LoopbackHttpServer;

namespace {

const std::string kFeb2027 = "Mon, 01 Feb 2027 00:15:00 GMT";
// The device clock in these tests: 2026-12-25 12:00:00 UTC.
constexpr int64_t kDeviceNow = 1798200000;

// Runs the body in a time zone west of Greenwich, where 1 Feb 00:15 GMT is
// still 31 January.
class WesternZone {
public:
    // Copies the old TZ value before setenv, which may invalidate the pointer getenv returned.
    WesternZone() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        // The rule string puts daylight time between March and November, so the February and
        // December dates used here are at UTC-5. tzset makes the C library take up the new value.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    ~WesternZone() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty means TZ was not set at all, in which case the destructor removes the variable instead
    // of restoring a value.
    std::optional<std::string> saved_;
};

class NetworkDateTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Clock::setFixed(kDeviceNow); }
    // Both settings are static and would leak into later tests, leaving them with a stopped clock
    // or the address of a server that is gone.
    void TearDown() override {
        eng::Clock::reset();
        NetworkDate::setUrl(NetworkDate::kDefaultUrl);
    }
};

// One response and the result expected from it. The date text is compared with dateText() and also
// parsed to work out the expected midnight.
struct AnswerCase {
    const char* name;
    bool succeeded;
    long status;
    std::string headers;
    DateSource::Source source;
    const char* date;
};

TEST_F(NetworkDateTest, TheAnswerOrTheDeviceGivesTheDay) {
    using S = DateSource::Source;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // The Expires rows show that the field is picked by its name: a valid date in another field is
    // neither taken first nor used as a substitute. The 404 row carries a good Date and must still
    // be turned down for its status.
    const std::vector<AnswerCase> cases = {
        {"dateHeader", true, 200, ok + "Date: " + kFeb2027 + "\r\n\r\n", S::Network, "2027-02-01"},
        {"expiresComesFirst", true, 200,
         ok + "Expires: Thu, 01 Jan 2037 00:00:00 GMT\r\nDate: " + kFeb2027 + "\r\n\r\n", S::Network,
         "2027-02-01"},
        {"noAnswer", false, 0, "", S::Device, "2026-12-25"},
        {"notFound", true, 404, "HTTP/1.1 404 Not Found\r\nDate: " + kFeb2027 + "\r\n\r\n", S::Device,
         "2026-12-25"},
        {"noDateField", true, 200, ok + "Expires: Thu, 01 Jan 2037 00:00:00 GMT\r\n\r\n", S::Device,
         "2026-12-25"},
        {"badDate", true, 200, ok + "Date: Mon, 01 Feb 2027 25:15:00 GMT\r\n\r\n", S::Device, "2026-12-25"},
        {"implausibleYear", true, 200, ok + "Date: Thu, 01 Jan 2201 00:00:00 GMT\r\n\r\n", S::Device,
         "2026-12-25"},
    };
    WesternZone zone;
    for (const AnswerCase& c : cases) {
        // A new object for each row, so a date left by an earlier row cannot make a later one
        // pass.
        NetworkDate date;
        eng::HttpResponse r;
        r.succeeded = c.succeeded;
        r.statusCode = c.status;
        r.headers = c.headers;
        date.onHttpRequestCompleted(r);
        EXPECT_EQ(date.source(), c.source) << c.name;
        EXPECT_EQ(date.dateText(), c.date) << c.name;
        EXPECT_EQ(date.fallbackReason().empty(), c.source == S::Network) << c.name;
        // The local midnight that begins that calendar date, here too.
        int y, m, d;
        ASSERT_EQ(std::sscanf(c.date, "%d-%d-%d", &y, &m, &d), 3);
        // localMidnight counts months from zero, hence m - 1. For 2027-02-01 the expected value is
        // 05:00 UTC that day, 4 h 45 min after the instant in the header, because the calendar
        // date is taken as written in GMT and then begun in local time.
        EXPECT_EQ(date.today(), eng::Device::localMidnight(y, m - 1, d)) << c.name;
        // Converts the result back through the C library, so the check does not rest on
        // localMidnight alone.
        std::time_t t = static_cast<std::time_t>(date.today());
        std::tm local{};
        localtime_r(&t, &local);
        EXPECT_EQ(local.tm_mday, d) << c.name;
        EXPECT_EQ(local.tm_hour, 0) << c.name;
    }
}

// Runs the whole request path for each kind of failure. The pastTheTimeout and endlessBody rows
// both carry a valid Date, yet the device date must win because the transfer did not finish
// properly.
TEST_F(NetworkDateTest, AServerThatGivesNoSoundDateLeavesTheDeviceDateAndSaysWhy) {
    enum class Serve { Answer, Hold, EndlessBody, Nothing };
    struct Case {
        const char* name;
        std::string answer;
        Serve serve;
        const char* reason;  // a part of fallbackReason()
    };
    const std::string endless = "HTTP/1.1 200 OK\r\nDate: " + kFeb2027 + "\r\nConnection: close\r\n\r\n";
    const std::vector<Case> cases = {
        {"noDate", LoopbackHttpServer::answer(200, ""), Serve::Answer, "no valid Date field"},
        {"garbageDate", LoopbackHttpServer::answer(200, "Sometime, soon-ish"), Serve::Answer,
         "no valid Date field"},
        {"pastTheTimeout", LoopbackHttpServer::answer(200, kFeb2027), Serve::Hold, "timed out"},
        {"endlessBody", endless, Serve::EndlessBody, "larger than 65536 bytes"},
        {"refused", "", Serve::Nothing, "connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(c.answer);
        // Hold and EndlessBody have to be set before the request goes out, since they change how
        // the server treats it.
        if (c.serve == Serve::Hold) server.hold();
        if (c.serve == Serve::EndlessBody) server.streamEndlessBody();
        NetworkDate::setUrl(c.serve == Serve::Nothing
                                ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/"
                                : server.url());
        // A service of its own, whose short timeout the slow server outlasts.
        eng::Http http;
        http.setTimeout(std::chrono::milliseconds(300));
        LogCapture log;
        // Declared after http, so it is destroyed before the service it was given.
        NetworkDate date(http);
        bool ready = false;
        date.request([&](const NetworkDate&) { ready = true; });
        ASSERT_TRUE(pumpUntil([&] { return ready; }));
        EXPECT_EQ(date.source(), DateSource::Source::Device);
        // Noon UTC is still 25 December from UTC-12 up to just short of UTC+12, so this test sets
        // no zone of its own.
        EXPECT_EQ(date.dateText(), "2026-12-25");
        EXPECT_EQ(date.today(), NetworkDate::dayOf(kDeviceNow));
        EXPECT_NE(date.fallbackReason().find(c.reason), std::string::npos) << date.fallbackReason();
        // The address and the phrase must stand in the same log line; finding them in two separate
        // lines does not count.
        bool said = false;
        for (const std::string& line : log.take())
            said |= line.find(NetworkDate::url()) != std::string::npos &&
                    line.find("using the device date") != std::string::npos;
        EXPECT_TRUE(said);
        if (c.serve == Serve::EndlessBody) {
            // The limit ended the transfer, not the timeout.
            EXPECT_TRUE(pumpUntil([&] { return server.clientHungUp(); }));
        }
        // The refused row points at a closed port, so its server sees nothing. Elsewhere exactly
        // one request shows that a failure is not retried.
        EXPECT_EQ(server.requests(), c.serve == Serve::Nothing ? 0 : 1);
    }
}

TEST_F(NetworkDateTest, CalTimeFromStringIsTheDayOrZero) {
    WesternZone zone;
    // Month 1 is February. In this zone the header's instant is 19:15 on 31 January, so a
    // conversion through local time would give the wrong day.
    EXPECT_EQ(NetworkDate::calTimeFromString("HTTP/1.1 200 OK\r\nDate: " + kFeb2027 + "\r\n\r\n"),
              eng::Device::localMidnight(2027, 1, 1));
    EXPECT_EQ(NetworkDate::calTimeFromString(" GMT"), 0);
    EXPECT_EQ(NetworkDate::calTimeFromString(""), 0);
}

TEST_F(NetworkDateTest, AsksTheConfiguredAddressOnce) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, kFeb2027));
    NetworkDate::setUrl(server.url("/date"));
    NetworkDate date;
    int calls = 0;
    date.request([&](const NetworkDate& d) {
        ++calls;
        EXPECT_EQ(&d, &date);
    });
    // Nothing is delivered inside request(): until the loop is pumped there is no source and the
    // day is 0.
    EXPECT_EQ(date.source(), DateSource::Source::None);
    EXPECT_EQ(date.today(), 0);
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(date.source(), DateSource::Source::Network);
    EXPECT_EQ(date.dateText(), "2027-02-01");
    EXPECT_FALSE(date.isPending());
    // The condition is never true, so this pumps for the full 0.05 and gives a second callback or
    // request the chance to show up.
    pumpUntil([] { return false; }, 0.05);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(NetworkDateTest, AnAnswerAfterTheRequesterWentDoesNothing) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, kFeb2027));
    NetworkDate::setUrl(server.url());
    server.hold();
    int calls = 0;
    auto gone = std::make_unique<NetworkDate>();
    gone->request([&](const NetworkDate&) { ++calls; });
    NetworkDate cancelled;
    cancelled.request([&](const NetworkDate&) { ++calls; });
    // Waits until a request has reached the server, so an answer is really outstanding when its
    // requesters go away.
    ASSERT_TRUE(pumpUntil([&] { return server.requests() >= 1; }));
    // Both must be gone before release(), or their answers could arrive in time and be counted.
    gone.reset();
    cancelled.cancel();
    server.release();
    // A new request still gets its answer, so the two above had theirs to drop.
    NetworkDate next;
    bool answered = false;
    next.request([&](const NetworkDate&) { answered = true; });
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    // Pumps on after the third answer, in case one of the dropped ones comes in later.
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cancelled.source(), DateSource::Source::None);
    EXPECT_EQ(next.source(), DateSource::Source::Network);
}

TEST_F(NetworkDateTest, TheOwnerMayDropItFromTheCallback) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, kFeb2027));
    NetworkDate::setUrl(server.url());
    auto date = std::make_unique<NetworkDate>();
    std::string seen;
    date->request([&](const NetworkDate& d) {
        // The text is copied first because d refers to the object that reset() destroys on the
        // next line. NetworkDate must not touch its own members once the callback returns.
        seen = d.dateText();
        date.reset();
    });
    ASSERT_TRUE(pumpUntil([&] { return !date; }));
    EXPECT_EQ(seen, "2027-02-01");
}

TEST(NetworkDateUrl, CommandLineThenEnvironmentThenDefault) {
    EXPECT_EQ(NetworkDate::resolveUrl("https://a/", "https://b/"), "https://a/");
    EXPECT_EQ(NetworkDate::resolveUrl("", "https://b/"), "https://b/");
    EXPECT_EQ(NetworkDate::resolveUrl("", ""), NetworkDate::kDefaultUrl);
    // Null is accepted as well, which is what getenv returns for a variable that is not set.
    EXPECT_EQ(NetworkDate::resolveUrl("", nullptr), NetworkDate::kDefaultUrl);
    // rfind from position 0 can match just at the start, so this tests the prefix.
    EXPECT_EQ(std::string(NetworkDate::kDefaultUrl).rfind("https://", 0), 0u);
}

}  // namespace
