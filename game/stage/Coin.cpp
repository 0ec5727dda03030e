/*
 * Runs a coin from creation to pick-up. After create and a body, updateMe reads its stage from the
 * node's visibility and the body's type: hidden and static, shown and static, then dynamic once
 * the magnet has caught it. The taken flag is set once in picked and ends all further updates.
 * Without a body updateMe does nothing.
 */
#include "game/stage/Coin.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/sched/Actions.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/heroes/BaseHero.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/PickupHelper.h"

namespace game {

Coin* Coin::create() {
    auto* c = new Coin();
    if (!c->init() || !c->setSpriteFrame("coin_01.png")) {
        eng::logError("coin: sprite frame coin_01.png is not loaded (item/coin.plist)");
        delete c;
        return nullptr;
    }
    c->setTag(NodeTag::COIN);
    c->mark = 0;
    c->autorelease();
    return c;
}

void Coin::runAnimation() {
    if (animation) {
        resume();
        return;
    }
    eng::Animation* frames = eng::Animation::createWithFrameNamePattern("coin_0%d.png", 1, 8, 0.08f);
    // If either object is missing, the animation field stays null, so a later call tries to build
    // it again.
    eng::Animate* spin = frames ? eng::Animate::create(frames) : nullptr;
    if (!spin) return;  // the missing frame is already named in the log
    setAnimation(eng::RepeatForever::create(spin));
    runAction(animation.get());
}

void Coin::initFormationBody(b2World* world, const eng::Vec2& position) {
    initCirclePhysic(world, position);
    PickupHelper::makeRestingSensor(body, CAT_COIN, CollisionMask::NONE);
}

void Coin::updateMe(BaseHero* hero) {
    if (!body || taken) return;
    // 1. First time on screen: show and spin, nothing else this frame.
    if (!isVisible() && body->GetType() == b2_staticBody) {
        resume();
        setVisible(true);
        return;
    }
    // 2. Collected within one hero radius of the hero's centre.
    if (isVisible() && hero && hero->getB2Body()) {
        const float r = hero->getTrueRadiusOfHero();
        // The hero's position is at the feet, so the centre lies one radius higher. With the hero
        // at (100, 50) and r = 30 the centre is (100, 80); a coin at (120, 90) is about 22.4 away
        // and is taken.
        const eng::Vec2 centre(hero->getPositionX(), hero->getPositionY() + r);
        if (getPosition().distance(centre) <= r) {
            if (picked()) hero->setCoinExplored(hero->getCoinExplored() + hero->getCoinRatio());
            return;
        }
    }
    // 3. Pulled by the magnet: the coin goes where its body goes.
    if (body->GetType() == b2_dynamicBody) B2Sprite::updateMe(hero);
    // 4. The magnet reaches half a screen ahead of the hero.
    if (!hero || !(getPositionX() < hero->getPositionX() + visibleSize.width / 2)) return;
    // Two thresholds apply: a resting coin starts to move above kMagnetStartFrames, while one
    // already moving is pulled at any value above 0.
    const int magnet = hero->getItemValue(0);
    if (magnet <= 0) return;
    if (body->GetType() == b2_dynamicBody) {
        PickupHelper::pullTowardsHero(body, getPosition(), hero, visibleSize.width);
    } else if (magnet > PickupHelper::kMagnetStartFrames) {
        // Box2D does not move a static body by forces, so the type changes first; the pull itself
        // begins with the next update.
        body->SetType(b2_dynamicBody);
        PhysicsHelper::ensureDefaultMass(body);
    }
}

void Coin::setAngle(float angle) {
    // A static coin ignores the throw, so its body must be made movable before this call.
    if (!body || body->GetType() == b2_staticBody) return;
    const float speed = eng::Random::instance().uniform() * visibleSize.width / PTM_RATIO;
    body->SetLinearVelocity(b2Vec2(speed * std::cos(angle), speed * std::sin(angle)));
    body->SetAwake(true);
}

bool Coin::picked() {
    if (taken || !getParent()) return false;
    // Set before the effect plays, so a second call returns false and the coin pays once.
    taken = true;
    setTag(0);
    setEffect(PickupHelper::playPickupEffect(this, "sound/getcoin.mp3", "Effect_coin"));
    return true;
}

}  // namespace game
