// The one inflater behind TMX layers and embedded particle pictures.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Inflate.h"

namespace {

using eng::Inflate;
using Bytes = std::vector<uint8_t>;

// windowBits as deflateInit2 takes them: 15 zlib, 31 gzip, -15 raw deflate.
Bytes pack(const Bytes& data, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

const Bytes& text() {
    static const Bytes t(1000, 'q');
    return t;
}
// Varied enough that it inflates over several of the inflater's chunks.
const Bytes& large() {
    static const Bytes l = [] {
        Bytes b(200000);
        uint32_t x = 12345;
        for (auto& v : b) v = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 27);
        return b;
    }();
    return l;
}
Bytes zlib(const Bytes& b) {
    return pack(b, 15);
}
Bytes gzip(const Bytes& b) {
    return pack(b, 15 + 16);
}
Bytes cutInHalf(Bytes b) {
    b.resize(b.size() / 2);
    return b;
}
Bytes flipLast(Bytes b) {
    b.back() ^= 0x5a;
    return b;
}

struct Case {
    const char* name;
    std::function<Bytes()> in;
    Inflate::Format format;
    size_t maxOut;
    Inflate::Status want;
    std::function<Bytes()> out;  // when Ok
};

constexpr size_t kRoomy = 1u << 20;
const auto Auto = Inflate::Format::Auto;
const auto Zlib = Inflate::Format::Zlib;
const auto Gzip = Inflate::Format::Gzip;
const auto Ok = Inflate::Status::Ok;
const auto Corrupt = Inflate::Status::Corrupt;
const auto TooLarge = Inflate::Status::TooLarge;

// Failures name the case rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class InflateCases : public ::testing::TestWithParam<Case> {};

TEST_P(InflateCases, InflatesOrSaysWhy) {
    const Case& c = GetParam();
    Bytes out = {9, 9, 9};  // replaced either way
    ASSERT_EQ(Inflate::decompress(c.in(), c.format, c.maxOut, out), c.want);
    if (c.want == Ok)
        EXPECT_EQ(out, c.out());
    else
        EXPECT_TRUE(out.empty()) << "a failure leaves nothing behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InflateCases,
    ::testing::Values(
        Case{"ZlibFoundByHeader", [] { return zlib(text()); }, Auto, kRoomy, Ok, text},
        Case{"GzipFoundByHeader", [] { return gzip(text()); }, Auto, kRoomy, Ok, text},
        Case{"ZlibAsZlib", [] { return zlib(text()); }, Zlib, kRoomy, Ok, text},
        Case{"GzipAsGzip", [] { return gzip(text()); }, Gzip, kRoomy, Ok, text},
        Case{"ManyChunks", [] { return zlib(large()); }, Auto, kRoomy, Ok, large},
        Case{"EmptyPayload", [] { return zlib({}); }, Auto, 0, Ok, [] { return Bytes{}; }},
        Case{"BytesAfterTheStreamIgnored",
             [] {
                 Bytes b = zlib(text());
                 b.insert(b.end(), {'j', 'u', 'n', 'k'});
                 return b;
             },
             Zlib, kRoomy, Ok, text},
        Case{"ExactlyTheLimit", [] { return zlib(text()); }, Auto, 1000, Ok, text},
        Case{"OneByteOverTheLimit", [] { return zlib(text()); }, Auto, 999, TooLarge, nullptr},
        Case{"ZipBomb", [] { return gzip(Bytes(4u << 20, 0)); }, Auto, kRoomy, TooLarge, nullptr},
        Case{"GzipWhereZlibIsExpected", [] { return gzip(text()); }, Zlib, kRoomy, Corrupt, nullptr},
        Case{"ZlibWhereGzipIsExpected", [] { return zlib(text()); }, Gzip, kRoomy, Corrupt, nullptr},
        Case{"RawDeflateHasNoHeader", [] { return pack(text(), -15); }, Auto, kRoomy, Corrupt, nullptr},
        Case{"Empty", [] { return Bytes{}; }, Auto, kRoomy, Corrupt, nullptr},
        Case{"NotCompressed", [] { return Bytes(5, 'h'); }, Auto, kRoomy, Corrupt, nullptr},
        Case{"TruncatedZlib", [] { return cutInHalf(zlib(large())); }, Auto, kRoomy, Corrupt, nullptr},
        Case{"TruncatedGzip", [] { return cutInHalf(gzip(text())); }, Auto, kRoomy, Corrupt, nullptr},
        Case{"ZlibChecksumWrong", [] { return flipLast(zlib(text())); }, Auto, kRoomy, Corrupt, nullptr},
        Case{"GzipLengthWrong", [] { return flipLast(gzip(text())); }, Auto, kRoomy, Corrupt, nullptr},
        Case{"StreamBodyDamaged",
             [] {
                 Bytes b = zlib(large());
                 for (size_t i = 10; i < 40; ++i) b[i] = 0xff;
                 return b;
             },
             Auto, kRoomy, Corrupt, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Inflate, CorruptDataCarriesZlibsReason) {
    Bytes out;
    std::string detail = "stale";
    EXPECT_EQ(Inflate::decompress(flipLast(zlib(text())), Zlib, kRoomy, out, &detail), Corrupt);
    EXPECT_EQ(detail, "incorrect data check");
    EXPECT_EQ(Inflate::decompress(zlib(text()), Zlib, kRoomy, out, &detail), Ok);
    EXPECT_EQ(detail, "");
}

TEST(Inflate, HeaderSniffing) {
    const std::vector<std::pair<Bytes, bool>> cases = {
        {gzip(text()), true},
        {zlib(text()), true},
        {{0x78, 0x01}, true},
        {{0x78, 0xda}, true},
        {{0x89, 'P', 'N', 'G'}, false},  // a plain picture is used as it is
        {{'h', 'e', 'l', 'l', 'o'}, false},
        {{0x88, 0x1c}, false},  // deflate with a window zlib does not allow
        {{0x1f}, false},
        {{}, false},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(Inflate::hasHeader(in), want) << int(in.empty() ? -1 : in[0]);
}

}  // namespace
