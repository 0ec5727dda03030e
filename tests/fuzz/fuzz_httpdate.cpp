// Header blocks and date values from untrusted bytes: the Date lookup, the
// value parser, and the round trip of whatever they accept.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/platform/HttpDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int64_t kNow = 1801440900;  // 2027-02-01 00:15:00 UTC
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)eng::HttpDate::fromHeaders(text, kNow);
    std::optional<int64_t> t = eng::HttpDate::parse(text, kNow);
    // Anything accepted is a real moment that prints and reads back as itself
    // (a leap second at the end of 9999 lands in a year of five digits).
    if (t && eng::HttpDate::toCivil(*t).year <= 9999 &&
        eng::HttpDate::parse(eng::HttpDate::format(*t), kNow) != t)
        __builtin_trap();
    return 0;
}
