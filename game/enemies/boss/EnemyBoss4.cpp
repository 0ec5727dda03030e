/*
 * Adds parrying and a silencing strike to the third boss. die() decides whether a hit counts and
 * starts either the hurt flash or the death state. doAttack2() chooses by height and then by
 * chance, and listener() tries the inherited completion rules before its own "attack4".
 */
#include "game/enemies/boss/EnemyBoss4.h"

#include "engine/core/Random.h"
#include "game/enemies/EnemyStage.h"
#include "game/enemies/boss/BossDie.h"
#include "game/enemies/boss/BossInjure.h"
#include "game/heroes/BaseHero.h"

namespace game {

EnemyBoss4::EnemyBoss4() {
    health = 60;
}

EnemyBoss4* EnemyBoss4::create(const std::string& json, const std::string& atlas, float scale) {
    auto* b = new EnemyBoss4();
    if (!b->initBoss(json, atlas, scale)) {
        delete b;
        return nullptr;
    }
    b->setLevelBoss(3);
    b->autorelease();
    return b;
}

void EnemyBoss4::die() {
    if (isDie || isImmortal) return;
    // A draw of 0.7 parries and costs nothing; 0.3 goes on to take one health. The immunity test
    // comes first, so an immune boss does not parry.
    if (eng::Random::instance().uniform() >= 0.6f) {
        doDefend();
        return;
    }
    health -= 1;
    if (health <= 0) {
        immortal();
        playSoundDie();
        playOnTrack0("injured-red", false);
        setToSetupPose();
        changeState(new BossDie());
    } else {
        // The same short flash as the other bosses. Left immune until its
        // next idle, it took one hit per attack cycle: 60 health outlasted
        // every hero's hearts and the last map could not be won.
        playSoundHit();
        // An overlay leaves the current state running under the flash. Setting it does not enter
        // it, hence the explicit call.
        setOverlayState(new BossInjure());
        overlayState->enter(this);
    }
    updateHpBar();
}

void EnemyBoss4::doDefend() {
    // Track 1 leaves the attack or idle on track 0 undisturbed.
    addAnimation(1, "defend", false);
}

void EnemyBoss4::listener() {
    listenForFirstCompletions([this](const std::string& name) {
        if (onAttackEnd(name)) return;
        if (name == "attack4") exitCurrentState();
    });
}

void EnemyBoss4::doAttack2() {
    controlState = 0;
    if (getPositionY() > visibleSize.height / 5) {
        highVolley();
    } else if (eng::Random::instance().uniform() >= 0.5f) {
        attack4();
    } else {
        attack3();
    }
}

void EnemyBoss4::attack4() {
    immortal();
    playOnTrack0("attack4", false);
    setToSetupPose();
    // Stage and hero are looked up when the strike lands, not when it starts, so a boss without a
    // stage by then does nothing.
    scheduleOnce(
        [this](float) {
            EnemyStage* stage = getBossStage();
            if (BaseHero* hero = stage ? stage->getHero() : nullptr) hero->silence();
        },
        0.1f, kSilenceKey);
}

}  // namespace game
