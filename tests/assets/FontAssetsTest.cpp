// Bitmap fonts parse, cover printable ASCII inside their page and keep
// their faces apart; the TrueType files cover English and Vietnamese and
// every character the catalogues use.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/BMFont.h"
#include "engine/render/BitmapText.h"
#include "engine/render/TextLabel.h"
#include "tests/assets/WorldAssetUtil.h"
#include "tests/support/Headless.h"

namespace {

using world_test::assetPath;
using world_test::Picture;

// One glyph's rectangle on the page picture, in pixels from the top left, and how far the pen
// moves after it. The zero defaults matter: a glyph that is looked up but absent becomes an empty
// rectangle that contributes no pixels.
struct Glyph {
    int x = 0, y = 0, w = 0, h = 0, xadvance = 0;
};

// What the tests need from one .fnt file. A non-empty error means the file could not be opened and
// the other fields still hold their defaults. Only one page name is kept, so the coverage test
// also insists that pages is 1.
struct Fnt {
    std::string error;
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0, size = 0;
    std::string page;
    std::map<int, Glyph> chars;
};

// Splits the rest of a line into key=value pairs. The caller must already have taken the tag word
// off the stream. Words without an equals sign are skipped, and a repeated key keeps its last
// value.
std::map<std::string, std::string> fields(std::istringstream& line) {
    std::map<std::string, std::string> f;
    std::string tok;
    while (line >> tok) {
        auto eq = tok.find('=');
        if (eq == std::string::npos) continue;
        std::string v = tok.substr(eq + 1);
        // Quoted values may hold spaces, which the stream has split, so words are joined until the
        // closing quote. For example file="a b.png" arrives as two words and comes out as a b.png.
        // The size test stops a lone opening quote from being taken for its own closing one.
        if (!v.empty() && v.front() == '"') {
            while (v.size() < 2 || v.back() != '"') {
                std::string more;
                if (!(line >> more)) break;
                v += " " + more;
            }
            v = v.substr(1, v.size() - 2);
        }
        f[tok.substr(0, eq)] = v;
    }
    return f;
}

// Reads the text form of a BMFont description line by line, choosing the fields to store by the
// tag that opens each line. Lines with other tags are parsed but leave the result unchanged.
Fnt parseFnt(const std::string& rel) {
    Fnt out;
    std::ifstream in(assetPath(rel));
    if (!in) {
        out.error = rel + ": cannot open";
        return out;
    }
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream line(text);
        std::string tag;
        line >> tag;
        auto f = fields(line);
        // A missing key counts as 0, so an absent field shows up later as a failed expectation
        // such as lineHeight > 0. A value that is present but doesn't start with a number makes
        // std::stoi throw.
        auto num = [&](const char* k) { return f.count(k) ? std::stoi(f[k]) : 0; };
        if (tag == "info") out.size = num("size");
        if (tag == "common") {
            out.lineHeight = num("lineHeight");
            out.base = num("base");
            out.scaleW = num("scaleW");
            out.scaleH = num("scaleH");
            out.pages = num("pages");
        }
        if (tag == "page") out.page = f["file"];
        if (tag == "char")
            out.chars[num("id")] = {num("x"), num("y"), num("width"), num("height"), num("xadvance")};
    }
    return out;
}

// One parameter for the bitmap font suites; the path is relative to the asset root.
struct FontCase {
    std::string path;
    std::string face;        // coin, diamond, life, normal, normal_white
    std::string characters;  // every one of them has its glyph
};

std::string printableAscii() {
    std::string s;
    // Stopping at 126 keeps c within a signed char: it reaches 127 and the loop ends without
    // overflow.
    for (char c = 32; c <= 126; ++c) s += c;
    return s;
}

std::vector<FontCase> fonts() {
    // The run's coin and score counters write figures and signs only.
    const std::string figures = " 0123456789-+%:x/.,", ascii = printableAscii();
    // The two figure faces are held to the short set only; adding a character to their counters
    // means adding it to figures as well.
    return {{"fonts/font_coin-export.fnt", "coin", figures},
            {"fonts/font_diamond-export.fnt", "diamond", figures},
            {"fonts/font_life-export.fnt", "life", ascii},
            {"fontsKRX/font_coin-export.fnt", "coin", ascii},
            {"fontsKRX/font_diamond-export.fnt", "diamond", ascii},
            {"fontsKRX/font_life-export.fnt", "life", ascii},
            {"fontsKRX/font_normal-export.fnt", "normal", ascii},
            {"fontsKRX/font_normal_white-export.fnt", "normal_white", ascii}};
}

