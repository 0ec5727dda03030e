#pragma once
// Inflates zlib- or gzip-wrapped deflate data (TMX layers, particle
// textures), with a cap on the output so a small hostile file cannot fill
// memory.
//
// Format::Auto takes either wrapper, told apart by its header; Zlib and
// Gzip take only that one. Raw deflate without a wrapper is not accepted.
// Decoding stops at the end of the first stream; bytes after it are
// ignored.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

class Inflate {
public:
    enum class Format { Auto, Zlib, Gzip };
    enum class Status {
        Ok,
        Corrupt,   // bad header, bad data, bad checksum, or the input ends early
        TooLarge,  // the output would pass maxOut bytes
        NoMemory,  // zlib could not get its working memory
    };

    // True when `in` starts with a gzip header or a valid zlib header.
    // Content that may or may not be compressed is sniffed with this first.
    static bool hasHeader(std::span<const uint8_t> in);

    // Replaces `out` with the inflated bytes; never holds more than maxOut
    // of them. On anything but Ok, `out` is left empty and `detail` (when
    // given) gets zlib's own words, which may be empty; callers build the
    // message that names their file.
    static Status decompress(std::span<const uint8_t> in, Format format, size_t maxOut,
                             std::vector<uint8_t>& out, std::string* detail = nullptr);
};

}  // namespace eng
