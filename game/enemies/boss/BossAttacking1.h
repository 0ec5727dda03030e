#pragma once
// The blow at the end of a dive (the boss's attack 1).
#include "game/enemies/boss/StateBoss.h"

namespace game {

class BossAttacking1 : public StateBoss {
public:
    BossAttacking1();
    void enter(EnemyBoss1* boss) override;
    void execute(EnemyBoss1* boss) override;
    void exit(EnemyBoss1* boss) override;
};

}  // namespace game