class BitmapFont : public testing::TestWithParam<FontCase> {};

// Checks the description against its picture: the sizes must agree, and each required character
// needs an entry, a rectangle that ends within the page and at least one visible pixel.
TEST_P(BitmapFont, CoversItsCharactersInsideItsPage) {
    Fnt f = parseFnt(GetParam().path);
    ASSERT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.pages, 1);
    EXPECT_GT(f.size, 0);
    EXPECT_GT(f.lineHeight, 0);
    EXPECT_LE(f.base, f.lineHeight);
    std::string dir = std::filesystem::path(GetParam().path).parent_path().string();
    // The page name in the .fnt is relative to the .fnt itself, so the font's own directory goes
    // in front.
    Picture page(dir + "/" + f.page);
    ASSERT_TRUE(page.ok()) << page.error();
    EXPECT_EQ(page.w(), f.scaleW);
    EXPECT_EQ(page.h(), f.scaleH);
    for (char ch : GetParam().characters) {
        const int c = static_cast<unsigned char>(ch);
        // This has to come before the lookup below, because operator[] on the map would insert an
        // empty glyph for a missing character.
        ASSERT_TRUE(f.chars.count(c)) << GetParam().path << " lacks '" << static_cast<char>(c) << "'";
        const Glyph& g = f.chars[c];
        EXPECT_GT(g.xadvance, 0) << c;
        EXPECT_LE(g.x + g.w, f.scaleW) << c;
        EXPECT_LE(g.y + g.h, f.scaleH) << c;
        // A space must advance the pen but needs no picture, so it leaves after the advance and
        // bounds checks.
        if (c == ' ') continue;
        ASSERT_GT(g.w * g.h, 0) << "'" << static_cast<char>(c) << "' has no picture";
        int ink = 0;
        for (int y = g.y; y < g.y + g.h; ++y)
            for (int x = g.x; x < g.x + g.w; ++x) ink += page.alpha(x, y) > 128;
        EXPECT_GT(ink, 0) << "'" << static_cast<char>(c) << "' is blank";
    }
}

// The whole path goes into the case name because the face alone repeats across the two
// directories, and gtest needs distinct names within a suite.
INSTANTIATE_TEST_SUITE_P(Font, BitmapFont, testing::ValuesIn(fonts()),
                         [](const testing::TestParamInfo<FontCase>& i) {
                             return world_test::caseName(i.param.path);
                         });

// Mean colour of the digits' opaque pixels.
std::array<double, 3> inkColour(const std::string& rel) {
    Fnt f = parseFnt(rel);
    std::string dir = std::filesystem::path(rel).parent_path().string();
    Picture page(dir + "/" + f.page);
    std::array<double, 3> sum{0, 0, 0};
    double n = 0;
    // An unreadable page gives black, which then fails the golden, blue and red comparisons in the
    // test below.
    if (!page.ok()) return sum;
    for (int c = '0'; c <= '9'; ++c) {
        const Glyph& g = f.chars[c];
        for (int y = g.y; y < g.y + g.h; ++y)
            for (int x = g.x; x < g.x + g.w; ++x)
                if (page.alpha(x, y) == 255) {
                    // Only fully opaque pixels are summed, so half-transparent edges don't pull
                    // the mean away from the face's colour.
                    for (int k = 0; k < 3; ++k) sum[k] += page.at(x, y)[k];
                    ++n;
                }
    }
    // The floor of 1 avoids dividing by zero when no opaque pixel was found.
    for (auto& s : sum) s /= std::max(1.0, n);
    return sum;
}

TEST(FontFaces, CoinDiamondLifeAndNormalLookDifferent) {
    auto coin = inkColour("fonts/font_coin-export.fnt");
    auto diamond = inkColour("fonts/font_diamond-export.fnt");
    auto life = inkColour("fonts/font_life-export.fnt");
    auto normal = inkColour("fontsKRX/font_normal-export.fnt");
    EXPECT_GT(coin[0], coin[2] + 60) << "the coin face is golden";
    EXPECT_GT(diamond[2], diamond[0] + 60) << "the diamond face is blue";
    EXPECT_GT(life[0], life[1] + 20) << "the life face is red-edged";
    const std::array<double, 3>* all[] = {&coin, &diamond, &life, &normal};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            double d = 0;
            // The distance is the sum of the three channel differences. Means of (200,150,40) and
            // (180,130,30) give 20+20+10 = 50, which is not above 60 and counts as alike.
            for (int k = 0; k < 3; ++k) d += std::fabs((*all[i])[k] - (*all[j])[k]);
            EXPECT_GT(d, 60) << "faces " << i << " and " << j << " look alike";
        }
}

