/*
 * Holds the steps pick-ups share from rest to removal. makeRestingSensor() puts a new body to
 * rest, pullTowardsHero() aims it at the hero, and playPickupEffect() hides the taken actor and
 * removes it after the sparkle.
 */
#include "game/stage/PickupHelper.h"

#include "engine/core/Ref.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/data/AudioManager.h"
#include "game/data/SkeletonManager.h"
#include "game/heroes/BaseHero.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace PickupHelper {

// The scale counts only on the first load; a later call with another scale gets the data already
// cached. The second lookup yields null if loading failed.
eng::SkeletonData* cachedSkeleton(const std::string& name, float scale) {
    SkeletonManager* skeletons = SkeletonManager::getInstance();
    if (!skeletons->getSkeletonData(name)) skeletons->cacheSkeleton(name, scale);
    return skeletons->getSkeletonData(name);
}

eng::SkeletonData* pickupEffect() {
    const float H = eng::Director::getInstance()->getVisibleSize().height;
    return cachedSkeleton(kEffectSkeleton, H / 3 / 291);
}

eng::SkeletonNode* playPickupEffect(eng::Node* actor, const std::string& sound,
                                    const std::string& animation) {
    if (!actor) return nullptr;
    eng::SkeletonData* data = pickupEffect();
    AudioManager::playSound(sound);

    eng::Node* parent = actor->getParent();
    eng::SkeletonNode* effect = nullptr;
    if (parent && data) {
        effect = eng::SkeletonNode::create(data);
        if (effect) {
            effect->setAnimation(0, animation, false);
            effect->setPosition(actor->getPosition());
            parent->addChild(effect, 4);
        }
    }
    actor->setVisible(false);
    // Without a parent nothing can run the timer, so the actor is only hidden.
    if (!parent) return effect;

    // The parent keeps the clock: the actor may still be paused, and removing
    // a node from inside its own action is best avoided.
    eng::RefPtr<eng::Node> keepActor(actor);
    // Copied into the callback, these references keep both nodes alive until it runs, even if
    // something else takes them off the stage first.
    eng::RefPtr<eng::SkeletonNode> keepEffect(effect);
    parent->runAction(eng::Sequence::create(eng::DelayTime::create(kEffectSeconds),
                                            eng::CallFunc::create([keepActor, keepEffect] {
                                                if (keepEffect) keepEffect->removeFromParent();
                                                keepActor->removeFromParent();
                                            })));
    return effect;
}

bool pullTowardsHero(b2Body* body, const eng::Vec2& from, BaseHero* hero, float screenWidth) {
    b2Body* heroBody = hero ? hero->getB2Body() : nullptr;
    if (!body || !heroBody) return false;
    eng::Vec2 d = PhysicsHelper::toPoints(heroBody->GetPosition()) - from;
    const float length = d.length();
    if (!(length > 0)) return false;
    // Scales the direction to one screen width: (300, 400) has length 500, so with a width of 1000
    // it becomes (600, 800).
    d = d * (screenWidth / length);
    const float heroVx = heroBody->GetLinearVelocity().x;
    // The hero's speed is added along the pull: at 5 m/s to the right, a pick-up behind him gains
    // 5 and one ahead gets -5. Box2D ignores a velocity set on a static body, so one still resting
    // from makeRestingSensor() needs another type first.
    body->SetLinearVelocity(b2Vec2(d.x / PTM_RATIO + (d.x >= 0 ? heroVx : -heroVx), d.y / PTM_RATIO));
    return true;
}

void makeRestingSensor(b2Body* body, uint16_t category, uint16_t mask) {
    if (!body) return;
    body->SetType(b2_staticBody);
    b2Fixture* f = body->GetFixtureList();
    if (!f) return;
    f->SetSensor(true);
    // Editing a copy of the present filter keeps its group index. Only the body's first fixture is
    // changed.
    b2Filter filter = f->GetFilterData();
    filter.categoryBits = category;
    filter.maskBits = mask;
    f->SetFilterData(filter);
}

}  // namespace PickupHelper

}  // namespace game
