/*
 * Flies the beaten boss up and ahead, then sets off its explosion once.
 */
#include "game/enemies/boss/BossDie.h"

#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

BossDie::BossDie() : StateBoss(kDie) {}

void BossDie::enter(EnemyBoss1* boss) {
    StateBoss::enter(boss);
    boss->clearTracks();
    boss->setAnimation(0, "injured-red", false);
    boss->setRealMoveVelocity(boss->getmoveVelocity());
}

void BossDie::execute(EnemyBoss1* boss) {
    eng::Vec2 v = boss->getRealMoveVelocity();
    if (boss->checkStop() && v.x != 0) {
        // The zeroed x is also the latch that keeps boomboom from starting twice.
        v.x = 0;
        boss->setRealMoveVelocity(v);
        boss->boomboom();
        v = boss->getRealMoveVelocity();
    }
    if (boss->getPositionY() > 0.5f * H && v.y > 0) {
        v.y = 0;
        boss->setRealMoveVelocity(v);
    }
    // Repeated because an unfinished blow or hurt flash may still call unImmortal.
    boss->immortal();
}

// Empty, so a late exitCurrentState cannot end the death.
void BossDie::exit(EnemyBoss1*) {}

}  // namespace game
