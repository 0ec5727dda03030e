// The economy's rules, as tables of cases.
#include <gtest/gtest.h>

#include <climits>

#include "game/data/Economy.h"

using game::Economy;

namespace {

// The price is base times 1.05 to the power of level - 1, with the fraction cut off: 1000 at level
// 3 is 1102.5, so 1102, and 100 at level 11 is about 162.9, so 162. Level 0 costs the same as
// level 1, and a negative base costs nothing.
TEST(EconomyTest, HeroLevelPricesGrowByFivePercentInFloatAndTruncate) {
    struct Case {
        int base, level, price;
    };
    for (const Case& c :
         {Case{1000, 1, 1000}, Case{1000, 2, 1050}, Case{1000, 3, 1102}, Case{1000, 4, 1157},
          Case{1000, 0, 1000}, Case{0, 30, 0}, Case{0, INT_MAX, 0}, Case{-5, 3, 0}, Case{100, 11, 162},
          // Far beyond any catalogue: stops at INT_MAX instead of overflowing.
          Case{INT_MAX, 2, INT_MAX}, Case{1000, 100000, INT_MAX}}) {
        EXPECT_EQ(Economy::heroLevelPrice(c.base, c.level), c.price) << c.base << " at " << c.level;
    }
}

// A price is for leaving level s, so the loop stops before the top level. The nine steps add up to
// 200 * 45 + 9 * 300 = 11700.
TEST(EconomyTest, SkillLevelsCostTwoHundredPerLevelPlusThreeHundred) {
    int total = 0;
    for (int s = 1; s < Economy::kMaxSkillLevel; ++s) total += Economy::skillLevelPrice(s);
    EXPECT_EQ(Economy::skillLevelPrice(1), 500);
    EXPECT_EQ(Economy::skillLevelPrice(9), 2100);
    EXPECT_EQ(total, 11700);
    EXPECT_EQ(Economy::skillLevelPrice(INT_MAX), INT_MAX);
}

// Both values are the base times step to the power of claims, so 10 with step 2 after two claims
// gives 40. A step of 0 gives 0 after a claim, negative claims count as none, and 5 * 2^31 stops
// at INT_MAX.
TEST(EconomyTest, QuestTargetsAndRewardsGrowByTheStepAndNeverOverflow) {
    struct Case {
        int complete, reward, step, claims, target, gold;
    };
    for (const Case& c :
         {Case{10, 100, 2, 0, 10, 100}, Case{10, 100, 2, 1, 20, 200}, Case{10, 100, 2, 2, 40, 400},
          Case{5, 100, 3, 1, 15, 300}, Case{5, 100, 0, 1, 0, 0}, Case{5, 100, 1, 50, 5, 100},
          Case{5, 100, 10, 40, INT_MAX, INT_MAX}, Case{5, 100, 2, 31, INT_MAX, INT_MAX},
          Case{INT_MAX, INT_MAX, 2, 1, INT_MAX, INT_MAX}, Case{5, 100, 2, -3, 5, 100}}) {
        SCOPED_TRACE(testing::Message() << c.complete << "/" << c.step << "^" << c.claims);
        EXPECT_EQ(Economy::questTarget(c.complete, c.step, c.claims), c.target);
        EXPECT_EQ(Economy::questReward(c.reward, c.step, c.claims), c.gold);
    }
}

// The percentage is row / (quests - 4), held within 0 to 100: row 7 of 18 is 7 / 14, or 50. With
// four quests or fewer there is nothing to scroll, which also avoids dividing by zero.
TEST(EconomyTest, TheQuestListScrollsWithinBoundsForAnyNumberOfQuests) {
    struct Case {
        int row, quests, percent;
    };
    for (const Case& c :
         {Case{0, 18, 0}, Case{7, 18, 50}, Case{14, 18, 100}, Case{17, 18, 100}, Case{3, 5, 100},
          Case{1, 6, 50}, Case{2, 4, 0}, Case{0, 0, 0}, Case{3, -2, 0}, Case{-5, 18, 0}}) {
        EXPECT_EQ(Economy::questScrollPercent(c.row, c.quests), c.percent) << c.row << " of " << c.quests;
    }
}

// The fill stays within 0 and 1, so 20 of 15 shows a full bar and -3 an empty one. Targets of zero
// or below count as reached without a division.
TEST(EconomyTest, AQuestBarIsFullAtItsTargetAndForATargetOfZero) {
    struct Case {
        int progress, target;
        float fill;
    };
    for (const Case& c : {Case{0, 10, 0.0f}, Case{5, 10, 0.5f}, Case{10, 10, 1.0f}, Case{20, 15, 1.0f},
                          Case{0, 0, 1.0f}, Case{3, -4, 1.0f}, Case{-3, 10, 0.0f}}) {
        EXPECT_FLOAT_EQ(Economy::questFill(c.progress, c.target), c.fill) << c.progress << " / " << c.target;
    }
}

}  // namespace
