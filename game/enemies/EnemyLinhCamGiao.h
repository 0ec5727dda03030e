#pragma once
// A spear soldier behind a shield: a solid box that stands on the ground,
// and a thin bar in front that the hero runs into. Skills and radars meet
// the box; only the hero meets the bar.
#include "game/enemies/EnemyHoacDo.h"

namespace game {

class EnemyLinhCamGiao : public EnemyHoacDo {
public:
    static constexpr int kTag = 135;  // its node tag, pool kind and table row
    static EnemyLinhCamGiao* create(std::string file, float scale);
    void initBoxPhysic(b2World* world, const eng::Vec2& position) override;
    void prepare() override { BaseEnemy::prepare(); }
    void playsoundAt() override;
    void playsoundDie() override;
    virtual void addSquareFixture(eng::Size size, eng::Vec2 offset, unsigned category, unsigned mask);

protected:
    EnemyLinhCamGiao() = default;
    void onAnimationEnd(const std::string& name) override;
    virtual uint16_t boxMask() const;
    virtual float barWidth() const { return 0.25f * boxWidth(); }
};

}  // namespace game
