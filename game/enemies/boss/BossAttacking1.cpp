/*
 * Holds the boss's own move at zero while its blow runs, then hands over to the recovery flight.
 * execute is empty because the end comes through exitCurrentState.
 */
#include "game/enemies/boss/BossAttacking1.h"

#include "game/enemies/boss/BossFixingStupid.h"
#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

BossAttacking1::BossAttacking1() : StateBoss(kAttacking1) {}

void BossAttacking1::enter(EnemyBoss1* boss) {
    StateBoss::enter(boss);
    boss->attack();
    boss->setRealMoveVelocity(eng::Vec2(0, 0));
}

void BossAttacking1::execute(EnemyBoss1*) {}

void BossAttacking1::exit(EnemyBoss1* boss) {
    boss->changeState(new BossFixingStupid());
}

}  // namespace game
