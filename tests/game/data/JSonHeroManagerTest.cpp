/*
 * Checks the hero catalogue reader against fixture data, damaged copies of that data and the
 * shipped file. Reading is stateful: readFile(language, index) loads one record, and the getters
 * answer from it until the next read, so the order of calls in a test matters. The profile drives
 * the same singleton, so moving it to another hero also moves the catalogue. The damage tests
 * parse the good Hero.json, alter it in memory, write it to a temporary directory and point the
 * asset root there before the catalogue is loaded. That root is shared by the whole process, so
 * tests that change it set it back.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>

#include "game/data/JSonHeroManager.h"
#include "tests/game/data/GameDataTestUtil.h"

using game::JSonHeroManager;
using game_test::ProfileTest;

namespace {

TEST_F(ProfileTest, TheFixtureCatalogueIsComplete) {
    JSonHeroManager* cat = JSonHeroManager::getInstance();
    EXPECT_TRUE(cat->isValid());
    // gtest evaluates the streamed message only when the expectation fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(cat->getErrors().empty()) << cat->getErrors().front();
}

TEST_F(ProfileTest, ARecordIsReadWithItsTextsInOneLanguage) {
    JSonHeroManager* cat = JSonHeroManager::getInstance();
    // The first argument is the language (0 English, 1 Vietnamese), the second the index in the
    // hero list.
    cat->readFile(1, 2);
    EXPECT_EQ(cat->getName(), "name HoangDung vi");
    EXPECT_EQ(cat->getInfor(), "info HoangDung vi");
    EXPECT_EQ(cat->getNameOfSkill_3(), "skill3 HoangDung vi");
    // The same hero is read again in English, so the new texts must replace the Vietnamese ones
    // just loaded.
    cat->readFile(0, 2);
    EXPECT_EQ(cat->getName(), "name HoangDung");
    EXPECT_EQ(cat->getIntrinsic(), "intrinsic HoangDung");
    EXPECT_EQ(cat->getNameOfSkill_1(), "skill1 HoangDung");

    // The remaining getters still answer from readFile(0, 2); the fixture's paths carry the index
    // 2, which would expose a value taken from another hero.
    EXPECT_EQ(cat->getKey(), "HoangDung");
    EXPECT_EQ(cat->getavatarPath(), "UI/avatar_2.png");
    EXPECT_EQ(cat->getCharacterPointPath(), "UI/point_2.png");
    EXPECT_EQ(cat->getSelectCharacterPoint(), "UI/select_2.png");
    EXPECT_EQ(cat->getAvatarLoadingPath(), "UI/loading_2.png");
    EXPECT_TRUE(cat->getIsLocked());
    EXPECT_EQ(cat->getPathButtonAttack(), "UI/attack_2.png");
    // 16.5 and 7.5 have exact binary forms, so comparing floats for equality works here.
    EXPECT_EQ(cat->getCoolDownSkill2(), 16.5f);
    EXPECT_EQ(cat->getDurationSkill3(), 7.5f);
    EXPECT_EQ(cat->getNumberOfUseSkill2(), 5);
    EXPECT_EQ(cat->getPathMainImageSkill3(), "UI/skill3_2.png");
    EXPECT_EQ(cat->getPathSubImageSkill1(), "UI/skill1_2_sub.png");
    EXPECT_EQ(cat->getBaseHP(), 5);
    EXPECT_EQ(cat->getLevel(), 1);
    EXPECT_EQ(cat->getMaxLevel(), 50);
    EXPECT_EQ(cat->getBonusScore(), 2);
    EXPECT_EQ(cat->getBonusCoin(), 4);
    EXPECT_EQ(cat->getGoldPrice(), 2000);
    EXPECT_EQ(cat->getDiamondPrice(), 0);
    EXPECT_EQ(cat->getIconUnlocked(), "UI/icon_2.png");
    EXPECT_EQ(cat->getIconUnlockedSelected(), "UI/icon_2_sel.png");
    EXPECT_EQ(cat->getIconLocked(), "UI/icon_2_lock.png");
    EXPECT_EQ(cat->getIconLockedSelected(), "UI/icon_2_lock_sel.png");
    // Hero 2 is locked and hero 0 is not, so a flag stuck at one value fails one of the two
    // checks.
    cat->readFile(0, 0);
    EXPECT_FALSE(cat->getIsLocked());
}

TEST_F(ProfileTest, TipsAndNoticesTakeVietnameseForAnyOtherLanguage) {
    JSonHeroManager* cat = JSonHeroManager::getInstance();
    EXPECT_EQ(cat->getTipAtX(12, 0), "tip 12");
    EXPECT_EQ(cat->getTipAtX(12, 1), "meo 12");
    EXPECT_EQ(cat->getTipAtX(12, 2), "meo 12");
    EXPECT_EQ(cat->getNotifyAtX(6, 2), "thong bao 6");
    EXPECT_EQ(cat->getNotifyAtX(6, 0), "note 6");
    // Without a language the profile's is used.
    profile().setLanguage(2);
    EXPECT_EQ(cat->getNotifyAtX(11), "thong bao 11");
    // Going back to 0 after 2 shows that the language is looked up at the time of the call.
    profile().setLanguage(0);
    EXPECT_EQ(cat->getTipAtX(3), "tip 3");
}

TEST_F(ProfileTest, UpgradePricesComeFromTheFirstElementOnly) {
    // The fixture's second element also names "goldUpgradeLevel_4".
    EXPECT_EQ(JSonHeroManager::getInstance()->getGoldUpgradeLevelX(4), 500);
    // The argument is the suffix of the member: 0 gives 100 and 4 gives 500.
    EXPECT_EQ(JSonHeroManager::getInstance()->getGoldUpgradeLevelX(0), 100);
}

TEST_F(ProfileTest, SwitchingTheProfileHeroReloadsTheCatalogue) {
    JSonHeroManager* cat = JSonHeroManager::getInstance();
    // Starts on hero 4 so that the switch to hero 3 has to change what the singleton holds.
    cat->readFile(0, 4);
    ASSERT_EQ(cat->getKey(), "QuachTinh");
    profile().pointToCurrentHero(3);
    EXPECT_EQ(cat->getKey(), "HoangDuocSu");
    EXPECT_EQ(cat->getBaseHP(), 6);
}

TEST_F(ProfileTest, AskingForWhatTheCatalogueDoesNotHoldGivesEmptyValues) {
    JSonHeroManager* cat = JSonHeroManager::getInstance();
    // A real record is loaded first, so the empty values below prove that a read outside the list
    // clears the old record.
    cat->readFile(0, 1);
    cat->readFile(0, 7);
    EXPECT_EQ(cat->getKey(), "");
    EXPECT_EQ(cat->getName(), "");
    EXPECT_EQ(cat->getBaseHP(), 0);
    EXPECT_EQ(cat->getCoolDownSkill1(), 0.0f);
    cat->readFile(0, -1);
    EXPECT_EQ(cat->getKey(), "");
    EXPECT_EQ(cat->getTipAtX(99, 0), "");
    EXPECT_EQ(cat->getNotifyAtX(-3, 1), "");
    EXPECT_EQ(cat->getGoldUpgradeLevelX(9), 0);
}

// --- broken catalogues -----------------------------------------------------------------

using Mutation = std::function<void(rapidjson::Document&)>;

// One way of damaging the catalogue, with the words its report must contain.
struct Broken {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // A fixture file under json/, or empty to break the good catalogue with `mutate`.
    const char* file;
    // Called only when `file` is empty, which is why the cases with a file can pass nullptr.
    Mutation mutate;
    // Words the error must hold besides the file name.
    std::vector<std::string> says;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Broken.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Broken& p, std::ostream* os) {
    *os << p.name;
}

// Returns a reference into the document, so changes made through it damage `d` itself. The "hero"
// member and the index must exist, as rapidjson's operator[] asserts on both.
rapidjson::Value& hero(rapidjson::Document& d, int h) {
    return d["hero"][static_cast<rapidjson::SizeType>(h)];
}

class BrokenCatalogue : public ProfileTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenCatalogue, IsReportedWithItsFileAndMemberAndReadsAsEmpty) {
    const Broken& b = GetParam();
    std::string file;
    // Declared outside the branch so that the directory object is still alive when the catalogue
    // is opened.
    platform_test::TempDir assets;
    if (b.file[0] != '\0') {
        file = std::string("json/") + b.file;
    } else {
        rapidjson::Document d;
        std::string json = platform_test::readBytes(game_test::fixturesDir() + "/json/Hero.json");
        ASSERT_FALSE(d.Parse(json.c_str()).HasParseError());
        b.mutate(d);
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        d.Accept(w);
        // The copy has to lie at the relative path that kFile names, because the catalogue looks
        // it up under the new asset root.
        platform_test::writeBytes(assets / "json/Hero.json", buf.GetString());
        eng::Files::instance().setAssetRoot(assets.path());
        file = JSonHeroManager::kFile;
    }

    // Has to exist before the constructor runs, since loading is what logs the problems.
    platform_test::LogCapture log;
    JSonHeroManager cat(file);
    EXPECT_FALSE(cat.isValid());
    ASSERT_FALSE(cat.getErrors().empty());
    bool found = false;
    for (const auto& e : cat.getErrors()) {
        // rfind with position 0 is a prefix test. One single error must carry the file name and
        // all the words: for MissingBaseHP, the quoted path hero[2].baseHP and "missing" in the
        // same line. Words spread over two errors do not count.
        bool all = e.rfind(file + ": ", 0) == 0;
        for (const auto& word : b.says) all = all && e.find(word) != std::string::npos;
        found = found || all;
    }
    EXPECT_TRUE(found) << "first error: " << cat.getErrors().front();
    EXPECT_EQ(log.take().size(), cat.getErrors().size()) << "one log line per problem";

    // Whatever is still there reads as usual; whatever is missing as empty.
    for (int h = -1; h <= 5; ++h) {
        // Runs from one below the list to one past its five records. h % 2 alternates the
        // language, and as -1 % 2 is -1 in C++, the first round also tries a negative language.
        cat.readFile(h % 2, h);
        EXPECT_GE(cat.getBaseHP(), 0);
    }
    // The results are not compared, because they depend on which part of the catalogue was
    // damaged.
    EXPECT_NO_FATAL_FAILURE(cat.getTipAtX(12, 1));
    EXPECT_NO_FATAL_FAILURE(cat.getGoldUpgradeLevelX(3));
    eng::Files::instance().setAssetRoot(game_test::fixturesDir());
}

// The first three cases use broken fixture files, the others alter the good one. Member paths are
// searched with their quotes, so "hero" does not match a report about "hero[1]". The last argument
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    JSonHeroManager, BrokenCatalogue,
    ::testing::Values(
        Broken{"MissingFile", "absent.json", nullptr, {"cannot read"}},
        Broken{"Truncated", "truncated.json", nullptr, {"not valid JSON"}},
        Broken{"NotAnObject", "not_an_object.json", nullptr, {"top level must be an object"}},
        Broken{"NoHeroList",
               "",
               [](rapidjson::Document& d) { d.RemoveMember("hero"); },
               {"\"hero\"", "missing"}},
        Broken{
            "FourHeroes", "", [](rapidjson::Document& d) { d["hero"].PopBack(); }, {"\"hero\"", "4 records"}},
        Broken{"HeroNotAnObject",
               "",
               [](rapidjson::Document& d) { hero(d, 1).SetInt(3); },
               {"\"hero[1]\"", "object"}},
        Broken{"MissingBaseHP",
               "",
               [](rapidjson::Document& d) { hero(d, 2).RemoveMember("baseHP"); },
               {"\"hero[2].baseHP\"", "missing"}},
        Broken{"BaseHPAsText",
               "",
               [](rapidjson::Document& d) { hero(d, 2)["baseHP"].SetString("five"); },
               {"\"hero[2].baseHP\"", "integer", "found a string"}},
        Broken{"UsesWithDecimals",
               "",
               [](rapidjson::Document& d) { hero(d, 0)["numberOfUseSkill1"].SetDouble(2.5); },
               {"\"hero[0].numberOfUseSkill1\"", "integer"}},
        Broken{"CoolDownAsText",
               "",
               [](rapidjson::Document& d) { hero(d, 4)["coolDownSkill3"].SetString("12"); },
               {"\"hero[4].coolDownSkill3\"", "number"}},
        Broken{"NameWithoutVietnamese",
               "",
               [](rapidjson::Document& d) { hero(d, 3)["name"].RemoveMember("vi"); },
               {"\"hero[3].name\"", "\"vi\""}},
        Broken{"LockAsNumber",
               "",
               [](rapidjson::Document& d) { hero(d, 1)["isLocked"].SetInt(1); },
               {"\"hero[1].isLocked\"", "true or false"}},
        Broken{"MissingUpgradePrice",
               "",
               [](rapidjson::Document& d) { d["goldUpgradeLevel"][0].RemoveMember("goldUpgradeLevel_3"); },
               {"\"goldUpgradeLevel[0].goldUpgradeLevel_3\"", "missing"}},
        Broken{"EmptyUpgradePrices",
               "",
               [](rapidjson::Document& d) { d["goldUpgradeLevel"].Clear(); },
               {"\"goldUpgradeLevel\"", "first element"}},
        Broken{"MissingTip",
               "",
               [](rapidjson::Document& d) { d["tip"][0]["vi"].RemoveMember("tip_12"); },
               {"\"tip[0].vi.tip_12\"", "missing"}},
        Broken{"NoNotifications",
               "",
               [](rapidjson::Document& d) { d.RemoveMember("notification"); },
               {"\"notification\"", "missing"}},
        Broken{"NotificationsWithoutEnglish",
               "",
               [](rapidjson::Document& d) { d["notification"][0].RemoveMember("en"); },
               {"\"notification[0].en\"", "missing"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, AMissingMemberReadsAsZeroNotGarbage) {
    platform_test::TempDir assets;
    std::string json = platform_test::readBytes(game_test::fixturesDir() + "/json/Hero.json");
    rapidjson::Document d;
    d.Parse(json.c_str());
    // Damages one number and one of two translations in the same record, leaving the rest to prove
    // that it still loads.
    hero(d, 2).RemoveMember("baseHP");
    hero(d, 2)["name"].RemoveMember("en");
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    d.Accept(w);
    platform_test::writeBytes(assets / "json/Hero.json", buf.GetString());
    // Must come before pointToCurrentHero, which reloads the catalogue from the current root.
    eng::Files::instance().setAssetRoot(assets.path());

    platform_test::LogCapture log;
    profile().pointToCurrentHero(2);
    // The undamaged fixture gives this hero 5, so 0 can only come from the removed member.
    EXPECT_EQ(profile().getCurrentHealth(), 0);
    EXPECT_EQ(profile().getCoolDownSkill_1(), 15.5f) << "the rest of the record still counts";
    JSonHeroManager* cat = JSonHeroManager::getInstance();
    // The removed English name reads as empty and does not fall back to the Vietnamese one, which
    // is still there as the next read shows.
    EXPECT_EQ(cat->getName(), "");
    cat->readFile(1, 2);
    EXPECT_EQ(cat->getName(), "name HoangDung vi");
    eng::Files::instance().setAssetRoot(game_test::fixturesDir());
}

}  // namespace

namespace {

// A plain TEST has no fixture to restore the asset root, so the test saves it and puts it back
// itself.
TEST(JSonHeroManager, TheShippedCatalogueHasEverythingTheGameReads) {
    const std::string saved = eng::Files::instance().assetRoot();
    eng::Files::instance().setAssetRoot(PEAKRIDER_TEST_ASSETS);
    JSonHeroManager cat;
    // The constructor has already loaded the file, so the root can go back before the checks;
    // readFile below works from memory.
    eng::Files::instance().setAssetRoot(saved);
    EXPECT_TRUE(cat.isValid()) << (cat.getErrors().empty() ? "" : cat.getErrors().front());
    cat.readFile(0, 0);
    EXPECT_FALSE(cat.getKey().empty());
    EXPECT_GT(cat.getBaseHP(), 0);
}

}  // namespace
