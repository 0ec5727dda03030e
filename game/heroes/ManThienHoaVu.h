#pragma once
// HoangDung's skill-2 dart: a weightless sensor sent along the angle of its
// place in the fan. It kills what it passes and flies on; the hero puts it
// away once it is far enough ahead.
#include <string>

#include "game/physics/B2Sprite.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/Property.h"

namespace game {

class ManThienHoaVu : public B2Sprite, public CollisionListener::Collidable {
public:
    // Null (after a log line) when the picture is missing.
    static ManThienHoaVu* create(const std::string& frameName = "mthv.png");

    GAME_PROPERTY(bool, isCollide, IsCollide)
    GAME_PROPERTY(bool, isAdded, IsAdded)
    GAME_PROPERTY(b2Vec2, vel, Vel)

public:
    // A sensor circle the size of the picture's smaller side, without gravity.
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    // Follows its body (the angle is set once at launch) and keeps it at vel.
    void updateMe(BaseHero* hero) override;

protected:
    ManThienHoaVu();
};

}  // namespace game
