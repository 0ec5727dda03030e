/*
 * Converts HTTP date text to Unix seconds and back, computing from its arguments alone with no
 * state kept between calls. A header block is cut into lines, the Date values of its last response
 * are collected, and each goes through the same parser. The parser reads the day name, lets the
 * punctuation after it choose one of three layouts, and scans the rest into a set of raw fields.
 * Those fields are range-checked, turned into seconds, and turned back into a calendar date to
 * compare the weekday. Both directions rest on the same day-count arithmetic, so a change to one
 * must be matched in the other.
 */
#include "engine/platform/HttpDate.h"

#include <array>
#include <cstdio>
#include <tuple>
#include <vector>

namespace eng {

namespace {

constexpr std::array<std::string_view, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int64_t kSecondsPerDay = 86400;

// The comparison is exact, which is what makes day and month names case-sensitive: "sun" gives -1.
template <size_t N>
int indexOf(const std::array<std::string_view, N>& names, std::string_view word) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == word) return static_cast<int>(i);
    return -1;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// C++ division cuts toward zero; this rounds down, so times before 1970 split properly.
// floorDiv(-1, 86400) is -1, leaving second 86399 of the day before.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so a leap day falls at the end of its year and needs no
    // special case.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // The day within the March-based year. For 6 November it is (153 * 8 + 2) / 5 + 6 - 1 = 250.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // 1994-11-06 gives 4 * 146097 + 144155 - 719468 = 9075.
    return era * 146097 + doe - 719468;
}

