#pragma once
// One coin: laid out in the level's coin formations (a resting sensor that
// touches nothing, collected by distance) or thrown out by a beaten boss.
#include "engine/core/Ref.h"
#include "engine/sched/Action.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/physics/B2Sprite.h"
#include "game/physics/Property.h"

namespace game {

class Coin : public B2Sprite {
public:
    // A coin on "coin_01.png" with tag 80; null when the coin sheet is not loaded.
    static Coin* create();

    // The spinning frames, built on first use (null until then).
    virtual eng::Action* getAnimation() const { return animation.get(); }
    virtual void setAnimation(eng::Action* a) { animation.reset(a); }
    // The sparkle played when the coin is taken (null until then).
    virtual eng::SkeletonNode* getEffect() const { return effect.get(); }
    virtual void setEffect(eng::SkeletonNode* e) { effect.reset(e); }
    GAME_PROPERTY(int, mark, Mark)

public:
    // Spins forever; later calls only resume the coin.
    void runAnimation();
    // A formation coin's body at `position`: static, a sensor, category
    // coin, touching nothing.
    void initFormationBody(b2World* world, const eng::Vec2& position);
    // Wakes on screen, is collected within one hero radius of the hero's
    // centre, and flies to the hero while the magnet runs.
    void updateMe(BaseHero* hero) override;
    // Thrown out at u × W / 32 m/s along `angle` (radians), u uniform in [0, 1).
    void setAngle(float angle) override;
    // The sparkle and sound; the coin's tag becomes 0 so the stage stops
    // updating it. Only the first call takes the coin (true).
    virtual bool picked();
    bool isTaken() const { return taken; }

protected:
    Coin() = default;

private:
    eng::RefPtr<eng::Action> animation;
    eng::RefPtr<eng::SkeletonNode> effect;
    bool taken = false;
};

}  // namespace game
