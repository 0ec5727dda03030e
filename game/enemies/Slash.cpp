/*
 * Moves one reusable projectile whose body leads and whose node follows. initCirclePhysic gives it
 * a weightless sensor body, the thrower or setAngle sets the velocity, and updateMe copies
 * position and direction to the node. putAway drops the body but keeps the node for the next
 * launch.
 */
#include "game/enemies/Slash.h"

#include <cmath>

#include "game/data/SkeletonManager.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {
constexpr float kPi = 3.14159265f;
}

Slash* Slash::create(const std::string& json, const std::string& atlas, float scale) {
    auto* s = new Slash();
    if (!s->initProjectile(json, atlas, scale, "animation")) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Slash::initProjectile(const std::string& json, const std::string& atlas, float scale,
                           const char* animation) {
    // Every thrower of a kind has its own projectile; they share the data
    // through the skeleton cache when both files share one stem.
    eng::SkeletonData* data = nullptr;
    const std::string ext = ".json";
    const std::string stem = json.size() > ext.size() ? json.substr(0, json.size() - ext.size()) : json;
    // Only a matching pair goes through the cache: "a/b.json" with "a/b.atlas" gives the key
    // "a/b". A cached entry is used as it is, so projectiles of one stem share the scale of the
    // first load.
    if (json == stem + ".json" && atlas == stem + ".atlas") {
        SkeletonManager* cache = SkeletonManager::getInstance();
        data = cache->getSkeletonData(stem);
        if (!data) {
            cache->cacheSkeleton(stem, scale);
            data = cache->getSkeletonData(stem);
        }
    } else {
        data = eng::SkeletonData::createFromFiles(json, atlas, scale);
    }
    if (!data) return false;
    if (!initWithData(data)) return false;
    setTag(NodeTag::ENEMY_PROJECTILE);
    setScaleX(1);
    setAnimation(0, animation, true);
    advance(0);
    isDie = false;
    return true;
}

void Slash::initCirclePhysic(b2World* world, const eng::Vec2& p) {
    B2Skeleton::initCirclePhysic(world, p);
    if (!body) return;
    // A sensor reports contacts without pushing anything, and zero gravity keeps the flight
    // straight.
    body->GetFixtureList()->SetSensor(true);
    body->SetGravityScale(0);
    changeBodyCategoryBits(CAT_ENEMY_WEAPON);
    changeBodyMaskBits(CollisionMask::BOSS);
}

void Slash::updateMe(BaseHero*) {
    if (!body) return;
    const b2Fixture* f = body->GetFixtureList();
    const float r = f ? f->GetShape()->m_radius : 0.0f;
    const eng::Vec2 off = getParent() ? getParent()->getPosition() : eng::Vec2();
    // The body's position is in world space, so the parent's offset comes off. The node sits at
    // the circle's bottom, raised by a quarter of its own height.
    setPosition(
        PhysicsHelper::toPoints(body->GetPosition().x) - off.x,
        PhysicsHelper::toPoints(body->GetPosition().y - r) - off.y + 0.25f * getBoundingBox().size.height);
    if (followsFlight()) {
        const b2Vec2 v = body->GetLinearVelocity();
        // The picture faces left unrotated: flight to the left has an angle of 180 degrees and
        // gives 0, flight to the right gives 180.
        setRotation(180 - std::atan2(v.y, v.x) * 180 / kPi);
    }
}

void Slash::setAngle(float angle, float speedFactor) {
    if (!body || body->GetType() == b2_staticBody) return;
    // Metres per second: a width of 950 and factor 1 make 500 points per second before the
    // division by PTM_RATIO.
    const float s = visibleSize.width / 1.9f / PTM_RATIO * speedFactor;
    body->SetLinearVelocity(b2Vec2(s * std::cos(angle), s * std::sin(angle)));
    body->SetAwake(true);
}

void Slash::putAway() {
    dropBody();
    setVisible(false);
    isDie = false;
}

}  // namespace game
