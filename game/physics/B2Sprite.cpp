/*
 * Gives a sprite a dynamic Box2D body, box or circle, and copies the body's centre and angle back
 * to the node on updateMe(). An init call has to precede setAngle() and updateMe(), which both
 * return early without a body. The body lasts until another init call replaces it or the node
 * leaves the scene.
 */
#include "game/physics/B2Sprite.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

B2Sprite::B2Sprite() : visibleSize(eng::Director::getInstance()->getVisibleSize()) {}

void B2Sprite::initBoxPhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2PolygonShape box;
    // SetAsBox takes half extents, so a sprite of 100 by 60 points passes 50 and 30, converted to
    // metres.
    box.SetAsBox(PhysicsHelper::toMetres(s.width / 2), PhysicsHelper::toMetres(s.height / 2));
    body = PhysicsHelper::makeBody(world, this,
                                   {.centre = PhysicsHelper::toMetres(position),
                                    .shape = &box,
                                    .type = b2_dynamicBody,
                                    .friction = 1.0f,
                                    .density = 1.0f});
}

void B2Sprite::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2CircleShape circle;
    // Height plays no part: 60 by 90 points gives a radius of 30 points.
    circle.m_radius = PhysicsHelper::toMetres(s.width / 2);
    body = PhysicsHelper::makeBody(world, this,
                                   {.centre = PhysicsHelper::toMetres(position),
                                    .shape = &circle,
                                    .type = b2_dynamicBody,
                                    .friction = 1.0f,
                                    .restitution = 0.5f,
                                    .density = 1.0f});
}

void B2Sprite::changeBodyCategoryBits(unsigned short bits) {
    const uint16_t v = bits;
    PhysicsHelper::setHeadFilter(body, &v, nullptr);
}

void B2Sprite::changeBodyMaskBits(unsigned short bits) {
    const uint16_t v = bits;
    PhysicsHelper::setHeadFilter(body, nullptr, &v);
}

void B2Sprite::setAngle(float angle) {
    // Box2D ignores a velocity set on a static body, so there is nothing to launch.
    if (!body || body->GetType() == b2_staticBody) return;
    // A visible width of 960 points gives 1248 points per second, divided by PTM_RATIO for metres.
    // Angle 0 launches to the right and a quarter turn straight up.
    const float speed = visibleSize.width * 1.3f / PTM_RATIO;
    body->SetLinearVelocity(b2Vec2(speed * std::cos(angle), speed * std::sin(angle)));
    body->SetAwake(true);
}

void B2Sprite::updateMe(BaseHero*) {
    // A sprite without a parent keeps its last position and rotation.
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
    // The pointer is null afterwards, so a sprite that enters a scene again needs a new init call
    // before it follows a body.
    dropBody();
}

}  // namespace game
