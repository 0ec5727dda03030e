#include "game/heroes/ManThienHoaVu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

ManThienHoaVu::ManThienHoaVu() {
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
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2CircleShape circle;
    circle.m_radius = std::max(PhysicsHelper::toMetres(std::min(s.width, s.height) / 2), b2_linearSlop);
    body = PhysicsHelper::makeActorBody(world, this, b2_dynamicBody, position, circle, 0.5f, 0.0f, 1.0f);
    body->SetGravityScale(0);
    b2Fixture* f = body->GetFixtureList();
    f->SetSensor(true);
    b2Filter filter = f->GetFilterData();
    filter.categoryBits = CAT_SKILL;
    filter.maskBits = CollisionMask::SWORD;
    f->SetFilterData(filter);
}

void ManThienHoaVu::updateMe(BaseHero*) {
    if (!body) return;
    setPosition(PhysicsHelper::toPoints(body->GetPosition()));
    body->SetLinearVelocity(vel);
    if (vel.x != 0 || vel.y != 0) body->SetAwake(true);
}

}  // namespace game
