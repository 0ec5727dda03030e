/*
 * Throws an aimed blade on a count of updates. decide() counts only while the hero is in reach,
 * and attack() turns the direction to him into the blade's flight angle and drawn rotation.
 */
#include "game/enemies/EnemyHoacDo2.h"

#include <cmath>

#include "game/data/AudioManager.h"
#include "game/heroes/BaseHero.h"

namespace game {

EnemyHoacDo2* EnemyHoacDo2::create(std::string file, float scale) {
    auto* e = new EnemyHoacDo2();
    if (!e->initThrower(file, scale, kTag, 15)) {
        delete e;
        return nullptr;
    }
    e->setControlAttack(0);
    e->autorelease();
    return e;
}

void EnemyHoacDo2::playsoundAt() {
    AudioManager::playSound("sound/hd2at.mp3");
}
void EnemyHoacDo2::playsoundDie() {
    AudioManager::playSound("sound/hd2die.mp3");
}

void EnemyHoacDo2::attack(eng::Vec2 target) {
    if (!launch("attack")) return;
    const float angle = std::atan2(target.y - worldY(), target.x - worldX());
    slash->setAngle(angle, 1);
    // A hero straight to the left gives an angle of 180 degrees and so rotation 0: the blade is
    // drawn facing left.
    slash->setRotation(180 - angle * 180 / 3.14159265f);
}

bool EnemyHoacDo2::inReach(float dx, float dy) const {
    return dx < 0 && -dx < 0.6f * visibleSize.width && std::fabs(dy) < visibleSize.height / 2.2f;
}

void EnemyHoacDo2::decide(BaseHero* hero) {
    const float dx = hero->getPositionX() - worldX(), dy = hero->getPositionY() - worldY();
    if (!inReach(dx, dy)) return;
    // A count of 0 throws on the first update in reach. A throw leaves the count at 2, so the next
    // falls due 119 updates later; if canThrow() refuses then, the wait lasts until 240.
    if (controlAttack % cadence() == 0 && canThrow()) {
        controlAttack = 1;
        attack(hero->getPosition());
    }
    ++controlAttack;
}

}  // namespace game
