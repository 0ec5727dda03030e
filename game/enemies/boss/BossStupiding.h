#pragma once
// The dive: down to the ground and back towards the hero, until the hero
// touches it. A boss it cannot hurt there (the fourth after a hit) does not
// wait for that: once down in front of him and done flinching, it strikes.
#include "game/enemies/boss/StateBoss.h"

namespace game {

class BossStupiding : public StateBoss {
public:
    BossStupiding();
    void enter(EnemyBoss1* boss) override;
    void execute(EnemyBoss1* boss) override;
    void exit(EnemyBoss1* boss) override;
};

}  // namespace game
