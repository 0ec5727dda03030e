/*
 * Reuses the shield soldier's body builder, swapping the mask and the sounds through overrides.
 */
#include "game/enemies/EnemyLinhCamRoi.h"

#include "game/data/AudioManager.h"
#include "game/physics/CollisionCategory.h"

namespace game {

EnemyLinhCamRoi* EnemyLinhCamRoi::create(std::string file, float scale) {
    auto* e = new EnemyLinhCamRoi();
    if (!e->initKind(file, scale, kTag, 1, 12)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

// initBoxPhysic() asks for this while making the box; the bar keeps its own hero-only mask.
uint16_t EnemyLinhCamRoi::boxMask() const {
    return CollisionMask::ENEMY;
}

void EnemyLinhCamRoi::playsoundAt() {
    AudioManager::playSound("sound/roiat.mp3");
}
void EnemyLinhCamRoi::playsoundDie() {
    AudioManager::playSound("sound/roidie.mp3");
}

}  // namespace game
