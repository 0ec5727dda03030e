/*
 * Checks the conversion between HTTP date text and seconds since 1970 UTC, and the search for the
 * Date field in a block of response headers. Tables of inputs go through parse() and fromHeaders()
 * with kNow as the current time, so the reading of two-digit years does not depend on the day the
 * tests run. The last test ties format(), parse(), toCivil() and fromCivil() together by round
 * trips.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HttpDate.h"

using eng::HttpDate;

namespace {

// 2027-02-01 00:15:00 UTC.
constexpr int64_t kNow = 1801440900;
const int64_t kNov1994 = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT

struct Good {
    std::string value;
    int64_t expected;
};

TEST(HttpDate, ReadsTheThreeForms) {
    // The first three rows are one moment in three spellings; the third pads a one-digit day with
    // a space, so a row with day 16 covers the unpadded case. For two-digit years, kNow plus 50
    // years is 2077-02-01 00:15:00: exactly that moment still reads as 2077, and one second later
    // the same "77" means 1977. The weekday has to fit the year chosen, hence Monday in one row
    // and Tuesday in the other.
    const std::vector<Good> cases = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", kNov1994},
        {"Sunday, 06-Nov-94 08:49:37 GMT", kNov1994},
        {"Sun Nov  6 08:49:37 1994", kNov1994},
        {"Wed Nov 16 08:49:37 1994", HttpDate::fromCivil(1994, 11, 16, 8, 49, 37)},
        {"Mon, 01 Feb 2027 00:15:00 GMT", kNow},
        {"Thu, 29 Feb 2024 12:00:00 GMT", HttpDate::fromCivil(2024, 2, 29, 12, 0, 0)},
        {"Tue, 29 Feb 2000 00:00:00 GMT", HttpDate::fromCivil(2000, 2, 29, 0, 0, 0)},
        // A leap second reads as the next day's first moment.
        {"Sat, 31 Dec 2016 23:59:60 GMT", HttpDate::fromCivil(2017, 1, 1, 0, 0, 0)},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        // Padding and tabs between tokens, as unfolded or sloppy values have.
        {"  Sun,   06  Nov 1994\t08:49:37 GMT  ", kNov1994},
        // Two-digit years: the latest year not more than 50 years after now.
        {"Friday, 31-Dec-99 23:59:59 GMT", HttpDate::fromCivil(1999, 12, 31, 23, 59, 59)},
        {"Monday, 01-Feb-77 00:15:00 GMT", HttpDate::fromCivil(2077, 2, 1, 0, 15, 0)},
        {"Tuesday, 01-Feb-77 00:15:01 GMT", HttpDate::fromCivil(1977, 2, 1, 0, 15, 1)},
        {"Monday, 01-Feb-27 00:15:00 GMT", kNow},
    };
    for (const Good& c : cases) {
        std::optional<int64_t> t = HttpDate::parse(c.value, kNow);
        // Stops the test here, because reading *t without a value would be undefined.
        ASSERT_TRUE(t) << c.value;
        EXPECT_EQ(*t, c.expected) << c.value;
    }
}

TEST(HttpDate, RefusesAnythingElse) {
    // Many rows change one detail of an accepted value, so a failure points at the rule that has
    // become too loose. Second 61 is refused although 60 passes as a leap second. The row of
    // length 30 is 29 valid characters and a NUL, which is not forgiven as trailing spaces are.
    // "Monday, 01-Feb-77 00:15:01" differs from an accepted row only in its weekday.
    const std::vector<std::string> cases = {
        "",
        " GMT",
        "GMT",
        "Sun, 06 Nov 1994 08:49:37",      // no zone
        "Sun, 06 Nov 1994 08:49:37 UTC",  // another zone
        "Sun, 06 Nov 1994 08:49:37 gmt",  // names are case-sensitive
        "sun, 06 Nov 1994 08:49:37 GMT",
        "Sun, 06 nov 1994 08:49:37 GMT",
        "Sun, 06 Sept 1994 08:49:37 GMT",
        "Sun, 6 Nov 1994 08:49:37 GMT",  // the fixed form has two-digit days
        "Sun, 06 Nov 94 08:49:37 GMT",   // and four-digit years
        "Sun, 06 Nov 19940 08:49:37 GMT",
        "Sun, 06 Nov 1994 8:49:37 GMT",
        "Sun, 06 Nov 1994 08:49 GMT",
        "Sun,06 Nov 1994 08:49:37 GMT",
        "Sun , 06 Nov 1994 08:49:37 GMT",
        "Sun, 06 Nov 1994 08:49:37 GMT x",
        "Sun, 06 Nov 1994 08:49:37 GMT\r\nX: y",
        std::string("Sun, 06 Nov 1994 08:49:37 GMT\0", 30),
        "Sun, 00 Nov 1994 08:49:37 GMT",  // ranges
        "Wed, 31 Nov 1994 08:49:37 GMT",
        "Mon, 29 Feb 2100 00:00:00 GMT",  // 2100 is not a leap year
        "Sun, 29 Feb 2023 00:00:00 GMT",
        "Sun, 06 Nov 1994 24:00:00 GMT",
        "Sun, 06 Nov 1994 08:60:37 GMT",
        "Sun, 06 Nov 1994 08:49:61 GMT",
        "Mon, 06 Nov 1994 08:49:37 GMT",  // not that date's weekday
        "Funday, 06-Nov-94 08:49:37 GMT",
        "Sunday, 06 Nov 1994 08:49:37 GMT",  // long names go with the old form only
        "Sun, 06-Nov-94 08:49:37 GMT",
        "Sunday, 06-Nov-1994 08:49:37 GMT",
        "Monday, 01-Feb-77 00:15:01 GMT",  // 1977, a Tuesday
        "Sun Nov  6 08:49:37 1994 GMT",    // asctime has no zone
        "Sun Nov 006 08:49:37 1994",
        "Sun, Nov  6 08:49:37 1994",
        "Sun 06 Nov 1994 08:49:37 GMT",
        "1994-11-06T08:49:37Z",
    };
    for (const std::string& c : cases) EXPECT_FALSE(HttpDate::parse(c, kNow)) << c;
}

// One header block and the time it should yield; expected has no value where the block must give
// no date.
struct Block {
    const char* name;
    std::string headers;
    std::optional<int64_t> expected;
};

// The same moment as kNow, so a block read correctly returns kNow, while fields meant to be passed
// over carry other dates.
const std::string kDate = "Mon, 01 Feb 2027 00:15:00 GMT";

TEST(HttpDate, FindsTheDateFieldOfTheLastResponse) {
    // Field names match in any case and lines may end in CRLF or a bare line feed. A line starting
    // with a space or tab continues the field before it, so " junk" after X does not spoil Date.
    // Only the last response counts, even when it has no Date and an earlier one does. Repeated
    // fields are accepted if they give the same time, as the two with different padding do, and
    // yield nothing if they disagree.
    const std::vector<Block> cases = {
        {"plain", "HTTP/1.1 200 OK\r\nDate: " + kDate + "\r\nContent-Length: 0\r\n\r\n", kNow},
        {"lowerCaseName", "HTTP/1.1 200 OK\r\ndate: " + kDate + "\r\n\r\n", kNow},
        {"upperCaseName", "HTTP/1.1 200 OK\r\nDATE: " + kDate + "\r\n\r\n", kNow},
        {"noSpaceAfterColon", "HTTP/1.1 200 OK\r\nDate:" + kDate + "\r\n\r\n", kNow},
        {"lineFeedsOnly", "HTTP/1.1 200 OK\nServer: x\nDate: " + kDate + "\n\n", kNow},
        {"noStatusLine", "Date: " + kDate + "\r\n", kNow},
        {"folded", "HTTP/1.1 200 OK\r\nDate: Mon, 01 Feb 2027\r\n\t 00:15:00 GMT\r\nX: y\r\n\r\n", kNow},
        // Other dates ending in " GMT" come first and must not be taken.
        {"otherDatesFirst",
         "HTTP/1.1 200 OK\r\nExpires: Thu, 01 Jan 2037 00:00:00 GMT\r\n"
         "Set-Cookie: a=b; expires=Fri, 01-Jan-2038 00:00:00 GMT\r\n"
         "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\nDate: " +
             kDate + "\r\n\r\n",
         kNow},
        {"lastResponseCounts",
         "HTTP/1.1 301 Moved\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\nHTTP/1.1 200 OK\r\nDate: " +
             kDate + "\r\n\r\n",
         kNow},
        {"twoEqualFields", "HTTP/1.1 200 OK\r\nDate: " + kDate + "\r\nDate:  " + kDate + " \r\n\r\n", kNow},
        {"onlyAnEarlierResponseHasOne",
         "HTTP/1.1 100 Continue\r\nDate: " + kDate + "\r\n\r\nHTTP/1.1 200 OK\r\nServer: x\r\n\r\n",
         std::nullopt},
        {"none", "HTTP/1.1 200 OK\r\nExpires: Thu, 01 Jan 2037 00:00:00 GMT\r\n\r\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"justGmt", " GMT", std::nullopt},
        {"otherName", "HTTP/1.1 200 OK\r\nX-Date: " + kDate + "\r\n\r\n", std::nullopt},
        {"spaceBeforeColon", "HTTP/1.1 200 OK\r\nDate : " + kDate + "\r\n\r\n", std::nullopt},
        {"twoDifferentFields",
         "HTTP/1.1 200 OK\r\nDate: " + kDate + "\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n",
         std::nullopt},
        {"badValue", "HTTP/1.1 200 OK\r\nDate: Mon, 01 Foo 2027 00:15:00 GMT\r\n\r\n", std::nullopt},
        {"foldAfterOtherField", "HTTP/1.1 200 OK\r\nDate: " + kDate + "\r\nX: y\r\n junk\r\n\r\n", kNow},
    };
    for (const Block& c : cases) EXPECT_EQ(HttpDate::fromHeaders(c.headers, kNow), c.expected) << c.name;
}

// The range runs from the start of 1900, before the epoch, to the end of 9999, the last year with
// four digits. Each step is 367 days, 1 hour, 1 minute and 11 seconds, so date, weekday and time
// of day all shift.
TEST(HttpDate, FormatAndCalendarRoundTrip) {
    // Steps through leap years, century years and every weekday.
    for (int64_t t = -2208988800; t < 253402300799; t += 86400LL * 367 + 3671) {
        std::string text = HttpDate::format(t);
        // parse() refuses a weekday that does not fit the date, so this also checks the day name
        // written by format().
        EXPECT_EQ(HttpDate::parse(text, kNow), t) << text;
        HttpDate::Civil c = HttpDate::toCivil(t);
        EXPECT_EQ(HttpDate::fromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second), t) << text;
    }
    // One text is spelled out, since a round trip could still succeed if both directions shared a
    // mistake.
    EXPECT_EQ(HttpDate::format(kNov1994), "Sun, 06 Nov 1994 08:49:37 GMT");
}

}  // namespace
