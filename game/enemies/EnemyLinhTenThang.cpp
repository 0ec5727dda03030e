/*
 * Fires level arrows: inReach() limits when, launch() readies the arrow and attack() then aims it.
 */
#include "game/enemies/EnemyLinhTenThang.h"

#include "game/data/AudioManager.h"

namespace game {

EnemyLinhTenThang* EnemyLinhTenThang::create(std::string file, float scale) {
    auto* e = new EnemyLinhTenThang();
    if (!e->initThrower(file, scale, kTag, 15)) {
        delete e;
        return nullptr;
    }
    e->setControlAttack(0);
    e->autorelease();
    return e;
}

void EnemyLinhTenThang::playsoundAt() {
    AudioManager::playSound("sound/cungat.mp3");
}
void EnemyLinhTenThang::playsoundDie() {
    AudioManager::playSound("sound/cungdie.mp3");
}

bool EnemyLinhTenThang::inReach(float dx, float dy) const {
    // dy has no lower bound. On a 900 by 600 screen, dx = -899 with dy = 299 passes, while dx = 0
    // fails.
    return dx < 0 && -dx < visibleSize.width && dy < visibleSize.height / 2;
}

void EnemyLinhTenThang::attack(eng::Vec2) {
    // slash is touched only after launch() succeeds.
    if (!launch("attack1")) return;
    slash->setAngle(-3.1415925f, 1);
    slash->setRotation(360);
}

}  // namespace game
