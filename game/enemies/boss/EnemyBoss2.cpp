/*
 * Sets up the second boss as a variation on EnemyBoss1: 30 health, level 2, and its own slashes,
 * launch bone, sounds and quest. The state machine, the flight and the volleys stay in the base,
 * which reaches these overrides through virtual calls.
 */
#include "game/enemies/boss/EnemyBoss2.h"

#include "game/data/AudioManager.h"
#include "game/data/RefManager.h"

namespace game {

EnemyBoss2::EnemyBoss2() {
    health = 30;
}

EnemyBoss2* EnemyBoss2::create(const std::string& json, const std::string& atlas, float scale) {
    auto* b = new EnemyBoss2();
    if (!b->initBoss(json, atlas, scale)) {
        delete b;
        return nullptr;
    }
    b->setLevelBoss(2);
    b->autorelease();
    return b;
}

void EnemyBoss2::createPool() {
    // Six: two full fans can be in the air at once.
    fillSlashPool("Animation/Enemy_Boss2/skill-boss-2", 6, visibleSize.height / 20 / 96);
}

// Factor 1 is a full screen width per second on top of the boss's own velocity.
void EnemyBoss2::creatSlash(float angle) {
    launchSlash(angle, 1.0f);
}

eng::Vec2 EnemyBoss2::getPosGenSlash() {
    return getBoneLocation("bone5");
}

void EnemyBoss2::playSoundAttack1() {
    AudioManager::playSound("sound/boss2chem.mp3");
}
void EnemyBoss2::playSoundAttack2() {
    AudioManager::playSound("sound/boss2skill.mp3");
}
void EnemyBoss2::playSoundDie() {
    AudioManager::playSound("sound/boss2die.mp3");
}
void EnemyBoss2::completeQuest() {
    RefManager::getInstance()->setUpNumberQuest(14, 1);
}

}  // namespace game
