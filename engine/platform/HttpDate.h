#pragma once
// HTTP dates (the value of a Date, Expires or Last-Modified field) in the
// three forms a server may send:
//   Sun, 06 Nov 1994 08:49:37 GMT     (the preferred fixed form)
//   Sunday, 06-Nov-94 08:49:37 GMT    (the old two-digit-year form)
//   Sun Nov  6 08:49:37 1994          (the C library's asctime form)
// Tokens are read strictly: names are case-sensitive, digits are counted,
// every field is range-checked, and the day name must be the weekday of the
// date (a value that disagrees with itself is damaged). Runs of spaces and
// tabs between tokens are accepted, so unfolded or padded values still read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class HttpDate {
public:
    // Seconds since the Unix epoch (UTC), or nullopt when `value` is not an
    // HTTP date. `now` decides the century of a two-digit year: the latest
    // year with those digits that is not more than 50 years after `now`.
    static std::optional<int64_t> parse(std::string_view value, int64_t now);

    // Finds the Date field in a raw header block as received (status lines,
    // CRLF or LF line ends, folded lines) and parses it. When the text holds
    // several responses (interim answers, a proxy's reply) only the last one
    // counts. No Date field, several that disagree, or a bad value: nullopt.
    static std::optional<int64_t> fromHeaders(std::string_view headers, int64_t now);

    // The preferred form of `utc`, e.g. "Sun, 06 Nov 1994 08:49:37 GMT".
    static std::string format(int64_t utc);

    // Proleptic Gregorian calendar in UTC. month 1..12.
    struct Civil {
        int year, month, day, hour, minute, second;
        int weekday;  // 0 = Sunday
    };
    static Civil toCivil(int64_t utc);
    static int64_t fromCivil(int year, int month, int day, int hour, int minute, int second);
    static int daysInMonth(int year, int month);
};

}  // namespace eng
