#pragma once
// A spinning skill ball (HoangDung's staff ball, HoangDuocSu's pebbles): a
// weightless sensor circle that kills what it passes, flying at vel. Its
// node's origin is the ball's bottom.
#include <string>

#include "game/physics/B2Skeleton.h"
#include "game/physics/Property.h"

namespace game {

class DaCauBongPhap : public B2Skeleton {
public:
    // Null (after a log line) when the skeleton cannot be loaded.
    static DaCauBongPhap* create(const std::string& json, const std::string& atlas, float scale);

    GAME_PROPERTY(bool, isAdded, IsAdded)
    // Half the height of the ball at creation, in points.
    GAME_PROPERTY(float, radius, Radius)
    GAME_PROPERTY(b2Vec2, vel, Vel)

public:
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    // Follows its body and keeps it at vel.
    void updateMe(BaseHero* hero) override;

protected:
    DaCauBongPhap();
};

}  // namespace game
