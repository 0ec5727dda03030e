#pragma once
// A skeleton tied to one Box2D body: heroes, enemies, bosses, the eagle, coin
// bags and bullions derive from it. The skeleton's origin is at its feet; a
// circle body sits one radius above it. The body is the actor's and is
// destroyed when the node leaves the scene.
#include <box2d/box2d.h>

#include <string>

#include "engine/skeleton/SkeletonNode.h"

namespace game {

class BaseHero;

class B2Skeleton : public eng::SkeletonNode {
public:
    // An actor on loaded data, already posed (its animation advanced by 1 s).
    static B2Skeleton* create(eng::SkeletonData* data);
    B2Skeleton();

    // A body the actor already has is destroyed first.
    // Static box of the node's size, friction 1, density 1.
    virtual void initBoxPhysic(b2World* world, const eng::Vec2& position);
    // Dynamic circle of half the node's smaller side, friction 0.5, density 0.
    virtual void initCirclePhysic(b2World* world, const eng::Vec2& position);
    virtual void die() {}
    // Replace the category (or mask) of the head of the body's fixture list,
    // which is the fixture created last; other fixtures keep theirs.
    virtual void changeBodyCategoryBits(unsigned short bits);
    virtual void changeBodyMaskBits(unsigned short bits);
    // A bone's position in the parent's space; the X scale carries the facing.
    virtual eng::Vec2 getBoneLocation(std::string boneName);
    // The node follows its body: feet one radius below the body's centre.
    virtual void updateMe(BaseHero* hero);
    virtual b2Body* getB2Body() const { return body; }
    // Code that destroyed the body itself passes null here before the node leaves.
    virtual void setB2Body(b2Body* b) { body = b; }
    virtual int getHealth() const { return health; }
    virtual void setHealth(int h) { health = h; }
    virtual float getMoveVel() const { return moveVel; }
    virtual void setMoveVel(float v) { moveVel = v; }
    virtual eng::Size getVisibleSize() const { return visibleSize; }
    virtual void setVisibleSize(eng::Size size) { visibleSize = size; }

    void onExit() override;

protected:
    bool initActor(eng::SkeletonData* data);
    void dropBody();

    b2Body* body = nullptr;
    int health = 0;
    float moveVel = 0;
    eng::Size visibleSize;
};

}  // namespace game