// Reads one value left to right; every method leaves the position after
// what it accepted.
class Scanner {
public:
    // Only a view is kept, so the text must outlive the scanner and the words it returns.
    explicit Scanner(std::string_view s) : s_(s) {}
    bool blanks() {
        size_t start = i_;
        while (i_ < s_.size() && isBlank(s_[i_])) ++i_;
        return i_ > start;
    }
    std::string_view letters() {
        size_t start = i_;
        while (i_ < s_.size() && isLetter(s_[i_])) ++i_;
        return s_.substr(start, i_ - start);
    }
    // A run of minDigits..maxDigits digits, not followed by another digit.
    bool number(size_t minDigits, size_t maxDigits, int& out) {
        size_t start = i_;
        int v = 0;
        while (i_ < s_.size() && isDigit(s_[i_]) && i_ - start < maxDigits + 1) v = v * 10 + (s_[i_++] - '0');
        // The loop stops one digit past the maximum. That is enough to refuse "123" where two
        // digits are wanted, and it keeps a long run from overflowing v. The position has moved
        // even on failure, so a caller cannot try another layout from here.
        size_t n = i_ - start;
        if (n < minDigits || n > maxDigits) return false;
        out = v;
        return true;
    }
    bool take(char c) {
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    // Compares the whole run of letters, so "GMTX" does not pass as "GMT".
    bool word(std::string_view w) { return letters() == w; }
    bool atEnd() {
        blanks();
        return i_ == s_.size();
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

// Values as scanned, not yet checked; the year holds just two digits until centuryFor() has run.
struct Fields {
    int weekday = -1;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool readMonth(Scanner& sc, int& month) {
    int m = indexOf(kMonths, sc.letters());
    if (m < 0) return false;
    month = m + 1;
    return true;
}

bool readTime(Scanner& sc, Fields& f) {
    return sc.number(2, 2, f.hour) && sc.take(':') && sc.number(2, 2, f.minute) && sc.take(':') &&
           sc.number(2, 2, f.second);
}

// "06 Nov 1994 08:49:37 GMT", after "Sun, ".
bool readFixdate(Scanner& sc, Fields& f) {
    return sc.number(2, 2, f.day) && sc.blanks() && readMonth(sc, f.month) && sc.blanks() &&
           sc.number(4, 4, f.year) && sc.blanks() && readTime(sc, f) && sc.blanks() && sc.word("GMT");
}

// "06-Nov-94 08:49:37 GMT", after "Sunday, "; the century comes later.
bool readRfc850(Scanner& sc, Fields& f) {
    return sc.number(2, 2, f.day) && sc.take('-') && readMonth(sc, f.month) && sc.take('-') &&
           sc.number(2, 2, f.year) && sc.blanks() && readTime(sc, f) && sc.blanks() && sc.word("GMT");
}

// "Nov  6 08:49:37 1994", after "Sun ".
bool readAsctime(Scanner& sc, Fields& f) {
    // The day may have one digit because asctime pads it with a space, which blanks() takes along
    // with the separator.
    return readMonth(sc, f.month) && sc.blanks() && sc.number(1, 2, f.day) && sc.blanks() &&
           readTime(sc, f) && sc.blanks() && sc.number(4, 4, f.year);
}

// The latest year ending in `yy` that does not put the date more than 50
// years after `now`.
int centuryFor(const Fields& f, int64_t now) {
    HttpDate::Civil n = HttpDate::toCivil(now);
    int limitYear = n.year + 50;
    // With now in 2024 the limit year is 2074: "94" is first tried as 2094, which is past the
    // limit, and becomes 1994, while "30" stays 2030.
    int year = static_cast<int>(floorDiv(limitYear, 100)) * 100 + f.year;
    // Tuples compare field by field, so when the year equals the limit year, the month, day and
    // time decide.
    auto date = std::make_tuple(year, f.month, f.day, f.hour, f.minute, f.second);
    auto limit = std::make_tuple(limitYear, n.month, n.day, n.hour, n.minute, n.second);
    return date > limit ? year - 100 : year;
}

// The scanner yields no negative numbers, so the time needs upper bounds only. Second 60 is let
// through for leap seconds. The year must be complete by now, since 29 February depends on it.
bool inRange(const Fields& f) {
    return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= HttpDate::daysInMonth(f.year, f.month) &&
           f.hour <= 23 && f.minute <= 59 && f.second <= 60;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A name with other characters, such as the space in "Date :", is not a field name, and
// fromHeaders() ignores its line.
bool isTokenChar(char c) {
    static constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
    return isDigit(c) || isLetter(c) || kExtra.find(c) != std::string_view::npos;
}

// Folds ASCII letters by hand, so the result does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

int HttpDate::daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days for an impossible month means that no day can pass a range check against it.
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Nothing is checked or normalised here; parse() checks its fields before the result is used.
int64_t HttpDate::fromCivil(int year, int month, int day, int hour, int minute, int second) {
    return daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

HttpDate::Civil HttpDate::toCivil(int64_t utc) {
    int64_t z = floorDiv(utc, kSecondsPerDay);
    int64_t secs = utc - z * kSecondsPerDay;
    Civil c{};
    // z % 7 lies in -6..6, and adding 11 makes it positive while placing day 0 on 4, Thursday. Day
    // -1 gives 10 % 7 = 3, Wednesday.
    c.weekday = static_cast<int>(((z % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of
    // the 400 years: 146096 gives 145999 / 365 = 399, where it would otherwise reach 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March = 0. Day 250 gives 1252 / 153 = 8, November, and the day becomes 250
    // - 245 + 1 = 6.
    const int64_t mp = (5 * doy + 2) / 153;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2));
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    return c;
}

std::optional<int64_t> HttpDate::parse(std::string_view value, int64_t now) {
    Scanner sc(value);
    sc.blanks();
    std::string_view name = sc.letters();
    Fields f;
    bool ok = false;
    // A comma marks the two forms with "GMT"; the short or long day name then tells them apart.
    // Without a comma only asctime is left.
    if (sc.take(',')) {
        if (!sc.blanks()) return std::nullopt;
        if ((f.weekday = indexOf(kShortDays, name)) >= 0) {
            ok = readFixdate(sc, f);
        } else if ((f.weekday = indexOf(kLongDays, name)) >= 0) {
            ok = readRfc850(sc, f);
            // Must come before inRange(), which needs the full year for the length of February.
            if (ok) f.year = centuryFor(f, now);
        }
    } else if ((f.weekday = indexOf(kShortDays, name)) >= 0 && sc.blanks()) {
        ok = readAsctime(sc, f);
    }
    if (!ok || !sc.atEnd() || !inRange(f)) return std::nullopt;
    // Second 60 becomes the first second of the next minute, so 23:59:60 yields the following
    // midnight.
    int64_t utc = fromCivil(f.year, f.month, f.day, f.hour, f.minute, 0) + f.second;
    // A leap second (:60) names the same day; the weekday is the date's own.
    if (toCivil(fromCivil(f.year, f.month, f.day, 0, 0, 0)).weekday != f.weekday) return std::nullopt;
    return utc;
}

std::optional<int64_t> HttpDate::fromHeaders(std::string_view headers, int64_t now) {
    // Owned strings, not views, because a folded value is joined from several lines.
    std::vector<std::string> values;
    bool lastWasDate = false;
    size_t pos = 0;
    while (pos < headers.size()) {
        size_t end = headers.find('\n', pos);
        // A last line without a line end is still read; pos then passes the size and the loop
        // stops.
        if (end == std::string_view::npos) end = headers.size();
        std::string_view line = headers.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, 5) == "HTTP/") {
            // A new response begins: only the last one's fields count.
            values.clear();
            lastWasDate = false;
            continue;
        }
        if (!line.empty() && isBlank(line.front())) {
            // An old-style folded continuation of the field above.
            if (lastWasDate) values.back().append(" ").append(trimmed(line));
            continue;
        }
        size_t colon = line.find(':');
        // A line without a colon gets an empty name, which fails the token test, so the colon + 1
        // below is used only when a colon was found.
        std::string_view name = line.substr(0, colon == std::string_view::npos ? 0 : colon);
        bool token = !name.empty();
        for (char c : name) token = token && isTokenChar(c);
        lastWasDate = token && equalsIgnoringCase(name, "date");
        if (lastWasDate) values.emplace_back(trimmed(line.substr(colon + 1)));
    }
    if (values.empty()) return std::nullopt;
    std::optional<int64_t> result;
    for (const std::string& v : values) {
        std::optional<int64_t> t = parse(v, now);
        // Repeated Date fields are compared as moments, not as text, so two forms of the same
        // second agree.
        if (!t || (result && *result != *t)) return std::nullopt;
        result = t;
    }
    return result;
}

std::string HttpDate::format(int64_t utc) {
    Civil c = toCivil(utc);
    char buf[64];
    // The names come from string literals, so data() is zero-terminated as %s requires. 784111777
    // gives "Sun, 06 Nov 1994 08:49:37 GMT".
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kShortDays[c.weekday].data(), c.day,
                  kMonths[c.month - 1].data(), c.year, c.hour, c.minute, c.second);
    return buf;
}

}  // namespace eng
