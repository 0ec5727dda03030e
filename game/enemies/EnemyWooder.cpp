/*
 * Runs a one-hit target that loops "idle" until it is killed, then drops its body, plays "broken"
 * and hides when that animation ends.
 */
#include "game/enemies/EnemyWooder.h"

#include "game/data/AudioManager.h"
#include "game/physics/CollisionCategory.h"

namespace game {

EnemyWooder* EnemyWooder::create(std::string file, float scale) {
    auto* e = new EnemyWooder();
    if (!e->initEnemy(dataFor(file, scale))) {
        delete e;
        return nullptr;
    }
    e->setTag(kTag);
    e->setAnimation(0, "idle", true);
    e->setHealth(1);
    e->setExp(5);
    e->setTimeScale(1.4f);
    e->autorelease();
    return e;
}

void EnemyWooder::makeMask() {
    // The sword's own category: only skill objects meet it.
    changeBodyCategoryBits(CAT_SWORD);
    changeBodyMaskBits(CollisionMask::SKILL_ONLY);
}

void EnemyWooder::listener() {
    listenForFirstCompletions([this](const std::string& name) {
        if (name != "broken") return;
        setVisible(false);
        clearTracks();
        setToSetupPose();
    });
}

void EnemyWooder::updateMe(BaseHero* hero) {
    BaseEnemy::updateMe(hero);
    // A death that was only marked is carried out here. die must remove the body, or this line
    // would repeat the sound and animation on every update.
    if (isDie && body) die();
}

void EnemyWooder::die() {
    // The missing body marks a finished death, so further calls do nothing.
    if (!body) return;
    BaseEnemy::die();
    AudioManager::playSound("sound/enemyhit.mp3");
    destroyBody();
    setIsDie(true);
    play("broken", false);
}

}  // namespace game
