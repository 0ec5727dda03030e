#pragma once
// A row of stakes: a still trap, judged against the hero's height.
#include "game/enemies/EnemyTNB.h"

namespace game {

class EnemyChong1 : public EnemyTNB {
public:
    static constexpr int kTag = 122;  // its node tag, pool kind and table row
    static EnemyChong1* create(std::string file, float scale);
    void initBoxPhysic(b2World* world, const eng::Vec2& position) override;

protected:
    EnemyChong1() = default;
    bool killedByKillAll(BaseHero* hero) const override;
};

}  // namespace game
