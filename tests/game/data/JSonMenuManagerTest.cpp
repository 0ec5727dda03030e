// The menu catalogue's texts, and a catalogue that cannot be trusted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "game/data/JSonMenuManager.h"
#include "tests/engine/platform/PlatformTestUtil.h"
#include "tests/support/Headless.h"

using game::JSonMenuManager;

namespace {

class MenuCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { saved = eng::Files::instance().assetRoot(); }
    void TearDown() override { eng::Files::instance().setAssetRoot(saved); }
    std::string saved;
};

TEST_F(MenuCatalogueTest, TheShippedTextsComeInBothLanguages) {
    eng::Files::instance().setAssetRoot(testkit::assetDir());
    JSonMenuManager cat;
    EXPECT_TRUE(cat.isValid()) << cat.getErrors().front();
    EXPECT_EQ(cat.getNumberMenuText(), JSonMenuManager::kMenuTextsUsed);
    EXPECT_EQ(cat.readMenuText(0, JSonMenuManager::kTextEnglish), "English");
    EXPECT_EQ(cat.readMenuText(0, JSonMenuManager::kTextVietnamese), "Vietnamese");
    // The Vietnamese member of the ninth text.
    EXPECT_EQ(cat.readMenuText(1, 8), "Tiếng Anh");
    EXPECT_EQ(cat.readMenuText(1, 9), "Tiếng Việt");
    // Any language but 0 reads Vietnamese; an index outside the list reads "".
    EXPECT_EQ(cat.readMenuText(7, 9), "Tiếng Việt");
    EXPECT_EQ(cat.readMenuText(0, 12), "");
    EXPECT_EQ(cat.readMenuText(0, -1), "");
}

TEST_F(MenuCatalogueTest, ABadCatalogueIsNamedAndReadsAsEmpty) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* error;
        int count;
    };
    const std::string shortList = R"({"menu_text": [{"en": "e", "vi": "v"}, "English", {"en": "e"}]})";
    const std::vector<Case> cases = {
        {"missing", nullptr, "json/Menu.json: cannot read the catalogue", 0},
        {"notJson", "{\"menu_text\": [", "json/Menu.json: not valid JSON at byte", 0},
        {"notAnObject", "[1, 2]", "json/Menu.json: the top level must be an object, found an array", 0},
        {"noTexts", "{\"items\": []}", "json/Menu.json: member \"menu_text\" is missing", 0},
        {"shortAndMisshapen", shortList.c_str(), "json/Menu.json: member \"menu_text\" holds 3 texts, 12", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir root;
        if (c.text) platform_test::writeBytes(root / "json/Menu.json", c.text);
        eng::Files::instance().setAssetRoot(root.path());
        platform_test::LogCapture log;
        JSonMenuManager cat;
        EXPECT_FALSE(cat.isValid());
        ASSERT_FALSE(cat.getErrors().empty());
        EXPECT_EQ(cat.getErrors().front().rfind(c.error, 0), 0u) << cat.getErrors().front();
        EXPECT_EQ(log.take().size(), cat.getErrors().size());
        EXPECT_EQ(cat.getNumberMenuText(), c.count);
        for (int language : {0, 1}) {
            EXPECT_EQ(cat.readMenuText(language, 1), "");
        }
    }
    // Each misshapen text is named.
    testkit::TempDir root;
    platform_test::writeBytes(root / "json/Menu.json", shortList);
    eng::Files::instance().setAssetRoot(root.path());
    JSonMenuManager cat;
    ASSERT_EQ(cat.getErrors().size(), 3u);
    EXPECT_EQ(cat.getErrors()[1],
              "json/Menu.json: member \"menu_text[1]\" must be an object with the strings "
              "\"en\" and \"vi\", found a string");
    EXPECT_NE(cat.getErrors()[2].find("\"menu_text[2]\""), std::string::npos);
    EXPECT_EQ(cat.readMenuText(1, 0), "v");
    EXPECT_EQ(cat.readMenuText(1, 2), "");
}

}  // namespace
