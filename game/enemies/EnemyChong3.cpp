/*
 * Makes the trap under its own tag, 124; how it springs is inherited unchanged.
 */
#include "game/enemies/EnemyChong3.h"

namespace game {

EnemyChong3* EnemyChong3::create(std::string file, float scale) {
    auto* e = new EnemyChong3();
    if (!e->initTrap(file, scale, kTag, "idle", true)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

}  // namespace game
