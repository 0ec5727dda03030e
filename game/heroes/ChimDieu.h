#pragma once
// The eagle mount. It swoops onto the hero, carries him high over the stage
// while clouds and light streaks rush past, comes back down, lets him off
// and flies up and away. The stage decides when it rises, descends and lets
// the hero off; the eagle moves its body, shows the right skin, spawns the
// passing decorations and leaves the stage once it is out of sight.
#include <string>

#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/Property.h"

namespace game {

class ChimDieu : public B2Skeleton, public CollisionListener::Eagle {
public:
    // Both return an eagle the caller owns (one reference, not autoreleased),
    // or null with a logged error when the skeleton cannot be loaded.
    static ChimDieu* create(const std::string& name, float scale);
    static ChimDieu* create(const std::string& json, const std::string& atlas, float scale);

    GAME_PROPERTY(bool, isCarry, IsCarry)
    GAME_PROPERTY(bool, isUp, IsUp)
    GAME_PROPERTY(bool, isDown, IsDown)
    GAME_PROPERTY(bool, isAbleToDropHero, IsAbleToDropHero)
    GAME_PROPERTY(float, sequenceCloud, SequenceCloud)
    GAME_PROPERTY_REF(std::string, stringHero, StringHero)
    GAME_PROPERTY(float, W, W)
    GAME_PROPERTY(float, H, H)

public:
    virtual void updateMe(float dt);
    using B2Skeleton::updateMe;
    // A weightless sensor circle that touches nothing until it descends.
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;

    void flyUp(b2Vec2 vel);
    void flyDown(b2Vec2 vel);
    void flyAway();

    // How many clouds and streaks it has spawned on this ride.
    int getDecorationCount() const { return decorations; }

protected:
    ChimDieu();
    bool initEagle(eng::SkeletonData* data);
    void spawnDecoration();

private:
    int decorations = 0;
};

}  // namespace game
