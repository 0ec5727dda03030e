#pragma once
// The rules of the progression economy, apart from the data they work on:
// unlock thresholds, hero and skill level prices, quest targets and rewards,
// and the quest board's scroll and fill figures. Every result is defined for
// any input a damaged catalogue or profile can give (no overflow, no
// division by zero).
namespace game {

class Economy {
public:
    // Level the previous hero (index - 1) needs before hero `index` can be unlocked.
    static constexpr int kUnlockLevel[5] = {0, 10, 10, 15, 15};
    static constexpr int kMaxSkillLevel = 10;
    // Every this many skill levels a skill gains a use (or a second of duration).
    static constexpr int kSkillStepEvery = 3;
    // A skill below this many uses gains duration instead of uses.
    static constexpr int kUsesForUseStep = 2;
    static constexpr int kSkillPricePerLevel = 200;
    static constexpr int kSkillBasePrice = 300;
    // Quest rows the board shows at once.
    static constexpr int kQuestRowsVisible = 4;

    // Gold for a hero level from `level` to level + 1: the base price grown
    // by 5 % per level above the first, in float as the displayed price is
    // (1000 -> 1000, 1050, 1102, 1157), truncated; at most INT_MAX.
    static int heroLevelPrice(int basePrice, int level);
    // Gold for a skill level from `skillLevel` to skillLevel + 1.
    static int skillLevelPrice(int skillLevel);
    // Counter value needed for the next claim after `claims` claims, and the
    // gold it pays: completeRequest (goldReward) times stepRequest^claims,
    // the power in double, each step clamped to the int range.
    static int questTarget(int completeRequest, int stepRequest, int claims);
    static int questReward(int goldReward, int stepRequest, int claims);
    // Where the quest list scrolls to show `row`, in percent (0..100); 0
    // while every quest fits on the board.
    static int questScrollPercent(int row, int quests);
    // How full a quest's bar is (0..1); a target of 0 or less is full.
    static float questFill(int progress, int target);
};

}  // namespace game
