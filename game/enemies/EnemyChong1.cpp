/*
 * Builds a still trap whose static sensor box is made without a collision category, so it stays
 * harmless until makeMask() sets one. Its kill-all window is centred on the hero's height, not the
 * camera's.
 */
#include "game/enemies/EnemyChong1.h"

#include "game/physics/PhysicsHelper.h"

namespace game {

EnemyChong1* EnemyChong1::create(std::string file, float scale) {
    auto* e = new EnemyChong1();
    if (!e->initTrap(file, scale, kTag, "idle", true)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

void EnemyChong1::initBoxPhysic(b2World* world, const eng::Vec2& p) {
    b2PolygonShape box;
    // SetAsBox takes half extents: a 100 by 80 bounding box gives a body 50 wide and 80 high.
    box.SetAsBox(PhysicsHelper::toMetres(0.25f * boxWidth()), PhysicsHelper::toMetres(0.5f * boxHeight()));
    // No category until its mask is made: a trap that touches nothing yet.
    makeBody(world, {.centre = PhysicsHelper::toMetres(p),
                     .shape = &box,
                     .type = b2_staticBody,
                     .friction = 1,
                     .density = 1,
                     .sensor = true,
                     .category = 0,
                     .gravityScale = 0});
}

bool EnemyChong1::killedByKillAll(BaseHero* hero) const {
    return insideKillWindow(hero, 0.26f, 0.75f, 0.35f, 0.5f, true);
}

}  // namespace game
