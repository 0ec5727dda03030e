#pragma once
// Base64 decoding for data embedded in content files (TMX layers, particle
// textures).
//
// Accepts the standard alphabet (A-Z a-z 0-9 + /), not the URL-safe one.
// Spaces, tabs, CR and LF are skipped wherever they appear. Padding is
// optional; when present it must finish the last group of four ("QQ==",
// "QUI=") and only whitespace may follow it. A lone character left over at
// the end is truncated input. Unused low bits of the last character are
// ignored. Empty input decodes to nothing and succeeds.
//
// The output is at most three quarters of the input, so it needs no size
// limit of its own.
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class Base64 {
public:
    // Replaces `out` with the decoded bytes. Returns false (and leaves `out`
    // empty) on a character outside the alphabet, misplaced or surplus
    // padding, or truncated input; callers name the file in their message.
    static bool decode(std::string_view in, std::vector<uint8_t>& out);
};

}  // namespace eng
