// The self-playing run: jumps pits, swings at enemies, takes the rescue.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/ui/MenuItemImage.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/hud/MyButton.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/GameScene.h"
#include "game/stage/MyLayer.h"
#include "game/stage/StandInRunner.h"

namespace game {

namespace {
// Plays the run by using the same controls a player has. autoplayStep() takes an offered rescue
// first, then swings at a near enemy, then decides on a jump. It gets its view of the stage from
// groundBelow(), a ray cast in the physics world, and enemyAhead(), a scan of the map segments.
// The flag here is shared by the whole program, not kept per scene, and autoplayStep() does not
// read it.
bool g_autoplay = false;
}

void GameScene::setAutoplay(bool on) {
    g_autoplay = on;
}
bool GameScene::isAutoplay() {
    return g_autoplay;
}

bool GameScene::groundBelow(float x) const {
    struct Probe : b2RayCastCallback {
        bool hit = false;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
            if (f->GetFilterData().categoryBits & CAT_GROUND) {
                hit = true;
                // Returning 0 ends the cast, since one ground fixture is enough; the -1 below
                // makes Box2D ignore other fixtures and go on.
                return 0;
            }
            return -1;
        }
    } probe;
    float top = heroPosition().y + visibleSize.height;
    world->RayCast(&probe, PhysicsHelper::toMetres(eng::Vec2(x, top)),
                   PhysicsHelper::toMetres(eng::Vec2(x, -visibleSize.height)));
    return probe.hit;
}

bool GameScene::enemyAhead(float reach) const {
    float hx = heroPosition().x;
    for (MyLayer* seg : segments) {
        if (!seg) continue;
        for (eng::Node* c : seg->getChildren()) {
            if (!c->isVisible() || c->getTag() < 101 || c->getTag() > 137) continue;
            // A child's position is relative to its segment, so the segment's x must be added
            // before comparing with the hero's.
            float x = c->getPositionX() + seg->getPositionX();
            if (x > hx && x < hx + reach) return true;
        }
    }
    return false;
}

void GameScene::autoplayStep() {
    // Jump when the ground ends a little ahead; jump again on the way down
    // if there is still no ground under the landing spot.
    // Offered the eagle after a fall: take it.
    if (hero && hud && hud->getBtnCallingHintDone() && hud->getBtnCalling() &&
        hud->getBtnCalling()->isVisible()) {
        hud->doCalling();
        return;
    }
    // An enemy just ahead: swing the sword.
    if (hero && hud && enemyAhead(visibleSize.width * 0.3f)) {
        MyButton* attack = hud->getBtnAttack();
        if (attack && attack->isVisible() && attack->getCanTouch() && !attack->getIsBlocked())
            attack->onTouchBegan(attack->getPosition());
    }
    b2Body* b = heroBody();
    if (!b) return;
    if (runner && !runner->isAlive()) return;
    if (hero && (hero->getIsDriverEagle() || hero->getHealth() < 1)) return;
    float speed = hero ? PhysicsHelper::toPoints(hero->getMoveVel()) : runner->getRunSpeed();
    float radius = hero ? hero->getTrueRadiusOfHero() : runner->getRadius();
    // Jumps already spent: a hero with 2 left gives 0, with 1 left gives 1.
    int used = hero ? 2 - hero->getNumberOfJump() : runner->jumpsInAir();
    eng::Vec2 p = heroPosition();
    float vy = b->GetLinearVelocity().y;
    // The speed is also near zero at the top of a jump, so the unused jump count is needed to tell
    // standing from that.
    bool standing = std::fabs(vy) < 0.05f && used == 0;
    auto hop = [&] {
        if (hero)
            jump();
        else
            runner->jump();
    };
    // Looks 0.12 s of running plus one radius ahead: at speed 500 and radius 40 that is 60 + 40 =
    // 100 points. The second jump looks 0.6 s ahead, here 300 points, and waits until the hero is
    // falling.
    if (standing && !groundBelow(p.x + speed * 0.12f + radius))
        hop();
    else if (!standing && used == 1 && vy < 0 && !groundBelow(p.x + speed * 0.6f))
        hop();
}

}  // namespace game
