#include "game/heroes/DaCauBongPhap.h"

#include "engine/skeleton/SkeletonData.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

DaCauBongPhap::DaCauBongPhap() {
    vel = b2Vec2(visibleSize.width * 1.5f / PTM_RATIO, 0);
}

DaCauBongPhap* DaCauBongPhap::create(const std::string& json, const std::string& atlas, float scale) {
    eng::SkeletonData* data = eng::SkeletonData::createFromFiles(json, atlas, scale);
    if (!data) return nullptr;
    auto* b = new DaCauBongPhap();
    if (!b->initWithData(data)) {
        delete b;
        return nullptr;
    }
    b->setTag(NodeTag::DA_CAU_BONG_PHAP);
    b->setAnimation(0, "animation", true);
    b->advance(0);
    b->radius = b->getBoundingBox().size.height / 2;
    b->autorelease();
    return b;
}

void DaCauBongPhap::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    dropBody();
    b2CircleShape circle;
    circle.m_radius = PhysicsHelper::toMetres(radius);
    body = PhysicsHelper::makeActorBody(world, this, b2_dynamicBody, position, circle, 0.5f, 0.0f, 0.0f);
    body->SetGravityScale(0);
    b2Fixture* f = body->GetFixtureList();
    f->SetSensor(true);
    b2Filter filter = f->GetFilterData();
    filter.categoryBits = CAT_SKILL;
    filter.maskBits = CollisionMask::SWORD;
    f->SetFilterData(filter);
    PhysicsHelper::ensureDefaultMass(body);
}

void DaCauBongPhap::updateMe(BaseHero*) {
    if (!body) return;
    const float r = body->GetFixtureList()->GetShape()->m_radius;
    setPosition(PhysicsHelper::toPoints(body->GetPosition().x),
                PhysicsHelper::toPoints(body->GetPosition().y - r));
    body->SetLinearVelocity(vel);
    if (vel.x != 0 || vel.y != 0) body->SetAwake(true);
}

}  // namespace game
