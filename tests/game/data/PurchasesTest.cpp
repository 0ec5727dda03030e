// Every purchase of the boards, as a table: what it needs, what it charges
// (exactly once), what it grants, and that a refusal changes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/data/JSonMenuManager.h"
#include "game/data/JSonQuestManager.h"
#include "game/data/Purchases.h"
#include "game/data/RefManager.h"
#include "tests/game/data/GameDataTestUtil.h"

using game::PurchaseResult;
using game::Purchases;
using game::RefManager;

namespace {

namespace fs = std::filesystem;

// The economy fixture: hero 0 upgrades from 1000 gold and stops at level 5,
// its skill 1 has one use, skill 2 two uses, skill 3 a 9 s cooldown; hero 1
// costs 0 gold and 50 diamonds, hero 2 2000 gold. Items cost 300..700;
// gold pack 0 is 5000 gold for 10 diamonds, energy pack 1 12 lives for 10.
// Quest 0 is 5 / 100 gold / step 3 / 2 claims, quest 1 10 / 50 / 2 / 3.
// Days: gold 300, lives 3, gold 600, diamonds 5, two eagle calls, lives 5, diamonds 10.
class PurchasesTest : public game_test::ProfileTest {
protected:
    // The asset root is switched before the two managers are destroyed, so whichever is created
    // next loads the economy files. The other way round, one created in between would keep the
    // prices of the default fixture.
    void SetUp() override {
        ProfileTest::SetUp();
        eng::Files::instance().setAssetRoot(game_test::fixturesDir() + "/economy");
        game::JSonMenuManager::destroyInstance();
        game::JSonQuestManager::destroyInstance();
    }
    void TearDown() override {
        // Both managers outlive a single test, so they are dropped here and the next test does not
        // start with the economy catalogue.
        game::JSonMenuManager::destroyInstance();
        game::JSonQuestManager::destroyInstance();
        ProfileTest::TearDown();
    }
    // An empty profile file, as on a first launch.
    void freshProfile() {
        // The manager goes first because it works on the store that is closed next. SQLite may
        // keep a write-ahead log and a shared-memory file beside the database; a log left behind
        // could bring old rows into the new file, so all three names are removed. fs::remove
        // returns false for a file that is absent, so a missing one does no harm.
        RefManager::destroyInstance();
        store().close();
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(storePath + suffix);
        store().open(storePath);
    }
    // Raises the hero directly, without charging gold: a hero at level 1 ends at 1 + levels. It
    // does not stop at the catalogue's maximum, which is how hero 0 can reach 9 or 10 here
    // although its purchases end at 5. The hero stays pointed at afterwards.
    static void levelUp(RefManager& p, int hero, int levels) {
        p.pointToCurrentHero(hero);
        for (int i = 0; i < levels; ++i) p.increaseLevel();
    }
};

// The table fills this by position: gold, diamonds, lives. A fresh profile has 5 lives, which is
// why 5 ends nearly every row.
struct Wallet {
    int gold, diamonds, lives;
};

Wallet walletOf(const RefManager& p) {
    return {p.getGoldExplored(), p.getDiamond(), p.getNumberOfLife()};
}

// Runs each row on a new profile: prepare it, tap as often as results are listed, compare price
// and wallet, then compare again after a relaunch. Refusals need no test of their own, since a
// refused tap that changed something would show in the wallet or the check.
TEST_F(PurchasesTest, EachPurchaseChargesOnceGrantsAndRefusesAsTheRulesSay) {
    using P = PurchaseResult;
    struct Case {
        const char* name;
        // Prepares the profile through its own setters before the board exists, so nothing done
        // here counts as a purchase.
        std::function<void(RefManager&)> given;
        // One tap after the other; each result, then what the last Done one charged.
        std::function<PurchaseResult(Purchases&)> tap;
        // Its length sets the number of taps, so a limit is tested by listing one result more than
        // the limit allows.
        std::vector<PurchaseResult> results;
        // Zero when every tap was refused. A refusal after a success leaves the earlier price
        // standing. For a claim this is the amount granted, such as 300 gold or 2 eagle calls.
        int lastPrice;
        Wallet after;
        // Called twice, on the live session and after the relaunch, so it may read and point at
        // heroes but must not change stored values.
        std::function<void(RefManager&)> check;
    };
    auto none = [](RefManager&) {};
    // In the first row the four level prices are 1000, 1050, 1102 and 1157, 4309 together. The
    // purse holds 5 more, so the fifth tap finds gold left and is stopped by the level limit.
    const std::vector<Case> cases = {
        {"heroLevelsAtTheGrowingPriceUpToMaxLevel",
         [](RefManager& p) { p.setUpGoldExplored(4309 + 5); },
         [](Purchases& b) { return b.buyHeroLevel(0); },
         {P::Done, P::Done, P::Done, P::Done, P::AtLimit},
         1157,
         {5, 0, 5},
         [](RefManager& p) {
             p.pointToCurrentHero(0);
             EXPECT_EQ(p.getCurrentLevel(), 5);
             // One point of bonus score comes with each level bought, four from level 1 to 5.
             EXPECT_EQ(p.getBonusScore(), 4);
         }},
        {"heroLevelShortByOne",
         [](RefManager& p) {
             // The step from level 2 to 3 costs 1050, one more than the purse holds.
             p.setUpGoldExplored(1049);
             levelUp(p, 0, 1);
         },
         [](Purchases& b) { return b.buyHeroLevel(0); },
         {P::NotEnoughGold},
         0,
         {1049, 0, 5},
         [](RefManager& p) { EXPECT_EQ(p.getCurrentLevel(), 2); }},
        {"lockedHeroHasNoLevels",
         [](RefManager& p) { p.setUpGoldExplored(5000); },
         [](Purchases& b) { return b.buySkillLevel(2, 0); },
         {P::HeroLocked},
         0,
         {5000, 0, 5},
         none},
        {"coLongWhileDuongQuaIsAtNine",
         [](RefManager& p) {
             // Gold and diamonds are far more than enough, so the level of hero 0 is the one
             // condition that fails. Eight raises take it from 1 to 9, and the next row shows that
             // 10 is accepted.
             p.setUpGoldExplored(100000);
             p.setUpDiamond(1000);
             levelUp(p, 0, 8);
         },
         [](Purchases& b) { return b.unlockHero(1); },
         {P::PreviousHeroTooLow},
         0,
         {100000, 1000, 5},
         [](RefManager& p) {
             // The lock is read for the hero pointed at, and the loop left that at hero 0.
             p.pointToCurrentHero(1);
             EXPECT_TRUE(p.getIsLockedHero());
         }},
        {"diamondOnlyHeroNeedsOnlyDiamonds",
         [](RefManager& p) {
             // Exactly the price in diamonds and no gold at all, with hero 0 at level 10. A price
             // of 0 gold must not refuse the purchase.
             p.setUpDiamond(50);
             levelUp(p, 0, 9);
         },
         [](Purchases& b) { return b.unlockHero(1); },
         {P::Done, P::AlreadyOwned},
         50,
         {0, 0, 5},
         [](RefManager& p) {
             p.pointToCurrentHero(1);
             EXPECT_FALSE(p.getIsLockedHero());
         }},
        {"goldHeroOneShort",
         [](RefManager& p) {
             // Hero 1 is opened and raised to 10 first, which leaves the missing gold coin as the
             // reason for the refusal.
             p.setUpGoldExplored(1999);
             p.unLockHero(1);
             levelUp(p, 1, 9);
         },
         [](Purchases& b) { return b.unlockHero(2); },
         {P::NotEnoughGold},
         0,
         {1999, 0, 5},
         none},
        {"skillNineToTenCosts2100ThenMaxed",
         [](RefManager& p) {
             // Eight raises bring the skill to 9, and the last step costs 2100. The other 2299
             // must remain, because the second tap meets the limit of 10.
             p.setUpGoldExplored(2100 + 2299);
             p.pointToCurrentHero(0);
             for (int i = 1; i < 9; ++i) p.increaseLevelSkill_1();
         },
         [](Purchases& b) { return b.buySkillLevel(0, 0); },
         {P::Done, P::AtLimit},
         2100,
         {2299, 0, 5},
         [](RefManager& p) { EXPECT_EQ(p.getLevelSkill_1(), 10); }},
        {"twoUseSkillGainsUsesAtThreeSixNine",
         [](RefManager& p) { p.setUpGoldExplored(11700); },
         [](Purchases& b) { return b.buySkillLevel(0, 1); },
         {P::Done, P::Done, P::Done, P::Done, P::Done, P::Done, P::Done, P::Done, P::Done, P::AtLimit},
         2100,
         {0, 0, 5},
         [](RefManager& p) {
             // Nine steps cost 500, 700 and so on up to 2100, which is 11700 in all and empties
             // the purse. The uses grow from 2 to 5, one more at each of levels 3, 6 and 9.
             EXPECT_EQ(p.getLevelSkill_2(), 10);
             EXPECT_EQ(p.getNumberUseSkill_2(), 5);
             EXPECT_FLOAT_EQ(p.getDurationSkill_2(), 6.0f);
             // Each level bought takes one second off the cooldown, so nine of them turn 14.5 into
             // 5.5.
             EXPECT_FLOAT_EQ(p.getCoolDownSkill_2(), 14.5f - 9.0f);
         }},
        {"oneUseSkillGainsDurationInstead",
         [](RefManager& p) { p.setUpGoldExplored(500 + 700 + 899); },
         [](Purchases& b) { return b.buySkillLevel(0, 0); },
         {P::Done, P::Done, P::NotEnoughGold},
         700,
         {899, 0, 5},
         [](RefManager& p) {
             // Level 3 reached: one second more, still one use.
             EXPECT_EQ(p.getLevelSkill_1(), 3);
             EXPECT_FLOAT_EQ(p.getDurationSkill_1(), 6.0f);
             EXPECT_EQ(p.getNumberUseSkill_1(), 1);
             // Two levels were bought, so two seconds are gone from 13.5. The third, at 900, was
             // refused with 899 in the purse and took nothing off.
             EXPECT_FLOAT_EQ(p.getCoolDownSkill_1(), 11.5f);
         }},
        {"aCooldownReachingZeroIsStoredAsItIs",
         [](RefManager& p) { p.setUpGoldExplored(11700); },
         [](Purchases& b) { return b.buySkillLevel(0, 2); },
         {P::Done, P::Done, P::Done, P::Done, P::Done, P::Done, P::Done, P::Done, P::Done},
         2100,
         {0, 0, 5},
         [](RefManager& p) { EXPECT_FLOAT_EQ(p.getCoolDownSkill_3(), 0.0f); }},
        {"questPaysAtEachGrowingTarget",
         [](RefManager& p) { p.setUpNumberQuest(0, 20); },
         [](Purchases& b) { return b.claimQuest(0); },
         {P::Done, P::Done, P::AtLimit},
         300,
         {400, 0, 5},
         [](RefManager& p) {
             // The quest getters answer for the quest last read, so it is loaded first. The two
             // claims paid 100 and 300, which makes the 400 gold of the row.
             p.readDataQuest(0);
             EXPECT_EQ(p.getRewardedQuestTimes(), 2);
             EXPECT_EQ(p.getNumberQuest(), 20) << "the counter is never reset";
         }},
        {"questBelowItsTarget",
         [](RefManager& p) { p.setUpNumberQuest(1, 9); },
         [](Purchases& b) { return b.claimQuest(1); },
         {P::NotClaimable},
         0,
         {0, 0, 5},
         none},
        {"dailyFourthDayIsFiveDiamonds",
         [](RefManager& p) {
             // The counter holds the days already claimed: at 3 the next claim is the fourth day,
             // and the claim itself moves it to 4.
             for (int i = 0; i < 3; ++i) p.increaseDailyRewardCounter();
         },
         [](Purchases& b) { return b.claimDailyReward(); },
         {P::Done},
         5,
         {0, 5, 5},
         [](RefManager& p) { EXPECT_EQ(p.getDailyRewardCounter(), 4); }},
        {"dailyTwoEagleCalls",
         [](RefManager& p) {
             // Four days are claimed, so the fifth is next. Its two calls join the one a fresh
             // profile owns, which gives 3.
             for (int i = 0; i < 4; ++i) p.increaseDailyRewardCounter();
         },
         [](Purchases& b) { return b.claimDailyReward(); },
         {P::Done},
         2,
         {0, 0, 5},
         [](RefManager& p) { EXPECT_EQ(p.getNumberItemBird(), 3); }},
        {"dailyAfterTheSeventhDay",
         [](RefManager& p) {
             for (int i = 0; i < 7; ++i) p.increaseDailyRewardCounter();
         },
         [](Purchases& b) { return b.claimDailyReward(); },
         {P::AtLimit},
         0,
         {0, 0, 5},
         [](RefManager& p) { EXPECT_EQ(p.getDailyRewardCounter(), 7); }},
        {"healthItemWithExactlyItsPrice",
         [](RefManager& p) { p.setUpGoldExplored(300); },
         [](Purchases& b) { return b.buyItem(0); },
         {P::Done, P::AlreadyOwned},
         300,
         {0, 0, 5},
         [](RefManager& p) { EXPECT_EQ(p.getNumberItemHealth(), 1); }},
        {"theEagleCallOfAFreshProfileIsOwned",
         [](RefManager& p) { p.setUpGoldExplored(1000); },
         [](Purchases& b) { return b.buyItem(1); },
         {P::AlreadyOwned},
         0,
         {1000, 0, 5},
         none},
        {"magnetShortOfGold",
         [](RefManager& p) { p.setUpGoldExplored(499); },
         [](Purchases& b) { return b.buyItem(2); },
         {P::NotEnoughGold},
         0,
         {499, 0, 5},
         [](RefManager& p) { EXPECT_EQ(p.getNumberItemMagnet(), 0); }},
        {"goldPackForDiamonds",
         [](RefManager& p) { p.setUpDiamond(19); },
         [](Purchases& b) { return b.buyGoldPack(0); },
         {P::Done, P::NotEnoughDiamonds},
         10,
         {5000, 9, 5},
         none},
        {"energyPackForDiamonds",
         [](RefManager& p) { p.setUpDiamond(10); },
         [](Purchases& b) { return b.buyEnergyPack(1); },
         {P::Done, P::NotEnoughDiamonds},
         10,
         {0, 0, 17},
         none},
        {"goldStopsAtTheTopOfTheRange",
         [](RefManager& p) {
             // Adding 5000 here would overflow an int. The gold stops at INT_MAX instead, and the
             // full 10 diamonds are still charged.
             p.setUpGoldExplored(INT_MAX - 10);
             p.setUpDiamond(10);
         },
         [](Purchases& b) { return b.buyGoldPack(0); },
         {P::Done},
         10,
         {INT_MAX, 0, 5},
         none},
        {"entriesThatDoNotExist",
         [](RefManager& p) {
             p.setUpGoldExplored(100000);
             p.setUpDiamond(1000);
         },
         [](Purchases& b) {
             // All nine calls run while the list is built, before the first comparison. A result
             // other than NoSuchEntry is returned at once and so appears in the failure message.
             for (PurchaseResult r :
                  {b.buyItem(5), b.buyItem(-1), b.buyGoldPack(2), b.buyEnergyPack(-1), b.unlockHero(5),
                   b.buyHeroLevel(-1), b.buySkillLevel(0, 3), b.claimQuest(18), b.claimQuest(-1)})
                 if (r != PurchaseResult::NoSuchEntry) return r;
             // Reached when every index was refused. Hero 0 is owned from the start, so
             // AlreadyOwned tells this end apart from the early return.
             return b.unlockHero(0);
         },
         {P::AlreadyOwned},
         0,
         {100000, 1000, 5},
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshProfile();
        // Fetched after freshProfile, which destroys the manager that an earlier reference would
        // point to.
        RefManager& p = profile();
        c.given(p);
        // The board shows hero 0 whatever the purchase touches.
        p.pointToCurrentHero(0);
        // One board serves all taps of a row, so the last price can be seen to survive a refusal.
        Purchases board;
        for (size_t i = 0; i < c.results.size(); ++i) {
            const PurchaseResult r = c.tap(board);
            EXPECT_EQ(r, c.results[i]) << "tap " << i << ": " << game::purchaseResultName(r);
            // A purchase for another hero may have to point at it for a moment, but must point
            // back before it returns.
            EXPECT_EQ(p.getSelectedHero(), 0) << "tap " << i;
        }
        EXPECT_EQ(board.lastPrice(), c.lastPrice);
        const Wallet w = walletOf(p);
        EXPECT_EQ(w.gold, c.after.gold);
        EXPECT_EQ(w.diamonds, c.after.diamonds);
        EXPECT_EQ(w.lives, c.after.lives);
        c.check(p);
        // The file holds the same as the session.
        relaunch();
        RefManager& again = profile();
        const Wallet saved = walletOf(again);
        EXPECT_EQ(saved.gold, c.after.gold);
        EXPECT_EQ(saved.diamonds, c.after.diamonds);
        EXPECT_EQ(saved.lives, c.after.lives);
        // The checks written for hero 0 rely on it being pointed at, in this session as in the
        // first.
        again.pointToCurrentHero(0);
        c.check(again);
    }
}

TEST_F(PurchasesTest, APurchaseWhoseCommitFailsReachesTheFileWithNeither) {
    // Saved before the fault is set, so 300 is what the file must still hold at the end.
    profile().setUpGoldExplored(300);
    Purchases board;
    store().injectFault(eng::SettingsStore::FaultPoint::Commit, SQLITE_IOERR);
    // The result tells that the rules allowed the purchase, not that it was saved; isProgressSaved
    // answers that.
    EXPECT_EQ(board.buyItem(0), PurchaseResult::Done);
    EXPECT_FALSE(profile().isProgressSaved());
    // The session has the item; the file has neither change.
    EXPECT_EQ(profile().getGoldExplored(), 0);
    EXPECT_EQ(profile().getNumberItemHealth(), 1);
    // Closing cannot write them either (the fault holds), as after a kill.
    RefManager::destroyInstance();
    store().close();
    // The fault is lifted only after the close, otherwise closing could still write the pending
    // changes.
    store().injectFault(eng::SettingsStore::FaultPoint::Commit, SQLITE_OK);
    store().open(storePath);
    // Gold and item are checked together: the payment without the item, or the item without the
    // payment, would mean the transaction had been split.
    EXPECT_EQ(profile().getGoldExplored(), 300);
    EXPECT_EQ(profile().getNumberItemHealth(), 0);
}

TEST_F(PurchasesTest, ATransactionInsideAnotherJoinsIt) {
    RefManager& p = profile();
    bool inner = false;
    // The inner call reports success while its change still waits for the outer commit. If it
    // committed by itself, the outer changes made so far would be saved without the rest.
    const bool outer = p.transaction([&] {
        p.setUpGoldExplored(10);
        inner = p.transaction([&] { p.setUpDiamond(2); });
        EXPECT_TRUE(store().inBatch()) << "the inner commit leaves the outer open";
    });
    EXPECT_TRUE(inner);
    EXPECT_TRUE(outer);
    EXPECT_FALSE(store().inBatch());
    relaunch();
    EXPECT_EQ(profile().getGoldExplored(), 10);
    EXPECT_EQ(profile().getDiamond(), 2);
}

}  // namespace
