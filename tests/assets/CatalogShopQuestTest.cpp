// The menu and quest catalogues: the counts and member types the boards
// index by, and the balance of packs and quests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/assets/CatalogTestSupport.h"

namespace {

// Each HasMember comes before the matching index, because RapidJSON's operator[] asserts when the
// member is absent. An empty text in either language counts as missing.
bool isLocalised(const rapidjson::Value& v) {
    return v.IsObject() && v.HasMember("en") && v.HasMember("vi") && v["en"].IsString() &&
           v["vi"].IsString() && v["en"].GetStringLength() > 0 && v["vi"].GetStringLength() > 0;
}

// `obj` must already be a JSON object, as HasMember asserts on any other type; the same holds for
// isInt.
bool isText(const rapidjson::Value& obj, const char* name) {
    return obj.HasMember(name) && obj[name].IsString() && obj[name].GetStringLength() > 0;
}

bool isInt(const rapidjson::Value& obj, const char* name) {
    return obj.HasMember(name) && obj[name].IsInt();
}

// SetUp proves that the four lists exist and are arrays, so the tests index doc_ by those names
// directly. The entries inside are still unchecked.
class MenuCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(catalogtest::loadJson("json/Menu.json", doc_, &error_)) << error_;
        ASSERT_TRUE(doc_.IsObject());
        for (const char* m : {"items", "gold_packs", "energy_packs", "menu_text"})
            ASSERT_TRUE(doc_.HasMember(m) && doc_[m].IsArray()) << m << " is missing or not an array";
    }
    rapidjson::Document doc_;
    std::string error_;
};

TEST_F(MenuCatalog, HasFiveItemsInTheProfileOrder) {
    const auto& items = doc_["items"];
    ASSERT_EQ(items.Size(), 5u);
    // Icons follow the item order health, eagle call, magnet, double coin, cooldown.
    const char* stems[] = {"health", "bird", "magnet", "doublecoin", "cooldown"};
    // The position ties an item to its stem: item 2 must have "magnet" in its icon path, so
    // swapping two entries fails even when both are complete.
    for (rapidjson::SizeType i = 0; i < items.Size(); ++i) {
        const auto& it = items[i];
        SCOPED_TRACE("item " + std::to_string(i));
        ASSERT_TRUE(it.IsObject());
        ASSERT_TRUE(isText(it, "iconFilePath"));
        EXPECT_NE(std::string(it["iconFilePath"].GetString()).find(stems[i]), std::string::npos)
            << it["iconFilePath"].GetString();
        ASSERT_TRUE(isInt(it, "priceItem"));
        EXPECT_GT(it["priceItem"].GetInt(), 0);
        ASSERT_TRUE(it.HasMember("nameItem") && isLocalised(it["nameItem"]));
        ASSERT_TRUE(it.HasMember("description") && isLocalised(it["description"]));
    }
}

// Lets one test cover both kinds of pack. member, path and amount are names of JSON members, not
// their values; extension is the ending the picture's path must have.
struct PackCase {
    std::string member, path, amount;
    std::string extension;
};

void PrintTo(const PackCase& c, std::ostream* os) {
    *os << c.member;
}

class Packs : public MenuCatalog, public ::testing::WithParamInterface<PackCase> {};

// Amounts must rise strictly, while the amount per diamond may stay level but not drop. Packs of
// 100 for 10, 250 for 20 and 400 for 32 give 10, 12.5 and 12.5 and pass; 300 for 30 as the third
// gives 10 and fails. The first pack is compared with 0, which any positive amount beats.
TEST_P(Packs, AtLeastThreeWithBiggerPacksNeverWorseValue) {
    const auto& c = GetParam();
    const auto& packs = doc_[c.member.c_str()];
    ASSERT_GE(packs.Size(), 3u);
    double lastPerDiamond = 0;
    int lastAmount = 0;
    for (rapidjson::SizeType i = 0; i < packs.Size(); ++i) {
        const auto& p = packs[i];
        SCOPED_TRACE(c.member + "[" + std::to_string(i) + "]");
        ASSERT_TRUE(p.IsObject());
        ASSERT_TRUE(isText(p, c.path.c_str()));
        const std::string path = p[c.path.c_str()].GetString();
        EXPECT_EQ(path.substr(path.size() - c.extension.size()), c.extension) << path;
        ASSERT_TRUE(isInt(p, c.amount.c_str()));
        ASSERT_TRUE(isInt(p, "diamondPrice"));
        const int amount = p[c.amount.c_str()].GetInt(), price = p["diamondPrice"].GetInt();
        // Both must be above zero before the division below, where the price is the divisor.
        ASSERT_GT(amount, 0);
        ASSERT_GT(price, 0);
        EXPECT_GT(amount, lastAmount);
        // The cast keeps the fraction: in whole numbers 250 / 20 would give 12, and a following
        // pack worth 12.2 would wrongly look better.
        const double perDiamond = static_cast<double>(amount) / price;
        EXPECT_GE(perDiamond, lastPerDiamond);
        lastPerDiamond = perDiamond;
        lastAmount = amount;
    }
}

INSTANTIATE_TEST_SUITE_P(Shop, Packs,
                         ::testing::Values(PackCase{"gold_packs", "iconGoldPackPath", "goldNumber", ".tmx"},
                                           PackCase{"energy_packs", "iconEnergyPackPath", "energyNumber",
                                                    ".png"}),
                         [](const ::testing::TestParamInfo<PackCase>& i) { return i.param.member; });

