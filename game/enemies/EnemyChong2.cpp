/*
 * Keeps the trap's sprung state in the body's filter alone: beforeChecks() gives it a category
 * through makeMask(), and isSprung() reads that back. A new body without a category is thus a trap
 * set again.
 */
#include "game/enemies/EnemyChong2.h"

#include "game/heroes/BaseHero.h"

namespace game {

EnemyChong2* EnemyChong2::create(std::string file, float scale) {
    auto* e = new EnemyChong2();
    if (!e->initTrap(file, scale, kTag, "idle", true)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

bool EnemyChong2::isSprung() const {
    const b2Fixture* f = body ? body->GetFixtureList() : nullptr;
    return f && f->GetFilterData().categoryBits != 0;
}

void EnemyChong2::beforeChecks(BaseHero* hero) {
    // With a width of 1000 it springs once the hero is less than 250 away.
    if (body && !isSprung() && worldX() - hero->getPositionX() < 0.25f * visibleSize.width) {
        resume();
        makeMask();
    }
}

bool EnemyChong2::killedByKillAll(BaseHero* hero) const {
    return isSprung() && insideKillWindow(hero, 0.26f, 0.5f, 0.4f, 0.5f, true);
}

void EnemyChong2::onTrapAnimationEnd(const std::string& name) {
    if (name == "appear") addAnimation(0, "idle", true);
}

}  // namespace game
