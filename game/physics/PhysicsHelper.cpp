#include "game/physics/PhysicsHelper.h"

namespace game::PhysicsHelper {

b2Body* makeBody(b2World* world, eng::Node* actor, const BodySpec& spec) {
    if (!world || !spec.shape) return nullptr;
    b2BodyDef def;
    def.type = spec.type;
    def.position = spec.centre;
    def.allowSleep = true;
    def.awake = true;
    def.gravityScale = spec.gravityScale;
    setActor(def, actor);
    b2Body* body = world->CreateBody(&def);

    b2FixtureDef fix;
    fix.shape = spec.shape;
    fix.friction = spec.friction;
    fix.restitution = spec.restitution;
    fix.density = spec.density;
    fix.isSensor = spec.sensor;
    fix.filter.categoryBits = spec.category;
    fix.filter.maskBits = spec.mask;
    fix.filter.groupIndex = 0;
    body->CreateFixture(&fix);
    return body;
}

void setHeadFilter(b2Body* body, const uint16_t* category, const uint16_t* mask) {
    if (!body || !body->GetFixtureList()) return;
    b2Fixture* f = body->GetFixtureList();
    b2Filter filter = f->GetFilterData();
    if (category) filter.categoryBits = *category;
    if (mask) filter.maskBits = *mask;
    f->SetFilterData(filter);
}

}  // namespace game::PhysicsHelper
