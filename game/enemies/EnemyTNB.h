#pragma once
// A thorn bush: a still trap that hurts by touch; skills clear it.
#include <string>

#include "game/enemies/BaseEnemy.h"

namespace game {

class EnemyTNB : public BaseEnemy {
public:
    static constexpr int kTag = 120;  // its node tag, pool kind and table row
    static EnemyTNB* create(std::string file, float scale);
    void initBoxPhysic(b2World* world, const eng::Vec2& position) override;
    void die() override;
    // No activation and no following of the body: traps only wait.
    void updateMe(BaseHero* hero) override;
    void listener() override;

protected:
    EnemyTNB() = default;
    bool initTrap(const std::string& file, float scale, int tag, const std::string& first, bool loop);
    // How far behind the hero the trap counts as left behind (screen widths).
    virtual float behindMark() const { return 0.25f; }
    virtual bool killedByKillAll(BaseHero* hero) const;
    virtual void beforeChecks(BaseHero*) {}
    // Ends of the trap's other animations (the spring traps' "appear").
    virtual void onTrapAnimationEnd(const std::string&) {}
};

}  // namespace game
