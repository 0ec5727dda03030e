// The one base64 decoder behind TMX layers and embedded particle pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Base64.h"

namespace {

struct Case {
    const char* name;
    std::string in;
    bool ok;
    std::vector<uint8_t> want;  // when ok
};

std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Failures name the case rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Base64Decode : public ::testing::TestWithParam<Case> {};

TEST_P(Base64Decode, DecodesOrRefuses) {
    const Case& c = GetParam();
    std::vector<uint8_t> out = {1, 2, 3};  // replaced either way
    ASSERT_EQ(eng::Base64::decode(c.in, out), c.ok);
    if (c.ok)
        EXPECT_EQ(out, c.want);
    else
        EXPECT_TRUE(out.empty()) << "a refused input leaves nothing behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Decode,
    ::testing::Values(
        Case{"Empty", "", true, {}}, Case{"OnlyWhitespace", " \r\n\t", true, {}},
        Case{"WholeGroups", "SGVsbG8h", true, bytes("Hello!")},
        Case{"OnePadding", "aGVsbG8=", true, bytes("hello")}, Case{"TwoPadding", "QQ==", true, bytes("A")},
        Case{"UnpaddedTwoLeft", "QQ", true, bytes("A")}, Case{"UnpaddedThreeLeft", "QUI", true, bytes("AB")},
        Case{"NewlineInside", "aGVs\nbG8=", true, bytes("hello")},
        Case{"SpacesAroundAndAfterPadding", " SGVs\nbG8= ", true, bytes("Hello")},
        Case{"CrLfAndTabs", "\tSG\r\nVs\r\nbG8=\r\n", true, bytes("Hello")},
        Case{"WholeAlphabetEnds", "+/+/AP8Q", true, {0xfb, 0xff, 0xbf, 0x00, 0xff, 0x10}},
        Case{"BadCharacter", "aGV*", false, {}}, Case{"BangInsideGroup", "AA!A", false, {}},
        Case{"OnlyBadCharacters", "!!!", false, {}}, Case{"UrlSafeAlphabet", "-_-_", false, {}},
        Case{"NulByte", std::string("QU\0I", 4), false, {}}, Case{"NonAscii", "\xc3\xa9QUJD", false, {}},
        Case{"DataAfterPadding", "aG==Vs", false, {}}, Case{"CharacterAfterPadding", "SGVsbG8=x", false, {}},
        Case{"LoneCharacter", "S", false, {}}, Case{"LoneCharacterAfterGroup", "SGVsb", false, {}},
        Case{"PaddingAfterWholeGroup", "SGVs=", false, {}}, Case{"OnlyPadding", "====", false, {}},
        Case{"TooMuchPadding", "QQ===", false, {}}, Case{"TooLittlePadding", "QQ=", false, {}},
        Case{"PaddingOnThreeLeftTwice", "QUI==", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
