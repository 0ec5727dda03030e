// The hero catalogue: shape the reader relies on, and the balance rules the
// hero board's economy needs (unlock order, level caps, skill cooldowns).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/assets/CatalogTestSupport.h"

namespace {

// The value types a hero member can have. Localised is an object holding an "en" and a "vi" text;
// Number also takes fractions, while Int does not.
enum class Kind { String, Localised, Number, Int, Bool };

struct Member {
    std::string name;
    Kind kind;
};

// The record members, in the order the reader takes them.
std::vector<Member> heroMembers() {
    // Ten members here, six for each of three skills, then seven integers and four icons make 39,
    // the count the reading-order test asserts. Adding a member means changing that number too.
    std::vector<Member> m = {{"key", Kind::String},
                             {"name", Kind::Localised},
                             {"inforHero", Kind::Localised},
                             {"intrinsicHero", Kind::Localised},
                             {"avatarPath", Kind::String},
                             {"characterPointPath", Kind::String},
                             {"selectCharacterPoint", Kind::String},
                             {"avatarLoadingPath", Kind::String},
                             {"isLocked", Kind::Bool},
                             {"pathButtonAttack", Kind::String}};
    // The skill's number ends each name except in "skill2Name", where it sits in the middle. One
    // skill's six members come together before the next skill starts, and that order is compared
    // as well.
    for (int k = 1; k <= 3; ++k) {
        const std::string s = std::to_string(k);
        m.push_back({"skill" + s + "Name", Kind::Localised});
        m.push_back({"coolDownSkill" + s, Kind::Number});
        m.push_back({"durationSkill" + s, Kind::Number});
        m.push_back({"numberOfUseSkill" + s, Kind::Int});
        m.push_back({"pathMainImageSkill" + s, Kind::String});
        m.push_back({"pathSubImageSkill" + s, Kind::String});
    }
    for (const char* n : {"baseHP", "level", "maxLevel", "percentBonusScore", "percentBonusCoin", "goldPrice",
                          "diamondPrice"})
        m.push_back({n, Kind::Int});
    for (const char* n : {"iconUnlocked", "iconUnlockedSelected", "iconLocked", "iconLockedSelected"})
        m.push_back({n, Kind::String});
    return m;
}

// Stricter than a plain type check: empty strings fail, and a localised text needs both languages
// filled. For Int, 12 passes but 12.0 does not, because RapidJSON parses the latter as a double;
// Number accepts both.
bool hasKind(const rapidjson::Value& v, Kind k) {
    switch (k) {
        case Kind::String:
            return v.IsString() && v.GetStringLength() > 0;
        case Kind::Localised:
            return v.IsObject() && v.HasMember("en") && v.HasMember("vi") && v["en"].IsString() &&
                   v["vi"].IsString() && v["en"].GetStringLength() > 0 && v["vi"].GetStringLength() > 0;
        case Kind::Number:
            return v.IsNumber();
        case Kind::Int:
            return v.IsInt();
        case Kind::Bool:
            return v.IsBool();
    }
    return false;
}

// Loads the catalogue afresh for each test. A failed ASSERT in SetUp keeps the test body from
// running, so no test reads an unloaded document.
class HeroCatalog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(catalogtest::loadJson("json/Hero.json", doc_, &error_)) << error_; }
    // Does no checking of its own: "hero" must be an array and i inside it, which recordOk or the
    // test's own asserts have to establish first.
    const rapidjson::Value& hero(int i) const { return doc_["hero"][static_cast<rapidjson::SizeType>(i)]; }
    // True when record i exists with every member of its type; the other
    // checks read members freely after this.
    bool recordOk(int i) const {
        // The conditions run left to right, so hero(i) is not evaluated until the array and the
        // index are known to be good.
        if (!doc_.IsObject() || !doc_.HasMember("hero") || !doc_["hero"].IsArray() || i < 0 ||
            i >= static_cast<int>(doc_["hero"].Size()) || !hero(i).IsObject())
            return false;
        for (auto& m : heroMembers()) {
            auto it = hero(i).FindMember(m.name.c_str());
            if (it == hero(i).MemberEnd() || !hasKind(it->value, m.kind)) return false;
        }
        return true;
    }
    rapidjson::Document doc_;
    std::string error_;
};

