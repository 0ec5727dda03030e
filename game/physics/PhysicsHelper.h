#pragma once
// The one place where points meet Box2D's metres (32 points to the metre)
// and where a body's user data turns back into its actor.
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/core/Math.h"
#include "game/physics/CollisionCategory.h"

namespace eng {
class Node;
}

namespace game {

constexpr float PTM_RATIO = 32.0f;

namespace PhysicsHelper {

constexpr float toMetres(float points) {
    return points * 0.03125f;
}
constexpr float toPoints(float metres) {
    return metres * PTM_RATIO;
}
inline b2Vec2 toMetres(const eng::Vec2& p) {
    return b2Vec2(toMetres(p.x), toMetres(p.y));
}
inline eng::Vec2 toPoints(const b2Vec2& m) {
    return eng::Vec2(toPoints(m.x), toPoints(m.y));
}
// Box2D turns counter-clockwise in radians, nodes clockwise in degrees.
constexpr float toNodeRotation(float bodyAngle) {
    return -bodyAngle * 57.29578f;
}

// Every body made for an actor carries the actor's node as user data.
inline void setActor(b2BodyDef& def, eng::Node* actor) {
    def.userData.pointer = reinterpret_cast<uintptr_t>(actor);
}
inline eng::Node* actorOf(b2Body* body) {
    return body ? reinterpret_cast<eng::Node*>(body->GetUserData().pointer) : nullptr;
}

// Box2D 2.4 leaves a dynamic body whose fixtures have no density with no
// mass at all, so gravity and impulses do nothing to it. The game expects
// the older rule: such a body weighs 1 kg (and does not turn). Call again
// after adding or removing fixtures of such a body; Box2D recomputes its mass.
inline void ensureDefaultMass(b2Body* body) {
    if (!body || body->GetType() != b2_dynamicBody || body->GetMass() > 0) return;
    b2MassData md;
    md.mass = 1.0f;
    md.center = b2Vec2(0, 0);
    md.I = 0;
    body->SetMassData(&md);
}

// One actor body with one fixture, described the way Box2D's b2BodyDef is:
// start from the defaults and set what differs. Lengths are in metres.
struct BodyDesc {
    // Centre of the body in world metres (PhysicsHelper::toMetres of a point).
    b2Vec2 centre = b2Vec2(0, 0);
    // The fixture's shape, in metres about the centre. Required; Box2D copies it,
    // so it only has to outlive the makeBody call.
    const b2Shape* shape = nullptr;
    // Static bodies never move; dynamic ones fall and collide.
    b2BodyType type = b2_staticBody;
    // Coulomb friction, usually in [0, 1]; Box2D's default.
    float friction = 0.2f;
    // Bounciness in [0, 1]: 0 keeps no speed after a hit.
    float restitution = 0.0f;
    // Density in kg per square metre. A dynamic body with none is weightless
    // to Box2D 2.4; see ensureDefaultMass.
    float density = 0.0f;
    // A sensor reports contacts but never pushes back.
    bool sensor = false;
    // Collision category bits (CollisionCategory) and the categories it meets.
    uint16_t category = CAT_HERO;
    uint16_t mask = CollisionMask::ALL;
    // Multiplies the world's gravity for this body: 0 floats, 1 falls normally.
    float gravityScale = 1.0f;
};

// A body built from `desc` in `world`, awake, allowed to sleep, with the actor
// as user data and the fixture's group index 0. Null without a world or shape.
b2Body* makeBody(b2World* world, eng::Node* actor, const BodyDesc& desc);

// Replaces the category and/or mask of the head of the body's fixture list
// (a null pointer keeps that field); nothing without a body or fixture.
void setHeadFilter(b2Body* body, const uint16_t* category, const uint16_t* mask);

}  // namespace PhysicsHelper

}  // namespace game
