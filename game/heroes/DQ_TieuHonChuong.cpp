/*
 * Builds a projectile whose flight is set by vel, not by gravity: a launch makes a weightless
 * sensor body, then each updateMe reads the body's pose into the sprite and writes vel back to the
 * body.
 */
#include "game/heroes/DQ_TieuHonChuong.h"

#include "engine/core/Log.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

DQ_TieuHonChuong::DQ_TieuHonChuong() {
    // Flies 1.3 screen widths a second to the right until setVel changes it.
    vel = b2Vec2(visibleSize.width * 1.3f / PTM_RATIO, 0);
}

DQ_TieuHonChuong* DQ_TieuHonChuong::create(const std::string& frameName) {
    auto* p = new DQ_TieuHonChuong();
    if (!p->initWithPicture(frameName, eng::Vec2(1.0f, 0.5f))) {
        delete p;
        return nullptr;
    }
    p->setTag(NodeTag::DQ_TIEU_HON_CHUONG);
    p->autorelease();
    return p;
}

bool DQ_TieuHonChuong::initWithPicture(const std::string& name, const eng::Vec2& anchor) {
    if (!init()) return false;
    if (!setSpriteFrame(name)) {
        eng::logError("skill object: sprite frame " + name + " is not loaded");
        return false;
    }
    setAnchorPoint(anchor);
    return true;
}

// Needs a body that already has its fixture, since it changes the first one. A caller that wants
// another filter must set it after initCirclePhysic.
void DQ_TieuHonChuong::makeSkillBody() {
    if (!body) return;
    body->SetGravityScale(0);
    b2Fixture* f = body->GetFixtureList();
    f->SetSensor(true);
    b2Filter filter = f->GetFilterData();
    filter.categoryBits = CAT_SKILL;
    filter.maskBits = CollisionMask::SWORD;
    f->SetFilterData(filter);
}

void DQ_TieuHonChuong::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    // The base box is used here, not the base circle.
    B2Sprite::initBoxPhysic(world, position);
    makeSkillBody();
}

void DQ_TieuHonChuong::updateMe(BaseHero*) {
    if (!body) return;
    setPosition(PhysicsHelper::toPoints(body->GetPosition()));
    setRotation(PhysicsHelper::toNodeRotation(body->GetAngle()));
    body->SetLinearVelocity(vel);
    if (vel.x != 0 || vel.y != 0) body->SetAwake(true);
}

}  // namespace game
