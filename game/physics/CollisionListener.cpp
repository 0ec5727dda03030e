#include "game/physics/CollisionListener.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace game {

namespace {

// One side of a contact: the body, its class (the first fixture's category)
// and the actor behind it.
struct Side {
    b2Body* body = nullptr;
    uint16_t cat = 0;
    eng::Node* actor = nullptr;
    int tag() const { return actor ? actor->getTag() : -1; }
};

Side sideOf(b2Fixture* f) {
    Side s;
    s.body = f->GetBody();
    if (const b2Fixture* first = s.body->GetFixtureList()) s.cat = first->GetFilterData().categoryBits;
    s.actor = PhysicsHelper::actorOf(s.body);
    return s;
}

// The pair ordered as (x, y) when it is one of those categories, in either order.
bool match(Side& a, Side& b, uint16_t x, uint16_t y, Side*& sx, Side*& sy) {
    if ((a.cat & x) && (b.cat & y)) {
        sx = &a;
        sy = &b;
        return true;
    }
    if ((b.cat & x) && (a.cat & y)) {
        sx = &b;
        sy = &a;
        return true;
    }
    return false;
}

b2Vec2 firstPoint(b2Contact* contact) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    return wm.points[0];
}

float firstShapeRadius(b2Body* body) {
    const b2Fixture* f = body ? body->GetFixtureList() : nullptr;
    return f ? f->GetShape()->m_radius : 0.0f;
}

bool isTrap(int tag) {
    return tag == 122 || tag == 123 || tag == 124;
}

template <class T>
T* as(eng::Node* n) {
    return dynamic_cast<T*>(n);
}

void tellCollided(eng::Node* skill) {
    if (skill && skill->getTag() == NodeTag::DQ_TIEU_HON_CHUONG)
        if (auto* c = as<CollisionListener::Collidable>(skill)) c->setIsCollide(true);
}

using Hero = CollisionListener::Hero;

}  // namespace

CollisionListener::Hero* CollisionListener::heroOf(eng::Node* gameLayer) {
    return gameLayer ? dynamic_cast<Hero*>(gameLayer->getChildByTag(NodeTag::HERO)) : nullptr;
}