// RapidJSON lists members in document order and vector equality compares positions, so a moved,
// extra or repeated top-level member fails just like a missing one.
TEST_F(HeroCatalog, HasExactlyTheFourTopLevelMembers) {
    ASSERT_TRUE(doc_.IsObject());
    std::vector<std::string> names;
    for (auto& m : doc_.GetObject()) names.push_back(m.name.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"hero", "goldUpgradeLevel", "tip", "notification"}));
    ASSERT_TRUE(doc_.HasMember("hero") && doc_["hero"].IsArray());
    EXPECT_EQ(doc_["hero"].Size(), 5u);
}

// One row per hero. index is the position in the "hero" array, and key must equal the record's
// "key" there. The first hero has no predecessor, so its requiredPreviousLevel of 0 is not read.
struct HeroCase {
    int index;
    std::string key;
    int requiredPreviousLevel;  // level the previous hero needs before this one unlocks
};

// GoogleTest finds this overload through the type's namespace and prints the key in its messages
// instead of the raw bytes of the struct.
void PrintTo(const HeroCase& c, std::ostream* os) {
    *os << c.key;
}

// Joins the loaded document with a HeroCase parameter, so each TEST_P below runs once for each of
// the five heroes.
class HeroRecord : public HeroCatalog, public ::testing::WithParamInterface<HeroCase> {};

TEST_P(HeroRecord, HasAllMembersInReadingOrderWithTheirTypes) {
    ASSERT_TRUE(doc_.IsObject() && doc_.HasMember("hero") && doc_["hero"].IsArray());
    ASSERT_LT(GetParam().index, static_cast<int>(doc_["hero"].Size()));
    const auto& h = hero(GetParam().index);
    ASSERT_TRUE(h.IsObject());
    const auto want = heroMembers();
    // Checks the expected list itself, so a slip in heroMembers is not mistaken for a fault in the
    // catalogue.
    ASSERT_EQ(want.size(), 39u);
    std::vector<std::string> got;
    for (auto& m : h.GetObject()) got.push_back(m.name.GetString());
    std::vector<std::string> names;
    for (auto& m : want) names.push_back(m.name);
    EXPECT_EQ(got, names);
    // The list comparison above does not stop the test, so each member is looked up again; a
    // missing one ends the test here, before its value is read.
    for (auto& m : want) {
        auto it = h.FindMember(m.name.c_str());
        ASSERT_NE(it, h.MemberEnd()) << m.name;
        EXPECT_TRUE(hasKind(it->value, m.kind)) << GetParam().key << "." << m.name << " has the wrong type";
    }
    EXPECT_EQ(std::string(h["key"].GetString()), GetParam().key);
}

TEST_P(HeroRecord, PricesFollowTheUnlockOrder) {
    ASSERT_TRUE(recordOk(GetParam().index));
    // The previous record is read further down for its level cap and prices, so it has to be
    // complete too.
    if (GetParam().index > 0) {
        ASSERT_TRUE(recordOk(GetParam().index - 1));
    }
    const auto& h = hero(GetParam().index);
    const int gold = h["goldPrice"].GetInt(), diamonds = h["diamondPrice"].GetInt();
    EXPECT_GE(gold, 0);
    EXPECT_GE(diamonds, 0);
    // The first hero is the one a player starts with: free in both currencies and not locked. The
    // rules below compare with a predecessor, so the test ends here for it.
    if (GetParam().index == 0) {
        EXPECT_EQ(gold, 0);
        EXPECT_EQ(diamonds, 0);
        EXPECT_FALSE(h["isLocked"].GetBool());
        return;
    }
    EXPECT_TRUE(h["isLocked"].GetBool());
    // The label shows one price, yet both are charged: exactly one may be set.
    EXPECT_TRUE((gold >= 1) != (diamonds >= 1)) << "gold " << gold << ", diamonds " << diamonds;
    // The previous hero must reach the unlock threshold, so it must be able to.
    const auto& prev = hero(GetParam().index - 1);
    // For index 3 this reads record 2, whose maxLevel must be at least 15; with a cap of 14 the
    // fourth hero could never be unlocked.
    EXPECT_GE(prev["maxLevel"].GetInt(), GetParam().requiredPreviousLevel);
    // A later hero never costs less in the same currency.
    if (gold >= 1 && prev["goldPrice"].GetInt() >= 1) {
        // Equal prices fail as well. The comparison is with the directly preceding hero, and is
        // skipped when the two are sold in different currencies, since one side is then 0.
        EXPECT_GT(gold, prev["goldPrice"].GetInt());
    }
    if (diamonds >= 1 && prev["diamondPrice"].GetInt() >= 1) {
        EXPECT_GT(diamonds, prev["diamondPrice"].GetInt());
    }
}

