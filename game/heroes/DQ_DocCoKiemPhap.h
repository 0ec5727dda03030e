#pragma once
// DuongQua's skill-2 falling sword: dropped from above the screen, it kills
// the enemies it falls through and sticks in the under-ground, where it
// bursts earth and fades out.
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "game/physics/B2Sprite.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/Property.h"

namespace game {

class DQ_DocCoKiemPhap : public B2Sprite,
                         public CollisionListener::Collidable,
                         public CollisionListener::GroundBlade {
public:
    // Null (after a log line) when the picture is missing.
    static DQ_DocCoKiemPhap* create();
    ~DQ_DocCoKiemPhap() override;

    GAME_PROPERTY(bool, isCollide, IsCollide)
    GAME_PROPERTY(eng::Sprite*, effectLand, EffectLand)
    GAME_PROPERTY(eng::Particles*, particle, Particle)
    GAME_PROPERTY(int, opacityCounter, OpacityCounter)

public:
    // A falling box a quarter as wide as the picture, of the skill category,
    // that also strikes the under-ground.
    void initBoxPhysic(b2World* world, const eng::Vec2& position) override;
    void updateMe(BaseHero* hero) override;
    // The star flash as the sword appears.
    void landingEffect();
    // The sword struck the under-ground: an earth burst, then a fade-out.
    void hitGround();
    // Dust where it strikes; the blade sinks in by a random amount.
    void sinkIntoGround() override;

protected:
    DQ_DocCoKiemPhap() = default;
};

}  // namespace game
