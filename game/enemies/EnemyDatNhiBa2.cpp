/*
 * Differs in create() only by its tag and by raising damage from the constructor's 1 to 2.
 */
#include "game/enemies/EnemyDatNhiBa2.h"

namespace game {

EnemyDatNhiBa2* EnemyDatNhiBa2::create(std::string file, float scale) {
    auto* e = new EnemyDatNhiBa2();
    if (!e->initKind(file, scale, kTag, 2, 12)) {
        delete e;
        return nullptr;
    }
    e->setDamage(2);
    e->autorelease();
    return e;
}

}  // namespace game
