/*
 * Runs the eagle that carries a hero: a skeleton actor whose weightless sensor body sets its path.
 * The flight calls only set velocity, skin and the shared flags; updateMe reads those flags every
 * frame, moves the node to the body, levels the flight off and scatters clouds and lights. A
 * flight goes flyUp, flyDown, flyAway, and needs initCirclePhysic first, since updateMe does
 * nothing without a body. After flyAway, updateMe ends the eagle once it is high enough.
 */
#include "game/heroes/ChimDieu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/sched/Actions.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/data/SkeletonManager.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

ChimDieu::ChimDieu() {
    W = visibleSize.width;
    H = visibleSize.height;
}

// The scale counts only when the name is not cached yet; later calls share the cached data
// whatever scale they pass.
ChimDieu* ChimDieu::create(const std::string& name, float scale) {
    SkeletonManager* cache = SkeletonManager::getInstance();
    eng::SkeletonData* data = cache->getSkeletonData(name);
    if (!data) {
        cache->cacheSkeleton(name, scale);
        data = cache->getSkeletonData(name);
    }
    if (!data) {
        eng::logError("eagle: skeleton " + name + " could not be loaded");
        return nullptr;
    }
    auto* e = new ChimDieu();
    if (!e->initEagle(data)) {
        delete e;
        return nullptr;
    }
    return e;
}

ChimDieu* ChimDieu::create(const std::string& json, const std::string& atlas, float scale) {
    eng::SkeletonData* data = eng::SkeletonData::createFromFiles(json, atlas, scale);
    if (!data) return nullptr;
    auto* e = new ChimDieu();
    if (!e->initEagle(data)) {
        delete e;
        return nullptr;
    }
    return e;
}

bool ChimDieu::initEagle(eng::SkeletonData* data) {
    if (!initWithData(data)) return false;
    setAnimation(0, "fly", true);
    setSkin("Free");
    setSlotsToSetupPose();
    advance(0);
    setTag(NodeTag::CHIM_DIEU);
    isUp = isDown = isCarry = isAbleToDropHero = false;
    // None of the flight methods shows the eagle again, so that is up to the caller.
    setVisible(false);
    sequenceCloud = 0.9f;
    return true;
}

void ChimDieu::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    // A repeated call replaces the body, which has to be destroyed through the world that made it,
    // perhaps not the one passed in.
    if (body) {
        body->GetWorld()->DestroyBody(body);
        body = nullptr;
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PhysicsHelper::toMetres(position);
    def.gravityScale = 0;
    PhysicsHelper::setActor(def, this);
    body = world->CreateBody(&def);
    const eng::Size bb = getBoundingBox().size;
    b2CircleShape circle;
    circle.m_radius = std::max(PhysicsHelper::toMetres(std::min(bb.width, bb.height) / 64), b2_linearSlop);
    // A 128 by 256 point box gives a radius of 2 points; the lower bound keeps it positive when
    // the box is empty.
    b2FixtureDef fix;
    fix.shape = &circle;
    fix.friction = 0.5f;
    fix.isSensor = true;
    fix.filter.categoryBits = CAT_EAGLE;
    fix.filter.maskBits = CollisionMask::NONE;
    body->CreateFixture(&fix);
    PhysicsHelper::ensureDefaultMass(body);
}

// stringHero must already name the carrying skin.
void ChimDieu::flyUp(b2Vec2 vel) {
    setSkin(stringHero);
    setSlotsToSetupPose();
    if (body) {
        body->SetLinearVelocity(vel);
        body->SetAwake(true);
    }
    isCarry = true;
    isUp = true;
    isDown = false;
}

// Leaves isCarry alone, so the descent levels off only if flyUp came before.
void ChimDieu::flyDown(b2Vec2 vel) {
    if (body) {
        body->SetLinearVelocity(vel);
        body->SetAwake(true);
    }
    isUp = false;
    isDown = true;
    isAbleToDropHero = false;
    changeBodyMaskBits(CAT_GROUND);
}

// Clearing isCarry stops the decorations and lets updateMe remove the eagle.
void ChimDieu::flyAway() {
    setSkin("Free");
    setSlotsToSetupPose();
    if (body) {
        body->SetLinearVelocity(b2Vec2(15, 5));
        body->SetAwake(true);
    }
    isCarry = isUp = isDown = false;
}

// Uses the body unchecked, so call it only while one exists.
void ChimDieu::spawnDecoration() {
    eng::Random& rnd = eng::Random::instance();
    const bool cloud = rnd.uniform() > 0.4f;
    eng::Sprite* s = eng::Sprite::create(cloud ? "cloud.png" : "light.png");
    if (!s) return;
    const eng::Size size = s->getContentSize();
    if (cloud) {
        const float r1 = rnd.uniform();
        // Scales the cloud to between 0.2 and 0.5 of the screen width.
        if (size.width > 0) s->setScale(W / size.width * (r1 * 0.3f + 0.2f));
    } else if (size.height > 0) {
        s->setScale(H / size.height * 0.02f);
    }
    const b2Vec2 p = body->GetPosition();
    const float r2 = rnd.uniform(), r3 = rnd.uniform();
    s->setPosition(p.x + W * r2, p.y + H * 0.5f * (r3 - 0.5f));
    addChild(s, rnd.uniform() > 0.3f ? 1 : -1);
    const float r4 = rnd.uniform();
    s->runAction(eng::MoveBy::create(r4 + 0.2f, eng::Vec2(-3 * W, 0)));
    ++decorations;
}

void ChimDieu::updateMe(float) {
    if (!body) return;
    const b2Vec2 p = body->GetPosition();
    // The stage keeps the rise counter in the z position; it carries the
    // eagle up to 100 points ahead of its body while high.
    setPosition(PhysicsHelper::toPoints(p.x) + getPositionZ(), PhysicsHelper::toPoints(p.y));
    // Only the vertical speed is zeroed: with H at 640 the climb stops above 960 points, the
    // descent below 160.
    if (isCarry && isUp && p.y > PhysicsHelper::toMetres(H * 1.5f))
        body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, 0));
    if (isCarry && isDown && p.y < PhysicsHelper::toMetres(H * 0.25f))
        body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, 0));
    if (isCarry) {
        // The chance of a decoration each frame is one minus this value: 10% at 0.9, 80% at 0.2.
        sequenceCloud = std::clamp(sequenceCloud, 0.2f, 0.9f);
        if (eng::Random::instance().uniform() > sequenceCloud) spawnDecoration();
    }
    if (!isCarry && p.y > PhysicsHelper::toMetres(H * 2)) {
        // Box2D forbids destroying bodies during a world step, so updateMe must run outside it.
        // Leaving the parent comes last, as it may free this object.
        body->GetWorld()->DestroyBody(body);
        body = nullptr;
        removeFromParent();
    }
}

}  // namespace game