// ---- TrueType coverage ----------------------------------------------------

uint32_t be16(const std::string& b, size_t o) {
    return o + 2 <= b.size() ? (static_cast<uint8_t>(b[o]) << 8) | static_cast<uint8_t>(b[o + 1]) : 0;
}
// Big-endian reads, as TrueType stores its numbers. Anything past the end reads as 0 through be16,
// so a truncated table yields zeros instead of an out-of-range access.
uint32_t be32(const std::string& b, size_t o) {
    return (be16(b, o) << 16) | be16(b, o + 2);
}

// Code points mapped to a glyph (format 4 or 12 Unicode subtables).
std::set<uint32_t> coverage(const std::string& font, std::string& error) {
    std::set<uint32_t> cps;
    if (font.size() < 12) {
        error = "too short for a font";
        return cps;
    }
    // Table records start at byte 12 and take 16 bytes each: a four-letter tag, a checksum, then
    // the offset at byte 8. An offset of 0 would be the file header, so it can stand for "not
    // found".
    uint32_t numTables = be16(font, 4), cmap = 0;
    for (uint32_t i = 0; i < numTables; ++i)
        if (font.compare(12 + 16 * i, 4, "cmap") == 0) cmap = be32(font, 12 + 16 * i + 8);
    if (!cmap) {
        error = "no cmap table";
        return cps;
    }
    uint32_t n = be16(font, cmap + 2);
    for (uint32_t i = 0; i < n; ++i) {
        // Each encoding record is 8 bytes, and its subtable offset counts from the start of cmap,
        // not of the file.
        uint32_t platform = be16(font, cmap + 4 + 8 * i), off = cmap + be32(font, cmap + 4 + 8 * i + 4);
        // Platform 3 is Windows and 0 is Unicode. The results of all accepted subtables are merged
        // into one set.
        if (platform != 3 && platform != 0) continue;
        uint32_t format = be16(font, off);
        if (format == 4) {
            uint32_t segX2 = be16(font, off + 6);
            // segX2 is twice the segment count, hence the byte length of each parallel array. The
            // extra 2 skips a padding word after the end codes. With two segments segX2 is 4, so
            // the arrays begin at off+14, off+20, off+24 and off+28.
            size_t ends = off + 14, starts = ends + segX2 + 2, deltas = starts + segX2,
                   ranges = deltas + segX2;
            for (uint32_t s = 0; s < segX2 / 2; ++s) {
                uint32_t end = be16(font, ends + 2 * s), start = be16(font, starts + 2 * s);
                uint32_t delta = be16(font, deltas + 2 * s), range = be16(font, ranges + 2 * s);
                // 0xffff closes the segment list and is no real character, so it is never
                // recorded.
                for (uint32_t c = start; c <= end && c != 0xffff; ++c) {
                    uint32_t glyph;
                    if (!range)
                        glyph = (c + delta) & 0xffff;
                    else {
                        // A non-zero range offset counts from the address of its own entry in the
                        // ranges array, which is why 2 * s is part of the sum. A stored 0 means no
                        // glyph and must stay 0, so delta is added only to non-zero values.
                        uint32_t g = be16(font, ranges + 2 * s + range + 2 * (c - start));
                        glyph = g ? (g + delta) & 0xffff : 0;
                    }
                    if (glyph) cps.insert(c);
                }
            }
        } else if (format == 12) {
            uint32_t groups = be32(font, off + 12);
            for (uint32_t g = 0; g < groups; ++g) {
                uint32_t a = be32(font, off + 16 + 12 * g), b = be32(font, off + 16 + 12 * g + 4);
                uint32_t first = be32(font, off + 16 + 12 * g + 8);
                // Glyph numbers run on from first across the group, and number 0 is the missing
                // glyph. The 0x110000 limit ends the loop at the last Unicode code point even if
                // the group claims more.
                for (uint32_t c = a; c <= b && c < 0x110000; ++c)
                    if (first + (c - a)) cps.insert(c);
            }
        }
    }
    return cps;
}

std::vector<uint32_t> utf8ToCodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length. For the bytes E1 BA A0, E1 >> 4 is 14, so n is 3 and cp
        // starts as 1; the next bytes add six bits each, giving 0x7A and then 0x1EA0.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Every letter Vietnamese writes, plus printable ASCII.
