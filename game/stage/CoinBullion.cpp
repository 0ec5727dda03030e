/*
 * Runs a gold bullion, which is treasure for the hero from the moment its body is made. The magnet
 * therefore changes only the body's type, not its filter. updateMe shows the bullion, then lets
 * the magnet catch and pull it, until picked sets the taken flag.
 */
#include "game/stage/CoinBullion.h"

#include "game/heroes/BaseHero.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/PickupHelper.h"

namespace game {

CoinBullion* CoinBullion::create(const std::string& name, float scale) {
    eng::SkeletonData* data = PickupHelper::cachedSkeleton(name, scale);
    if (!data) return nullptr;
    auto* gold = new CoinBullion();
    if (!gold->initWithData(data)) {
        delete gold;
        return nullptr;
    }
    gold->advance(0);
    gold->setTag(NodeTag::COIN_BULLION);
    gold->setAnimation(0, "Gold", true);
    gold->autorelease();
    return gold;
}

void CoinBullion::initBullionBody(b2World* world, const eng::Vec2& position) {
    initCirclePhysic(world, position);
    PickupHelper::makeRestingSensor(body, CAT_TREASURE, CollisionMask::HERO_ONLY);
}

void CoinBullion::updateMe(BaseHero* hero) {
    if (!body || taken) return;
    // Comes before the tests below, so they and the reach check use the position the body has now.
    B2Skeleton::updateMe(hero);
    // First time on screen: shown, nothing else this frame.
    if (!isVisible() && body->GetType() == b2_staticBody) {
        resume();
        setVisible(true);
        return;
    }
    // There is no limit on the left, so a bullion behind the hero can be drawn in too.
    if (!hero || !(getPositionX() < hero->getPositionX() + visibleSize.width / 2)) return;
    const int magnet = hero->getItemValue(0);
    if (magnet < 1) return;
    if (body->GetType() == b2_dynamicBody) {
        PickupHelper::pullTowardsHero(body, PhysicsHelper::toPoints(body->GetPosition()), hero,
                                      visibleSize.width);
    } else if (magnet > PickupHelper::kMagnetStartFrames) {
        // A static body cannot be pulled. The change is made once, and the next update takes the
        // branch above.
        body->SetType(b2_dynamicBody);
        PhysicsHelper::ensureDefaultMass(body);
    }
}

// Adds no coins itself. The flag makes repeated contacts with the same bullion return false.
bool CoinBullion::picked() {
    if (taken || !getParent()) return false;
    taken = true;
    setEffect(PickupHelper::playPickupEffect(this, "sound/getcoinbullion.mp3", "Effect_gold"));
    return true;
}

}  // namespace game
