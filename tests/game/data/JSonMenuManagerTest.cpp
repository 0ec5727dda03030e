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

// Saves the asset root before each test and restores it afterwards. gtest runs TearDown even when
// an ASSERT leaves the test body early, so the tests can change the root without cleaning up.
class MenuCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { saved = eng::Files::instance().assetRoot(); }
    void TearDown() override { eng::Files::instance().setAssetRoot(saved); }
    std::string saved;
};

TEST_F(MenuCatalogueTest, TheShippedTextsComeInBothLanguages) {
    // The root has to be set before the catalogue is constructed, because the constructor reads
    // the file.
    eng::Files::instance().setAssetRoot(testkit::assetDir());
    JSonMenuManager cat;
    EXPECT_TRUE(cat.isValid()) << cat.getErrors().front();
    EXPECT_EQ(cat.getNumberMenuText(), JSonMenuManager::kMenuTextsUsed);
    // The language comes first and the index of the text second.
    EXPECT_EQ(cat.readMenuText(0, JSonMenuManager::kTextEnglish), "English");
    EXPECT_EQ(cat.readMenuText(0, JSonMenuManager::kTextVietnamese), "Vietnamese");
    // The Vietnamese member of the ninth text.
    EXPECT_EQ(cat.readMenuText(1, 8), "Tiếng Anh");
    EXPECT_EQ(cat.readMenuText(1, 9), "Tiếng Việt");
    // Any language but 0 reads Vietnamese; an index outside the list reads "".
    EXPECT_EQ(cat.readMenuText(7, 9), "Tiếng Việt");
    // The list holds 12 texts, so 11 is the last index and 12 is the first one outside.
    EXPECT_EQ(cat.readMenuText(0, 12), "");
    EXPECT_EQ(cat.readMenuText(0, -1), "");
}

TEST_F(MenuCatalogueTest, ABadCatalogueIsNamedAndReadsAsEmpty) {
    // `error` is the start of the first message, `count` the number of texts the catalogue should
    // still claim to hold.
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* error;
        int count;
    };
    // One sound text, one that is a bare string and one without "vi". That gives three errors: the
    // short list, then elements 1 and 2.
    const std::string shortList = R"({"menu_text": [{"en": "e", "vi": "v"}, "English", {"en": "e"}]})";
    // The last case keeps a pointer into shortList, so that string must outlive the table.
    const std::vector<Case> cases = {
        {"missing", nullptr, "json/Menu.json: cannot read the catalogue", 0},
        {"notJson", "{\"menu_text\": [", "json/Menu.json: not valid JSON at byte", 0},
        {"notAnObject", "[1, 2]", "json/Menu.json: the top level must be an object, found an array", 0},
        {"noTexts", "{\"items\": []}", "json/Menu.json: member \"menu_text\" is missing", 0},
        {"shortAndMisshapen", shortList.c_str(), "json/Menu.json: member \"menu_text\" holds 3 texts, 12", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory per round keeps the file of one case from being found by another, which
        // the "missing" case depends on.
        testkit::TempDir root;
        if (c.text) platform_test::writeBytes(root / "json/Menu.json", c.text);
        eng::Files::instance().setAssetRoot(root.path());
        platform_test::LogCapture log;
        JSonMenuManager cat;
        EXPECT_FALSE(cat.isValid());
        ASSERT_FALSE(cat.getErrors().empty());
        // Only the beginning is compared, so details such as the byte offset of a parse error stay
        // open.
        EXPECT_EQ(cat.getErrors().front().rfind(c.error, 0), 0u) << cat.getErrors().front();
        EXPECT_EQ(log.take().size(), cat.getErrors().size());
        // The count is that of the elements present, not of the usable ones: the short list gives
        // 3 although just one text in it is sound.
        EXPECT_EQ(cat.getNumberMenuText(), c.count);
        for (int language : {0, 1}) {
            // Index 1 is the bare string in the short list and lies outside the list in the other
            // cases, so "" is right for each of them.
            EXPECT_EQ(cat.readMenuText(language, 1), "");
        }
    }
    // Each misshapen text is named.
    testkit::TempDir root;
    platform_test::writeBytes(root / "json/Menu.json", shortList);
    eng::Files::instance().setAssetRoot(root.path());
    JSonMenuManager cat;
    // Three about the texts, then one for each record list it lacks.
    ASSERT_EQ(cat.getErrors().size(), 6u);
    // The texts take indexes 0 to 2, so the reports on the record lists start at 3.
    EXPECT_EQ(cat.getErrors()[3], "json/Menu.json: member \"items\" is missing");
    EXPECT_EQ(cat.getErrors()[5], "json/Menu.json: member \"energy_packs\" is missing");
    EXPECT_EQ(cat.getErrors()[1],
              "json/Menu.json: member \"menu_text[1]\" must be an object with the strings "
              "\"en\" and \"vi\", found a string");
    EXPECT_NE(cat.getErrors()[2].find("\"menu_text[2]\""), std::string::npos);
    // A sound text still reads although its neighbours are damaged.
    EXPECT_EQ(cat.readMenuText(1, 0), "v");
    // This element has "en" but lacks "vi", and the Vietnamese read does not borrow the English
    // text.
    EXPECT_EQ(cat.readMenuText(1, 2), "");
}

}  // namespace

