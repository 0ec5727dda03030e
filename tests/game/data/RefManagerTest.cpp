/*
 * Checks the player profile that RefManager keeps in memory and mirrors into a SettingsStore. The
 * tests work through profile() for the manager, store() for the keys beneath it and relaunch() for
 * a new session on the same file. Most follow one path: change something, compare the getter and
 * the stored key, relaunch and compare again. Defaults, setters and spending are tables of rows
 * with small functions, each run by one parameterised test. Values of a hero or quest belong to
 * the one last pointed at or read, so that must be chosen before its getters are used.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "game/data/RefManager.h"
#include "tests/game/data/GameDataTestUtil.h"

using game::RefManager;
using game_test::ProfileTest;

namespace {

// A fixed time for the clock, so that defaults computed from it can be compared exactly.
constexpr int64_t kNow = 1'700'000'000;

// Values of the fixture catalogue for hero h and skill k.
int baseHP(int h) {
    // Hero 0 starts with 3 health points and hero 4 with 7.
    return 3 + h;
}
float coolDown(int h, int k) {
    // Skills count from 1, so hero 0 has 13.5, 14.5 and 15.5 seconds.
    return 12.5f + static_cast<float>(h + k);
}
float duration(int h, int k) {
    // For hero 1 and skill 2 this is 4 + 0.25 + 2 = 6.25. Quarters and halves are exact in a
    // float, which lets the tests compare these values with plain equality.
    return 4.0f + 0.25f * static_cast<float>(h) + static_cast<float>(k);
}
int uses(int h, int k) {
    // Skill 2 is the one whose uses depend on the hero, from 3 for hero 0 to 7 for hero 4.
    return k == 2 ? 3 + h : 1;
}

// --- a fresh profile --------------------------------------------------------------

struct Fresh {
    const char* name;
    // Bool, int, 64-bit and float getters all come back as double, so one table can hold them. The
    // times used here are far below 2^53 and stay exact.
    std::function<double(const RefManager&)> get;
    double expected;
};
// GoogleTest finds this by the type of its argument, so it has to live in the same namespace as
// the struct. Failures then show the row's name instead of its bytes.
void PrintTo(const Fresh& p, std::ostream* os) {
    *os << p.name;
}

class FreshProfile : public ProfileTest, public ::testing::WithParamInterface<Fresh> {};

TEST_P(FreshProfile, ReadsItsDefault) {
    // Set before profile() is first called, because an absent anchor takes its value from the
    // clock.
    eng::Clock::setFixed(kNow);
    EXPECT_DOUBLE_EQ(GetParam().get(profile()), GetParam().expected);
}

// Makes a function from a getter's name. The const reference means that reading a default cannot
// go through a method that changes the profile.
#define G(getter) [](const RefManager& r) { return static_cast<double>(r.getter()); }
// The skill numbers are the formulas above for hero 0, such as 12.5 + 1 = 13.5. The last argument
// turns the row name into the test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    RefManager, FreshProfile,
    ::testing::Values(
        Fresh{"Language", G(getLanguage), 0}, Fresh{"MenuTutorialUpgrade", G(getMenuTutorialUpgrade), 0},
        Fresh{"IsShowStory", G(getIsShowStory), 0}, Fresh{"IsFirstPlay", G(getIsFirstPlay), 1},
        Fresh{"LastMapIdPlay", G(getLastMapIdPlay), 1}, Fresh{"IsGetNewMap", G(getIsGetNewMap), 0},
        Fresh{"SelectedHero", G(getSelectedHero), 0}, Fresh{"LastPickHero", G(getLastPickHero), 0},
        Fresh{"IsLockedHero", G(getIsLockedHero), 0},
        Fresh{"CurrentStageUnlocked", G(getCurrentStageUnlocked), 1},
        Fresh{"CurrentMapUnLocked", G(getCurrentMapUnLocked), 1},
        Fresh{"CurrentLevel", G(getCurrentLevel), 1}, Fresh{"CurrentScore", G(getCurrentScore), 0},
        Fresh{"CurrentHealth", G(getCurrentHealth), 3},
        Fresh{"AnchorTime", G(getAnchorTime), static_cast<double>(kNow + 180)},
        Fresh{"LastDailyRewardTime", G(getLastDailyRewardTime), 0},
        Fresh{"DailyRewardCounter", G(getDailyRewardCounter), 0},
        Fresh{"DailyRewardAvailable", G(getDailyRewardAvailable), 0}, Fresh{"FreeCoin", G(getFreeCoin), 0},
        Fresh{"NumberOfLife", G(getNumberOfLife), 5}, Fresh{"GoldExplored", G(getGoldExplored), 0},
        Fresh{"Diamond", G(getDiamond), 0}, Fresh{"DurationSkill_1", G(getDurationSkill_1), 5},
        Fresh{"CoolDownSkill_1", G(getCoolDownSkill_1), 13.5},
        Fresh{"NumberUseSkill_1", G(getNumberUseSkill_1), 1},
        Fresh{"DurationSkill_2", G(getDurationSkill_2), 6},
        Fresh{"CoolDownSkill_2", G(getCoolDownSkill_2), 14.5},
        Fresh{"NumberUseSkill_2", G(getNumberUseSkill_2), 3},
        Fresh{"DurationSkill_3", G(getDurationSkill_3), 7},
        Fresh{"CoolDownSkill_3", G(getCoolDownSkill_3), 15.5},
        Fresh{"NumberUseSkill_3", G(getNumberUseSkill_3), 1}, Fresh{"LevelSkill_1", G(getLevelSkill_1), 1},
        Fresh{"LevelSkill_2", G(getLevelSkill_2), 1}, Fresh{"LevelSkill_3", G(getLevelSkill_3), 1},
        Fresh{"BonusScore", G(getBonusScore), 0}, Fresh{"BonusGold", G(getBonusGold), 0},
        Fresh{"NumberItemHealth", G(getNumberItemHealth), 0},
        Fresh{"NumberItemBird", G(getNumberItemBird), 1},
        Fresh{"NumberItemMagnet", G(getNumberItemMagnet), 0},
        Fresh{"NumberItemDoubleGold", G(getNumberItemDoubleGold), 0},
        Fresh{"NumberItemCoolDown", G(getNumberItemCoolDown), 0}, Fresh{"NumberQuest", G(getNumberQuest), 0},
        Fresh{"RewardedQuestTimes", G(getRewardedQuestTimes), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, AHeroNumberOutsideTheCatalogueReadsAsTheFirstHero) {
    // The heroes are 0 to 4, so 5 is the first number past the end.
    for (int bad : {99, -3, 5}) {
        // Written straight to the store, as a damaged or foreign profile would hold it, without
        // passing through the manager's setters.
        store().setInt("SelectedHero", bad);
        store().setInt("LastPick", bad);
        // A manager of its own for each number, since the stored choice is read when a session
        // starts.
        RefManager fresh(store());
        EXPECT_EQ(fresh.getSelectedHero(), 0) << bad;
        EXPECT_EQ(fresh.getLastPickHero(), 0) << bad;
        EXPECT_EQ(store().getInt("SelectedHero", 0), bad) << "the stored value is left alone";
    }
}

TEST_F(ProfileTest, AFreshProfileOwnsExactlyTheFirstHero) {
    // Called just to start the manager, which writes the open lock of hero 0.
    profile();
    // The default is true, so an absent key would fail here as well as a locked one.
    EXPECT_FALSE(store().getBool("LockedHero_0", true));
    for (int h = 1; h < 5; ++h) {
        // No key is written for the other heroes; a missing lock counts as locked.
        EXPECT_FALSE(store().has(RefManager::indexedKey("LockedHero_", h))) << h;
        profile().pointToCurrentHero(h);
        EXPECT_TRUE(profile().getIsLockedHero()) << h;
    }
}

TEST_F(ProfileTest, AnAbsentAnchorIsFixedAtTheFirstReadAndKeptOnceWritten) {
    eng::Clock::setFixed(kNow);
    EXPECT_EQ(profile().getAnchorTime(), kNow + 180);
    profile().setAnchorTime(static_cast<int>(kNow + 100));
    relaunch();
    // With the clock 5000 seconds on, an anchor computed anew would be kNow + 5180. Getting kNow +
    // 100 shows that the written one was used.
    eng::Clock::setFixed(kNow + 5000);
    EXPECT_EQ(profile().getAnchorTime(), kNow + 100);
}

TEST_F(ProfileTest, TimesPast2038SurviveARelaunchAndOldTimesReadAsTheyAre) {
    // Beyond 2,147,483,647, the largest signed 32-bit value, so a time cut to an int anywhere on
    // the way would come back wrong.
    const int64_t y2100 = 4'102'444'800;
    eng::Clock::setFixed(y2100);
    EXPECT_EQ(profile().getAnchorTime(), y2100 + 180) << "a fresh profile";
    profile().setAnchorTime(y2100 + 100);
    profile().updateTimeFromGoogle(y2100 - 86400);
    relaunch();
    EXPECT_EQ(profile().getAnchorTime(), y2100 + 100);
    EXPECT_EQ(profile().getLastDailyRewardTime(), y2100 - 86400);
    // As a profile of 32-bit times holds them.
    store().setInt("AnchorTime", 1'700'000'180);
    store().setInt("LastDailyRewardTime", 1'699'920'000);
    relaunch();
    EXPECT_EQ(profile().getAnchorTime(), 1'700'000'180);
    EXPECT_EQ(profile().getLastDailyRewardTime(), 1'699'920'000);
}

// --- a store that cannot save ---------------------------------------------------------

TEST_F(ProfileTest, AProfileThatCannotBeWrittenIsStillReadAndPlayKeepsItsChanges) {
    profile().setUpGoldExplored(100);
    profile().increaseLevel();
    ASSERT_TRUE(profile().isProgressSaved());
    // The manager is destroyed before its store is opened again beneath it.
    game::RefManager::destroyInstance();
    store().injectFault(eng::SettingsStore::FaultPoint::OpenForWriting, SQLITE_READONLY);
    ASSERT_EQ(store().open(storePath), eng::SettingsStore::OpenResult::ReadOnly);
    // The fault was needed only while opening. The store stays read-only after it is lifted, which
    // the following checks rely on.
    store().injectFault(eng::SettingsStore::FaultPoint::OpenForWriting, SQLITE_OK);

    EXPECT_EQ(profile().getGoldExplored(), 100);
    EXPECT_EQ(profile().getCurrentLevel(), 2);
    EXPECT_FALSE(profile().isProgressSaved());
    EXPECT_EQ(profile().unsavedReason(), "the profile is read-only");
    // The setter adds to the balance, so 100 becomes 150 in the session although the file cannot
    // take it.
    profile().setUpGoldExplored(50);
    EXPECT_EQ(profile().getGoldExplored(), 150);
    EXPECT_EQ(store().getInt("MyGold", 0), 150) << "the store holds it for the session";

    relaunch();
    // The new session opens the file normally and finds the 100 saved before; the 50 lasted only
    // as long as the read-only session.
    EXPECT_EQ(profile().getGoldExplored(), 100);
    EXPECT_TRUE(profile().isProgressSaved());
    EXPECT_EQ(profile().unsavedReason(), "");
}

TEST_F(ProfileTest, ChangesThatFindTheDiskFullAreSavedWithTheFirstOneThatFitsAgain) {
    // Started before the fault and the log capture, so the writes of a first start neither fail
    // nor count as messages.
    profile();
    platform_test::LogCapture logs;
    store().injectFault(eng::SettingsStore::FaultPoint::Write, SQLITE_FULL);
    profile().setUpGoldExplored(10);
    profile().setUpDiamond(3);
    EXPECT_FALSE(profile().isProgressSaved());
    EXPECT_EQ(profile().unsavedReason(), "the disk is full");
    EXPECT_EQ(profile().getGoldExplored(), 10);
    int reports = 0;
    // Adds 1 for every captured line with the phrase. Two changes failed, yet the sum must be 1.
    for (const std::string& l : logs.take()) reports += l.find("profile change") != std::string::npos;
    EXPECT_EQ(reports, 1) << "one message while the disk stays full";

    store().injectFault(eng::SettingsStore::FaultPoint::Write, SQLITE_OK);
    // This third change finds room again and has to carry the two earlier ones with it: the
    // relaunch below expects all three in the file.
    profile().increaseLevel();
    EXPECT_TRUE(profile().isProgressSaved());
    relaunch();
    EXPECT_EQ(profile().getGoldExplored(), 10);
    EXPECT_EQ(profile().getDiamond(), 3);
    EXPECT_EQ(profile().getCurrentLevel(), 2);
}

// --- every setter writes its key at once and the value survives a relaunch --------

enum class Type { Bool, Int, Float };

struct Write {
    const char* name;
    // Runs on a fresh profile, so a row that needs a balance or an item first has to create it
    // here.
    std::function<void(RefManager&)> act;
    const char* key;
    Type type;
    // One number for both the stored key and the getter; a bool counts as 0 or 1.
    double expected;
    // Reads the mirror after a relaunch (selecting what it needs first).
    std::function<double(RefManager&)> read;
};
void PrintTo(const Write& p, std::ostream* os) {
    *os << p.name;
}

class WriteThrough : public ProfileTest, public ::testing::WithParamInterface<Write> {};

// Reads a key by its declared type. The numeric defaults are values no row expects, so a number
// that cannot be read does not pass by chance.
double stored(eng::SettingsStore& s, const char* key, Type t) {
    switch (t) {
        case Type::Bool:
            return s.getBool(key, false) ? 1 : 0;
        case Type::Int:
            return s.getInt(key, -12345);
        case Type::Float:
            return s.getFloat(key, -12345.0f);
    }
    return 0;
}

TEST_P(WriteThrough, WritesTheKeyAndSurvivesARelaunch) {
    const Write& w = GetParam();
    w.act(profile());
    // Asserted first because a missing bool would read as false, which is exactly what FirstPlay
    // and the lock of hero 3 expect.
    ASSERT_TRUE(store().has(w.key)) << w.key;
    EXPECT_DOUBLE_EQ(stored(store(), w.key, w.type), w.expected);
    // The getter is compared before and after the relaunch: first the value in memory, then the
    // one loaded from the file.
    EXPECT_DOUBLE_EQ(w.read(profile()), w.expected) << "mirror";
    relaunch();
    EXPECT_DOUBLE_EQ(w.read(profile()), w.expected) << "after relaunch";
}

#define R(getter) [](RefManager& r) { return static_cast<double>(r.getter()); }
// Holds one or more statements separated by semicolons. Commas are fine inside the parentheses of
// a call, but a bare one would split the macro's argument.
#define A(body) [](RefManager& r) { body; }
// Expected values build on the defaults of a fresh profile: 5 lives plus 2 are 7, 3 health points
// plus 2 are 5, and one eagle call less leaves 0. Keys that end in a hero number use 0, the hero
// selected at the start, except where a row points elsewhere.
INSTANTIATE_TEST_SUITE_P(
    RefManager, WriteThrough,
    ::testing::Values(
        Write{"setDoneFirstPlay", A(r.setDoneFirstPlay()), "FirstPlay", Type::Bool, 0, R(getIsFirstPlay)},
        Write{"setShowedStory", A(r.setShowedStory()), "ShowedStory", Type::Bool, 1, R(getIsShowStory)},
        Write{"setupMenuTutorialUpgrate", A(r.setupMenuTutorialUpgrate()), "MenuTutorialUpgrade", Type::Bool,
              1, R(getMenuTutorialUpgrade)},
        Write{"setReachNewMap", A(r.setReachNewMap(true)), "GetNewMap", Type::Bool, 1, R(getIsGetNewMap)},
        Write{"setLastMapId", A(r.setLastMapId(7)), "LastMapID", Type::Int, 7, R(getLastMapIdPlay)},
        Write{"setSelectedHero", A(r.setSelectedHero(2)), "SelectedHero", Type::Int, 2, R(getSelectedHero)},
        Write{"setLastPickHero", A(r.setLastPickHero(3)), "LastPick", Type::Int, 3, R(getLastPickHero)},
        Write{"setMapUnlocked", A(r.setMapUnlocked(3)), "CurrentMapUnlocked", Type::Int, 3,
              R(getCurrentMapUnLocked)},
        Write{"increaseStageUnlocked", A(r.increaseStageUnlocked()), "CurrentStageUnlocked", Type::Int, 2,
              R(getCurrentStageUnlocked)},
        Write{"setLanguage", A(r.setLanguage(1)), "Language", Type::Int, 1, R(getLanguage)},
        Write{"setAnchorTime", A(r.setAnchorTime(12345)), "AnchorTime", Type::Int, 12345, R(getAnchorTime)},
        Write{"updateTimeFromGoogle", A(r.updateTimeFromGoogle(86400)), "LastDailyRewardTime", Type::Int,
              86400, R(getLastDailyRewardTime)},
        Write{"increaseDailyRewardCounter", A(r.increaseDailyRewardCounter()), "DailyRewardCounter",
              Type::Int, 1, R(getDailyRewardCounter)},
        Write{"updateDailyRewardAvailable", A(r.updateDailyRewardAvailable(true)), "DailyRewardAvailable",
              Type::Bool, 1, R(getDailyRewardAvailable)},
        Write{"resetFreeCoin", A(r.resetFreeCoin()), "FreeCoin", Type::Int, 1, R(getFreeCoin)},
        Write{"decreaseFreeCoinHasNoFloor", A(r.decreaseFreeCoin()), "FreeCoin", Type::Int, -1,
              R(getFreeCoin)},
        Write{"setUpLife", A(r.setUpLife(2)), "MyLife", Type::Int, 7, R(getNumberOfLife)},
        Write{"setLife", A(r.setLife(9)), "MyLife", Type::Int, 9, R(getNumberOfLife)},
        Write{"setDownLife", A(r.setDownLife(2)), "MyLife", Type::Int, 3, R(getNumberOfLife)},
        Write{"setUpGoldExplored", A(r.setUpGoldExplored(250)), "MyGold", Type::Int, 250, R(getGoldExplored)},
        Write {
            "setDownGold", A(r.setUpGoldExplored(250); r.setDownGold(100)), "MyGold", Type::Int, 150,
                R(getGoldExplored)
        },
        Write{"setUpDiamond", A(r.setUpDiamond(30)), "MyDiamond", Type::Int, 30, R(getDiamond)},
        Write {
            "setDownDiamond", A(r.setUpDiamond(30); r.setDownDiamond(5)), "MyDiamond", Type::Int, 25,
                R(getDiamond)
        },
        Write{"increaseNumberItemHealth", A(r.increaseNumberItemHealth()), "NumberOfItemHealth", Type::Int, 1,
              R(getNumberItemHealth)},
        Write {
            "decreaseNumberItemHealth",
                A(r.increaseNumberItemHealth(); r.increaseNumberItemHealth(); r.decreaseNumberItemHealth()),
                "NumberOfItemHealth", Type::Int, 1, R(getNumberItemHealth)
        },
        Write{"increaseNumberItemBird", A(r.increaseNumberItemBird()), "NumberOfItemBird", Type::Int, 2,
              R(getNumberItemBird)},
        Write{"decreaseNumberItemBird", A(r.decreaseNumberItemBird()), "NumberOfItemBird", Type::Int, 0,
              R(getNumberItemBird)},
        Write{"increaseNumberItemMagnet", A(r.increaseNumberItemMagnet()), "NumberOfItemMagnet", Type::Int, 1,
              R(getNumberItemMagnet)},
        Write {
            "decreaseNumberItemMagnet", A(r.increaseNumberItemMagnet(); r.decreaseNumberItemMagnet()),
                "NumberOfItemMagnet", Type::Int, 0, R(getNumberItemMagnet)
        },
        Write{"increaseNumberItemDoubleGold", A(r.increaseNumberItemDoubleGold()), "NumberOfItemDoubleCoin",
              Type::Int, 1, R(getNumberItemDoubleGold)},
        Write {
            "decreaseNumberItemDoubleGold",
                A(r.increaseNumberItemDoubleGold(); r.decreaseNumberItemDoubleGold()),
                "NumberOfItemDoubleCoin", Type::Int, 0, R(getNumberItemDoubleGold)
        },
        Write{"increaseNumberItemCoolDown", A(r.increaseNumberItemCoolDown()), "NumberOfItemCoolDown",
              Type::Int, 1, R(getNumberItemCoolDown)},
        Write {
            "decreaseNumberItemCoolDown", A(r.increaseNumberItemCoolDown(); r.decreaseNumberItemCoolDown()),
                "NumberOfItemCoolDown", Type::Int, 0, R(getNumberItemCoolDown)
        },
        Write {
            "unLockHero", A(r.pointToCurrentHero(3); r.unLockHero(3)), "LockedHero_3", Type::Bool, 0,
                [](RefManager& r) {
                    // The relaunch returns to the selected hero 0, so hero 3 has to be pointed at
                    // again before its lock is read.
                    r.pointToCurrentHero(3);
                    return r.getIsLockedHero() ? 1.0 : 0.0;
                }
        },
        Write{"setUpHealth", A(r.setUpHealth(2)), "HealthHero_0", Type::Int, 5, R(getCurrentHealth)},
        Write{"setUpScore", A(r.setUpScore(40)), "ScoreHero_0", Type::Int, 40, R(getCurrentScore)},
        Write{"increaseBonusScore", A(r.increaseBonusScore(3)), "BonusScoreHero_0", Type::Int, 3,
              R(getBonusScore)},
        Write{"increaseBonusGold", A(r.increaseBonusGold(4)), "BonusGoldHero_0", Type::Int, 4,
              R(getBonusGold)},
        Write{"increaseLevel", A(r.increaseLevel()), "LevelHero_0", Type::Int, 2, R(getCurrentLevel)},
        Write{"increaseLevelSkill_1", A(r.increaseLevelSkill_1()), "LevelSkill1_Hero_0", Type::Int, 2,
              R(getLevelSkill_1)},
        Write{"increaseLevelSkill_2", A(r.increaseLevelSkill_2()), "LevelSkill2_Hero_0", Type::Int, 2,
              R(getLevelSkill_2)},
        Write{"increaseLevelSkill_3", A(r.increaseLevelSkill_3()), "LevelSkill3_Hero_0", Type::Int, 2,
              R(getLevelSkill_3)},
        Write{"increaseDurationSkill_1", A(r.increaseDurationSkill_X(1, 2)), "DurationSkill1_Hero_0",
              Type::Float, 7, R(getDurationSkill_1)},
        Write{"increaseDurationSkill_2", A(r.increaseDurationSkill_X(2, 2)), "DurationSkill2_Hero_0",
              Type::Float, 8, R(getDurationSkill_2)},
        Write{"increaseDurationSkill_3", A(r.increaseDurationSkill_X(3, 2)), "DurationSkill3_Hero_0",
              Type::Float, 9, R(getDurationSkill_3)},
        Write{"decreaseCoolDownSkill_1", A(r.decreaseCoolDownSkill_X(1, 1)), "CoolDownSkill1_Hero_0",
              Type::Float, 12.5, R(getCoolDownSkill_1)},
        Write{"decreaseCoolDownSkill_2", A(r.decreaseCoolDownSkill_X(2, 1)), "CoolDownSkill2_Hero_0",
              Type::Float, 13.5, R(getCoolDownSkill_2)},
        Write{"decreaseCoolDownSkill_3", A(r.decreaseCoolDownSkill_X(3, 1)), "CoolDownSkill3_Hero_0",
              Type::Float, 14.5, R(getCoolDownSkill_3)},
        Write{"increaseNumberUseSkill_1", A(r.increaseNumberUseSkill_X(1, 2)), "NumberUseSkill1_Hero_0",
              Type::Int, 3, R(getNumberUseSkill_1)},
        Write{"increaseNumberUseSkill_2", A(r.increaseNumberUseSkill_X(2, 2)), "NumberUseSkill2_Hero_0",
              Type::Int, 5, R(getNumberUseSkill_2)},
        Write{"increaseNumberUseSkill_3", A(r.increaseNumberUseSkill_X(3, 2)), "NumberUseSkill3_Hero_0",
              Type::Int, 3, R(getNumberUseSkill_3)},
        Write{"updateRewardedQuestTimes", A(r.updateRewardedQuestTimes(4)), "RewardedQuest_4", Type::Int, 1,
              [](RefManager& r) {
                  // The getter takes no quest number and answers for the quest last read, so quest
                  // 4 is loaded first.
                  r.readDataQuest(4);
                  return static_cast<double>(r.getRewardedQuestTimes());
              }},
        Write{"setUpNumberQuest", A(r.setUpNumberQuest(5, 120)), "NumberQuest_5", Type::Int, 120,
              [](RefManager& r) {
                  r.readDataQuest(5);
                  return static_cast<double>(r.getNumberQuest());
              }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- per-hero values --------------------------------------------------------------------

class CatalogueDefaults : public ProfileTest, public ::testing::WithParamInterface<int> {};

// Runs once for each hero without writing anything for it, so the numbers must come from the
// catalogue, and reading them must not create keys.
TEST_P(CatalogueDefaults, AnUnwrittenHeroReadsTheCatalogue) {
    const int h = GetParam();
    profile().pointToCurrentHero(h);
    const RefManager& r = profile();
    // While a hero is pointed at, this getter reports that hero and not the saved choice.
    EXPECT_EQ(r.getSelectedHero(), h);
    EXPECT_EQ(r.getCurrentLevel(), 1);
    EXPECT_EQ(r.getCurrentScore(), 0);
    EXPECT_EQ(r.getCurrentHealth(), baseHP(h));
    EXPECT_EQ(r.getDurationSkill_1(), duration(h, 1));
    EXPECT_EQ(r.getCoolDownSkill_1(), coolDown(h, 1));
    EXPECT_EQ(r.getNumberUseSkill_1(), uses(h, 1));
    EXPECT_EQ(r.getDurationSkill_2(), duration(h, 2));
    EXPECT_EQ(r.getCoolDownSkill_2(), coolDown(h, 2));
    EXPECT_EQ(r.getNumberUseSkill_2(), uses(h, 2));
    EXPECT_EQ(r.getDurationSkill_3(), duration(h, 3));
    EXPECT_EQ(r.getCoolDownSkill_3(), coolDown(h, 3));
    EXPECT_EQ(r.getNumberUseSkill_3(), uses(h, 3));
    // The fixture gives hero h a score bonus of h and a gold bonus of 2h, so values mixed up
    // between heroes or between the two bonuses show up.
    EXPECT_EQ(r.getBonusScore(), h);
    EXPECT_EQ(r.getBonusGold(), 2 * h);
    EXPECT_EQ(r.getLevelSkill_1(), 1);
    EXPECT_EQ(r.getLevelSkill_2(), 1);
    EXPECT_EQ(r.getLevelSkill_3(), 1);
    EXPECT_EQ(r.getIsLockedHero(), h != 0);
    // Only hero 0's lock was written (it is unlocked at every start).
    for (const char* name :
         {"LevelHero_", "ScoreHero_", "HealthHero_", "DurationSkill1_Hero_", "BonusGoldHero_"})
        EXPECT_FALSE(store().has(RefManager::indexedKey(name, h))) << name << h;
}

// The upper end of the range is not included, so this covers heroes 0 to 4.
INSTANTIATE_TEST_SUITE_P(RefManager, CatalogueDefaults, ::testing::Range(0, 5),
                         [](const auto& info) { return "Hero" + std::to_string(info.param); });

TEST_F(ProfileTest, AStoredValueWinsOverAChangedCatalogue) {
    profile().pointToCurrentHero(1);
    profile().setUpHealth(1);  // hero 1: 4 + 1, now stored
    relaunch();

    // The next version of the game ships other numbers for hero 1.
    platform_test::TempDir assets;
    std::string json = platform_test::readBytes(game_test::fixturesDir() + "/json/Hero.json");
    // Replaces the first match. The assertion ends only this function, not the test, but still
    // marks the test as failed if the fixture no longer contains the text.
    auto swap = [&json](const std::string& from, const std::string& to) {
        size_t at = json.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        json.replace(at, from.size(), to);
    };
    // The comma belongs to the searched text, so 4 cannot match the beginning of a longer number.
    swap("\"baseHP\": 4,", "\"baseHP\": 40,");
    swap("\"percentBonusScore\": 1,", "\"percentBonusScore\": 9,");
    platform_test::writeBytes(assets / "json/Hero.json", json);
    // Switched after the relaunch and before the next call of profile(), so the values below are
    // read with the changed catalogue in place.
    eng::Files::instance().setAssetRoot(assets.path());

    profile().pointToCurrentHero(1);
    EXPECT_EQ(profile().getCurrentHealth(), 5) << "written before: the stored number stays";
    EXPECT_EQ(profile().getBonusScore(), 9) << "never written: the new catalogue number";
    // The asset root belongs to a shared instance, so it goes back to the fixtures instead of
    // staying on the temporary directory.
    eng::Files::instance().setAssetRoot(game_test::fixturesDir());
}

TEST_F(ProfileTest, HeroValuesAreWrittenForTheCurrentHeroOnly) {
    profile().pointToCurrentHero(2);
    profile().setUpHealth(1);
    profile().increaseLevelSkill_2();
    // The catalogue's 5 plus 1: the stored number is the full total, not the difference.
    EXPECT_EQ(store().getInt("HealthHero_2", 0), baseHP(2) + 1);
    EXPECT_EQ(store().getInt("LevelSkill2_Hero_2", 0), 2);
    EXPECT_FALSE(store().has("HealthHero_0"));
    EXPECT_FALSE(store().has("LevelSkill2_Hero_0"));
    // Pointing back reloads the values of hero 0, which must show nothing of the changes made to
    // hero 2.
    profile().pointToCurrentHero(0);
    EXPECT_EQ(profile().getCurrentHealth(), baseHP(0));
    EXPECT_EQ(profile().getLevelSkill_2(), 1);
}

TEST_F(ProfileTest, PointingAtAHeroDoesNotSelectIt) {
    profile().setSelectedHero(1);
    // Pointing changes the session only: the getter says 3 while the store keeps 1, the hero that
    // the next session starts with.
    profile().pointToCurrentHero(3);
    EXPECT_EQ(profile().getSelectedHero(), 3);
    EXPECT_EQ(store().getInt("SelectedHero", -1), 1);
    // The hero catalogue has a current entry of its own, which has to follow the pointer so that
    // names and numbers belong to the same hero.
    EXPECT_EQ(game::JSonHeroManager::getInstance()->getKey(), "HoangDuocSu");
    relaunch();
    EXPECT_EQ(profile().getSelectedHero(), 1);
    EXPECT_EQ(profile().getCurrentHealth(), baseHP(1));
    EXPECT_EQ(game::JSonHeroManager::getInstance()->getKey(), "CoLong");
}

// --- refusals and rules ----------------------------------------------------------------------

struct Spend {
    const char* name;
    const char* key;
    // Adds to the balance.
    std::function<void(RefManager&, int)> give;
    // Tries to spend and returns whether the balance allowed it.
    std::function<bool(RefManager&, int)> take;
    std::function<int(const RefManager&)> balance;
};
void PrintTo(const Spend& p, std::ostream* os) {
    *os << p.name;
}

class Spending : public ProfileTest, public ::testing::WithParamInterface<Spend> {};

TEST_P(Spending, MoreThanTheBalanceIsRefusedAndChangesNothing) {
    const Spend& s = GetParam();
    RefManager& r = profile();
    // Brings each balance to 99 whatever it started with: 94 more lives on top of 5, or 99 gold on
    // top of 0.
    s.give(r, 99 - s.balance(r));
    ASSERT_EQ(s.balance(r), 99);
    EXPECT_FALSE(s.take(r, 100));
    EXPECT_EQ(s.balance(r), 99);
    EXPECT_EQ(store().getInt(s.key, -1), 99);
    // With exactly 100 the same spending goes through, so the whole balance may be used and 0 is a
    // valid result.
    s.give(r, 1);
    EXPECT_TRUE(s.take(r, 100));
    EXPECT_EQ(s.balance(r), 0);
    EXPECT_EQ(store().getInt(s.key, -1), 0);
    EXPECT_FALSE(s.take(r, 1));
    EXPECT_EQ(s.balance(r), 0);
}

INSTANTIATE_TEST_SUITE_P(
    RefManager, Spending,
    ::testing::Values(Spend{"Life", "MyLife", [](RefManager& r, int n) { r.setUpLife(n); },
                            [](RefManager& r, int n) { return r.setDownLife(n); },
                            [](const RefManager& r) { return r.getNumberOfLife(); }},
                      Spend{"Gold", "MyGold", [](RefManager& r, int n) { r.setUpGoldExplored(n); },
                            [](RefManager& r, int n) { return r.setDownGold(n); },
                            [](const RefManager& r) { return r.getGoldExplored(); }},
                      Spend{"Diamond", "MyDiamond", [](RefManager& r, int n) { r.setUpDiamond(n); },
                            [](RefManager& r, int n) { return r.setDownDiamond(n); },
                            [](const RefManager& r) { return r.getDiamond(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, UsingAnItemAtZeroKeepsZero) {
    // A fresh profile has one eagle call, so the first use takes it and the second finds none.
    profile().decreaseNumberItemBird();
    profile().decreaseNumberItemBird();
    EXPECT_EQ(profile().getNumberItemBird(), 0);
    EXPECT_EQ(store().getInt("NumberOfItemBird", -1), 0);
    profile().decreaseNumberItemHealth();
    EXPECT_EQ(profile().getNumberItemHealth(), 0);
    // A use at zero writes nothing, so an item never owned still has no key.
    EXPECT_FALSE(store().has("NumberOfItemHealth"));
}

TEST_F(ProfileTest, LevelTenAddsAHealthPointAndElevenOnlyTheBonuses) {
    // Eight raises from level 1.
    for (int i = 0; i < 8; ++i) profile().increaseLevel();
    ASSERT_EQ(profile().getCurrentLevel(), 9);
    // Taken at level 9, so the comparisons below see just the last two levels and not what the
    // earlier ones added.
    const int hp = profile().getCurrentHealth(), bs = profile().getBonusScore(),
              bg = profile().getBonusGold();

    profile().increaseLevel();
    EXPECT_EQ(profile().getCurrentLevel(), 10);
    EXPECT_EQ(profile().getCurrentHealth(), hp + 1);
    EXPECT_EQ(profile().getBonusScore(), bs + 1);
    EXPECT_EQ(profile().getBonusGold(), bg + 1);
    EXPECT_EQ(store().getInt("HealthHero_0", -1), hp + 1);

    // The health point belongs to reaching level 10 itself; the raise to 11 adds one to each bonus
    // and leaves health alone.
    profile().increaseLevel();
    EXPECT_EQ(profile().getCurrentLevel(), 11);
    EXPECT_EQ(profile().getCurrentHealth(), hp + 1);
    EXPECT_EQ(profile().getBonusScore(), bs + 2);
    EXPECT_EQ(profile().getBonusGold(), bg + 2);
    EXPECT_EQ(store().getInt("BonusScoreHero_0", -1), bs + 2);
    EXPECT_EQ(store().getInt("BonusGoldHero_0", -1), bg + 2);
}

TEST_F(ProfileTest, SkillNumbersOutsideOneToThreeChangeNothing) {
    // The numbers just outside the range on both sides, and a negative one.
    for (int skill : {0, 4, -1}) {
        profile().increaseDurationSkill_X(skill, 1);
        profile().decreaseCoolDownSkill_X(skill, 1);
        profile().increaseNumberUseSkill_X(skill, 1);
    }
    EXPECT_EQ(profile().getDurationSkill_1(), duration(0, 1));
    EXPECT_EQ(profile().getDurationSkill_3(), duration(0, 3));
    EXPECT_EQ(profile().getCoolDownSkill_2(), coolDown(0, 2));
    EXPECT_EQ(profile().getNumberUseSkill_3(), uses(0, 3));
    // The keys of skill 1 are included to show that a wrong number is not moved to the nearest
    // valid skill, and those of 0 and 4 that no stray key is made.
    for (const char* k : {"DurationSkill4_Hero_0", "DurationSkill0_Hero_0", "DurationSkill1_Hero_0",
                          "CoolDownSkill1_Hero_0", "NumberUseSkill1_Hero_0"})
        EXPECT_FALSE(store().has(k)) << k;
}

TEST_F(ProfileTest, QuestCountersAddToWhatIsStored) {
    profile().setUpNumberQuest(5, 30);
    relaunch();
    // The new session has not read quest 5 yet, so the setter must start from the stored 30 to
    // reach 150. Starting from zero would lose the progress of earlier sessions.
    profile().setUpNumberQuest(5, 120);
    EXPECT_EQ(store().getInt("NumberQuest_5", -1), 150);
    // No readDataQuest is needed here, because the setter leaves the getters on the quest it
    // changed.
    EXPECT_EQ(profile().getNumberQuest(), 150);
    profile().updateRewardedQuestTimes(5);
    profile().updateRewardedQuestTimes(5);
    EXPECT_EQ(store().getInt("RewardedQuest_5", -1), 2);
    // Reading a quest without keys has to set both getters to 0, not leave the values of quest 5
    // in them.
    profile().readDataQuest(6);
    EXPECT_EQ(profile().getNumberQuest(), 0);
    EXPECT_EQ(profile().getRewardedQuestTimes(), 0);
}

TEST_F(ProfileTest, ScoreIsStoredBeforeItGoesToTheLeaderboard) {
    profile().setUpScore(40);
    int storedAtSubmit = -1;
    // The hook runs during the call to the kit, so it sees the store as it is at the moment of
    // submission. The -1 remains if no score is submitted or the key is missing.
    kit->onCall = [&](const std::string& call) {
        if (call.rfind("leaderboardSubmitScore", 0) == 0) storedAtSubmit = store().getInt("ScoreHero_0", -1);
    };
    profile().setUpScore(25);
    EXPECT_EQ(storedAtSubmit, 65);
    // The leaderboard receives the total each time, 40 and then 40 + 25 = 65, not the points just
    // gained.
    EXPECT_EQ(kit->callsStartingWith("leaderboardSubmitScore"),
              (std::vector<std::string>{"leaderboardSubmitScore Leaderboard|40",
                                        "leaderboardSubmitScore Leaderboard|65"}));
}

TEST_F(ProfileTest, NothingIsLostWhenTheProcessIsKilled) {
    profile();
    store().close();  // the child process uses its own connection
    // The child does its writes on a connection opened after the fork, as an SQLite connection
    // must not be used across one.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        eng::SettingsStore s;
        s.open(storePath);
        RefManager r(s);
        r.setUpGoldExplored(321);
        r.increaseLevel();
        r.increaseDurationSkill_X(2, 3);
        // Selected last, so the level and the skill duration before it still go to hero 0.
        r.setSelectedHero(4);
        _exit(0);  // no close, no destructors: as if killed
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Makes sure that the child reached its own exit and was not ended by a signal halfway through
    // the writes.
    ASSERT_TRUE(WIFEXITED(status));
    relaunch();
    EXPECT_EQ(profile().getGoldExplored(), 321);
    EXPECT_EQ(profile().getSelectedHero(), 4);
    // Hero 4 was selected but never changed, so its health is the catalogue's 3 + 4 = 7.
    EXPECT_EQ(profile().getCurrentHealth(), baseHP(4));
    // The level and the duration were written for hero 0, so the pointer moves there; the duration
    // is then 6 + 3 = 9.
    profile().pointToCurrentHero(0);
    EXPECT_EQ(profile().getCurrentLevel(), 2);
    EXPECT_EQ(profile().getDurationSkill_2(), duration(0, 2) + 3);
}

}  // namespace
