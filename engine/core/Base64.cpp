/*
 * Turns Base64 text into bytes in a single pass: each character adds six bits to an accumulator,
 * and a byte leaves as soon as eight are waiting.
 */
#include "engine/core/Base64.h"

namespace eng {

namespace {

int digit(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool Base64::decode(std::string_view in, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(in.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int bits = 0;
    size_t digits = 0, pad = 0;
    auto refuse = [&out] {
        out.clear();
        return false;
    };
    for (unsigned char c : in) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++pad;
            continue;
        }
        if (pad) return refuse();  // data after the padding
        int v = digit(c);
        if (v < 0) return refuse();
        // "QUI" adds 16, 20 and 8: twelve bits give 65, the four left over plus six give 66, and
        // two spare bits are dropped.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    const size_t tail = digits % 4;
    if (tail == 1) return refuse();  // one character carries no whole byte
    // Two leftover characters need two signs, three need one, and a complete group takes none.
    if (pad && (tail == 0 || tail + pad != 4)) return refuse();
    return true;
}

}  // namespace eng
