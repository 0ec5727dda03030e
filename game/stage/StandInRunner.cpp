/*
 * Moves a dynamic Box2D circle and keeps a scene node on it. create picks the look, a skeleton or
 * a plain disc, and initBody adds the body. After that, updateMe sets the run speed, clears the
 * jump count on contact, copies the body's position to the node and picks the animation. jumps_
 * ties input to display: jump raises it, updateMe resets it and reads it to choose the clip.
 * Before initBody and after dropBody, updateMe and jump return at once.
 */
#include "game/stage/StandInRunner.h"

#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/data/SkeletonManager.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

StandInRunner* StandInRunner::create(eng::Size visible, const std::string& skeleton, float height) {
    auto* r = new StandInRunner();
    if (!r->init() || !r->setUp(visible, skeleton, height)) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

bool StandInRunner::setUp(eng::Size visible, const std::string& skeleton, float height) {
    // On a 1280 by 720 screen the radius is 36, the run speed about 427 and the jump speed 1152,
    // in points per second.
    radius_ = visible.height / 20;
    speed_ = visible.width / 3;          // a third of the screen per second
    jumpSpeed_ = visible.height * 1.6f;  // about 0.4 H high under the stage's gravity
    if (!skeleton.empty() && height > 0) {
        // Heroes are a fifth of the screen tall.
        SkeletonManager* cache = SkeletonManager::getInstance();
        // A reference height of 288 on a 720-high screen gives the factor 0.5. Data already cached
        // for this path is used as it is, with no new factor.
        if (!cache->getSkeletonData(skeleton)) cache->cacheSkeleton(skeleton, visible.height / 5 / height);
        if (eng::SkeletonData* data = cache->getSkeletonData(skeleton)) {
            if (auto* node = eng::SkeletonNode::create(data)) {
                addChild(node);
                look_ = node;
                show("landing", true);
            }
        }
    }
    if (!look_) {
        auto* disc = eng::ColorLayer::create({240, 200, 80, 255}, radius_ * 2, radius_ * 2);
        disc->setPosition(-radius_, 0);
        addChild(disc);
    }
    setContentSize({radius_ * 2, radius_ * 2});
    return true;
}

// The disc is never stored in look_, so a non-null look_ is a SkeletonNode and the cast holds.
// Asking again for the running clip returns early; otherwise updateMe would restart it every
// frame. showing_ keeps the bare pointer, so pass string literals.
void StandInRunner::show(const char* animation, bool loop) {
    auto* node = static_cast<eng::SkeletonNode*>(look_);
    if (!node || std::string(showing_) == animation) return;
    showing_ = animation;
    node->setAnimation(0, animation, loop);
}

void StandInRunner::initBody(b2World* world, const eng::Vec2& position) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // `position` is where the feet go, so the centre lies one radius higher; updateMe subtracts
    // the radius again.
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
    if (jumps_ == 0 && std::fabs(v.y) < 0.05f)
        show("run", true);
    else if (jumps_ == 1)
        show("jump", false);
    else if (jumps_ >= 2)
        show("jumpx2", false);
}

void StandInRunner::jump() {
    if (!body_ || !alive_ || jumps_ >= 2) return;
    ++jumps_;
    // The vertical speed is replaced, not added to, so the second jump starts equally fast whether
    // the runner is rising or falling.
    b2Vec2 v = body_->GetLinearVelocity();
    body_->SetLinearVelocity(b2Vec2(v.x, PhysicsHelper::toMetres(jumpSpeed_)));
}

}  // namespace game
