/*
 * Builds a Box2D body around a skeleton's bounding box and then lets that body drive the node. One
 * of the init calls must come first, because updateMe() does nothing without a body. Sizes and
 * positions pass through PhysicsHelper, which turns points into metres and back. Leaving the scene
 * destroys the body.
 */
#include "game/physics/B2Skeleton.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

B2Skeleton* B2Skeleton::create(eng::SkeletonData* data) {
    auto* s = new B2Skeleton();
    if (!s->initActor(data)) {
        // Autorelease has not happened yet here, so a failed actor is deleted by hand.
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
    // The body is removed through its own world, so no world has to be passed in. Box2D forbids
    // this during a step, for example from a contact callback.
    body->GetWorld()->DestroyBody(body);
    body = nullptr;
}

void B2Skeleton::initBoxPhysic(b2World* world, const eng::Vec2& position) {
    // Returning before dropBody() means that a null world leaves the present body in place.
    if (!world) return;
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2PolygonShape box;
    box.SetAsBox(PhysicsHelper::toMetres(s.width / 2), PhysicsHelper::toMetres(s.height / 2));
    body = PhysicsHelper::makeBody(world, this,
                                   {.centre = PhysicsHelper::toMetres(position),
                                    .shape = &box,
                                    .type = b2_staticBody,
                                    .friction = 1.0f,
                                    .density = 1.0f});
}

void B2Skeleton::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2CircleShape circle;
    // A node of 80 by 120 points gets a radius of 40 points, converted to metres.
    circle.m_radius = PhysicsHelper::toMetres(std::min(s.width, s.height) / 2);
    body = PhysicsHelper::makeBody(world, this,
                                   {.centre = PhysicsHelper::toMetres(position),
                                    .shape = &circle,
                                    .type = b2_dynamicBody,
                                    .friction = 0.5f});
    PhysicsHelper::ensureDefaultMass(body);
}

void B2Skeleton::changeBodyCategoryBits(unsigned short bits) {
    const uint16_t v = bits;
    // CollisionListener classes a body by this same head fixture, so new bits change which contact
    // rules apply to it.
    PhysicsHelper::setHeadFilter(body, &v, nullptr);
}

void B2Skeleton::changeBodyMaskBits(unsigned short bits) {
    const uint16_t v = bits;
    PhysicsHelper::setHeadFilter(body, nullptr, &v);
}

eng::Vec2 B2Skeleton::getBoneLocation(std::string boneName) {
    eng::Bone* bone = findBone(boneName);
    if (!bone) return getPosition();
    // With an X scale of -1, a bone at x 30 on a node at x 200 gives 170.
    return eng::Vec2(getScaleX() * bone->getWorldX() + getPositionX(), bone->getWorldY() + getPositionY());
}

void B2Skeleton::updateMe(BaseHero*) {
    if (!body) return;
    const b2Fixture* f = body->GetFixtureList();
    // A fixture added later becomes the head and changes this offset; a body without fixtures gets
    // none.
    const float r = f ? f->GetShape()->m_radius : 0.0f;
    eng::Vec2 p(PhysicsHelper::toPoints(body->GetPosition().x),
                PhysicsHelper::toPoints(body->GetPosition().y) - PhysicsHelper::toPoints(r));
    // With the parent at x -300 and the body at 500 points, the node's x becomes 800.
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