std::vector<uint32_t> vietnameseAndAscii() {
    std::vector<uint32_t> v;
    for (uint32_t c = 32; c <= 126; ++c) v.push_back(c);
    // These letters lie outside the 0x1EA0 block added below. The literal has to reach the decoder
    // as UTF-8 bytes.
    for (uint32_t c : utf8ToCodePoints("ÀÁÂÃÈÉÊÌÍÒÓÔÕÙÚÝàáâãèéêìíòóôõùúýĂăĐđĨĩŨũƠơƯư")) v.push_back(c);
    for (uint32_t c = 0x1EA0; c <= 0x1EF9; ++c) v.push_back(c);
    return v;
}

class TrueTypeFont : public testing::TestWithParam<std::string> {};

// Reads the font's character map directly, without the engine, and compares it with the required
// code points.
TEST_P(TrueTypeFont, CoversEnglishVietnameseAndTheCatalogues) {
    std::ifstream in(assetPath(GetParam()), std::ios::binary);
    ASSERT_TRUE(in) << GetParam() << ": cannot open";
    std::ostringstream b;
    b << in.rdbuf();
    std::string error;
    std::set<uint32_t> cps = coverage(b.str(), error);
    ASSERT_TRUE(error.empty()) << GetParam() << ": " << error;
    std::vector<uint32_t> need = vietnameseAndAscii();
    // and whatever the catalogues write, when they are there
    for (const char* cat : {"json/Hero.json", "json/Menu.json", "json/Quest.json"}) {
        std::ifstream j(assetPath(cat), std::ios::binary);
        // A catalogue that is absent is skipped, so the fixed alphabet is still tested without it.
        if (!j) continue;
        std::ostringstream t;
        t << j.rdbuf();
        // The raw file is scanned, keys and punctuation included. Line breaks and other control
        // characters are left out because they need no glyph.
        for (uint32_t c : utf8ToCodePoints(t.str()))
            if (c >= 32) need.push_back(c);
    }
    for (uint32_t c : need) EXPECT_TRUE(cps.count(c)) << GetParam() << " lacks U+" << std::hex << c;
}

INSTANTIATE_TEST_SUITE_P(Font, TrueTypeFont,
                         testing::Values("fonts/arial.ttf", "fontsKRX/UTM_BRUSHSCI.ttf",
                                         "fontsKRX/UTM_DK_Drop_Dead.ttf"),
                         [](const testing::TestParamInfo<std::string>& i) {
                             return world_test::caseName(i.param);
                         });

// ---- through the engine ----------------------------------------------------

class EngineBitmapFont : public testing::TestWithParam<FontCase> {};

// The texts the game writes with these fonts all lay out.
TEST_P(EngineBitmapFont, LoadsAndLaysOutTheGamesTexts) {
    // Started before any font is loaded and kept in scope until the test ends, so the font and
    // labels are used while it exists.
    testkit::Headless h;
    h.run();
    std::string error;
    eng::BMFont* f = eng::BMFont::load(GetParam().path, &error);
    ASSERT_NE(f, nullptr) << error;
    ASSERT_NE(f->pageTexture(0), nullptr);
    // Each text stays within the figures set above, because the coin and diamond faces in fonts/
    // are only checked for that set. A text with a new character needs that set extended too.
    for (const char* t : {"0123456789", "5:00", "+3", "25%", " x 5", "3 / 10", "-120"}) {
        eng::BitmapText* label = eng::BitmapText::create(GetParam().path, t);
        ASSERT_NE(label, nullptr) << t;
        EXPECT_GT(label->getContentSize().width, 0) << t;
        EXPECT_GT(label->getContentSize().height, 0) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Font, EngineBitmapFont, testing::ValuesIn(fonts()),
                         [](const testing::TestParamInfo<FontCase>& i) {
                             return world_test::caseName(i.param.path);
                         });

class EngineTrueType : public testing::TestWithParam<std::string> {};

TEST_P(EngineTrueType, RendersEnglishAndVietnamese) {
    testkit::Headless h;
    h.run();
    // A positive width shows that the label was laid out, not that each letter had its glyph; the
    // coverage test above answers for that.
    for (const char* t : {"Tap to continue", "Chạm để tiếp tục"}) {
        eng::TextLabel* label = eng::TextLabel::create(t, GetParam(), 32);
        ASSERT_NE(label, nullptr) << GetParam();
        EXPECT_GT(label->getContentSize().width, 0) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Font, EngineTrueType,
                         testing::Values("fonts/arial.ttf", "fontsKRX/UTM_BRUSHSCI.ttf",
                                         "fontsKRX/UTM_DK_Drop_Dead.ttf"),
                         [](const testing::TestParamInfo<std::string>& i) {
                             return world_test::caseName(i.param);
                         });

}  // namespace
