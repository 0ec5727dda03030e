/*
 * Builds a skill ball from a skeleton and gives it a physics circle on request. create measures
 * the radius from the drawn skeleton, initCirclePhysic turns that radius into a sensor body, and
 * updateMe then moves the node after the body. Without a body updateMe does nothing, so a ball
 * flies only after initCirclePhysic.
 */
#include "game/heroes/DaCauBongPhap.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

DaCauBongPhap::DaCauBongPhap() {
    // The default flight is to the right at one and a half visible widths a second, turned from
    // points into metres.
    vel = b2Vec2(visibleSize.width * 1.5f / PTM_RATIO, 0);
}

DaCauBongPhap* DaCauBongPhap::create(const std::string& json, const std::string& atlas, float scale) {
    std::string error;
    // A scale of zero or less skips the loader and ends in the failure branch below with no error
    // detail.
    eng::SkeletonData* data =
        scale > 0 ? eng::SkeletonData::createFromFiles(json, atlas, scale, &error) : nullptr;
    auto* b = new DaCauBongPhap();
    if (!data || !b->initActor(data)) {
        eng::logError("skill ball: skeleton " + json + " cannot be loaded" +
                      (error.empty() ? "" : ": " + error));
        // The ball is not autoreleased yet, so it has to be deleted by hand here.
        delete b;
        return nullptr;
    }
    b->setTag(NodeTag::DA_CAU_BONG_PHAP);
    b->setAnimation(0, "animation", true);
    b->isAdded = false;
    b->radius = b->getBoundingBox().size.height / 2;
    b->autorelease();
    return b;
}

void DaCauBongPhap::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    b2CircleShape circle;
    // The floor keeps the circle from having no size when the bounding box was empty.
    circle.m_radius = std::max(PhysicsHelper::toMetres(radius), b2_linearSlop);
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

void DaCauBongPhap::updateMe(BaseHero*) {
    if (!body) return;
    const b2Vec2 p = body->GetPosition();
    const float r = body->GetFixtureList() ? body->GetFixtureList()->GetShape()->m_radius : 0.0f;
    // The body's position is the circle's centre and the node's origin is its bottom, hence the
    // radius taken off y: a centre at 3 m with a radius of 0.5 m puts the node at 2.5 m.
    setPosition(PhysicsHelper::toPoints(p.x), PhysicsHelper::toPoints(p.y - r));
    body->SetLinearVelocity(vel);
    if (vel.x != 0 || vel.y != 0) body->SetAwake(true);
}

}  // namespace game
