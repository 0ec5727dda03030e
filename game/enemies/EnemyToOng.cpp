/*
 * Stands as a static sensor circle with one health point and worth 12 exp. Death takes the body
 * away at once, while the node stays to play "die" and is put away when that ends.
 */
#include "game/enemies/EnemyToOng.h"

#include "game/data/AudioManager.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

EnemyToOng* EnemyToOng::create(std::string file, float scale) {
    auto* e = new EnemyToOng();
    if (!e->initEnemy(dataFor(file, scale))) {
        delete e;
        return nullptr;
    }
    e->setTag(kTag);
    e->setAnimation(0, "idle", true);
    e->setHealth(1);
    e->setExp(12);
    e->autorelease();
    return e;
}

void EnemyToOng::initCirclePhysic(b2World* world, const eng::Vec2& p) {
    b2CircleShape c;
    // A bounding box 170 high gives a radius of 50.
    c.m_radius = PhysicsHelper::toMetres(boxHeight() / 3.4f);
    makeBody(world, {.centre = PhysicsHelper::toMetres(p),
                     .shape = &c,
                     .type = b2_staticBody,
                     .friction = 0.5f,
                     .sensor = true});
}

void EnemyToOng::listener() {
    // An attack returns to the looping idle; other names are ignored.
    listenForFirstCompletions([this](const std::string& name) {
        if (name == "attack")
            play("idle", true);
        else if (name == "die")
            putAway();
    });
}

void EnemyToOng::updateMe(BaseHero* hero) {
    BaseEnemy::updateMe(hero);
    // isDie can be set while the body remains; die() then completes the death.
    if (isDie && body) die();
}

void EnemyToOng::die() {
    // Without this guard, a second call would repeat the base death and the sound.
    if (!body) return;
    BaseEnemy::die();
    AudioManager::playSound("sound/toongdie.mp3");
    destroyBody();
    setIsDie(true);
    play("die", false);
}

}  // namespace game