TEST_F(MenuCatalog, MenuTextsCoverIndicesZeroToEleven) {
    const auto& texts = doc_["menu_text"];
    // Twelve is a minimum, for the indices 0 to 11; further texts may follow, but they too need
    // both languages.
    ASSERT_GE(texts.Size(), 12u);
    for (rapidjson::SizeType i = 0; i < texts.Size(); ++i)
        EXPECT_TRUE(isLocalised(texts[i])) << "menu_text " << i;
    // Text 0 becomes a printf format with "%d" appended.
    for (const char* lang : {"en", "vi"}) {
        // A percent sign in the text itself would be taken as the start of another conversion, one
        // with no argument to match it.
        const std::string t = texts[0][lang].GetString();
        EXPECT_EQ(t.find('%'), std::string::npos) << lang << ": " << t;
    }
    // Pins the two language names to their places, so inserting a text before them fails here.
    EXPECT_EQ(std::string(texts[8]["en"].GetString()), "English");
    EXPECT_EQ(std::string(texts[9]["en"].GetString()), "Vietnamese");
}

// Checks that both lists are present before any test body runs. An unreadable file or a missing
// list stops the test with a message instead of an assertion inside RapidJSON.
class QuestCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(catalogtest::loadJson("json/Quest.json", doc_, &error_)) << error_;
        ASSERT_TRUE(doc_.IsObject());
        ASSERT_TRUE(doc_.HasMember("quests") && doc_["quests"].IsArray());
        ASSERT_TRUE(doc_.HasMember("daily_reward") && doc_["daily_reward"].IsArray());
    }
    rapidjson::Document doc_;
    std::string error_;
};

TEST_F(QuestCatalog, HasTheEighteenQuestsWithEveryMember) {
    const auto& qs = doc_["quests"];
    ASSERT_EQ(qs.Size(), 18u);
    for (rapidjson::SizeType i = 0; i < qs.Size(); ++i) {
        const auto& q = qs[i];
        SCOPED_TRACE("quest " + std::to_string(i));
        ASSERT_TRUE(q.IsObject());
        EXPECT_TRUE(q.HasMember("questName") && isLocalised(q["questName"]));
        EXPECT_TRUE(q.HasMember("questDescription") && isLocalised(q["questDescription"]));
        // These checks do not stop the test, so one run reports each absent or mistyped member of
        // every quest.
        for (const char* m :
             {"completeRequest", "goldReward", "diamondReward", "stepRequest", "limitRequest"})
            EXPECT_TRUE(isInt(q, m)) << m;
    }
}

TEST_F(QuestCatalog, TargetsAndRewardsGrowWithoutOverflow) {
    const auto& qs = doc_["quests"];
    for (rapidjson::SizeType i = 0; i < qs.Size(); ++i) {
        const auto& q = qs[i];
        SCOPED_TRACE("quest " + std::to_string(i));
        for (const char* m :
             {"completeRequest", "goldReward", "diamondReward", "stepRequest", "limitRequest"})
            ASSERT_TRUE(isInt(q, m)) << m;
        // The values are read after the ASSERT above has proved them to be integers, since GetInt
        // asserts on other types.
        const int target = q["completeRequest"].GetInt(), reward = q["goldReward"].GetInt();
        const int step = q["stepRequest"].GetInt(), limit = q["limitRequest"].GetInt();
        EXPECT_GE(target, 1);  // a divisor of the progress bar
        EXPECT_GE(reward, 1);
        EXPECT_GE(q["diamondReward"].GetInt(), 0);
        EXPECT_GE(step, 1);
        EXPECT_GE(limit, 1);
        // The last claim's target and reward still fit the profile's 32-bit counters.
        const double grow = std::pow(static_cast<double>(step), limit - 1);
        EXPECT_LT(target * grow, static_cast<double>(std::numeric_limits<int32_t>::max()));
        EXPECT_LT(reward * grow, static_cast<double>(std::numeric_limits<int32_t>::max()));
    }
    // Quests 3 to 5 add a whole run's score, so they need score-sized targets.
    for (rapidjson::SizeType i = 3; i <= 5 && i < qs.Size(); ++i)
        if (isInt(qs[i], "completeRequest")) {
            EXPECT_GE(qs[i]["completeRequest"].GetInt(), 1000) << "quest " << i;
        }
}

TEST_F(QuestCatalog, SevenDailyRewardsOfKnownTypes) {
    const auto& days = doc_["daily_reward"];
    ASSERT_EQ(days.Size(), 7u);
    // A reward type outside this set fails, so a new one has to be added here along with the
    // catalogue.
    const std::set<std::string> types = {"gold", "play_turn", "item_bird", "diamond"};
    for (rapidjson::SizeType i = 0; i < days.Size(); ++i) {
        // The trace counts days from 1, so "day 1" is array element 0.
        SCOPED_TRACE("day " + std::to_string(i + 1));
        ASSERT_TRUE(days[i].IsObject());
        ASSERT_TRUE(isText(days[i], "type"));
        EXPECT_EQ(types.count(days[i]["type"].GetString()), 1u) << days[i]["type"].GetString();
        ASSERT_TRUE(isInt(days[i], "number"));
        EXPECT_GE(days[i]["number"].GetInt(), 1);
    }
}

}  // namespace
