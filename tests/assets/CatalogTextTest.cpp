// Every catalogue text is valid, precomposed UTF-8 and every character of it
// has a glyph in each TrueType font that draws it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/assets/CatalogTestSupport.h"

namespace {

using catalogtest::Text;

TEST(CatalogTexts, EveryCatalogueContributesTexts) {
    // Guards the walk itself: a renamed member would silently drop texts.
    size_t hero = 0, menu = 0, quest = 0;
    for (auto& t : catalogtest::allTexts()) {
        if (t.where.rfind("Hero.json", 0) == 0) ++hero;
        if (t.where.rfind("Menu.json", 0) == 0) ++menu;
        if (t.where.rfind("Quest.json", 0) == 0) ++quest;
    }
    // names, two paragraphs, three skill names per hero; 15 tips; 12 notices; both languages.
    EXPECT_EQ(hero, (5u * 6u + 15u + 12u) * 2u);
    EXPECT_EQ(menu, (5u * 2u + 12u) * 2u);
    EXPECT_EQ(quest, 18u * 2u * 2u);
}

TEST(CatalogTexts, AreValidPrecomposedUtf8WithoutStraySpaces) {
    for (auto& t : catalogtest::allTexts()) {
        std::vector<uint32_t> cps;
        ASSERT_TRUE(catalogtest::decodeUtf8(t.value, cps)) << t.where << " is not valid UTF-8";
        ASSERT_FALSE(cps.empty()) << t.where << " is empty";
        for (uint32_t cp : cps) {
            // Combining marks would render apart from their letter in most fonts.
            EXPECT_FALSE(cp >= 0x300 && cp <= 0x36f)
                << t.where << " has the combining mark " << catalogtest::hex(cp);
            EXPECT_FALSE(cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) << t.where << " has a control character";
        }
        // Only menu text 0 is a prefix that ends in a space before the number.
        if (t.where.find("menu_text[0]") == std::string::npos) {
            EXPECT_NE(t.value.back(), ' ') << t.where;
        }
        EXPECT_NE(t.value.front(), ' ') << t.where;
    }
}

TEST(CatalogTexts, VietnameseTextsUseVietnameseLetters) {
    // A "vi" text copied from English would pass every other check.
    for (auto& t : catalogtest::allTexts()) {
        if (t.where.size() < 3 || t.where.substr(t.where.size() - 3) != ".vi") continue;
        if (t.where.find("menu_text") != std::string::npos) continue;
        std::vector<uint32_t> cps;
        ASSERT_TRUE(catalogtest::decodeUtf8(t.value, cps));
        bool any = false;
        for (uint32_t cp : cps) any = any || cp >= 0xc0;
        EXPECT_TRUE(any) << t.where << " has no Vietnamese letter: " << t.value;
    }
}

TEST(CatalogTexts, EveryCharacterHasAGlyphInItsFonts) {
    catalogtest::GlyphChecker glyphs;
    ASSERT_TRUE(glyphs.ready()) << glyphs.error();
    for (auto& t : catalogtest::allTexts()) {
        std::vector<uint32_t> cps;
        ASSERT_TRUE(catalogtest::decodeUtf8(t.value, cps)) << t.where;
        for (auto& font : t.fonts) {
            const std::string file = catalogtest::fontFileFor(font);
            const auto missing = glyphs.missing(file, cps);
            std::string list;
            for (uint32_t cp : missing) list += " " + catalogtest::hex(cp);
            EXPECT_TRUE(missing.empty()) << t.where << " drawn with " << font << " (" << file << ") lacks"
                                         << list << " " << glyphs.error();
        }
    }
}

}  // namespace
