#pragma once
// A Toan Chan student: stands still, shows "waiting" as the hero nears and
// strikes when touched. The model for the students and soldiers that follow.
#include <string>

#include "game/enemies/BaseEnemy.h"

namespace game {

class EnemyToanChanStudent : public BaseEnemy {
public:
    static constexpr int kTag = 130;  // its node tag, pool kind and table row
    static EnemyToanChanStudent* create(std::string file, float scale);

    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void die() override;
    void updateMe(BaseHero* hero) override;
    void prepare() override;
    void attack() override;
    void run() override {}
    void updatePos() override {}

    virtual void playsoundAt();
    virtual void playsoundDie();
    void listener() override;

protected:
    EnemyToanChanStudent() = default;
    // Shared by the kinds built like this one: data, tag, "idle", health, exp.
    bool initKind(const std::string& file, float scale, int tag, int kindHealth, int kindExp);
    // A static sensor circle of `radius` points centred at `centre` (points).
    void staticCircle(b2World* world, const eng::Vec2& centre, float radius);
    // The animation-end rules of this kind.
    virtual void onAnimationEnd(const std::string& name);
};

}  // namespace game