// The floor of 15 for maxLevel equals the highest requiredPreviousLevel in the case list, so
// raising a threshold there calls for a higher floor here.
TEST_P(HeroRecord, StatsStayInPlayableRanges) {
    ASSERT_TRUE(recordOk(GetParam().index));
    const auto& h = hero(GetParam().index);
    EXPECT_GE(h["baseHP"].GetInt(), 3);
    EXPECT_LE(h["baseHP"].GetInt(), 6);
    EXPECT_EQ(h["level"].GetInt(), 1);
    EXPECT_GE(h["maxLevel"].GetInt(), 15);
    EXPECT_GE(h["percentBonusScore"].GetInt(), 0);
    EXPECT_LE(h["percentBonusScore"].GetInt(), 50);
    EXPECT_GE(h["percentBonusCoin"].GetInt(), 0);
    EXPECT_LE(h["percentBonusCoin"].GetInt(), 50);
}

TEST_P(HeroRecord, SkillsKeepACooldownAtEveryLevelAndInTrials) {
    ASSERT_TRUE(recordOk(GetParam().index));
    const auto& h = hero(GetParam().index);
    for (int k = 1; k <= 3; ++k) {
        const std::string s = std::to_string(k);
        const double cd = h[("coolDownSkill" + s).c_str()].GetDouble();
        const double dur = h[("durationSkill" + s).c_str()].GetDouble();
        const int uses = h[("numberOfUseSkill" + s).c_str()].GetInt();
        // Adds the hero and skill to every failure message in this pass, since the checks below do
        // not say which skill they belong to.
        SCOPED_TRACE(GetParam().key + " skill " + s);
        EXPECT_GE(uses, 1);
        EXPECT_LE(uses, 3);
        EXPECT_GT(dur, 0);
        // Nine upgrades take 9 s off; a trial run takes 10 s off.
        EXPECT_GE(cd, 12.0);
        // At the top skill level a single-use skill has gained 3 s of duration;
        // it must still end before it is ready again.
        const double topDuration = uses < 2 ? dur + 3 : dur;
        // A single-use skill lasting 4 s reaches 7 s at the top level. A cooldown of 17 s leaves 8
        // and passes; 16 s leaves 7 and fails, because the two may not be equal. With two or three
        // uses the duration stays at 4 s, so 14 s is enough.
        EXPECT_GT(cd - 9, topDuration);
    }
}

// The index must follow the order of the records in the catalogue. The key also becomes the last
// part of the test's name, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Heroes, HeroRecord,
                         ::testing::Values(HeroCase{0, "DuongQua", 0}, HeroCase{1, "CoLong", 10},
                                           HeroCase{2, "HoangDung", 10}, HeroCase{3, "HoangDuocSu", 15},
                                           HeroCase{4, "QuachTinh", 15}),
                         [](const ::testing::TestParamInfo<HeroCase>& i) { return i.param.key; });

TEST_F(HeroCatalog, LevelPricesArePositiveIntegersForEveryHero) {
    ASSERT_TRUE(doc_.IsObject() && doc_.HasMember("goldUpgradeLevel"));
    ASSERT_TRUE(doc_["goldUpgradeLevel"].IsArray());
    ASSERT_GE(doc_["goldUpgradeLevel"].Size(), 1u);
    // The prices sit in a single object, the array's first element, rather than one element per
    // hero. Its keys count from 0 like the hero index: goldUpgradeLevel_0 to goldUpgradeLevel_4.
    const auto& prices = doc_["goldUpgradeLevel"][0];
    ASSERT_TRUE(prices.IsObject());
    for (int h = 0; h < 5; ++h) {
        const std::string key = "goldUpgradeLevel_" + std::to_string(h);
        ASSERT_TRUE(prices.HasMember(key.c_str())) << key;
        ASSERT_TRUE(prices[key.c_str()].IsInt()) << key;
        EXPECT_GT(prices[key.c_str()].GetInt(), 0) << key;
    }
}

