/*
 * Runs a standing enemy through its animations: prepare() plays "waiting", whose end leads to
 * "idle2", and an attack returns there too. A hit only marks isDie; updateMe() then calls die(),
 * which drops the body and plays "die", and the end of that hides the node. listener() must have
 * been called, or none of these follow-ups happen.
 */
#include "game/enemies/EnemyHongLangBa.h"

#include "game/data/AudioManager.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

EnemyHongLangBa* EnemyHongLangBa::create(std::string file, float scale) {
    auto* e = new EnemyHongLangBa();
    if (!e->initKind(file, scale, kTag, 12)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

bool EnemyHongLangBa::initKind(const std::string& file, float scale, int tag, int kindExp) {
    if (!initEnemy(dataFor(file, scale))) return false;
    setTag(tag);
    setAnimation(0, "idle", true);
    setHealth(1);
    setExp(kindExp);
    return true;
}

void EnemyHongLangBa::initCirclePhysic(b2World* world, const eng::Vec2& p) {
    const float r = 0.5f * boxHeight();
    b2CircleShape c;
    c.m_radius = PhysicsHelper::toMetres(r);
    // The circle sits half a radius to the left: a box 80 high gives radius 40 and a centre 20
    // points left of p.
    makeBody(world, {.centre = PhysicsHelper::toMetres(eng::Vec2(p.x - r / 2, p.y)),
                     .shape = &c,
                     .type = b2_staticBody,
                     .friction = 0.5f,
                     .sensor = true});
}

void EnemyHongLangBa::prepare() {
    BaseEnemy::prepare();
    play("waiting", false);
}

void EnemyHongLangBa::attack() {
    if (isDie) return;
    AudioManager::playSound("sound/hlb1at.mp3");
    clearTracks();
    addAnimation(0, "attack", false);
    setToSetupPose();
}

void EnemyHongLangBa::listener() {
    listenForFirstCompletions([this](const std::string& name) { onAnimationEnd(name); });
}

void EnemyHongLangBa::onAnimationEnd(const std::string& name) {
    if (name == "attack") {
        clearTracks();
        addAnimation(0, "idle2", true);
        setToSetupPose();
    } else if (name == "waiting") {
        play("idle2", true);
    } else if (name == "die") {
        putAway();
    }
}

void EnemyHongLangBa::updateMe(BaseHero* hero) {
    BaseEnemy::updateMe(hero);
    // The body test ends this after one death, as die() destroys the body but isDie stays set.
    if (isDie && body) die();
}

void EnemyHongLangBa::die() {
    // No body means already dead or never placed; returning here keeps the score and quest from
    // counting twice.
    if (!body) return;
    BaseEnemy::die();
    AudioManager::playSound("sound/hlb1die.mp3");
    destroyBody();
    setIsDie(true);
    play("die", false);
}

}  // namespace game
