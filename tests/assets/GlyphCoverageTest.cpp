// Every text of every catalogue, in both languages, drawn in every font that
// writes them (the menus' bitmap fonts and the TrueType files under fonts*/):
// no character may lack its glyph, Vietnamese letters with their marks
// included. The run's count fonts hold the figures and signs they write.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/BMFont.h"
#include "engine/render/BitmapText.h"
#include "engine/render/TextLabel.h"
#include "tests/assets/CatalogTestSupport.h"
#include "tests/support/Headless.h"

namespace {

namespace fs = std::filesystem;

// where is the trail walk() leaves from the file name down to the string, a ".key" or "[index]"
// per step, as in "Menu.json.a[2].b". It serves only to name the text in a failure. value is the
// text as UTF-8 bytes.
struct CatalogueText {
    std::string where, value;
};

// Every string value of a catalogue, read as plain JSON, so a field added
// later is covered without being named here.
void walk(const rapidjson::Value& v, const std::string& where, std::vector<CatalogueText>& out) {
    // Numbers, booleans and nulls match none of the three branches and are passed over.
    if (v.IsString()) {
        // The length is passed along, so a string with an escaped NUL inside is kept whole instead
        // of being cut there.
        out.push_back({where, std::string(v.GetString(), v.GetStringLength())});
    } else if (v.IsArray()) {
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
            walk(v[i], where + "[" + std::to_string(i) + "]", out);
    } else if (v.IsObject()) {
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m)
            walk(m->value, where + "." + std::string(m->name.GetString(), m->name.GetStringLength()), out);
    }
}

// Problems are reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value. A file that fails adds no texts, and the next one is still read.
std::vector<CatalogueText> catalogueTexts() {
    std::vector<CatalogueText> out;
    for (const char* rel : {"json/Hero.json", "json/Menu.json", "json/Quest.json"}) {
        const std::string path = catalogtest::builtAsset(rel);
        // Only the quest catalogue may be absent from the build; either of the others missing is a
        // failure.
        if (std::string(rel) == "json/Quest.json" && !fs::exists(path)) continue;
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in) << path << ": cannot open";
        std::ostringstream b;
        b << in.rdbuf();
        rapidjson::Document d;
        // A file that could not be opened leaves the buffer empty, which is a parse error too, so
        // the walk below is skipped for it.
        d.Parse(b.str().c_str());
        EXPECT_FALSE(d.HasParseError()) << path << ": not JSON";
        if (!d.HasParseError()) walk(d, fs::path(rel).filename().string(), out);
    }
    return out;
}

// The font files the build ships, by extension.
std::vector<std::string> shippedFonts(const std::string& ext) {
    // The names are relative to the asset folder, such as "fonts/font_coin-export.fnt", the form
    // the font loaders below are given. Their order is whatever the file system yields.
    std::vector<std::string> out;
    for (const auto& dir : fs::directory_iterator(PEAKRIDER_TEST_ASSETS)) {
        const std::string name = dir.path().filename().string();
        // rfind with position 0 is a starts-with test, so sibling folders whose names merely begin
        // with "fonts" count as well. Folders nested deeper are not searched.
        if (!dir.is_directory() || name.rfind("fonts", 0) != 0) continue;
        for (const auto& f : fs::directory_iterator(dir.path()))
            if (f.path().extension() == ext) out.push_back(name + "/" + f.path().filename().string());
    }
    return out;
}

// Each code point brings its own leading space, so callers write "lacks" with none after it. The
// set puts them in ascending order without repeats.
std::string listOf(const std::set<uint32_t>& cps) {
    std::string s;
    for (uint32_t cp : cps) s += " " + catalogtest::hex(cp);
    return s;
}

// The coverage tests loop over these lists and would pass on empty ones, so this test sets a floor
// under each list. Texts are matched by value alone.
TEST(GlyphCoverage, TheWalkFindsBothLanguagesOfEveryCatalogueAndTheFonts) {
    // Every text the catalogue readers show (both languages) is among them.
    std::set<std::string> walked;
    for (const auto& t : catalogueTexts()) walked.insert(t.value);
    const auto shown = catalogtest::allTexts();
    EXPECT_GE(shown.size(), 200u);
    for (const auto& t : shown) EXPECT_TRUE(walked.count(t.value)) << t.where;
    EXPECT_GE(shippedFonts(".fnt").size(), 8u);
    EXPECT_GE(shippedFonts(".ttf").size(), 3u);
}

// The run's count fonts under fonts/ write figures only; the life font
// also writes the frame stats overlay.
bool isCountFont(const std::string& font) {
    // The slash matters: it keeps out the other folders that shippedFonts() accepts, such as a
    // "fonts2/".
    return font.rfind("fonts/", 0) == 0;
}