namespace {

TEST_F(MenuCatalogueTest, TheShippedItemsAndPacksRead) {
    eng::Files::instance().setAssetRoot(testkit::assetDir());
    JSonMenuManager cat;
    ASSERT_TRUE(cat.isValid()) << cat.getErrors().front();
    EXPECT_EQ(cat.getNumberItem(), JSonMenuManager::kItemCount);
    EXPECT_EQ(cat.getNumberGoldPack(), 4);
    EXPECT_EQ(cat.getNumberEnergyPack(), 4);
    // As with the heroes, a read loads one record and the getters answer from it. Items take a
    // language because their names are translated; the packs are read by index alone.
    cat.readItem(0, JSonMenuManager::kItemHealth);
    EXPECT_EQ(cat.getItemIconFilePath(), "UI/UI_main_menu/ItemBoard/item1_health.png");
    EXPECT_EQ(cat.getItemPrice(), 300);
    EXPECT_EQ(cat.getItemName(), "Extra Heart");
    // The same item again in Vietnamese: the name must follow the language of the latest read.
    cat.readItem(1, JSonMenuManager::kItemHealth);
    EXPECT_EQ(cat.getItemName(), "Thêm Máu");
    cat.readGoldPack(0);
    EXPECT_EQ(cat.getIconGoldPackPath(), "UI/UI_main_menu/ShopBoard/gold_pack_1.tmx");
    EXPECT_EQ(cat.getCoinPackNumberGold(), 5000);
    EXPECT_EQ(cat.getCoinPackDiamondPrice(), 10);
    cat.readEnergyPack(0);
    EXPECT_EQ(cat.getIconEnergyPackPath(), "UI/UI_main_menu/ShopBoard/energy_pack_1.png");
    EXPECT_EQ(cat.getEnergyPackNumberEnergy(), 5);
    EXPECT_EQ(cat.getEnergyPackDiamondPrice(), 5);
}

// One good record of each list, for cases that damage one member.
std::string menuWith(const std::string& item, const std::string& gold, const std::string& energy) {
    // Builds a catalogue with exactly the number of texts and items the reader expects, plus one
    // pack of each kind, so that the damage put in by a case is the only thing to report.
    std::string texts;
    for (int i = 0; i < JSonMenuManager::kMenuTextsUsed; ++i)
        texts += std::string(i ? "," : "") + R"({"en": "e", "vi": "v"})";
    std::string items;
    // The comma goes before every element but the first, since JSON allows none at the end of a
    // list.
    for (int i = 0; i < JSonMenuManager::kItemCount; ++i) items += std::string(i ? "," : "") + item;
    return R"({"menu_text": [)" + texts + R"(], "items": [)" + items + R"(], "gold_packs": [)" + gold +
           R"(], "energy_packs": [)" + energy + "]}";
}

TEST_F(MenuCatalogueTest, ADamagedRecordReadsAsEmptyAndIsNamed) {
    const std::string item =
        R"({"iconFilePath": "i.png", "priceItem": 300, "nameItem": {"en": "N", "vi": "T"},
            "description": {"en": "D", "vi": "M"}})";
    const std::string gold = R"({"iconGoldPackPath": "g.tmx", "goldNumber": 5000, "diamondPrice": 10})";
    const std::string energy = R"({"iconEnergyPackPath": "e.png", "energyNumber": 5, "diamondPrice": 7})";
    // Works on a copy and changes the first match only. `from` must occur in the text: otherwise
    // find returns npos and replace throws std::out_of_range.
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    // The numbers are what the getters should give after reading record 0 of each list; `lives`
    // and `livesPrice` belong to the energy pack.
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // "" for none
        int price, goldNumber, goldPrice, lives, livesPrice;
        const char* itemName;
        size_t errors;  // a damaged item stands in all five records
    };
    // A damaged member turns to 0 or "" while the others keep 300, 5000, 10, 5 and 7. In the last
    // case the pack is not an object at all, so both of its numbers become 0.
    const std::vector<Case> cases = {
        {"sound", menuWith(item, gold, energy), "", 300, 5000, 10, 5, 7, "N", 0},
        {"negativePrice", menuWith(replaced(item, "300", "-300"), gold, energy),
         "member \"items[0].priceItem\" is negative (-300); it reads as 0", 0, 5000, 10, 5, 7, "N", 5},
        {"priceAsText", menuWith(replaced(item, "300", "\"300\""), gold, energy),
         "member \"items[0].priceItem\" must be an integer, found a string", 0, 5000, 10, 5, 7, "N", 5},
        {"nameNotLocalised", menuWith(replaced(item, R"({"en": "N", "vi": "T"})", "\"N\""), gold, energy),
         "member \"items[0].nameItem\" must be an object", 300, 5000, 10, 5, 7, "", 5},
        {"negativeGold", menuWith(item, replaced(gold, "5000", "-5000"), energy),
         "member \"gold_packs[0].goldNumber\" is negative", 300, 0, 10, 5, 7, "N", 1},
        {"noPrice", menuWith(item, gold, replaced(energy, R"(, "diamondPrice": 7)", "")),
         "member \"energy_packs[0].diamondPrice\" is missing", 300, 5000, 10, 5, 0, "N", 1},
        {"packNotAnObject", menuWith(item, gold, "17"),
         "member \"energy_packs[0]\" must be an object, found an integer", 300, 5000, 10, 0, 0, "N", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_test::LogCapture log;
        // Parses the text directly; the second argument is the file name the messages start with.
        auto cat = JSonMenuManager::fromString(c.text, "json/Menu.json");
        // True when the expected error is not the empty string, that is, for the damaged cases.
        if (*c.error) {
            // A damaged item is reported once for each of its five copies, and a damaged pack
            // once.
            ASSERT_EQ(cat->getErrors().size(), c.errors);
            EXPECT_EQ(cat->getErrors().front().rfind(std::string("json/Menu.json: ") + c.error, 0), 0u)
                << cat->getErrors().front();
        } else {
            EXPECT_TRUE(cat->isValid()) << cat->getErrors().front();
        }
        // Language 0 picks "en", hence the expected name "N" and not "T".
        cat->readItem(0, 0);
        cat->readGoldPack(0);
        cat->readEnergyPack(0);
        EXPECT_EQ(cat->getItemPrice(), c.price);
        EXPECT_EQ(cat->getItemName(), c.itemName);
        EXPECT_EQ(cat->getCoinPackNumberGold(), c.goldNumber);
        EXPECT_EQ(cat->getCoinPackDiamondPrice(), c.goldPrice);
        EXPECT_EQ(cat->getEnergyPackNumberEnergy(), c.lives);
        EXPECT_EQ(cat->getEnergyPackDiamondPrice(), c.livesPrice);
    }
}

