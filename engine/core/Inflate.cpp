/*
 * Unpacks zlib or gzip data through a fixed buffer into a vector, with a ceiling on the output
 * size. Results other than Ok leave the output empty.
 */
#include "engine/core/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace eng {

bool Inflate::hasHeader(std::span<const uint8_t> in) {
    if (in.size() < 2) return false;
    if (in[0] == 0x1f && in[1] == 0x8b) return true;
    // zlib: deflate method, a window of at most 32 KB, header check bits.
    return (in[0] & 0x0f) == 8 && (in[0] >> 4) <= 7 && ((in[0] << 8) | in[1]) % 31 == 0;
}

Inflate::Status Inflate::decompress(std::span<const uint8_t> in, Format format, size_t maxOut,
                                    std::vector<uint8_t>& out, std::string* detail) {
    out.clear();
    if (detail) detail->clear();
    // zlib reads the wrapper from this number: adding 16 accepts gzip only, and adding 32 detects
    // either kind.
    const int windowBits = format == Format::Zlib   ? MAX_WBITS
                           : format == Format::Gzip ? 16 + MAX_WBITS
                                                    : 32 + MAX_WBITS;
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) {
        if (detail) *detail = "cannot start zlib";
        return Status::NoMemory;
    }
    auto finish = [&](Status s) {
        if (s != Status::Ok) {
            // The message is copied before inflateEnd closes the stream.
            if (detail && zs.msg) *detail = zs.msg;
            out.clear();
        }
        inflateEnd(&zs);
        return s;
    };
    size_t fed = 0;
    uint8_t buf[16384];
    while (true) {
        if (zs.avail_in == 0 && fed < in.size()) {
            // zlib counts input in uInt; feed very large input in pieces.
            const size_t piece = std::min<size_t>(in.size() - fed, UINT_MAX);
            zs.next_in = const_cast<Bytef*>(in.data() + fed);
            zs.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_MEM_ERROR) return finish(Status::NoMemory);
        // Z_BUF_ERROR with room to write means the input ran out mid-stream.
        if (rc != Z_OK && rc != Z_STREAM_END) return finish(Status::Corrupt);
        const size_t produced = sizeof buf - zs.avail_out;
        // Checked before appending, so the output never exceeds maxOut and the subtraction cannot
        // wrap. With a limit of 20000 and 16384 bytes stored, a further 3616 fit.
        if (produced > maxOut - out.size()) return finish(Status::TooLarge);
        out.insert(out.end(), buf, buf + produced);
        if (rc == Z_STREAM_END) return finish(Status::Ok);
        // All input is used and the buffer has room left, yet the stream has not ended: it was cut
        // short. A full buffer goes round again, since zlib may hold more output.
        if (zs.avail_in == 0 && fed == in.size() && zs.avail_out != 0) return finish(Status::Corrupt);
    }
}

}  // namespace eng