TEST(GlyphCoverage, EveryMenuBitmapFontDrawsEveryCatalogueText) {
    testkit::Headless h;
    h.run();
    const auto texts = catalogueTexts();
    for (const std::string& font : shippedFonts(".fnt")) {
        if (isCountFont(font)) continue;
        SCOPED_TRACE(font);
        std::string error;
        eng::BMFont* f = eng::BMFont::load(font, &error);
        // ASSERT leaves the whole test here, because every step below uses the font.
        ASSERT_NE(f, nullptr) << error;
        std::set<uint32_t> missing;
        for (const auto& t : texts) {
            std::vector<uint32_t> cps;
            ASSERT_TRUE(catalogtest::decodeUtf8(t.value, cps)) << t.where;
            // Collected per text for a precise message, then merged into missing for the font's
            // summary. Code points below 32, such as a line feed, need no glyph.
            std::set<uint32_t> here;
            for (uint32_t cp : cps)
                if (cp >= 32 && !f->glyph(cp)) here.insert(cp);
            if (!here.empty()) {
                ADD_FAILURE() << t.where << " lacks" << listOf(here);
                missing.insert(here.begin(), here.end());
                // A text already known to lack glyphs is not laid out as well; the next text is
                // still checked.
                continue;
            }
            eng::BitmapText* label = eng::BitmapText::create(font, t.value);
            ASSERT_NE(label, nullptr) << t.where;
            EXPECT_GT(label->getContentSize().width, 0) << t.where;
        }
        EXPECT_TRUE(missing.empty()) << "missing in all:" << listOf(missing);
    }
}

TEST(GlyphCoverage, TheRunsCountFontsHoldEveryCharacterTheyWrite) {
    testkit::Headless h;
    h.run();
    std::string ascii;
    // Printable ASCII, 95 characters. The counter ends at 127, which still fits a signed char.
    for (char c = 32; c <= 126; ++c) ascii += c;
    const std::string figures = " 0123456789-+%:x/.,";
    struct Case {
        const char* font;
        std::string characters;
    };
    const Case cases[] = {
        {"fonts/font_coin-export.fnt", figures},
        {"fonts/font_diamond-export.fnt", figures},
        {"fonts/font_life-export.fnt", ascii},  // also the stats overlay
    };
    // Each true adds one. A new .fnt under fonts/ makes the count differ from the table, so it
    // cannot ship without a row saying what it must draw.
    size_t countFonts = 0;
    for (const std::string& font : shippedFonts(".fnt")) countFonts += isCountFont(font);
    EXPECT_EQ(countFonts, std::size(cases)) << "a count font not in the table";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        std::string error;
        eng::BMFont* f = eng::BMFont::load(c.font, &error);
        ASSERT_NE(f, nullptr) << error;
        std::set<uint32_t> missing;
        // The space is skipped although both strings hold it, so a font without a space glyph
        // passes. All characters are ASCII, so the cast cannot turn a negative char into a huge
        // code point.
        for (char ch : c.characters)
            if (ch != ' ' && !f->glyph(static_cast<uint32_t>(ch))) missing.insert(static_cast<uint32_t>(ch));
        EXPECT_TRUE(missing.empty()) << "lacks" << listOf(missing);
    }
}

TEST(GlyphCoverage, EveryTrueTypeFontDrawsEveryCatalogueText) {
    testkit::Headless h;
    h.run();
    catalogtest::GlyphChecker glyphs;
    ASSERT_TRUE(glyphs.ready()) << glyphs.error();
    const auto texts = catalogueTexts();
    for (const std::string& font : shippedFonts(".ttf")) {
        SCOPED_TRACE(font);
        for (const auto& t : texts) {
            std::vector<uint32_t> cps;
            ASSERT_TRUE(catalogtest::decodeUtf8(t.value, cps)) << t.where;
            // The same cut as in the bitmap test: control characters are dropped before the font
            // is asked.
            std::vector<uint32_t> printable;
            for (uint32_t cp : cps)
                if (cp >= 32) printable.push_back(cp);
            // The checker gets the full path in the built assets, while TextLabel below gets the
            // relative name.
            const auto missing = glyphs.missing(catalogtest::builtAsset(font), printable);
            EXPECT_TRUE(missing.empty())
                << t.where << " lacks" << listOf({missing.begin(), missing.end()}) << " " << glyphs.error();
            // An empty text also has no character other than a space, so it is skipped here along
            // with blank ones: neither has to show a width.
            if (t.value.find_first_not_of(' ') == std::string::npos) continue;
            eng::TextLabel* label = eng::TextLabel::create(t.value, font, 24);
            ASSERT_NE(label, nullptr) << t.where;
            EXPECT_GT(label->getContentSize().width, 0) << t.where;
        }
    }
}

}  // namespace
