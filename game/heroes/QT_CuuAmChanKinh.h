#pragma once
// QuachTinh's skill-1 burning rock: it falls diagonally, down and to the
// right, kills the enemies it passes through and bursts on the under-ground.
// Pooled by the hero and relaunched with a fresh body.
#include "engine/render/Sprite.h"
#include "game/physics/B2Sprite.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/Property.h"

namespace game {

class QT_CuuAmChanKinh : public B2Sprite,
                         public CollisionListener::Collidable,
                         public CollisionListener::Explosive {
public:
    // Null (after a log line) when the rock's frames are not loaded.
    static QT_CuuAmChanKinh* create();
    ~QT_CuuAmChanKinh() override;

    GAME_PROPERTY(bool, isAdded, IsAdded)
    GAME_PROPERTY(bool, isCollide, IsCollide)
    // Flight angle in degrees; the picture is turned by it too.
    GAME_PROPERTY(float, mAngle, mAngle)
    // The latest burst; kept until the next one so the pointer never dangles.
    virtual eng::Sprite* getEffect() const { return effect; }
    virtual void setEffect(eng::Sprite* value);

public:
    // A weightless sensor circle a sixth of the rock's width across, of the
    // skill category, that also meets the under-ground.
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    // Follows its body, the picture shifted so the flaming head leads.
    void updateMe(BaseHero* hero) override;
    // The flicker of the flames, looping.
    void runAni();
    // The rock met the under-ground: a burst of rubble where it landed.
    void explosion() override;

protected:
    QT_CuuAmChanKinh() = default;

private:
    eng::Sprite* effect = nullptr;
};

}  // namespace game
