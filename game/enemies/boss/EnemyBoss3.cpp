/*
 * Gives the third boss its own recovery flight and a choice of two volleys by height. doAttack2()
 * picks high up between a fan and three aimed shots, and low down the slow heavy strike. Both make
 * the boss immune and start an animation; its completion comes back through listener() to
 * onAttackEnd(), which leaves the state. Delayed blows run as actions on the boss itself.
 */
#include "game/enemies/boss/EnemyBoss3.h"

#include "engine/core/Random.h"
#include "engine/sched/Actions.h"
#include "game/data/AudioManager.h"

namespace game {

namespace {
constexpr float kStraightLeft = 3.1415925f;
}

EnemyBoss3::EnemyBoss3() {
    health = 45;
}

EnemyBoss3* EnemyBoss3::create(const std::string& json, const std::string& atlas, float scale) {
    auto* b = new EnemyBoss3();
    if (!b->initBoss(json, atlas, scale)) {
        delete b;
        return nullptr;
    }
    b->setLevelBoss(3);
    b->autorelease();
    return b;
}

// The base runs in both cases and its velocity is then replaced for a downward flight, chosen when
// the first draw is below 0.5. With moveVelocity.y at 100, a second draw of 0.25 gives -25.
void EnemyBoss3::fixStupid() {
    const bool down = eng::Random::instance().uniform() < 0.5f;
    EnemyBoss1::fixStupid();
    if (down)
        realMoveVelocity = eng::Vec2(moveVelocity.x, -eng::Random::instance().uniform() * moveVelocity.y);
}

void EnemyBoss3::createPool() {
    fillSlashPool("Animation/Enemy_Boss3/skill-boss-3", 3, visibleSize.height / 20 / 96);
}

// On a screen 1200 points wide this is 800 points per second, plus the boss's own velocity.
void EnemyBoss3::creatSlash(float angle) {
    launchSlash(angle, 1 / 1.5f);
}

// True means the name was handled, so a subclass can test its own names afterwards. The end of
// "attack3" also undoes the slow time scale set in attack3().
bool EnemyBoss3::onAttackEnd(const std::string& name) {
    if (name == "attack2" || name == "attack") {
        exitCurrentState();
        return true;
    }
    if (name == "attack3") {
        exitCurrentState();
        setTimeScale(1);
        return true;
    }
    return false;
}

void EnemyBoss3::listener() {
    listenForFirstCompletions([this](const std::string& name) { onAttackEnd(name); });
}

// A climbing boss must get further ahead than a level or sinking one: at W = 900, more than 500
// points against 360.
bool EnemyBoss3::checkStop() {
    const float ahead = getPositionX() - heroPosition.x, W = visibleSize.width;
    return realMoveVelocity.y > 0 ? ahead > W / 1.8f : ahead > W / 2.5f;
}

void EnemyBoss3::attack2() {
    playSoundAttack1();
    immortal();
    playOnTrack0("attack2", false);
}

void EnemyBoss3::highVolley() {
    attack2();
    if (randAt2 != 0) {
        fanVolley();
    } else {
        // One shot leaves at once, the others after 0.3 and 0.6 seconds. Each calls aimAngle()
        // when it fires, so the volley follows a moving hero.
        creatSlash(aimAngle());
        auto shot = [this] { creatSlash(aimAngle()); };
        runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFunc::create(shot),
                                        eng::DelayTime::create(0.3f), eng::CallFunc::create(shot)));
    }
}

void EnemyBoss3::doAttack2() {
    if (getPositionY() > visibleSize.height / 5)
        highVolley();
    else
        attack3();
}

// The blows are timed by the action, at 0.7, 1.2 and 1.7 seconds, not by animation events;
// changing the time scale means matching these delays again.
void EnemyBoss3::attack3() {
    AudioManager::playSound("sound/boss3skill2.mp3");
    immortal();
    playOnTrack0("attack3", false);
    setTimeScale(0.4f);
    auto blow = [this] { creatHidenSlash(kStraightLeft); };
    runAction(eng::Sequence::create(eng::DelayTime::create(0.7f), eng::CallFunc::create(blow),
                                    eng::DelayTime::create(0.5f), eng::CallFunc::create(blow),
                                    eng::DelayTime::create(0.5f), eng::CallFunc::create(blow)));
}

eng::Vec2 EnemyBoss3::getPosGenSlash() {
    return getBoneLocation("vukhi2");
}

void EnemyBoss3::playSoundAttack1() {
    AudioManager::playSound("sound/boss3chem.mp3");
}
void EnemyBoss3::playSoundAttack2() {
    AudioManager::playSound("sound/boss3skill1.mp3");
}
void EnemyBoss3::playSoundDie() {
    AudioManager::playSound("sound/boss3die.mp3");
}

}  // namespace game
