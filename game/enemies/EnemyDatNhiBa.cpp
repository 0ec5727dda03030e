/*
 * Adds a knock-back to the Hoac Do disciple. hit() only raises canRun, and the next updateMe()
 * starts the slide through run(), which also softens the collision mask for a while.
 */
#include "game/enemies/EnemyDatNhiBa.h"

#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

EnemyDatNhiBa* EnemyDatNhiBa::create(std::string file, float scale) {
    auto* e = new EnemyDatNhiBa();
    if (!e->initKind(file, scale, kTag, 2, 12)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

void EnemyDatNhiBa::initCirclePhysic(b2World* world, const eng::Vec2& p) {
    b2CircleShape c;
    c.m_radius = PhysicsHelper::toMetres(radiusFactor() * boxHeight());
    // Dynamic because run() moves it by velocity, which Box2D ignores on a static body; zero
    // gravity keeps it from falling.
    makeBody(world, {.centre = PhysicsHelper::toMetres(p),
                     .shape = &c,
                     .type = b2_dynamicBody,
                     .friction = 0.5f,
                     .sensor = true,
                     .gravityScale = 0});
}

void EnemyDatNhiBa::hit() {
    const int before = health;
    health -= 1;
    // From health 2, the first hit leaves 1 and goes on to the knock-back; the second finds 1 and
    // marks the death.
    if (before == 1) {
        setIsDie(true);
        return;
    }
    if (health <= 0) {
        setIsDie(true);
        return;
    }
    play("injured-red", false);
    canRun = true;
}

void EnemyDatNhiBa::run() {
    if (!body) return;
    const float v = visibleSize.width / PTM_RATIO;
    body->SetLinearVelocity(b2Vec2(v, 0));
    body->SetAwake(true);
    // Damping grows with the starting speed: 4 m/s gets a damping of 1, so the slide dies down by
    // itself.
    body->SetLinearDamping(v * 0.25f);
    // Cleared at once, so one hit starts one slide.
    canRun = false;
    // Knocked back: the hero passes through for half a second.
    changeBodyMaskBits(CollisionMask::ENEMY);
    scheduleOnce(
        [this](float) {
            // The body may have been destroyed during the half second.
            if (body) changeBodyMaskBits(CollisionMask::ENEMY_TOUCHING);
        },
        0.5f, "datmaAttack");
}

void EnemyDatNhiBa::updateMe(BaseHero* hero) {
    EnemyToanChanStudent::updateMe(hero);
    if (canRun && body) run();
}

void EnemyDatNhiBa::onAnimationEnd(const std::string& name) {
    if (name == "attack" || name == "injured-red") {
        play("idle", true);
    } else {
        EnemyHoacDo::onAnimationEnd(name);
    }
}

}  // namespace game
