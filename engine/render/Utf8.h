/*
 * Turns UTF-8 bytes into code points and back, keeping no state between calls. decode() calls
 * next() until the index reaches the end of the string, and next() moves past a whole sequence
 * only once every check on it has passed. append() does the reverse for one code point.
 */
#pragma once
// UTF-8 decoding for text layout. Invalid bytes decode as U+FFFD one byte
// at a time, so any input makes progress.
#include <cstdint>
#include <string>
#include <vector>

namespace eng::utf8 {

// Decodes the code point at s[i] and advances i past it.
inline uint32_t next(const std::string& s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xfffd;
    }
    // The mask keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07. For E2 82 AC, cp goes from
    // 2 to 0x82 to 0x20AC.
    uint32_t cp = c & (0x7f >> len);
    for (int k = 1; k < len; ++k) {
        uint8_t cc = b(i + static_cast<size_t>(k));
        if ((cc & 0xc0) != 0x80) {
            ++i;
            return 0xfffd;
        }
        cp = (cp << 6) | (cc & 0x3f);
    }
    // Smallest value that needs each length, indexed by len, so an overlong form such as C0 80
    // (value 0, below 0x80) is refused.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
        ++i;
        return 0xfffd;
    }
    i += static_cast<size_t>(len);
    return cp;
}

inline std::vector<uint32_t> decode(const std::string& s) {
    std::vector<uint32_t> out;
    // Each code point uses at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(next(s, i));
    return out;
}

inline void append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

}  // namespace eng::utf8