TEST_F(MenuCatalogueTest, ARecordOutsideItsListReadsAsEmptyWithOneWarning) {
    eng::Files::instance().setAssetRoot(testkit::assetDir());
    JSonMenuManager cat;
    cat.readItem(0, 2);
    // Makes sure the old price is not 0, or the check for 0 after the failed read would prove
    // nothing.
    ASSERT_NE(cat.getItemPrice(), 0);
    // Capturing starts after the valid read, so the count below covers the reads outside the lists
    // alone.
    platform_test::LogCapture log;
    // kItemCount is one past the last index. Three identical reads must leave one warning.
    for (int i = 0; i < 3; ++i) cat.readItem(0, JSonMenuManager::kItemCount);
    EXPECT_EQ(cat.getItemPrice(), 0);
    EXPECT_EQ(cat.getItemName(), "");
    EXPECT_EQ(cat.getItemIconFilePath(), "");
    cat.readGoldPack(-1);
    EXPECT_EQ(cat.getCoinPackNumberGold(), 0);
    // Also one past the end, this time taken from the number of packs loaded.
    cat.readEnergyPack(cat.getNumberEnergyPack());
    EXPECT_EQ(cat.getEnergyPackDiamondPrice(), 0);
    const auto lines = log.take();
    // One line each for the item read three times, for gold pack -1 and for the energy pack past
    // the end.
    ASSERT_EQ(lines.size(), 3u) << "one line per missing record, not per read";
    EXPECT_NE(lines[0].find("json/Menu.json: there is no record 5 in member \"items\""), std::string::npos)
        << lines[0];
}

}  // namespace
