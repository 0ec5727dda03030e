#pragma once
// A senior Hoac Do disciple: aims a dark blade at the hero when he comes
// within reach on the left.
#include "game/enemies/EnemyToanChanStudent2.h"

namespace game {

class EnemyHoacDo2 : public EnemyToanChanStudent2 {
public:
    static constexpr int kTag = 104;  // its node tag, pool kind and table row
    static EnemyHoacDo2* create(std::string file, float scale);
    using EnemyToanChanStudent2::attack;
    virtual void attack(eng::Vec2 target);
    void playsoundAt() override;
    void playsoundDie() override;

protected:
    EnemyHoacDo2() = default;
    const char* projectileStem() const override { return "Animation/Enemy_HoacDo2/HD2-amkhi"; }
    float projectileScale() const override { return scaleEnemy; }
    const char* launchBone() const override { return "bone22"; }
    bool shownAtStart() const override { return false; }
    void decide(BaseHero* hero) override;
    // Reach to the left (screen widths), height reach, cadence in updates.
    virtual bool inReach(float dx, float dy) const;
    virtual int cadence() const { return 120; }
};

}  // namespace game
