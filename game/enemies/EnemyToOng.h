#pragma once
// A bee nest: hurts by touch, never strikes back visibly.
#include <string>

#include "game/enemies/BaseEnemy.h"

namespace game {

class EnemyToOng : public BaseEnemy {
public:
    static constexpr int kTag = 121;  // its node tag, pool kind and table row
    static EnemyToOng* create(std::string file, float scale);
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void die() override;
    void updateMe(BaseHero* hero) override;
    void updatePos() override {}
    void listener() override;

protected:
    EnemyToOng() = default;
};

}  // namespace game
