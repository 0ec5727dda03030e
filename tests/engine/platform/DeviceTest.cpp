/*
 * Checks the device services: which addresses are handed to the URL opener, where a quit request
 * goes, what the wall clock returns and how a local date becomes a time in seconds. Openers,
 * handlers and clock sources are installed for the whole process, so each test puts back the
 * default before it ends. The midnight tests change the TZ variable instead and restore it in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/platform/Device.h"

using eng::Device;

namespace {

TEST(Device, OnlyHttpAndHttpsAddressesAreOpened) {
    std::vector<std::string> opened;
    Device::setUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    // The scheme is matched without regard to case, a host is required, and spaces or line breaks
    // are refused wherever they stand, even in front.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.com/games", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"http://exa mple.com", false},
        {"https://example.com/\n--flag", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(Device::openUrl(url), ok) << url;
    std::vector<std::string> expected;
    for (const auto& [url, ok] : cases)
        if (ok) expected.push_back(url);
    // Accepted addresses arrive unchanged and in order, and refused ones never reach the opener.
    EXPECT_EQ(opened, expected);
    Device::setUrlOpener({});
}

TEST(Device, QuitGoesToTheInstalledHandler) {
    int quits = 0;
    Device::quit();  // no handler: nothing happens
    Device::setQuitHandler([&] { ++quits; });
    Device::quit();
    EXPECT_EQ(quits, 1);
    Device::setQuitHandler({});
    Device::quit();
    EXPECT_EQ(quits, 1);
}

TEST(Device, WallClockCanBeInjected) {
    eng::Clock::setFixed(1801440000);
    EXPECT_EQ(Device::now(), 1801440000);
    int64_t t = 5;
    eng::Clock::setSource([&] { return t; });
    // The source is asked at each call, so the new value shows without installing it again.
    t = 6;
    EXPECT_EQ(Device::now(), 6);
    // The source refers to the local t, so it must be removed before the test returns.
    eng::Clock::reset();
    EXPECT_NEAR(static_cast<double>(Device::now()), static_cast<double>(std::time(nullptr)), 2.0);
}

// Sets TZ for one test and restores it after.
class LocalMidnight : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is copied because a later setenv may invalidate the pointer getenv returned.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void zone(const char* tz) {
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again after the change.
        tzset();
    }
    // Empty means TZ was not set at all, which TearDown restores by unsetting it rather than by
    // storing an empty text.
    std::optional<std::string> saved_;
};

TEST_F(LocalMidnight, FollowsTheZoneWithDaylightSavingLeftToTheLibrary) {
    struct Case {
        const char* tz;
        // Months count from 0, so 1 is February; days count from 1.
        int year, month, day;
        int64_t expected;
    };
    // POSIX zone strings, so no zone database is needed.
    const Case cases[] = {
        {"UTC0", 2027, 1, 1, 1801440000},                                // 1 Feb 2027
        {"EST5EDT,M3.2.0,M11.1.0", 2027, 1, 1, 1801440000 + 5 * 3600},   // winter: UTC-5
        {"EST5EDT,M3.2.0,M11.1.0", 2027, 6, 1, 1814400000 + 4 * 3600},   // 1 Jul, summer: UTC-4
        {"EST5EDT,M3.2.0,M11.1.0", 2027, 2, 14, 1804982400 + 5 * 3600},  // 14 Mar, the change day
        {"EST5EDT,M3.2.0,M11.1.0", 2027, 2, 15, 1805068800 + 4 * 3600},  // 15 Mar, after the change
        {"<+07>-7", 2027, 1, 1, 1801440000 - 7 * 3600},                  // Vietnam
    };
    for (const Case& c : cases) {
        zone(c.tz);
        // A zone west of UTC reaches midnight later, so its offset is added. On 14 March midnight
        // comes before the clocks change, so five hours still apply; a day later it is four, and
        // the two midnights lie only 23 hours apart.
        EXPECT_EQ(Device::localMidnight(c.year, c.month, c.day), c.expected)
            << c.tz << " " << c.month << "/" << c.day;
    }
}

}  // namespace
