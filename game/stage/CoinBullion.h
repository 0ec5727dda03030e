#pragma once
// A gold bullion lying in the level; the hero takes it by touching it, and
// it pays once.
#include <string>

#include "engine/core/Ref.h"
#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionListener.h"

namespace game {

class CoinBullion : public B2Skeleton, public CollisionListener::Treasure {
public:
    // On the cached skeleton `name` (cached at `scale` if it is not yet),
    // posed, tag 99, looping "Gold". Null when the skeleton cannot load.
    static CoinBullion* create(const std::string& name, float scale);

    // The sparkle played when the bullion is taken (null until then).
    virtual eng::SkeletonNode* getEffect() const { return effect.get(); }
    virtual void setEffect(eng::SkeletonNode* e) { effect.reset(e); }

    // Its body at `position`: static, a sensor, treasure that only the hero touches.
    void initBullionBody(b2World* world, const eng::Vec2& position);
    // Wakes on screen and, while the magnet runs, flies to the hero.
    void updateMe(BaseHero* hero) override;
    // Taken by the hero. True only for the call that took it.
    bool picked() override;
    bool isTaken() const { return taken; }

protected:
    CoinBullion() = default;

private:
    eng::RefPtr<eng::SkeletonNode> effect;
    bool taken = false;
};

}  // namespace game
