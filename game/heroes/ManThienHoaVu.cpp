/*
 * Builds a dart sprite and drives it with a Box2D body. After create, a launch needs
 * initCirclePhysic for the body; from then on updateMe copies the body's place to the picture and
 * renews its speed. Without a body updateMe does nothing.
 */
#include "game/heroes/ManThienHoaVu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

ManThienHoaVu::ManThienHoaVu() {
    // The starting speed is two screen widths per second straight ahead, until setVel gives
    // another.
    vel = b2Vec2(visibleSize.width * 2 / PTM_RATIO, 0);
}

ManThienHoaVu* ManThienHoaVu::create(const std::string& frameName) {
    auto* d = new ManThienHoaVu();
    if (!d->init() || !d->setSpriteFrame(frameName)) {
        eng::logError("dart: sprite frame " + frameName + " is not loaded");
        delete d;
        return nullptr;
    }
    d->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    d->setTag(NodeTag::DQ_TIEU_HON_CHUONG);
    d->autorelease();
    return d;
}

void ManThienHoaVu::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    // A relaunch must drop the old body first, or it would stay in the world with nothing holding
    // it.
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2CircleShape circle;
    // Half the smaller side, but never below Box2D's slop, so an empty picture still gets a valid
    // circle.
    circle.m_radius = std::max(PhysicsHelper::toMetres(std::min(s.width, s.height) / 2), b2_linearSlop);
    body = PhysicsHelper::makeBody(world, this,
                                   {.centre = PhysicsHelper::toMetres(position),
                                    .shape = &circle,
                                    .type = b2_dynamicBody,
                                    .friction = 0.5f,
                                    .density = 1.0f,
                                    .sensor = true,
                                    .category = CAT_SKILL,
                                    .mask = CollisionMask::SWORD,
                                    .gravityScale = 0});
}

void ManThienHoaVu::updateMe(BaseHero*) {
    if (!body) return;
    setPosition(PhysicsHelper::toPoints(body->GetPosition()));
    body->SetLinearVelocity(vel);
    if (vel.x != 0 || vel.y != 0) body->SetAwake(true);
}

}  // namespace game
