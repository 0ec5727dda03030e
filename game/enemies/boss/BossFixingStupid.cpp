/*
 * Flies the boss away from the hero after a blow until checkStop reports enough distance, then
 * lets it idle.
 */
#include "game/enemies/boss/BossFixingStupid.h"

#include "game/enemies/boss/BossIdling.h"
#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

BossFixingStupid::BossFixingStupid() : StateBoss(kFixingStupid) {}

void BossFixingStupid::enter(EnemyBoss1* boss) {
    StateBoss::enter(boss);
    boss->fixStupid();
}

void BossFixingStupid::execute(EnemyBoss1* boss) {
    if (boss->checkStop()) {
        exit(boss);
        return;  // replaced: nothing of this state is read any more
    }
    eng::Vec2 v = boss->getRealMoveVelocity();
    const float y = boss->getPositionY();
    // With H at 640 the climb ends above 400 points and a descent ends below about 107.
    if (y > 0.625f * H) v.y = 0;
    if (y < H / 6 && v.y < 0) v.y = 0;
    boss->setRealMoveVelocity(v);
}

void BossFixingStupid::exit(EnemyBoss1* boss) {
    boss->changeState(new BossIdling());
}

}  // namespace game
