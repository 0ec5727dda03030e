#pragma once
// The recovery flight after a blow: ahead of the hero and up (some bosses also down), until far enough ahead.
#include "game/enemies/boss/StateBoss.h"

namespace game {

class BossFixingStupid : public StateBoss {
public:
    BossFixingStupid();
    void enter(EnemyBoss1* boss) override;
    void execute(EnemyBoss1* boss) override;
    void exit(EnemyBoss1* boss) override;
};

}  // namespace game
