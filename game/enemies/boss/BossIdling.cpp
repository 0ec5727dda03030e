/*
 * Lets the boss hover until controlState reaches 60, then draws between the volley and the dive.
 */
#include "game/enemies/boss/BossIdling.h"

#include "engine/core/Random.h"
#include "game/enemies/boss/BossAttacking2.h"
#include "game/enemies/boss/BossStupiding.h"
#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

BossIdling::BossIdling() : StateBoss(kIdling) {}

void BossIdling::enter(EnemyBoss1* boss) {
    StateBoss::enter(boss);
    boss->unImmortal();
    boss->setRealMoveVelocity(eng::Vec2(0, 0));
    boss->idle();
}

void BossIdling::execute(EnemyBoss1* boss) {
    boss->setControlState(boss->getControlState() + 1);
    if (boss->getControlState() >= 60) exit(boss);
}

void BossIdling::exit(EnemyBoss1* boss) {
    const float r = eng::Random::instance().uniform();
    const int balance = boss->getBalanceAt1andAT2();
    // The volley's chance is 1 / balance. From 1 it is taken for any draw below 1 and balance
    // becomes 3, then 5; a dive takes 5 to 3 and 3 to 1, so balance never reaches zero.
    if (1.0f / static_cast<float>(balance) > r) {
        boss->setBalanceAt1andAT2(balance + 2);
        boss->changeState(new BossAttacking2());
    } else {
        boss->setBalanceAt1andAT2(balance < 4 ? 1 : balance - 2);
        boss->changeState(new BossStupiding());
    }
}

}  // namespace game
