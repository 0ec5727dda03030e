/*
 * Computes prices, quest targets and rewards, and quest board figures without keeping any state.
 * Growing amounts are worked out in floating point and brought back to int through one clamp.
 */
#include "game/data/Economy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

namespace {

constexpr double kIntMax = static_cast<double>(std::numeric_limits<int>::max());
constexpr double kIntMin = static_cast<double>(std::numeric_limits<int>::min());

// Casting NaN or a double beyond the int range is undefined, so both are dealt with before the
// cast.
int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, kIntMin, kIntMax));
}

// Base 10, step 3 and 2 claims give factor 9 and result 90. Negative claims count as 0, which
// makes the factor 1.
int grown(int base, int step, int claims) {
    const int factor =
        clampToInt(std::pow(static_cast<double>(step), static_cast<double>(std::max(claims, 0))));
    return clampToInt(static_cast<double>(base) * static_cast<double>(factor));
}

}  // namespace

int Economy::heroLevelPrice(int basePrice, int level) {
    // Nothing to grow, and the loop below ends only on a growing price.
    if (basePrice <= 0) return 0;
    float price = static_cast<float>(basePrice);
    // Float on purpose: the price shown and charged is this truncated figure.
    for (int l = 1; l < level && price < static_cast<float>(kIntMax); ++l) price *= 1.05f;
    return clampToInt(static_cast<double>(price));
}

int Economy::skillLevelPrice(int skillLevel) {
    return clampToInt(static_cast<double>(kSkillPricePerLevel) * skillLevel + kSkillBasePrice);
}

int Economy::questTarget(int completeRequest, int stepRequest, int claims) {
    return grown(completeRequest, stepRequest, claims);
}

int Economy::questReward(int goldReward, int stepRequest, int claims) {
    return grown(goldReward, stepRequest, claims);
}

int Economy::questScrollPercent(int row, int quests) {
    if (quests <= kQuestRowsVisible || row <= 0) return 0;
    // With 10 quests, row 3 gives 100 * 3 / 6 = 50, and rows past 6 are held at 100.
    const int64_t percent = int64_t{100} * row / (quests - kQuestRowsVisible);
    return static_cast<int>(std::min<int64_t>(percent, 100));
}

float Economy::questFill(int progress, int target) {
    if (target <= 0) return 1.0f;
    const int p = std::clamp(progress, 0, target);
    return static_cast<float>(static_cast<double>(p) / target);
}

}  // namespace game
