#pragma once
// The volley of slashes (or the variant's own second attack).
#include "game/enemies/boss/StateBoss.h"

namespace game {

class BossAttacking2 : public StateBoss {
public:
    BossAttacking2();
    void enter(EnemyBoss1* boss) override;
    void execute(EnemyBoss1* boss) override;
    void exit(EnemyBoss1* boss) override;
};

}  // namespace game
