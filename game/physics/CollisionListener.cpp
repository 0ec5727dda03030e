#include "game/physics/CollisionListener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/ChimDieu.h"
#include "game/heroes/DQ_DocCoKiemPhap.h"
#include "game/heroes/Dead.h"
#include "game/heroes/Injuring.h"
#include "game/heroes/StateMachine.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/GameScene.h"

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

bool isTrap(int tag) { return tag == 122 || tag == 123 || tag == 124; }

template <class T>
T* as(eng::Node* n) {
    return dynamic_cast<T*>(n);
}

void tellCollided(eng::Node* skill) {
    if (skill && skill->getTag() == NodeTag::DQ_TIEU_HON_CHUONG)
        if (auto* c = as<CollisionListener::Collidable>(skill)) c->setIsCollide(true);
}

bool canBeHurt(BaseHero* hero) {
    State* prev = hero->getFSM()->getPreviousState();
    return !hero->getIsNoDie() && !hero->getIsPriorInjured() && prev != Injuring::getInstance() &&
           prev != Dead::getInstance();
}

void hurt(BaseHero* hero, int newHealth) {
    hero->setIsPriorInjured(true);
    hero->getFSM()->changeState(Injuring::getInstance());
    if (eng::Sprite* red = hero->getBloodScreen()) red->setVisible(true);
    hero->setHealth(newHealth);
    if (GameScene* g = hero->getGameScene()) g->updateBloodBar(hero->getHealth(), false);
}

}  // namespace

BaseHero* CollisionListener::heroOf(eng::Node* gameLayer) {
    return gameLayer ? dynamic_cast<BaseHero*>(gameLayer->getChildByTag(NodeTag::HERO)) : nullptr;
}

