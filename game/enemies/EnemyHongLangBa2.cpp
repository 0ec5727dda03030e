/*
 * Adds a reusable set of darts to the Hong Lang Ba student. genDarts() hangs them hidden in the
 * enemy's segment; updateMe() then moves them on, aims at the hero and calls attack() when the
 * count allows, which shows them and gives them a new body and speed. The enemy holds its own
 * reference to the darts, so the pointer stays valid even if the segment drops them.
 */
#include "game/enemies/EnemyHongLangBa2.h"

#include <cmath>

#include "game/data/AudioManager.h"
#include "game/heroes/BaseHero.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {
const char* const kDarts = "Animation/Enemy_HongLangBa2/HLB2-amkhi";
// The bone the darts leave from, both when pooled and on each throw.
const char* const kHand = "bone32";
}  // namespace

EnemyHongLangBa2* EnemyHongLangBa2::create(std::string file, float scale) {
    auto* e = new EnemyHongLangBa2();
    if (!e->initKind(file, scale, kTag, 15)) {
        delete e;
        return nullptr;
    }
    e->setScaleEnemy(scale);
    e->autorelease();
    return e;
}

EnemyHongLangBa2::~EnemyHongLangBa2() {
    setEnemyDarts(nullptr);
}

void EnemyHongLangBa2::setEnemyDarts(Darts* d) {
    if (d == enemyDarts) return;
    // Retains the new darts before releasing the old; the test above has already dealt with
    // setting the same ones again.
    if (d) d->retain();
    if (enemyDarts) enemyDarts->release();
    enemyDarts = d;
}

void EnemyHongLangBa2::initCirclePhysic(b2World* world, const eng::Vec2& p) {
    b2CircleShape c;
    c.m_radius = PhysicsHelper::toMetres(0.5f * boxHeight());
    makeBody(world, {.centre = PhysicsHelper::toMetres(p),
                     .shape = &c,
                     .type = b2_staticBody,
                     .friction = 0.5f,
                     .sensor = true});
}

void EnemyHongLangBa2::genDarts() {
    // Needs a parent, because the darts become a sibling of the enemy, not its child. A second
    // call keeps the pair already made.
    if (enemyDarts || !getParent()) return;
    const std::string stem = kDarts;
    Darts* d = Darts::create(stem + ".json", stem + ".atlas", scaleEnemy * 2);
    if (!d) return;
    d->setPosition(getBoneLocation(kHand));
    d->setVisible(false);
    getParent()->addChild(d, 4);
    setEnemyDarts(d);
}

void EnemyHongLangBa2::attack() {
    EnemyHongLangBa::attack();
    AudioManager::playSound("sound/hlb2at.mp3");
    // With no darts, segment or body the swing and its sounds still play, but nothing is thrown.
    if (!enemyDarts || !getParent() || !body) return;
    enemyDarts->setVisible(true);
    // The bone location is relative to the segment, while bodies live in stage coordinates, so the
    // segment's position is added.
    enemyDarts->initCirclePhysic(body->GetWorld(), getBoneLocation(kHand) + getParent()->getPosition());
    b2Body* b = enemyDarts->getB2Body();
    if (!b) return;
    // `angle` was set by updateMe() just before. Straight left is pi, which gives rotation 0 and a
    // velocity of (-s, 0).
    enemyDarts->setRotation(180 - angle * 180 / 3.14159265f);
    // A screen width in 1.9 seconds, so darts thrown from the full reach of 0.6 widths need about
    // 1.14 seconds.
    const float s = visibleSize.width / 1.9f / PTM_RATIO;
    b->SetLinearVelocity(b2Vec2(s * std::cos(angle), s * std::sin(angle)));
}

void EnemyHongLangBa2::updateMe(BaseHero* hero) {
    BaseEnemy::updateMe(hero);
    if (enemyDarts) {
        enemyDarts->updateMe(hero);
        if (enemyDarts->getIsDie()) enemyDarts->putAway();
        // Both x values are relative to the same segment, so they compare directly. The visibility
        // test keeps darts already put away from being put away again.
        if (enemyDarts->getPositionX() < getPositionX() - 0.75f * visibleSize.width &&
            enemyDarts->isVisible())
            enemyDarts->putAway();
    }
    if (hero) {
        // Counts on every update, in reach or not, so a hero who arrives late can be attacked at
        // once. After a throw the 121st update is the first that may throw again.
        ++controlAttack;
        const float wx = worldX(), wy = worldY();
        const float hx = hero->getPositionX(), hy = hero->getPositionY();
        if (hx < wx && hx > wx - 0.6f * visibleSize.width &&
            std::fabs(hy - wy) < 0.33f * visibleSize.height) {
            angle = std::atan2(hy - wy, hx - wx);
            // attack() creates a body, which Box2D forbids while the world is locked. The count is
            // reset only on a throw, so a blocked one is tried again on the next update.
            if (controlAttack > 120 && !hero->getIsDriverEagle() && body && !body->GetWorld()->IsLocked()) {
                controlAttack = 0;
                attack();
            }
        }
    }
    if (isDie && body) die();
}

void EnemyHongLangBa2::die() {
    if (!body) return;
    EnemyHongLangBa::die();
    AudioManager::playSound("sound/hlb2die.mp3");
    // Darts still in flight vanish with their thrower; those without a body are left alone.
    if (enemyDarts && enemyDarts->getB2Body()) enemyDarts->putAway();
}

void EnemyHongLangBa2::listener() {
    listenForFirstCompletions([this](const std::string& name) { onAnimationEnd(name); });
}

void EnemyHongLangBa2::onAnimationEnd(const std::string& name) {
    if (name == "attack") {
        clearTracks();
        // Goes back to "idle", where the base student goes to "idle2".
        addAnimation(0, "idle", true);
    } else if (name == "die") {
        putAway();
    }
}

}  // namespace game
