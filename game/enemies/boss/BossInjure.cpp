/*
 * Flashes the boss and shields it from hits while the state underneath goes on running and shares
 * controlState.
 */
#include "game/enemies/boss/BossInjure.h"

#include <cmath>

#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

BossInjure::BossInjure() : StateBoss(kInjure) {}

void BossInjure::enter(EnemyBoss1* boss) {
    // An overlay: the running state's counters stay.
    boss->immortal();
    boss->clearTracks();
    boss->setAnimation(0, "injured-red", false);
    const int c = boss->getControlState();
    // Rounding down to a multiple of 20 leaves a full 20 counts to the next one: 47 becomes 40,
    // and -1 becomes -20.
    boss->setControlState(static_cast<int>(std::floor(static_cast<float>(c) / 20.0f)) * 20);
}

void BossInjure::execute(EnemyBoss1* boss) {
    boss->setControlState(boss->getControlState() + 1);
    if (boss->getControlState() % 20 == 0) exit(boss);
}

void BossInjure::exit(EnemyBoss1* boss) {
    boss->unImmortal();
    boss->clearOverlayState();
    boss->idle();
}

}  // namespace game
