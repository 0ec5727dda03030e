#pragma once
// A thrown blade wave or an arrow: one per thrower, launched again and again
// from its hand and put away by the thrower. It points along its flight.
#include <string>

#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionListener.h"

namespace game {

class Slash : public B2Skeleton, public CollisionListener::Projectile {
public:
    // Null, with the reason logged, when the files cannot be loaded.
    static Slash* create(const std::string& json, const std::string& atlas, float scale);

    virtual bool getIsDie() const { return isDie; }
    void setIsDie(bool v) override { isDie = v; }
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    void updateMe(BaseHero* hero) override;
    // Flight along `angle` (radians) at W / 1.9 per second times the factor.
    void setAngle(float angle, float speedFactor);
    // Destroys the body, hides the node and clears the mark: put away.
    void putAway();

protected:
    Slash() = default;
    bool initProjectile(const std::string& json, const std::string& atlas, float scale,
                        const char* animation);
    // Whether the node turns to its flight direction.
    virtual bool followsFlight() const { return true; }
    bool isDie = false;
};

}  // namespace game
