#pragma once
// Dat Nhi Ba: takes two hits; the first knocks him back to the right, and
// for half a second he cannot hurt the hero.
#include "game/enemies/EnemyHoacDo.h"

namespace game {

class EnemyDatNhiBa : public EnemyHoacDo {
public:
    static constexpr int kTag = 133;  // its node tag, pool kind and table row
    static EnemyDatNhiBa* create(std::string file, float scale);
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void updateMe(BaseHero* hero) override;
    void prepare() override { BaseEnemy::prepare(); }
    void hit() override;
    void run() override;
    void updatePos() override { BaseEnemy::updatePos(); }
    // Placed: no knock-back left over from an earlier life.
    void onPlaced() override { setCanRun(false); }

    virtual bool getCanRun() const { return canRun; }
    virtual void setCanRun(bool v) { canRun = v; }

protected:
    EnemyDatNhiBa() = default;
    void onAnimationEnd(const std::string& name) override;
    // Radius of the body against the bounding-box height.
    virtual float radiusFactor() const { return 0.5f; }
    bool canRun = false;
};

}  // namespace game
