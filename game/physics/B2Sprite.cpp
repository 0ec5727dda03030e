#include "game/physics/B2Sprite.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {

b2Body* makeBody(b2World* world, eng::Node* actor, const eng::Vec2& position, const b2Shape& shape, float friction,
                 float restitution, float density) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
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

}  // namespace

B2Sprite::B2Sprite() : visibleSize(eng::Director::getInstance()->getVisibleSize()) {}

void B2Sprite::initBoxPhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2PolygonShape box;
    box.SetAsBox(PhysicsHelper::toMetres(s.width / 2), PhysicsHelper::toMetres(s.height / 2));
    body = makeBody(world, this, position, box, 1.0f, 0.0f, 1.0f);
}

void B2Sprite::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2CircleShape circle;
    circle.m_radius = PhysicsHelper::toMetres(s.width / 2);
    body = makeBody(world, this, position, circle, 1.0f, 0.5f, 1.0f);
}

void B2Sprite::changeBodyCategoryBits(unsigned short bits) {
    if (!body || !body->GetFixtureList()) return;
    b2Fixture* f = body->GetFixtureList();
    b2Filter filter = f->GetFilterData();
    filter.categoryBits = bits;
    f->SetFilterData(filter);
}

void B2Sprite::changeBodyMaskBits(unsigned short bits) {
    if (!body || !body->GetFixtureList()) return;
    b2Fixture* f = body->GetFixtureList();
    b2Filter filter = f->GetFilterData();
    filter.maskBits = bits;
    f->SetFilterData(filter);
}

void B2Sprite::setAngle(float angle) {
    if (!body || body->GetType() == b2_staticBody) return;
    const float speed = visibleSize.width * 1.3f / PTM_RATIO;
    body->SetLinearVelocity(b2Vec2(speed * std::cos(angle), speed * std::sin(angle)));
    body->SetAwake(true);
}

void B2Sprite::updateMe(BaseHero*) {
    if (!body || !getParent()) return;
    setPosition(PhysicsHelper::toPoints(body->GetPosition()));
    setRotation(PhysicsHelper::toNodeRotation(body->GetAngle()));
}

void B2Sprite::dropBody() {
    if (!body) return;
    body->GetWorld()->DestroyBody(body);
    body = nullptr;
}

void B2Sprite::onExit() {
    eng::Sprite::onExit();
    dropBody();
}

}  // namespace game
