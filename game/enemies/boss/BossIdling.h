#pragma once
// A second of hovering, then the choice of the next attack: the volley grows rarer each time it is chosen, a
// dive brings it back.
#include "game/enemies/boss/StateBoss.h"

namespace game {

class BossIdling : public StateBoss {
public:
    BossIdling();
    void enter(EnemyBoss1* boss) override;
    void execute(EnemyBoss1* boss) override;
    void exit(EnemyBoss1* boss) override;
};

}  // namespace game
