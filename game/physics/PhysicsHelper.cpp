#include "game/physics/PhysicsHelper.h"

#include "game/physics/CollisionCategory.h"

namespace game::PhysicsHelper {

b2Body* makeActorBody(b2World* world, eng::Node* actor, b2BodyType type, const eng::Vec2& position,
                      const b2Shape& shape, float friction, float restitution, float density) {
    b2BodyDef def;
    def.type = type;
    def.position = PhysicsHelper::toMetres(position);
    def.angle = 0;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = false;
    def.enabled = true;
    def.gravityScale = 1;
    PhysicsHelper::setActor(def, actor);
    b2Body* body = world->CreateBody(&def);

    b2FixtureDef fix;
    fix.shape = &shape;
    fix.friction = friction;
    fix.restitution = restitution;
    fix.density = density;
    fix.isSensor = false;
    fix.filter.categoryBits = CAT_HERO;
    fix.filter.maskBits = CollisionMask::ALL;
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
