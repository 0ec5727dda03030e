/*
 * Supplies the common life of a student: a static sensor circle, a chain of animations and a death
 * that runs once. listener() passes each reported ending to the virtual onAnimationEnd(), which
 * picks what follows, so a subclass can change the chain without a new listener.
 */
#include "game/enemies/EnemyToanChanStudent.h"

#include "game/data/AudioManager.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

EnemyToanChanStudent* EnemyToanChanStudent::create(std::string file, float scale) {
    auto* e = new EnemyToanChanStudent();
    if (!e->initKind(file, scale, kTag, 1, 12)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

// On failure it returns before setting the tag, animation, health or exp, and create() deletes the
// object.
bool EnemyToanChanStudent::initKind(const std::string& file, float scale, int tag, int kindHealth,
                                    int kindExp) {
    if (!initEnemy(dataFor(file, scale))) return false;
    setTag(tag);
    setAnimation(0, "idle", true);
    setHealth(kindHealth);
    setExp(kindExp);
    return true;
}

void EnemyToanChanStudent::staticCircle(b2World* world, const eng::Vec2& centre, float radius) {
    b2CircleShape c;
    c.m_radius = PhysicsHelper::toMetres(radius);
    makeBody(world, {.centre = PhysicsHelper::toMetres(centre),
                     .shape = &c,
                     .type = b2_staticBody,
                     .friction = 0.5f,
                     .sensor = true});
}

void EnemyToanChanStudent::initCirclePhysic(b2World* world, const eng::Vec2& p) {
    // Shifted left by half its radius, so the strike lands a little early.
    const float r = 0.25f * boxHeight();
    // With boxHeight() 200, r is 50 and the centre moves 25 left, so the circle spans p.x - 75 to
    // p.x + 25.
    staticCircle(world, eng::Vec2(p.x - r / 2, p.y), r);
}

void EnemyToanChanStudent::prepare() {
    BaseEnemy::prepare();
    // Plays once; onAnimationEnd() then moves on to "idle2".
    play("waiting", false);
}

void EnemyToanChanStudent::attack() {
    playsoundAt();
    if (isDie) return;
    // With the tracks emptied, the queued attack has nothing to wait for, and the setup pose
    // removes what the previous animation left on the skeleton.
    clearTracks();
    addAnimation(0, "attack", false);
    setToSetupPose();
}

void EnemyToanChanStudent::playsoundAt() {
    AudioManager::playSound("sound/tc1at.mp3");
}
void EnemyToanChanStudent::playsoundDie() {
    AudioManager::playSound("sound/tc1die.mp3");
}

void EnemyToanChanStudent::listener() {
    listenForFirstCompletions([this](const std::string& name) { onAnimationEnd(name); });
}

void EnemyToanChanStudent::onAnimationEnd(const std::string& name) {
    if (name == "attack") {
        clearTracks();
        addAnimation(0, "idle2", true);
        setToSetupPose();
    } else if (name == "waiting") {
        play("idle2", true);
    } else if (name == "die") {
        // The node must outlive its body until here, or the death animation would be cut off.
        putAway();
    }
}

void EnemyToanChanStudent::updateMe(BaseHero* hero) {
    BaseEnemy::updateMe(hero);
    // Completes a death flagged elsewhere; die() itself leaves no body, so this doesn't fire
    // again.
    if (isDie && body) die();
}

void EnemyToanChanStudent::die() {
    // A second death (a stale radar entry, a mass kill) pays nothing.
    if (!body) return;
    playsoundDie();
    BaseEnemy::die();
    destroyBody();
    setIsDie(false);
    play("die", false);
}

}  // namespace game