// Describes one block of numbered texts. With "tip_" and a count of 15, the keys looked up are
// tip_1 to tip_15.
struct NumberedCase {
    std::string member;  // "tip" or "notification"
    std::string prefix;  // "tip_" or "noti_"
    int count;
};

void PrintTo(const NumberedCase& c, std::ostream* os) {
    *os << c.member;
}

class NumberedTexts : public HeroCatalog, public ::testing::WithParamInterface<NumberedCase> {};

// Numbers start at 1 and run up to count in each language, so the tips need 30 texts in total. A
// gap fails, while texts beyond count are not looked at.
TEST_P(NumberedTexts, EveryNumberHasATextInBothLanguages) {
    const auto& c = GetParam();
    ASSERT_TRUE(doc_.IsObject() && doc_.HasMember(c.member.c_str()));
    ASSERT_TRUE(doc_[c.member.c_str()].IsArray());
    ASSERT_GE(doc_[c.member.c_str()].Size(), 1u);
    const auto& first = doc_[c.member.c_str()][0];
    for (const char* lang : {"en", "vi"}) {
        ASSERT_TRUE(first.HasMember(lang) && first[lang].IsObject()) << lang;
        for (int n = 1; n <= c.count; ++n) {
            const std::string key = c.prefix + std::to_string(n);
            auto it = first[lang].FindMember(key.c_str());
            ASSERT_NE(it, first[lang].MemberEnd()) << lang << " " << key;
            ASSERT_TRUE(it->value.IsString()) << lang << " " << key;
            EXPECT_GT(it->value.GetStringLength(), 0u) << lang << " " << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hero, NumberedTexts,
                         ::testing::Values(NumberedCase{"tip", "tip_", 15},
                                           NumberedCase{"notification", "noti_", 12}),
                         [](const ::testing::TestParamInfo<NumberedCase>& i) { return i.param.member; });

// The unlock tips name the hero to level and the level it needs.
TEST_F(HeroCatalog, UnlockTipsNameThePreviousHeroAndLevel) {
    ASSERT_TRUE(doc_.IsObject() && doc_.HasMember("tip") && doc_["tip"].IsArray() && !doc_["tip"].Empty());
    ASSERT_TRUE(doc_["tip"][0].IsObject() && doc_["tip"][0].HasMember("en") &&
                doc_["tip"][0].HasMember("vi"));
    const auto& en = doc_["tip"][0]["en"];
    const auto& vi = doc_["tip"][0]["vi"];
    const char* names[][2] = {{"Duong Qua", "Dương Quá"},
                              {"Co Long", "Cô Long"},
                              {"Hoang Dung", "Hoàng Dung"},
                              {"Hoang Duoc Su", "Hoàng Dược Sư"}};
    const char* levels[] = {"10", "10", "15", "15"};
    // h is the index of the hero being unlocked, and h - 1 picks the one to level. For h = 3 the
    // key is tip_14, which must mention Hoang Dung and 15. The levels repeat requiredPreviousLevel
    // from the HeroCase list, so change both together.
    for (int h = 1; h <= 4; ++h) {
        const std::string key = "tip_" + std::to_string(11 + h);
        ASSERT_TRUE(en.HasMember(key.c_str()) && en[key.c_str()].IsString()) << key;
        ASSERT_TRUE(vi.HasMember(key.c_str()) && vi[key.c_str()].IsString()) << key;
        const std::string e = en[key.c_str()].GetString(), v = vi[key.c_str()].GetString();
        // The search compares bytes, so case matters, and the Vietnamese name must carry its
        // accents in the same Unicode form as the table above.
        EXPECT_NE(e.find(names[h - 1][0]), std::string::npos) << key << ": " << e;
        EXPECT_NE(v.find(names[h - 1][1]), std::string::npos) << key << ": " << v;
        EXPECT_NE(e.find(levels[h - 1]), std::string::npos) << key << ": " << e;
        EXPECT_NE(v.find(levels[h - 1]), std::string::npos) << key << ": " << v;
    }
}

}  // namespace
