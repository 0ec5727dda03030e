#pragma once
// The hurt flash over the running state: 20 frames of immortality after a hit.
#include "game/enemies/boss/StateBoss.h"

namespace game {

class BossInjure : public StateBoss {
public:
    BossInjure();
    void enter(EnemyBoss1* boss) override;
    void execute(EnemyBoss1* boss) override;
    void exit(EnemyBoss1* boss) override;
};

}  // namespace game
