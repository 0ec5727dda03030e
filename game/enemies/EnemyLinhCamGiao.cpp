/*
 * Builds a static body from two fixtures: a box whose mask comes from boxMask(), and a sensor
 * strip on its left that meets only the hero. Subclasses keep the builder and change its result
 * through boxMask() and barWidth(). An attack animation falls back to the looping idle.
 */
#include "game/enemies/EnemyLinhCamGiao.h"

#include "game/data/AudioManager.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

EnemyLinhCamGiao* EnemyLinhCamGiao::create(std::string file, float scale) {
    auto* e = new EnemyLinhCamGiao();
    if (!e->initKind(file, scale, kTag, 1, 12)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

uint16_t EnemyLinhCamGiao::boxMask() const {
    return CollisionMask::ENEMY_STANDING;
}

void EnemyLinhCamGiao::initBoxPhysic(b2World* world, const eng::Vec2& p) {
    if (!world) return;
    b2PolygonShape box;
    // SetAsBox takes half extents, so the box is a quarter of boxWidth() wide and the full
    // boxHeight() high.
    box.SetAsBox(PhysicsHelper::toMetres(0.125f * boxWidth()), PhysicsHelper::toMetres(0.5f * boxHeight()));
    makeBody(world, {.centre = PhysicsHelper::toMetres(p),
                     .shape = &box,
                     .type = b2_staticBody,
                     .friction = 1,
                     .density = 1,
                     .category = CAT_ENEMY,
                     .mask = boxMask()});
    // Matters once a subclass makes the body dynamic, as EnemyLinhCamGiao2::run() does: the
    // soldier must not tip over.
    body->SetFixedRotation(true);
    // The bar's height is divided once more than its width: a thin strip.
    addSquareFixture(eng::Size(barWidth(), boxHeight() * 0.125f / PTM_RATIO), eng::Vec2(-boxWidth() / 3, 0),
                     CAT_ENEMY, CAT_HERO);
}

void EnemyLinhCamGiao::addSquareFixture(eng::Size size, eng::Vec2 offset, unsigned category, unsigned mask) {
    if (!body) return;
    b2PolygonShape bar;
    // Half extents again. With boxWidth() 120 the default bar reaches 30 either side of its centre
    // at -40, so it spans -70 to -10 and overlaps the box, which spans -15 to 15.
    bar.SetAsBox(PhysicsHelper::toMetres(size.width), PhysicsHelper::toMetres(size.height),
                 PhysicsHelper::toMetres(offset), 0);
    b2FixtureDef fd;
    fd.shape = &bar;
    fd.isSensor = true;
    fd.friction = 0.2f;
    fd.filter.categoryBits = static_cast<uint16_t>(category);
    fd.filter.maskBits = static_cast<uint16_t>(mask);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // Box2D keeps the newest fixture first: the bar classifies the body.
    body->CreateFixture(&fd);
    PhysicsHelper::ensureDefaultMass(body);
}

void EnemyLinhCamGiao::playsoundAt() {
    AudioManager::playSound("sound/giaoat.mp3");
}
void EnemyLinhCamGiao::playsoundDie() {
    AudioManager::playSound("sound/giaodie.mp3");
}

void EnemyLinhCamGiao::onAnimationEnd(const std::string& name) {
    if (name == "attack")
        play("idle", true);
    else
        EnemyHoacDo::onAnimationEnd(name);
}

}  // namespace game
