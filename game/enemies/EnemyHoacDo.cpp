/*
 * Changes only the body's size and the two sounds; moves, attack and death come from the student
 * it derives from.
 */
#include "game/enemies/EnemyHoacDo.h"

#include "game/data/AudioManager.h"

namespace game {

EnemyHoacDo* EnemyHoacDo::create(std::string file, float scale) {
    auto* e = new EnemyHoacDo();
    if (!e->initKind(file, scale, kTag, 1, 12)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

void EnemyHoacDo::initCirclePhysic(b2World* world, const eng::Vec2& p) {
    // Half the box height as radius makes the circle as tall as the drawing: 40 for a height of
    // 80.
    staticCircle(world, p, 0.5f * boxHeight());
}

void EnemyHoacDo::playsoundAt() {
    AudioManager::playSound("sound/hd1at.mp3");
}
void EnemyHoacDo::playsoundDie() {
    AudioManager::playSound("sound/hd1die.mp3");
}

}  // namespace game
