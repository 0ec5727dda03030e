/*
 * Changes the straight archer's shot into a lob by giving the arrow weight and a steeper angle.
 */
#include "game/enemies/EnemyLinhTenXien.h"

namespace game {

EnemyLinhTenXien* EnemyLinhTenXien::create(std::string file, float scale) {
    auto* e = new EnemyLinhTenXien();
    if (!e->initThrower(file, scale, kTag, 15)) {
        delete e;
        return nullptr;
    }
    e->setControlAttack(0);
    e->autorelease();
    return e;
}

void EnemyLinhTenXien::attack(eng::Vec2) {
    if (!launch("attack2")) return;
    slash->getB2Body()->SetGravityScale(1.1f);
    // 1.9634954 radians is 112.5 degrees, and 180 - 112.5 gives the 67.5 below.
    slash->setAngle(1.9634954f, 2);
    slash->setRotation(67.5f);
}

}  // namespace game
