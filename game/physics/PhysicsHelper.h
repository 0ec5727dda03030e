#pragma once
// The one place where points meet Box2D's metres (32 points to the metre)
// and where a body's user data turns back into its actor.
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/core/Math.h"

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

// The body every actor builder makes: one fixture, category CAT_HERO, all
// masks, not a sensor; the actor as user data.
b2Body* makeActorBody(b2World* world, eng::Node* actor, b2BodyType type, const eng::Vec2& position,
                      const b2Shape& shape, float friction, float restitution, float density);

// Replaces the category and/or mask of the head of the body's fixture list
// (a null pointer keeps that field); nothing without a body or fixture.
void setHeadFilter(b2Body* body, const uint16_t* category, const uint16_t* mask);

}  // namespace PhysicsHelper

}  // namespace game
