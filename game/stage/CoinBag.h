#pragma once
// A bag of coins lying in the level. Only a skill touches it, and breaks it
// open; drawn in by the magnet it becomes treasure the hero can take whole.
// Either way it pays once.
#include <string>

#include "engine/core/Ref.h"
#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionListener.h"

namespace game {

class CoinBag : public B2Skeleton, public CollisionListener::Treasure {
public:
    // On the cached skeleton `name` (cached at `scale` if it is not yet),
    // posed, tag 100, looping "Gold_bag". Null when the skeleton cannot load.
    static CoinBag* create(const std::string& name, float scale);

    // The sparkle played when the bag is broken or taken (null until then).
    virtual eng::SkeletonNode* getEffect() const { return effect.get(); }
    virtual void setEffect(eng::SkeletonNode* e) { effect.reset(e); }

    // Its body at `position`: static, a sensor, category coin bag, touched
    // by skills only.
    void initBagBody(b2World* world, const eng::Vec2& position);
    // Wakes on screen and, while the magnet runs, flies to the hero.
    void updateMe(BaseHero* hero) override;
    // Broken open by a skill.
    void die() override;
    // Taken whole by the hero. True only for the call that took it.
    bool picked() override;
    // Broken open by a skill. True only for the call that broke it.
    bool breakOpen() override;
    bool isTaken() const { return taken; }

protected:
    CoinBag() = default;

private:
    eng::RefPtr<eng::SkeletonNode> effect;
    bool taken = false;
};

}  // namespace game