void CollisionListener::BeginContact(b2Contact* contact) {
    Side a = sideOf(contact->GetFixtureA());
    Side b = sideOf(contact->GetFixtureB());
    Side *x = nullptr, *y = nullptr;

    // 1. The descending eagle touches the ground: it may let the hero off.
    if (match(a, b, CAT_EAGLE, CAT_GROUND, x, y)) {
        ChimDieu* eagle = as<ChimDieu>(x->actor);
        if (!eagle) eagle = as<ChimDieu>(y->actor);
        if (eagle) eagle->setIsAbleToDropHero(true);
    }

    // 2. The hero lands: only a touch under its centre, close below it.
    if (match(a, b, CAT_HERO, CAT_GROUND, x, y)) {
        BaseHero* hero = as<BaseHero>(x->actor);
        if (!hero) hero = as<BaseHero>(y->actor);
        if (hero && hero->getB2Body()) {
            const b2Vec2 p = firstPoint(contact);
            const b2Vec2 c = hero->getB2Body()->GetPosition();
            const float r = PhysicsHelper::toMetres(hero->getTrueRadiusOfHero());
            if (p.y <= c.y && std::fabs(p.x - c.x) <= 0.5f * r) {
                hero->setOnGround(true);
                hero->setNumberOfJump(2);
                if (eng::SkeletonNode* dust = hero->getSmokeLand()) dust->setVisible(true);
                hero->smokeLandingAni();
            }
        }
    }

    // 3. The hero runs into an enemy it has not passed yet.
    if (match(a, b, CAT_HERO, CAT_ENEMY, x, y)) {
        BaseHero* hero = as<BaseHero>(x->actor);
        auto* enemy = as<CollisionListener::Enemy>(y->actor);
        const int tag = y->tag();
        const bool touching = tag < 101 || tag > 119;
        if (hero && enemy && touching && hero->getB2Body()) {
            const float ex = y->body->GetPosition().x + firstShapeRadius(y->body) / 3;
            if (hero->getB2Body()->GetPosition().x < ex) {
                enemy->attack();
                if (!enemy->getIsDie() && canBeHurt(hero))
                    hurt(hero, std::max(0, hero->getHealth() - enemy->getDamage()));
            }
        }
    }

    // 4. A radar sees an enemy (never a trap).
    if (match(a, b, CAT_RADAR_1 | CAT_RADAR_2, CAT_ENEMY, x, y)) {
        const bool first = (x->cat & CAT_RADAR_1) != 0;
        auto* enemy = as<B2Skeleton>(y->actor);
        if (enemy && !isTrap(enemy->getTag()) && as<CollisionListener::Enemy>(enemy)) {
            eng::Node* segment = enemy->getParent();
            if (BaseHero* hero = heroOf(segment ? segment->getParent() : nullptr)) {
                if (first) hero->selectEnemyBySkill1(enemy);
                else hero->selectEnemyBySkill2(enemy);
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
        BaseHero* hero = as<BaseHero>(x->actor);
        auto* boss = as<CollisionListener::Boss>(y->actor);
        if (hero && boss && y->tag() == NodeTag::BOSS && !hero->getIsInSpecialMode() &&
            boss->getCurrentStateId() == Boss::kStupidingStateId)
            boss->exitCurrentState();
    }

    // 8. The hero takes a bullion or a broken bag, once.
    if (match(a, b, CAT_HERO, CAT_TREASURE, x, y)) {
        BaseHero* hero = x->tag() == NodeTag::HERO ? as<BaseHero>(x->actor) : nullptr;
        auto* treasure = as<CollisionListener::Treasure>(y->actor);
        if (hero && treasure && treasure->picked()) {
            const int coins = y->tag() == NodeTag::COIN_BULLION ? 5 : 10;
            hero->setCoinExplored(hero->getCoinExplored() + hero->getCoinRatio() * coins);
        }
    }

    // 9. A skill breaks a coin bag open, once.
    if (match(a, b, CAT_SKILL, CAT_COIN_BAG, x, y)) {
        auto* bag = as<CollisionListener::Treasure>(y->actor);
        if (bag && bag->breakOpen()) {
            if (BaseHero* hero = heroOf(y->actor->getParent()))
                hero->setCoinExplored(hero->getCoinExplored() + hero->getCoinRatio() * 10);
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
        BaseHero* hero = as<BaseHero>(x->actor);
        if (hero && hero->getTag() == NodeTag::HERO && canBeHurt(hero)) hurt(hero, hero->getHealth() - 1);
    }

    // 12. A skill meets a projectile: the projectile goes with a spark.
    if (match(a, b, CAT_SKILL, CAT_ENEMY_WEAPON, x, y)) {
        Side* shot = y->actor ? y : x;
        if (x->actor && y->actor && x->tag() == NodeTag::ENEMY_PROJECTILE && y->tag() != NodeTag::ENEMY_PROJECTILE)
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
            if (BaseHero* hero = heroOf(layer)) {
                if (eng::SkeletonNode* spark = hero->getSlashBreak()) {
                    spark->setPosition(at);
                    spark->setVisible(true);
                }
                hero->slashBreakAni();
            }
        }
    }

    // 13. A skill strikes the under-ground.
    if (match(a, b, CAT_SKILL, CAT_UNDER_GROUND, x, y)) {
        Side* skill = x->actor ? x : y;
        eng::Node* node = skill->actor;
        if (node) {
            if (auto* g = as<GameScene>(node->getParent())) g->shakeTheScreen();
            if (node->getTag() == NodeTag::DQ_DOC_CO_KIEM_PHAP) {
                if (auto* sword = as<DQ_DocCoKiemPhap>(node)) {
                    sword->hitGround();
                    sword->setIsCollide(true);
                    const eng::Size cs = sword->getContentSize();
                    const float u = eng::Random::instance().uniform();
                    // The blade sinks in by a random amount.
                    sword->setTextureRect(eng::Rect(0, 0, cs.width, cs.height * (0.61f + 0.02f * u)));
                }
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
    BaseHero* hero = heroOf(segment ? segment->getParent() : nullptr);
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
    BaseHero* hero = as<BaseHero>(x->actor);
    if (!hero) hero = as<BaseHero>(y->actor);
    if (!hero || !hero->getB2Body()) return;
    const b2Vec2 p = firstPoint(contact);
    const b2Vec2 c = hero->getB2Body()->GetPosition();
    const float r = PhysicsHelper::toMetres(hero->getTrueRadiusOfHero());
    const float feet = std::fabs(c.y - 0.99f * r);
    // One-way ground: up through it from below, onto it from above.
    if (p.y > feet || std::fabs(p.x - c.x) > 0.5f * r) contact->SetEnabled(false);
}

}  // namespace game