void CollisionListener::BeginContact(b2Contact* contact) {
    Side a = sideOf(contact->GetFixtureA());
    Side b = sideOf(contact->GetFixtureB());
    Side *x = nullptr, *y = nullptr;

    // 1. The descending eagle touches the ground: it may let the hero off.
    if (match(a, b, CAT_EAGLE, CAT_GROUND, x, y)) {
        auto* eagle = as<CollisionListener::Eagle>(x->actor);
        if (!eagle) eagle = as<CollisionListener::Eagle>(y->actor);
        if (eagle) eagle->setIsAbleToDropHero(true);
    }

    // 2. The hero lands: only a touch under its centre, close below it.
    if (match(a, b, CAT_HERO, CAT_GROUND, x, y)) {
        Hero* hero = as<Hero>(x->actor);
        if (!hero) hero = as<Hero>(y->actor);
        if (hero && hero->getB2Body()) {
            const b2Vec2 p = firstPoint(contact);
            const b2Vec2 c = hero->getB2Body()->GetPosition();
            const float r = PhysicsHelper::toMetres(hero->getTrueRadiusOfHero());
            if (p.y <= c.y && std::fabs(p.x - c.x) <= 0.5f * r) hero->landOnGround();
        }
    }

    // 3. The hero runs into an enemy it has not passed yet.
    if (match(a, b, CAT_HERO, CAT_ENEMY, x, y)) {
        Hero* hero = as<Hero>(x->actor);
        auto* enemy = as<CollisionListener::Enemy>(y->actor);
        const int tag = y->tag();
        const bool touching = tag < 101 || tag > 119;
        if (hero && enemy && touching && hero->getB2Body()) {
            const float ex = y->body->GetPosition().x + firstShapeRadius(y->body) / 3;
            if (hero->getB2Body()->GetPosition().x < ex) {
                enemy->attack();
                if (!enemy->getIsDie() && hero->canBeHurt())
                    hero->hurt(std::max(0, hero->getHealth() - enemy->getDamage()));
            }
        }
    }

    // 4. A radar sees an enemy (never a trap).
    if (match(a, b, CAT_RADAR_1 | CAT_RADAR_2, CAT_ENEMY, x, y)) {
        const bool first = (x->cat & CAT_RADAR_1) != 0;
        auto* enemy = as<B2Skeleton>(y->actor);
        if (enemy && !isTrap(enemy->getTag()) && as<CollisionListener::Enemy>(enemy)) {
            eng::Node* segment = enemy->getParent();
            if (Hero* hero = heroOf(segment ? segment->getParent() : nullptr)) {
                if (first)
                    hero->selectEnemyBySkill1(enemy);
                else
                    hero->selectEnemyBySkill2(enemy);
            }
        }
    }

    // 5. A skill strikes an enemy: the sword only hits it, a skill kills it.
    if (match(a, b, CAT_SKILL, CAT_ENEMY, x, y)) {
        contact->SetEnabled(false);
        if (auto* enemy = as<CollisionListener::Enemy>(y->actor)) {
            if (!x->actor) {
                enemy->hit();
            } else {
                enemy->setIsDie(true);
                tellCollided(x->actor);
            }
        }
    }

    // 6. A skill strikes the wooden dummy (the only enemy of the sword's category).
    if (match(a, b, CAT_SKILL, CAT_SWORD, x, y)) {
        contact->SetEnabled(false);
        const bool blade = x->tag() == NodeTag::DQ_DOC_CO_KIEM_PHAP;
        auto* dummy = as<CollisionListener::Enemy>(y->actor);
        if (dummy && !(y->tag() == 101 && blade)) {
            dummy->hit();
            tellCollided(x->actor);
        }
    }

    // 7. Touching a stunned boss makes it attack.
    if (match(a, b, CAT_HERO, CAT_BOSS, x, y)) {
        Hero* hero = as<Hero>(x->actor);
        auto* boss = as<CollisionListener::Boss>(y->actor);
        if (hero && boss && y->tag() == NodeTag::BOSS && !hero->getIsInSpecialMode() &&
            boss->getCurrentStateId() == Boss::kStupidingStateId)
            boss->exitCurrentState();
    }

    // 8. The hero takes a bullion or a broken bag, once.
    if (match(a, b, CAT_HERO, CAT_TREASURE, x, y)) {
        Hero* hero = x->tag() == NodeTag::HERO ? as<Hero>(x->actor) : nullptr;
        auto* treasure = as<CollisionListener::Treasure>(y->actor);
        if (hero && treasure && treasure->picked()) {
            const int coins = y->tag() == NodeTag::COIN_BULLION ? 5 : 10;
            hero->addCoins(coins);
        }
    }

    // 9. A skill breaks a coin bag open, once.
    if (match(a, b, CAT_SKILL, CAT_COIN_BAG, x, y)) {
        auto* bag = as<CollisionListener::Treasure>(y->actor);
        if (bag && bag->breakOpen()) {
            if (Hero* hero = heroOf(y->actor->getParent())) hero->addCoins(10);
        }
    }

    // 10. A skill strikes the boss: one hit per contact.
    if (match(a, b, CAT_SKILL, CAT_BOSS, x, y)) {
        if (auto* boss = as<CollisionListener::Boss>(y->actor)) {
            boss->die();
            tellCollided(x->actor);
        }
    }

    // 11. A projectile hits the hero: always exactly one heart.
    if (match(a, b, CAT_HERO, CAT_ENEMY_WEAPON, x, y)) {
        Hero* hero = x->tag() == NodeTag::HERO ? as<Hero>(x->actor) : nullptr;
        if (hero && hero->canBeHurt()) hero->hurt(hero->getHealth() - 1);
    }

    // 12. A skill meets a projectile: the projectile goes with a spark.
    if (match(a, b, CAT_SKILL, CAT_ENEMY_WEAPON, x, y)) {
        Side* shot = y->actor ? y : x;
        if (x->actor && y->actor && x->tag() == NodeTag::ENEMY_PROJECTILE &&
            y->tag() != NodeTag::ENEMY_PROJECTILE)
            shot = x;
        eng::Node* projectile = shot->actor;
        auto* asShot = as<CollisionListener::Projectile>(projectile);
        if (asShot) {
            eng::Node* parent = projectile->getParent();
            eng::Vec2 at = projectile->getPosition();
            eng::Node* layer = parent;
            if (parent && parent->getName() != "gameLayer") {
                layer = parent->getParent();
                at = at + parent->getPosition();
            }
            asShot->setIsDie(true);
            if (Hero* hero = heroOf(layer)) hero->breakProjectileAt(at);
        }
    }

    // 13. A skill strikes the under-ground.
    if (match(a, b, CAT_SKILL, CAT_UNDER_GROUND, x, y)) {
        Side* skill = x->actor ? x : y;
        eng::Node* node = skill->actor;
        if (node) {
            if (auto* g = as<CollisionListener::Stage>(node->getParent())) g->shakeTheScreen();
            if (node->getTag() == NodeTag::DQ_DOC_CO_KIEM_PHAP) {
                if (auto* sword = as<CollisionListener::GroundBlade>(node)) sword->sinkIntoGround();
            } else if (node->getTag() == NodeTag::QT_CUU_AM_CHAN_KINH) {
                if (auto* c = as<CollisionListener::Collidable>(node)) c->setIsCollide(true);
                if (auto* e = as<CollisionListener::Explosive>(node)) e->explosion();
            }
        }
    }
}

