#pragma once
// A Hong Lang Ba (Ly Mac Sau) student: like a Toan Chan student, but dead
// ones stay silent when touched and the kill is counted before the cry.
#include <string>

#include "game/enemies/BaseEnemy.h"

namespace game {

class EnemyHongLangBa : public BaseEnemy {
public:
    static constexpr int kTag = 131;  // its node tag, pool kind and table row
    static EnemyHongLangBa* create(std::string file, float scale);

    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void die() override;
    void updateMe(BaseHero* hero) override;
    void prepare() override;
    void attack() override;
    void updatePos() override {}
    void listener() override;

protected:
    EnemyHongLangBa() = default;
    bool initKind(const std::string& file, float scale, int tag, int kindExp);
    virtual void onAnimationEnd(const std::string& name);
};

}  // namespace game
