/*
 * Gives the boss's states their screen size and a shared entry step that clears the counters and
 * the hurt flash.
 */
#include "game/enemies/boss/StateBoss.h"

#include "engine/scene/Director.h"
#include "game/enemies/boss/EnemyBoss1.h"

namespace game {

StateBoss::StateBoss(int stateId) : id(stateId) {
    const eng::Size s = eng::Director::getInstance()->getVisibleSize();
    W = s.width;
    H = s.height;
}

void StateBoss::enter(EnemyBoss1* boss) {
    boss->setControlAttack(0);
    boss->setControlState(0);
    // Exit needs the flash, so it runs before the boss lets go.
    if (StateBoss* flash = boss->getOverlayState()) flash->exit(boss);
    boss->clearOverlayState();
}

}  // namespace game
