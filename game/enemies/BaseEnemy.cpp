/*
 * Gives enemies their shared life cycle on top of a Box2D body. Each updateMe() copies the body's
 * place to the node, compares stage x with the hero's to switch isPrepare and set the left-behind
 * mark, and may end in the virtual die(). hit() only lowers health and marks isDie; turning that
 * mark into a death is left to the kinds. A null `body` means there is nothing to touch or kill,
 * and most methods here test it first.
 */
#include "game/enemies/BaseEnemy.h"

#include "engine/core/Log.h"
#include "game/data/RefManager.h"
#include "game/data/SkeletonManager.h"
#include "game/enemies/EnemyStage.h"
#include "game/heroes/BaseHero.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

BaseEnemy::BaseEnemy() {
    isDie = false;
    isOccur = false;
    isEndOfScreen = false;
    damage = 1;
    exp = 0;
    health = 1;
}

eng::SkeletonData* BaseEnemy::dataFor(const std::string& stem, float scale) {
    SkeletonManager* cache = SkeletonManager::getInstance();
    eng::SkeletonData* data = cache->getSkeletonData(stem);
    if (!data) {
        cache->cacheSkeleton(stem, scale);
        data = cache->getSkeletonData(stem);
    }
    if (!data) eng::logError("enemy: skeleton " + stem + " could not be loaded");
    return data;
}

bool BaseEnemy::initEnemy(eng::SkeletonData* data) {
    if (!data || !initWithData(data)) return false;
    advance(0);
    return true;
}

void BaseEnemy::play(const std::string& name, bool loop) {
    clearTracks();
    setAnimation(0, name, loop);
    setToSetupPose();
}

void BaseEnemy::destroyBody() {
    if (!body) return;
    // The world owns the body, so it must be destroyed there, and not during a step, when Box2D
    // keeps the world locked. Clearing the pointer afterwards is what lets the other methods see
    // that it is gone.
    body->GetWorld()->DestroyBody(body);
    body = nullptr;
}

void BaseEnemy::putAway() {
    setVisible(false);
    pause();
}

b2Body* BaseEnemy::makeBody(b2World* world, const PhysicsHelper::BodyDesc& desc) {
    // Without a world the old body stays as it was, since this returns before destroying it.
    if (!world) return nullptr;
    destroyBody();
    body = PhysicsHelper::makeBody(world, this, desc);
    PhysicsHelper::ensureDefaultMass(body);
    return body;
}

void BaseEnemy::listenForFirstCompletions(std::function<void(const std::string&)> onEnd) {
    setCompleteListener([this, onEnd](int track, int loopCount, eng::TrackEntry* entry) {
        // A looping animation completes again on each pass; only the pass with loopCount 1 goes
        // through.
        if (track != 0 || loopCount != 1 || !entry) return;
        // Copied before the call, because onEnd may clear the tracks and the entry with them.
        const std::string name = entry->getAnimationName();
        onEnd(name);
    });
}

void BaseEnemy::initCirclePhysic(b2World* world, const eng::Vec2& position) {
    B2Skeleton::initCirclePhysic(world, position);
    if (!body) return;
    // A sensor reports contacts but pushes nothing. Only the first fixture is changed.
    body->GetFixtureList()->SetSensor(true);
    body->SetGravityScale(0);
}

void BaseEnemy::initBoxPhysic(b2World* world, const eng::Vec2& position) {
    B2Skeleton::initBoxPhysic(world, position);
    if (!body) return;
    body->GetFixtureList()->SetSensor(true);
    body->SetGravityScale(0);
}

void BaseEnemy::prepare() {
    isPrepare = true;
}
void BaseEnemy::unprepare() {
    isPrepare = false;
}

void BaseEnemy::hit() {
    // Marks the death without running die(), so the body still exists when this returns.
    health -= 1;
    if (health <= 0) setIsDie(true);
}

void BaseEnemy::makeMask() {
    if (!body) return;
    const int tag = getTag();
    changeBodyCategoryBits(CAT_ENEMY);
    // Tag 122 gets the touching mask, tag 104 the plain one. A tag outside both ranges gets the
    // category but keeps its old mask.
    if (tag >= 120 && tag <= 140)
        changeBodyMaskBits(CollisionMask::ENEMY_TOUCHING);
    else if (tag >= 100 && tag <= 119)
        changeBodyMaskBits(CollisionMask::ENEMY);
}

