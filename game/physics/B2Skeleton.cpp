#include "game/physics/B2Skeleton.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {

b2Body* makeBody(b2World* world, eng::Node* actor, b2BodyType type, const eng::Vec2& position, const b2Shape& shape,
                 float friction, float density) {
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
    fix.restitution = 0;
    fix.density = density;
    fix.isSensor = false;
    fix.filter.categoryBits = CAT_HERO;
    fix.filter.maskBits = CollisionMask::ALL;
    fix.filter.groupIndex = 0;
    body->CreateFixture(&fix);
    return body;
}

void setFilter(b2Body* body, const uint16_t* category, const uint16_t* mask) {
    if (!body || !body->GetFixtureList()) return;
    b2Fixture* f = body->GetFixtureList();
    b2Filter filter = f->GetFilterData();
    if (category) filter.categoryBits = *category;
    if (mask) filter.maskBits = *mask;
    f->SetFilterData(filter);
}

}  // namespace

B2Skeleton* B2Skeleton::create(eng::SkeletonData* data) {
    auto* s = new B2Skeleton();
    if (!s->initActor(data)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

B2Skeleton::B2Skeleton() : visibleSize(eng::Director::getInstance()->getVisibleSize()) {}

bool B2Skeleton::initActor(eng::SkeletonData* data) {
    if (!initWithData(data)) return false;
    advance(1.0f);
    return true;
}

void B2Skeleton::dropBody() {
    if (!body) return;
    body->GetWorld()->DestroyBody(body);
    body = nullptr;
}

void B2Skeleton::initBoxPhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2PolygonShape box;
    box.SetAsBox(PhysicsHelper::toMetres(s.width / 2), PhysicsHelper::toMetres(s.height / 2));
    body = makeBody(world, this, b2_staticBody, position, box, 1.0f, 1.0f);
}

void B2Skeleton::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2CircleShape circle;
    circle.m_radius = PhysicsHelper::toMetres(std::min(s.width, s.height) / 2);
    body = makeBody(world, this, b2_dynamicBody, position, circle, 0.5f, 0.0f);
    PhysicsHelper::ensureDefaultMass(body);
}

void B2Skeleton::changeBodyCategoryBits(unsigned short bits) {
    const uint16_t v = bits;
    setFilter(body, &v, nullptr);
}

void B2Skeleton::changeBodyMaskBits(unsigned short bits) {
    const uint16_t v = bits;
    setFilter(body, nullptr, &v);
}

eng::Vec2 B2Skeleton::getBoneLocation(std::string boneName) {
    eng::Bone* bone = findBone(boneName);
    if (!bone) return getPosition();
    return eng::Vec2(getScaleX() * bone->getWorldX() + getPositionX(), bone->getWorldY() + getPositionY());
}

void B2Skeleton::updateMe(BaseHero*) {
    if (!body) return;
    const b2Fixture* f = body->GetFixtureList();
    const float r = f ? f->GetShape()->m_radius : 0.0f;
    eng::Vec2 p(PhysicsHelper::toPoints(body->GetPosition().x),
                PhysicsHelper::toPoints(body->GetPosition().y) - PhysicsHelper::toPoints(r));
    eng::Node* parent = getParent();
    // Inside a map segment that moves, keep the place on screen.
    if (parent && parent->getName() != "gameLayer") p = p - parent->getPosition();
    setPosition(p);
    setRotation(PhysicsHelper::toNodeRotation(body->GetAngle()));
}

void B2Skeleton::onExit() {
    eng::SkeletonNode::onExit();
    dropBody();
}

}  // namespace game
