/*
 * Loads a boss's slash and drives it through flights that can be repeated. initCirclePhysic()
 * gives it a body, setAngle() sends it off, updateMe() copies the body's position to the node, and
 * die() hides it and drops the body until the next launch. setAngle() and updateMe() do nothing
 * without a body.
 */
#include "game/enemies/boss/SlashBoss.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/data/SkeletonManager.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

SlashBoss* SlashBoss::create(const std::string& json, const std::string& atlas, float scale) {
    // The pool shares one skeleton data through the cache when the two files share a stem.
    eng::SkeletonData* data = nullptr;
    const std::string ext = ".json";
    // "fx/cut.json" with "fx/cut.atlas" gives the stem "fx/cut" and goes through the cache; names
    // that differ are loaded directly.
    const std::string stem = json.size() > ext.size() ? json.substr(0, json.size() - ext.size()) : json;
    if (json == stem + ext && atlas == stem + ".atlas") {
        SkeletonManager* cache = SkeletonManager::getInstance();
        data = cache->getSkeletonData(stem);
        if (!data) {
            // The scale of the first load is kept with the cached data; later slashes of this stem
            // share it whatever scale they pass.
            cache->cacheSkeleton(stem, scale);
            data = cache->getSkeletonData(stem);
        }
    } else {
        data = eng::SkeletonData::createFromFiles(json, atlas, scale);
    }
    auto* s = new SlashBoss();
    if (!data || !s->initWithData(data)) {
        eng::logError("boss slash: " + json + " could not be loaded");
        delete s;
        return nullptr;
    }
    s->setTag(NodeTag::ENEMY_PROJECTILE);
    s->setScaleX(1);
    s->setAnimation(0, "skill-boss", true);
    s->autorelease();
    return s;
}

void SlashBoss::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    if (!world) return;
    // A relaunch must not leave the previous flight's body in the world.
    dropBody();
    const eng::Size s = getBoundingBox().size;
    b2CircleShape circle;
    // A box of 40 by 24 points gives a radius of 6. The lower bound keeps the circle from having
    // no size when the box is empty.
    circle.m_radius = std::max(PhysicsHelper::toMetres(0.25f * std::min(s.width, s.height)), b2_linearSlop);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PhysicsHelper::toMetres(position);
    def.gravityScale = 0;
    PhysicsHelper::setActor(def, this);
    body = world->CreateBody(&def);
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.friction = 0.5f;
    fd.isSensor = true;
    body->CreateFixture(&fd);
    PhysicsHelper::ensureDefaultMass(body);
}

// The body must exist first. Zero flies right and pi flies left.
void SlashBoss::setAngle(float angle) {
    if (!body || body->GetType() == b2_staticBody) return;
    const float s = visibleSize.width / PTM_RATIO;
    body->SetLinearVelocity(b2Vec2(s * std::cos(angle), s * std::sin(angle)));
    body->SetAwake(true);
}

void SlashBoss::updateMe(float) {
    if (!body) return;
    setPosition(PhysicsHelper::toPoints(body->GetPosition()));
    // setIsDie() just raises a flag, because Box2D does not allow a body to be destroyed during a
    // step. Clearing it here lets the slash be launched again.
    if (isDie) {
        die();
        isDie = false;
    }
}

void SlashBoss::die() {
    setVisible(false);
    dropBody();
}

}  // namespace game