void BaseEnemy::updatePos() {
    if (!body) return;
    const b2Fixture* f = body->GetFixtureList();
    // The node stands at the foot of the circle: a body centred at 3 m with radius 0.5 m puts it
    // at 2.5 m, turned into points, less the segment's offset.
    const float r = f ? f->GetShape()->m_radius : 0.0f;
    const eng::Vec2 off = getParent() ? getParent()->getPosition() : eng::Vec2();
    setPosition(PhysicsHelper::toPoints(body->GetPosition().x) - off.x,
                PhysicsHelper::toPoints(body->GetPosition().y - r) - off.y);
}

EnemyStage* BaseEnemy::getStage() const {
    // Two levels up: the enemy's parent is the segment, the segment's parent the stage.
    eng::Node* segment = getParent();
    return stageOf(segment ? segment->getParent() : nullptr);
}

EnemyStage* BaseEnemy::stageOf(eng::Node* node) const {
    // The cast runs once per node seen, not in every tick.
    if (node != stageNode) {
        // Stored even when the cast fails, so a node that is no stage is not cast again either.
        stageNode = node;
        stageCast = dynamic_cast<EnemyStage*>(node);
    }
    return stageCast;
}

float BaseEnemy::worldX() const {
    return getPositionX() + (getParent() ? getParent()->getPositionX() : 0.0f);
}
float BaseEnemy::worldY() const {
    return getPositionY() + (getParent() ? getParent()->getPositionY() : 0.0f);
}

bool BaseEnemy::insideKillWindow(BaseHero* hero, float behind, float ahead, float below, float above,
                                 bool fromHero) const {
    if (!hero || !hero->getIsKillAll() || !body) return false;
    const float W = visibleSize.width, H = visibleSize.height;
    const float ex = worldX(), hx = hero->getPositionX();
    // With W 1000, the hero at 2000, behind 0.28 and ahead 0.77, x must lie strictly between 1720
    // and 2770.
    if (!(ex > hx - behind * W && ex < hx + ahead * W)) return false;
    float cy = hero->getPositionY();
    if (!fromHero) {
        EnemyStage* g = stageOf(hero->getParent());
        // Without `fromHero` the height is measured from the camera target, or from mid-screen
        // when there is no stage or target.
        cy = g && g->getCameraTarget() ? g->getCameraTarget()->getPositionY() : H / 2;
    }
    const float y = getPositionY();
    return y > cy - below * H && y < cy + above * H;
}

void BaseEnemy::updateMe(BaseHero* hero) {
    if (!hero) return;
    const float W = visibleSize.width;
    // Must come first: worldX() below reads the node position this sets.
    updatePos();
    const float ex = worldX(), hx = hero->getPositionX();
    // The isPrepare test makes prepare() run once per approach, not on every update within half a
    // screen.
    if (ex - hx < 0.5f * W && ex > hx && !isPrepare) prepare();
    if (ex < hx && isPrepare) unprepare();
    if (!isEndOfScreen && ex < hx - 0.25f * W) isEndOfScreen = true;
    // The window needs a body, so a kind whose die() destroys it is not killed again on the next
    // update.
    if (insideKillWindow(hero, 0.28f, 0.77f, 0.6f, 0.55f, false)) die();
}

void BaseEnemy::die() {
    EnemyStage* g = getStage();
    if (g) {
        g->enemyKilled();
        // An enemy already left behind still scores but does not extend the multi-kill chain.
        if (!isEndOfScreen) g->updateMultiKills();
        g->setLastKillExp(exp);
        // With exp 12 and a ratio of 2 the score grows by 24.
        if (BaseHero* hero = g->getHero()) hero->setScore(hero->getScore() + exp * hero->getScoreRatio());
    }
    unprepare();
    RefManager* profile = RefManager::getInstance();
    // While the hero is locked, the kill has scored by now but moves no quest.
    if (profile->getIsLockedHero()) return;
    int quest = -1;
    switch (getTag()) {
        case 101:
            quest = 7;
            break;
        case 102:
            quest = 8;
            break;
        case 103:
            quest = 13;
            break;
        case 104:
            quest = 16;
            break;
        case 120:
            quest = 11;
            break;
        case 121:
            quest = 10;
            break;
        case 131:
            quest = 12;
            break;
        case 132:
            quest = 15;
            break;
        case 133:
            quest = 17;
            break;
        default:
            break;
    }
    // A tag not listed above, such as 134, leaves quest at -1 and counts for none.
    if (quest >= 0) profile->setUpNumberQuest(quest, 1);
}

}  // namespace game
