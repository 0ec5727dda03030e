/*
 * Creates a Box2D body with a single fixture from a description, and changes the collision filter
 * of an existing body. Both functions tolerate missing input by doing nothing.
 */
#include "game/physics/PhysicsHelper.h"

namespace game::PhysicsHelper {

// Call it outside a world step, because Box2D creates no bodies while the world is locked.
b2Body* makeBody(b2World* world, eng::Node* actor, const BodyDesc& desc) {
    if (!world || !desc.shape) return nullptr;
    b2BodyDef def;
    def.type = desc.type;
    def.position = desc.centre;
    def.allowSleep = true;
    def.awake = true;
    def.gravityScale = desc.gravityScale;
    setActor(def, actor);
    b2Body* body = world->CreateBody(&def);

    b2FixtureDef fix;
    fix.shape = desc.shape;
    fix.friction = desc.friction;
    fix.restitution = desc.restitution;
    fix.density = desc.density;
    fix.isSensor = desc.sensor;
    fix.filter.categoryBits = desc.category;
    fix.filter.maskBits = desc.mask;
    fix.filter.groupIndex = 0;
    body->CreateFixture(&fix);
    return body;
}

void setHeadFilter(b2Body* body, const uint16_t* category, const uint16_t* mask) {
    if (!body || !body->GetFixtureList()) return;
    // Box2D puts new fixtures at the front, so the head is the one added last.
    b2Fixture* f = body->GetFixtureList();
    b2Filter filter = f->GetFilterData();
    if (category) filter.categoryBits = *category;
    if (mask) filter.maskBits = *mask;
    // The filter above is a copy; setting it back also makes Box2D re-evaluate existing contacts.
    f->SetFilterData(filter);
}

}  // namespace game::PhysicsHelper
