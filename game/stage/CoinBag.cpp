/*
 * Runs a coin bag that can end in two ways: broken open by a skill, or taken whole by the hero
 * after the magnet has caught it. The body's filter decides which is possible, and updateMe
 * switches it when the pull starts. Both endings share the taken flag, so the first one wins.
 */
#include "game/stage/CoinBag.h"

#include "game/heroes/BaseHero.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/PickupHelper.h"

namespace game {

CoinBag* CoinBag::create(const std::string& name, float scale) {
    eng::SkeletonData* data = PickupHelper::cachedSkeleton(name, scale);
    if (!data) return nullptr;
    auto* bag = new CoinBag();
    // The bag is not autoreleased until the end, so a failed start deletes it directly.
    if (!bag->initWithData(data)) {
        delete bag;
        return nullptr;
    }
    bag->advance(0);
    bag->setTag(NodeTag::COIN_BAG);
    bag->setAnimation(0, "Gold_bag", true);
    bag->autorelease();
    return bag;
}

void CoinBag::initBagBody(b2World* world, const eng::Vec2& position) {
    initCirclePhysic(world, position);
    PickupHelper::makeRestingSensor(body, CAT_COIN_BAG, CollisionMask::SKILL_ONLY);
}

void CoinBag::updateMe(BaseHero* hero) {
    // A taken bag only waits to leave the stage.
    if (!body || taken) return;
    // First time on screen: shown where its body is.
    if (!isVisible() && body->GetType() == b2_staticBody) {
        resume();
        setVisible(true);
        // There is no return after this, so a strong enough magnet can catch the bag in the same
        // update that shows it.
        B2Skeleton::updateMe(hero);
    }
    if (!hero || !(getPositionX() < hero->getPositionX() + visibleSize.width / 2)) return;
    const int magnet = hero->getItemValue(0);
    if (magnet < 1) return;
    if (body->GetType() == b2_dynamicBody) {
        // Pulled from its body's centre, like a coin.
        PickupHelper::pullTowardsHero(body, PhysicsHelper::toPoints(body->GetPosition()), hero,
                                      visibleSize.width);
        B2Skeleton::updateMe(hero);
    } else if (magnet > PickupHelper::kMagnetStartFrames) {
        // Runs once per bag, because the body is dynamic from here on. The new category and mask
        // replace the skill-only pair, so touching the hero now counts and a skill's hit no longer
        // does.
        body->SetType(b2_dynamicBody);
        PhysicsHelper::ensureDefaultMass(body);
        // Now the hero can take it whole.
        changeBodyCategoryBits(CAT_TREASURE);
        changeBodyMaskBits(CollisionMask::HERO_ONLY);
    }
}

void CoinBag::die() {
    breakOpen();
}

// Adds no coins itself; true tells the caller that this call did the breaking. A bag without a
// parent is off the stage and cannot be broken.
bool CoinBag::breakOpen() {
    if (taken || !getParent()) return false;
    taken = true;
    setEffect(PickupHelper::playPickupEffect(this, "sound/getcoinbag.mp3", "Effect_goldbag"));
    return true;
}

bool CoinBag::picked() {
    if (taken || !getParent()) return false;
    taken = true;
    setEffect(PickupHelper::playPickupEffect(this, "sound/getcoinbullion.mp3", "Effect_gold"));
    return true;
}

}  // namespace game
