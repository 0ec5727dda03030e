// The stage's enemies: the two leapfrogging map segments, the factories that
// place pooled enemies from the spawn records, their per-frame update and
// the kill streak.
#include <functional>

#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/EnemyDatNhiBa.h"
#include "game/enemies/EnemyHongLangBa2.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/EnemyToanChanStudent2.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/physics/MyPool.h"
#include "game/physics/NodeTag.h"
#include "game/stage/GameScene.h"
#include "game/stage/MyLayer.h"

namespace game {

namespace {

enum class Shape { Circle, Box };

struct Placement {
    float k;            // the body stands k bounding-box heights above the map point
    const char* first;  // the first animation
    bool loop;
    Shape shape;
    bool mask;        // makeMask() after the body
    bool pauseAfter;  // the spring traps wait on their first frame
};

// Takes the next enemy of a kind from the segment's pool and stands it at
// `local`; null when the segment has no pool or the pool is empty.
BaseEnemy* place(GameScene& g, MyLayer* layer, const eng::Vec2& local, int tag, const Placement& p,
                 const std::function<void(BaseEnemy*)>& extra = {}) {
    if (!layer) return nullptr;
    MyPool* pool = layer->getPool(tag);
    if (!pool) return nullptr;
    auto* e = dynamic_cast<BaseEnemy*>(pool->getObject());
    if (!e) return nullptr;
    e->setIsDie(false);
    e->setIsEndOfScreen(false);
    e->setPosition(local);
    e->setVisible(true);
    e->resume();
    e->clearTracks();
    e->setAnimation(0, p.first, p.loop);
    e->setToSetupPose();
    e->advance(0);
    if (p.pauseAfter) e->pause();
    if (extra) extra(e);
    if (b2Body* old = e->getB2Body()) {
        old->GetWorld()->DestroyBody(old);
        e->setB2Body(nullptr);
    }
    const eng::Vec2 at(local.x + layer->getPositionX(),
                       local.y + layer->getPositionY() + p.k * e->getBoundingBox().size.height);
    if (p.shape == Shape::Circle)
        e->initCirclePhysic(g.getWorld(), at);
    else
        e->initBoxPhysic(g.getWorld(), at);
    if (p.mask) e->makeMask();
    EnemyKinds::installListener(e);
    return e;
}

constexpr Placement circle(float k) {
    return {k, "idle", true, Shape::Circle, true, false};
}
constexpr Placement box(float k) {
    return {k, "idle", true, Shape::Box, true, false};
}
constexpr Placement ownFilterBox(float k) {
    return {k, "idle", true, Shape::Box, false, false};
}
constexpr Placement springTrap() {
    return {0.5f, "appear", false, Shape::Box, false, true};
}

}  // namespace

void GameScene::initLayerToAddAgent() {
    if (!map) return;
    const float W = visibleSize.width;
    for (int i = 0; i < 2; ++i) {
        MyLayer* s = MyLayer::create(map);
        if (!s) return;
        s->setAnchorPoint({0, 0});
        s->setPosition(i * W, 0);
        addChild(s, 4);
        segments[i] = s;
    }
    createAgentOnLayer(segments[0]);
    createAgentOnLayer(segments[1]);
}

void GameScene::createAgentOnLayer(MyLayer* layer) {
    if (!layer) return;
    const float x0 = layer->getPositionX(), W = visibleSize.width;
    for (const MyData& d : spawnData)
        if (d.x >= x0 && d.x < x0 + W) creatAgentByMydata(layer, d);
}

void GameScene::creatAgentByMydata(MyLayer* layer, MyData d) {
    const eng::Vec2 local(d.x - layer->getPositionX(), d.y - layer->getPositionY());
    switch (d.tag) {
        case 101:
            creatEnemyWooder(layer, local);
            break;
        case 130:
            createEnemyToanChanStudent(layer, local);
            break;
        case 102:
            createEnemyToanChanStudent2(layer, local);
            break;
        case 120:
            createEnemyTNB(layer, local);
            break;
        case 131:
            createEnemyHongLangBa(layer, local);
            break;
        case 103:
            createEnemyHongLangBa2(layer, local);
            break;
        case 121:
            createEnemyToOng(layer, local);
            break;
        case 132:
            createEnemyHoacDo(layer, local);
            break;
        case 104:
            createEnemyHoacDo2(layer, local);
            break;
        case 133:
            createEnemyDatNhiBa(layer, local);
            break;
        case 134:
            createEnemyDatNhiBa2(layer, local);
            break;
        case 122:
            createEnemyChong1(layer, local);
            break;
        case 123:
            createEnemyChong2(layer, local);
            break;
        case 124:
            createEnemyChong3(layer, local);
            break;
        case 135:
            createEnemyLinhCamGiao(layer, local);
            break;
        case 136:
            createEnemyLinhCamGiao2(layer, local);
            break;
        case 105:
            createEnemyLinhTenThang(layer, local);
            break;
        case 106:
            createEnemyLinhTenXien(layer, local);
            break;
        case 137:
            createEnemyLinhCamRoi(layer, local);
            break;
        default:
            break;  // coins, bags and bullions come with the pick-ups
    }
}

void GameScene::creatEnemyWooder(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 101, circle(1 / 2.5f));
}
void GameScene::createEnemyToanChanStudent(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 130, circle(0.25f));
}
namespace {
void attackFrom100(BaseEnemy* e) {
    if (auto* t = dynamic_cast<EnemyToanChanStudent2*>(e))
        t->setControlAttack(100);
    else if (auto* d = dynamic_cast<EnemyHongLangBa2*>(e))
        d->setControlAttack(100);
}
}  // namespace

