/*
 * Steers the boss down and back towards the hero, then passes to the blow when something outside
 * calls exit.
 */
#include "game/enemies/boss/BossStupiding.h"

#include "game/enemies/boss/BossAttacking1.h"
#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

BossStupiding::BossStupiding() : StateBoss(kStupiding) {}

void BossStupiding::enter(EnemyBoss1* boss) {
    StateBoss::enter(boss);
    boss->idle();
    const eng::Vec2 m = boss->getmoveVelocity();
    boss->setRealMoveVelocity(eng::Vec2(-m.x, -m.y));
    boss->setControlState(-1);
}

void BossStupiding::execute(EnemyBoss1* boss) {
    const eng::Vec2 m = boss->getmoveVelocity();
    eng::Vec2 v = boss->getRealMoveVelocity();
    // Down to a fifth of the screen, back until just ahead of the hero.
    v.y = boss->getPositionY() >= H / 5 ? -m.y : 0;
    v.x = boss->getPositionX() >= boss->getHeroPosition().x + boss->bodyRadius() ? -m.x : 0;
    boss->setRealMoveVelocity(v);
}

void BossStupiding::exit(EnemyBoss1* boss) {
    boss->changeState(new BossAttacking1());
}

}  // namespace game
