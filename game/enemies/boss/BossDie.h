#pragma once
// The death flight: up and ahead, the explosion and the gold, then the fall out of the screen.
#include "game/enemies/boss/StateBoss.h"

namespace game {

class BossDie : public StateBoss {
public:
    BossDie();
    void enter(EnemyBoss1* boss) override;
    void execute(EnemyBoss1* boss) override;
    void exit(EnemyBoss1* boss) override;
};

}  // namespace game
