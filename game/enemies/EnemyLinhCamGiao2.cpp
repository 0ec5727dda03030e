/*
 * Holds the soldier still until the hero comes near, then lets him run left as a dynamic body.
 * updateMe() makes the test and run() changes the body type, which also keeps the charge from
 * starting twice.
 */
#include "game/enemies/EnemyLinhCamGiao2.h"

#include "game/heroes/BaseHero.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

EnemyLinhCamGiao2* EnemyLinhCamGiao2::create(std::string file, float scale) {
    auto* e = new EnemyLinhCamGiao2();
    if (!e->initKind(file, scale, kTag, 1, 12)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

void EnemyLinhCamGiao2::updatePos() {
    if (!body) return;
    const eng::Vec2 off = getParent() ? getParent()->getPosition() : eng::Vec2();
    // The body's centre is in world metres; the node needs points relative to its parent, half a
    // box lower. A centre at 300 with a box 100 high and the parent at 0 gives y = 250.
    setPosition(PhysicsHelper::toPoints(body->GetPosition().x) - off.x,
                PhysicsHelper::toPoints(body->GetPosition().y) - 0.5f * boxHeight() - off.y);
}

void EnemyLinhCamGiao2::run() {
    if (!body) return;
    setAnimation(0, "run", true);
    // The type must change first: Box2D ignores a velocity set on a static body.
    body->SetType(b2_dynamicBody);
    PhysicsHelper::ensureDefaultMass(body);
    body->SetLinearVelocity(b2Vec2(-visibleSize.width / 3 / PTM_RATIO, 0));
    body->SetAwake(true);
}

void EnemyLinhCamGiao2::updateMe(BaseHero* hero) {
    EnemyLinhCamGiao::updateMe(hero);
    if (!hero || !body) return;
    // With a screen 900 wide and the hero at 200, the charge starts once worldX() is below 800.
    if (hero->getPositionX() + 2 * visibleSize.width / 3 > worldX() && body->GetType() == b2_staticBody)
        run();
}

void EnemyLinhCamGiao2::onAnimationEnd(const std::string& name) {
    if (name == "attack")
        play("run", true);
    else
        EnemyLinhCamGiao::onAnimationEnd(name);
}

}  // namespace game
