#include "game/stage/StandInRunner.h"

#include <cmath>

#include "engine/scene/Scene.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

StandInRunner* StandInRunner::create(eng::Size visible) {
    auto* r = new StandInRunner();
    if (!r->init() || !r->setUp(visible)) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

bool StandInRunner::setUp(eng::Size visible) {
    radius_ = visible.height / 20;
    speed_ = visible.width / 3;        // a third of the screen per second
    jumpSpeed_ = visible.height * 1.6f;  // about 0.4 H high under the stage's gravity
    auto* disc = eng::ColorLayer::create({240, 200, 80, 255}, radius_ * 2, radius_ * 2);
    disc->setPosition(-radius_, 0);
    addChild(disc);
    setContentSize({radius_ * 2, radius_ * 2});
    return true;
}

void StandInRunner::initBody(b2World* world, const eng::Vec2& position) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PhysicsHelper::toMetres(eng::Vec2(position.x, position.y + radius_));
    def.fixedRotation = true;
    PhysicsHelper::setActor(def, this);
    body_ = world->CreateBody(&def);
    b2CircleShape c;
    c.m_radius = PhysicsHelper::toMetres(radius_);
    b2FixtureDef fd;
    fd.shape = &c;
    fd.density = 1;
    fd.friction = 0;
    fd.filter.categoryBits = CAT_HERO;
    fd.filter.maskBits = CollisionMask::HERO;
    body_->CreateFixture(&fd);
}

void StandInRunner::dropBody() {
    if (body_) body_->GetWorld()->DestroyBody(body_);
    body_ = nullptr;
}

void StandInRunner::updateMe(float) {
    if (!body_) return;
    b2Vec2 v = body_->GetLinearVelocity();
    if (alive_) body_->SetLinearVelocity(b2Vec2(PhysicsHelper::toMetres(speed_), v.y));
    // Standing: nearly no vertical speed and something under the disc.
    if (std::fabs(v.y) < 0.01f) {
        for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next)
            if (e->contact->IsTouching()) jumps_ = 0;
    }
    eng::Vec2 p = PhysicsHelper::toPoints(body_->GetPosition());
    setPosition(p.x, p.y - radius_);  // the node stands on its feet
}

void StandInRunner::jump() {
    if (!body_ || !alive_ || jumps_ >= 2) return;
    ++jumps_;
    b2Vec2 v = body_->GetLinearVelocity();
    body_->SetLinearVelocity(b2Vec2(v.x, PhysicsHelper::toMetres(jumpSpeed_)));
}

}  // namespace game
