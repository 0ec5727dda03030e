#pragma once
// A boss's slash: a skeleton on a weightless sensor body, one of the boss's
// small pool. A visible one is a blade the hero's skills can break; a hidden
// one is the boss's melee blow and meets only the hero.
#include <string>

#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionListener.h"

namespace game {

class SlashBoss : public B2Skeleton, public CollisionListener::Projectile {
public:
    // Null, with the reason logged, when the files cannot be loaded.
    static SlashBoss* create(const std::string& json, const std::string& atlas, float scale);

    virtual bool getIsDie() const { return isDie; }
    void setIsDie(bool v) override { isDie = v; }

    // A dynamic sensor circle of a quarter of the smaller side, weightless.
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    // Hidden, body gone.
    void die() override;

    using B2Skeleton::updateMe;
    // Follows the body (the slashes are children of the stage); a slash a
    // skill broke is put away here.
    void updateMe(float dt);
    // Flight along `angle` (radians) at one screen width per second.
    void setAngle(float angle);

protected:
    SlashBoss() = default;
    bool isDie = false;
};

}  // namespace game
