#pragma once
// The wooden training dummy: only skills break it; sword and body pass.
#include <string>

#include "game/enemies/BaseEnemy.h"

namespace game {

class EnemyWooder : public BaseEnemy {
public:
    static constexpr int kTag = 101;  // its node tag, pool kind and table row
    static EnemyWooder* create(std::string file, float scale);
    void die() override;
    void updateMe(BaseHero* hero) override;
    void makeMask() override;
    void updatePos() override {}
    void listener() override;

protected:
    EnemyWooder() = default;
};

}  // namespace game
