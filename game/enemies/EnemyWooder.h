#pragma once
// The wooden training dummy: only skills break it; sword and body pass.
#include <string>

#include "game/enemies/BaseEnemy.h"

namespace game {

class EnemyWooder : public BaseEnemy {
public:
    static EnemyWooder* create(std::string file, float scale);
    void die() override;
    void updateMe(BaseHero* hero) override;
    void makeMask() override;
    void updatePos() override {}
    void listener();

protected:
    EnemyWooder() = default;
};

}  // namespace game