void GameScene::createEnemyToanChanStudent2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 102, circle(0.5f), attackFrom100);
}
void GameScene::createEnemyTNB(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 120, box(1 / 1.5f));
}
void GameScene::createEnemyHongLangBa(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 131, circle(0.5f));
}
void GameScene::createEnemyHongLangBa2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 103, circle(0.5f), attackFrom100);
}
void GameScene::createEnemyToOng(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 121, circle(0.25f));
}
void GameScene::createEnemyHoacDo(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 132, circle(0.5f));
}
void GameScene::createEnemyHoacDo2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 104, circle(0.5f), attackFrom100);
}
void GameScene::createEnemyDatNhiBa(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 133, circle(0.5f), [](BaseEnemy* e) {
        if (auto* d = dynamic_cast<EnemyDatNhiBa*>(e)) d->setCanRun(false);
    });
}
void GameScene::createEnemyDatNhiBa2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 134, circle(1 / 3.0f), [](BaseEnemy* e) {
        if (auto* d = dynamic_cast<EnemyDatNhiBa*>(e)) d->setCanRun(false);
    });
}
void GameScene::createEnemyChong1(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 122, box(0.5f));
}
void GameScene::createEnemyChong2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 123, springTrap());
}
void GameScene::createEnemyChong3(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 124, springTrap());
}
void GameScene::createEnemyLinhCamGiao(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 135, ownFilterBox(0.5f));
}
void GameScene::createEnemyLinhCamGiao2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 136, ownFilterBox(0.5f));
}
void GameScene::createEnemyLinhTenThang(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 105, circle(0.5f));
}
void GameScene::createEnemyLinhTenXien(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 106, circle(0.5f));
}
void GameScene::createEnemyLinhCamRoi(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, 137, ownFilterBox(0.5f));
}

void GameScene::updateLayer() {
    if (!segments[0] || !segments[1] || !cameraTarget) return;
    const float W = visibleSize.width;
    if (segments[1]->getPositionX() > cameraTarget->getPositionX() - W / 2) return;
    MyLayer* passed = segments[0];
    passed->refresh();
    segments[0] = segments[1];
    segments[1] = passed;
    passed->setPosition(segments[0]->getPositionX() + W, 0);
    if (passed->getPositionX() < getMapWidth()) {
        runAction(eng::CallFunc::create([this, passed] {
            if (segments[0] == passed || segments[1] == passed) createAgentOnLayer(passed);
        }));
    } else {
        // The map has ended. The window stays, hidden and empty, so that no
        // radar list is left naming a freed enemy; it is never walked again.
        passed->setVisible(false);
        segments[1] = nullptr;
    }
}

void GameScene::updateEnemy() {
    if (!hero || !cameraTarget) return;
    // The boss: its death ends the map; it moves once it is near or already moving.
    if (auto* boss = dynamic_cast<BaseEnemy*>(getChildByTag(NodeTag::BOSS))) {
        if (boss->getIsDie()) {
            endReached = true;
        } else {
            const float hx = hero->getPositionX(), W = visibleSize.width;
            b2Body* b = boss->getB2Body();
            if ((b && b->GetLinearVelocity().x != 0) || boss->getPositionX() < hx + 0.65f * W)
                boss->updateMe(hero);
            if (boss->getPositionX() < hx + W) hero->updateAttackBossAsTarget(boss);
        }
    }
    const float cx = cameraTarget->getPositionX(), half = visibleSize.width / 2;
    for (MyLayer* s : segments) {
        if (!s) continue;  // the window past the map's end is gone
        const float sx = s->getPositionX();
        for (eng::Node* c : s->getChildren()) {
            if (c->getTag() <= 100) continue;
            auto* e = dynamic_cast<BaseEnemy*>(c);
            if (!e || !e->getB2Body()) continue;
            const float x = c->getPositionX() + sx;
            if (x < cx + half && x > cx - half) e->updateMe(hero);
        }
    }
}

// The kill streak itself lives with the run's outcome rules.

}  // namespace game