void CollisionListener::EndContact(b2Contact* contact) {
    Side a = sideOf(contact->GetFixtureA());
    Side b = sideOf(contact->GetFixtureB());
    Side *x = nullptr, *y = nullptr;
    if (!match(a, b, CAT_RADAR_1 | CAT_RADAR_2, CAT_ENEMY, x, y)) return;
    eng::Node* enemy = y->actor;
    if (!enemy) return;
    eng::Node* segment = enemy->getParent();
    Hero* hero = heroOf(segment ? segment->getParent() : nullptr);
    if (!hero) return;
    if (x->cat & CAT_RADAR_1) {
        if (!isTrap(enemy->getTag())) hero->deSelectEnemyBySkill1();
    } else {
        hero->deSelectEnemyBySkill2();
    }
}

void CollisionListener::PreSolve(b2Contact* contact, const b2Manifold*) {
    Side a = sideOf(contact->GetFixtureA());
    Side b = sideOf(contact->GetFixtureB());
    Side *x = nullptr, *y = nullptr;
    if (!match(a, b, CAT_HERO, CAT_GROUND, x, y)) return;
    Hero* hero = as<Hero>(x->actor);
    if (!hero) hero = as<Hero>(y->actor);
    if (!hero || !hero->getB2Body()) return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const b2Vec2 p = wm.points[0];
    const b2Vec2 c = hero->getB2Body()->GetPosition();
    const float r = PhysicsHelper::toMetres(hero->getTrueRadiusOfHero());
    // One-way ground: up through it from below, onto it from above.
    if (std::fabs(p.x - c.x) > 0.5f * r) {
        contact->SetEnabled(false);  // off to the side
        return;
    }
    // The world point is the middle of the overlap, so on any real landing
    // it lies above the feet (Box2D lets the bodies meet a little); judge
    // by the feet instead: the strip holds a hero that is not rising, whose
    // centre is above it and whose feet are at most a quarter radius in.
    const bool groundBelow =
        (contact->GetFixtureA()->GetBody() == hero->getB2Body() ? -wm.normal.y : wm.normal.y) > 0;
    const bool rising = hero->getB2Body()->GetLinearVelocity().y > 1.0f;
    const bool feetIn = wm.separations[0] >= -0.25f * r;
    if (!groundBelow || rising || !feetIn) contact->SetEnabled(false);
}

}  // namespace game
