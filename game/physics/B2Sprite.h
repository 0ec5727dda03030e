#pragma once
// A sprite tied to one Box2D body: coins, items, hero skill projectiles and
// CoLong's radar derive from it. The body is the actor's; it is destroyed
// when the node leaves the scene.
#include <box2d/box2d.h>

#include "engine/render/Sprite.h"

namespace game {

class BaseHero;

class B2Sprite : public eng::Sprite {
public:
    B2Sprite();

    virtual b2Body* getB2Body() const { return body; }
    // Code that destroyed the body itself passes null here before the node leaves.
    virtual void setB2Body(b2Body* b) { body = b; }
    // A body the actor already has is destroyed first.
    // Dynamic box of the node's size, friction 1, density 1.
    virtual void initBoxPhysic(b2World* world, const eng::Vec2& position);
    // Dynamic circle of half the node's width, friction 1, restitution 0.5, density 1.
    virtual void initCirclePhysic(b2World* world, const eng::Vec2& position);
    // Replace the category (or mask) of the head of the body's fixture list,
    // which is the fixture created last; other fixtures keep theirs.
    virtual void changeBodyCategoryBits(unsigned short bits);
    virtual void changeBodyMaskBits(unsigned short bits);
    // Launches a moving body at 1.3 visible widths per second along `angle` (radians).
    virtual void setAngle(float angle);
    // The node follows its body (a sprite's anchor is its centre).
    virtual void updateMe(BaseHero* hero);
    virtual eng::Size getVisibleSize() const { return visibleSize; }
    virtual void setVisibleSize(eng::Size size) { visibleSize = size; }

    void onExit() override;

protected:
    void dropBody();

    b2Body* body = nullptr;
    eng::Size visibleSize;
};

}  // namespace game
