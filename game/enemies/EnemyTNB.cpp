/*
 * Runs a trap that never moves: a static sensor body, one health point and a death that removes
 * the body before its animation plays. The end of "die" then puts the trap away. initTrap() and
 * the virtual hooks let other traps share this flow.
 */
#include "game/enemies/EnemyTNB.h"

#include "game/data/AudioManager.h"
#include "game/heroes/BaseHero.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

EnemyTNB* EnemyTNB::create(std::string file, float scale) {
    auto* e = new EnemyTNB();
    if (!e->initTrap(file, scale, kTag, "idle", true)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

bool EnemyTNB::initTrap(const std::string& file, float scale, int tag, const std::string& first, bool loop) {
    if (!initEnemy(dataFor(file, scale))) return false;
    setTag(tag);
    setAnimation(0, first, loop);
    setHealth(1);
    setExp(5);
    return true;
}

void EnemyTNB::initBoxPhysic(b2World* world, const eng::Vec2& p) {
    b2PolygonShape box;
    // Half extents of a sixth make the touch area a third of the bounding box each way: 90 wide
    // gives 30.
    box.SetAsBox(PhysicsHelper::toMetres(boxWidth() / 6), PhysicsHelper::toMetres(boxHeight() / 6));
    makeBody(world, {.centre = PhysicsHelper::toMetres(p),
                     .shape = &box,
                     .type = b2_staticBody,
                     .friction = 1,
                     .density = 1,
                     .sensor = true,
                     .gravityScale = 0});
}

void EnemyTNB::listener() {
    listenForFirstCompletions([this](const std::string& name) {
        if (name == "die")
            putAway();
        else
            onTrapAnimationEnd(name);
    });
}

bool EnemyTNB::killedByKillAll(BaseHero* hero) const {
    return insideKillWindow(hero, 0.28f, 0.77f, 0.55f, 0.6f, false);
}

void EnemyTNB::updateMe(BaseHero* hero) {
    if (!hero) return;
    // With the hero at 500, a screen 800 wide and the default mark of 0.25, a trap left of 300
    // counts as passed. Nothing here clears the flag again.
    if (!isEndOfScreen && worldX() < hero->getPositionX() - behindMark() * visibleSize.width)
        isEndOfScreen = true;
    beforeChecks(hero);
    if (killedByKillAll(hero)) die();
    // Finishes a death that was only flagged, while the body still exists.
    if (isDie && body) die();
}

void EnemyTNB::die() {
    // The body doubles as the "still alive" mark, so a repeated call does nothing.
    if (!body) return;
    BaseEnemy::die();
    AudioManager::playSound("sound/tnbdie.mp3");
    destroyBody();
    setIsDie(true);
    play("die", false);
}

}  // namespace game
