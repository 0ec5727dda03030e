// The quest catalogue: quests, daily rewards, and a catalogue that cannot be trusted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "game/data/JSonQuestManager.h"
#include "tests/engine/platform/PlatformTestUtil.h"
#include "tests/support/Headless.h"

using game::JSonQuestManager;

namespace {

TEST(QuestCatalogueTest, TheShippedQuestsAndDaysRead) {
    const std::string saved = eng::Files::instance().assetRoot();
    eng::Files::instance().setAssetRoot(testkit::assetDir());
    JSonQuestManager cat;
    // Put back straight after loading, before an ASSERT could leave the test with the shipped root
    // still set.
    eng::Files::instance().setAssetRoot(saved);
    ASSERT_TRUE(cat.isValid()) << cat.getErrors().front();
    EXPECT_EQ(cat.getNumberQuest(), JSonQuestManager::kQuestsCounted);
    // Language first, then the index of the quest; the getters below answer from this read.
    cat.readQuest(0, 0);
    EXPECT_EQ(cat.getQuestName(), "Sky Rider");
    EXPECT_EQ(cat.getCompleteRequest(), 3);
    EXPECT_EQ(cat.getGoldReward(), 300);
    EXPECT_EQ(cat.getDiamondReward(), 1);
    EXPECT_EQ(cat.getStepRequest(), 2);
    EXPECT_EQ(cat.getLimitRequest(), 5);
    cat.readQuest(1, 0);
    EXPECT_EQ(cat.getQuestName(), "Cưỡi Đại Bàng");
    // The seventh day.
    cat.readDailyReward(6);
    EXPECT_EQ(cat.getDailyRewardType(), "diamond");
    EXPECT_EQ(cat.getDailyRewardNumber(), 10);
    // Each day has to be read before its getters are asked, and the streamed day tells which one
    // failed.
    for (int day = 0; day < JSonQuestManager::kDailyRewardDays; ++day) {
        cat.readDailyReward(day);
        EXPECT_TRUE(JSonQuestManager::isRewardType(cat.getDailyRewardType())) << day;
        EXPECT_GT(cat.getDailyRewardNumber(), 0) << day;
    }
}

// Repeats one quest and one day until both lists have the length the reader expects, so that a
// sound pair loads without errors.
std::string questText(const std::string& quest, const std::string& day) {
    std::string quests, days;
    for (int i = 0; i < JSonQuestManager::kQuestsCounted; ++i) quests += std::string(i ? "," : "") + quest;
    for (int i = 0; i < JSonQuestManager::kDailyRewardDays; ++i) days += std::string(i ? "," : "") + day;
    return R"({"quests": [)" + quests + R"(], "daily_reward": [)" + days + "]}";
}

TEST(QuestCatalogueTest, ADamagedCatalogueReadsAsEmptyAndIsNamed) {
    const std::string quest =
        R"({"questName": {"en": "Q", "vi": "N"}, "questDescription": {"en": "D", "vi": "M"},
            "completeRequest": 10, "goldReward": 100, "diamondReward": 1, "stepRequest": 2, "limitRequest": 3})";
    const std::string day = R"({"type": "gold", "number": 300})";
    // Replaces the first match in a copy, and throws if there is none. With "100" that match is
    // goldReward, because the 10 of completeRequest before it is followed by a comma.
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    // The fields after `error` are the values expected from quest 0 and day 0; `reward` is the
    // gold reward.
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // the first line, after the file name; "" for none
        int complete, reward, step, limit;
        const char* type;
        int number;
    };
    // Damage stays local: a negative reward reads as 0 while the quest keeps 10, 2 and 3, and an
    // unknown type reads as "" while its number stays 300. The short week drops one day together
    // with its comma, leaving six of seven, and day 0 still reads.
    const std::vector<Case> cases = {
        {"sound", questText(quest, day), "", 10, 100, 2, 3, "gold", 300},
        {"notJson", "{\"quests\": [", "not valid JSON at byte", 0, 0, 0, 0, "", 0},
        {"missing", "", "", 0, 0, 0, 0, "", 0},
        {"noLists", "{}", "member \"quests\" is missing", 0, 0, 0, 0, "", 0},
        {"negativeReward", questText(replaced(quest, "100", "-100"), day),
         "member \"quests[0].goldReward\" is negative (-100); it reads as 0", 10, 0, 2, 3, "gold", 300},
        {"stepAsDecimal", questText(replaced(quest, "\"stepRequest\": 2", "\"stepRequest\": 2.5"), day),
         "member \"quests[0].stepRequest\" must be an integer, found a decimal number", 10, 100, 0, 3, "gold",
         300},
        {"unknownType", questText(quest, replaced(day, "gold", "gems")),
         "member \"daily_reward[0].type\" is \"gems\", not one of", 10, 100, 2, 3, "", 300},
        {"shortWeek",
         replaced(questText(quest, day), R"(], "daily_reward": [)" + day + ",", R"(], "daily_reward": [)"),
         "member \"daily_reward\" holds 6 days, 7 are needed", 10, 100, 2, 3, "gold", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_test::LogCapture log;
        std::unique_ptr<JSonQuestManager> cat;
        // Needs the constructor that opens a file, as fromString is given its text. Its `error` is
        // empty in the table, so the message is checked in this branch.
        if (std::string(c.name) == "missing") {
            testkit::TempDir root;
            const std::string saved = eng::Files::instance().assetRoot();
            eng::Files::instance().setAssetRoot(root.path());
            cat = std::make_unique<JSonQuestManager>();
            // Restored before the ASSERT, which would otherwise return with the root still on the
            // empty directory.
            eng::Files::instance().setAssetRoot(saved);
            ASSERT_FALSE(cat->isValid());
            EXPECT_EQ(cat->getErrors().front().rfind("json/Quest.json: cannot read the catalogue", 0), 0u);
        } else {
            cat = JSonQuestManager::fromString(c.text, "json/Quest.json");
            if (*c.error) {
                ASSERT_FALSE(cat->isValid());
                EXPECT_EQ(cat->getErrors().front().rfind(std::string("json/Quest.json: ") + c.error, 0), 0u)
                    << cat->getErrors().front();
            } else {
                EXPECT_TRUE(cat->isValid()) << cat->getErrors().front();
            }
        }
        cat->readQuest(0, 0);
        cat->readDailyReward(0);
        EXPECT_EQ(cat->getCompleteRequest(), c.complete);
        EXPECT_EQ(cat->getGoldReward(), c.reward);
        EXPECT_EQ(cat->getStepRequest(), c.step);
        EXPECT_EQ(cat->getLimitRequest(), c.limit);
        EXPECT_EQ(cat->getDailyRewardType(), c.type);
        EXPECT_EQ(cat->getDailyRewardNumber(), c.number);
        // Records outside the lists read as empty.
        cat->readQuest(1, 1000);
        // Days run from 0 to 6, so 7 is the first one outside. Quest 0 and day 0 were loaded just
        // before, so empty values also show that the old records are cleared.
        cat->readDailyReward(7);
        EXPECT_EQ(cat->getQuestName(), "");
        EXPECT_EQ(cat->getLimitRequest(), 0);
        EXPECT_EQ(cat->getDailyRewardType(), "");
        EXPECT_EQ(cat->getDailyRewardNumber(), 0);
    }
}

TEST(QuestCatalogueTest, ADeeplyNestedFileIsAnErrorNotACrash) {
    // The brackets balance, so this is valid JSON nested 200000 deep. Code that recursed once per
    // level could run out of stack.
    const std::string deep = "{\"quests\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    platform_test::LogCapture log;
    auto cat = JSonQuestManager::fromString(deep, "json/Quest.json");
    // The outer array holds one element, itself an array, so the list counts 1 although that
    // element is no quest.
    EXPECT_EQ(cat->getNumberQuest(), 1);
    EXPECT_FALSE(cat->isValid());
    // Without the closing brackets the text fails to parse, and no list is left to count.
    auto broken = JSonQuestManager::fromString(std::string(200000, '['), "json/Quest.json");
    ASSERT_FALSE(broken->isValid());
    EXPECT_EQ(broken->getErrors().front().rfind("json/Quest.json: not valid JSON", 0), 0u);
    EXPECT_EQ(broken->getNumberQuest(), 0);
}

}  // namespace
