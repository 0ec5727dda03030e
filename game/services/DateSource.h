#pragma once
// Where the daily logic learns which day it is. The answer is a day, not a
// moment: the local midnight that begins the current date.
#include <cstdint>

namespace game {

class DateSource {
public:
    enum class Source { None, Network, Device };

    virtual ~DateSource() = default;
    // Local midnight (seconds since the epoch) beginning today's date; 0
    // while source() is None.
    virtual int64_t today() const = 0;
    virtual Source source() const = 0;

    // "network", "device" or "none".
    static const char* sourceName(Source s) {
        return s == Source::Network ? "network" : s == Source::Device ? "device" : "none";
    }
};

}  // namespace game
