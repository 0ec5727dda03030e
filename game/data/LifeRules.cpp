/*
 * Spends the life first and then decides from the remaining count: 5 becoming 4 sets the anchor to
 * now + 180, while 4 becoming 3 leaves it alone.
 */
#include "game/data/LifeRules.h"

#include "game/data/RefManager.h"

namespace game {

bool LifeRules::spendLife(RefManager& profile, int64_t now) {
    if (profile.getNumberOfLife() < 1 || !profile.setDownLife(1)) return false;
    if (profile.getNumberOfLife() == kFullStock - 1) profile.setAnchorTime(now + kSecondsPerLife);
    return true;
}

}  // namespace game
