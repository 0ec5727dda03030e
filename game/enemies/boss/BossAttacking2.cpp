/*
 * Picks one of the volley patterns, starts it and returns to idling when the boss's listener
 * reports the end of "attack2".
 */
#include "game/enemies/boss/BossAttacking2.h"

#include "engine/core/Random.h"
#include "game/enemies/boss/BossIdling.h"
#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

BossAttacking2::BossAttacking2() : StateBoss(kAttacking2) {}

void BossAttacking2::enter(EnemyBoss1* boss) {
    StateBoss::enter(boss);
    boss->setRealMoveVelocity(eng::Vec2(0, 0));
    const int level = boss->getLevelBoss() > 0 ? boss->getLevelBoss() : 1;
    // Must be set before doAttack2 reads it. Level 1 always gives 0, level 2 gives 0 or 1.
    boss->setRandAt2(eng::Random::instance().nextInt31() % level);
    boss->doAttack2();
}

void BossAttacking2::execute(EnemyBoss1*) {}

void BossAttacking2::exit(EnemyBoss1* boss) {
    boss->changeState(new BossIdling());
}

}  // namespace game
