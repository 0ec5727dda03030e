// The stage's enemies: the two leapfrogging map segments, the factories that
// place pooled enemies from the spawn records, their per-frame update and
// the kill streak.
#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/EnemyChong1.h"
#include "game/enemies/EnemyChong2.h"
#include "game/enemies/EnemyChong3.h"
#include "game/enemies/EnemyDatNhiBa.h"
#include "game/enemies/EnemyDatNhiBa2.h"
#include "game/enemies/EnemyHoacDo.h"
#include "game/enemies/EnemyHoacDo2.h"
#include "game/enemies/EnemyHongLangBa.h"
#include "game/enemies/EnemyHongLangBa2.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/EnemyLinhCamGiao.h"
#include "game/enemies/EnemyLinhCamGiao2.h"
#include "game/enemies/EnemyLinhCamRoi.h"
#include "game/enemies/EnemyLinhTenThang.h"
#include "game/enemies/EnemyLinhTenXien.h"
#include "game/enemies/EnemyTNB.h"
#include "game/enemies/EnemyToOng.h"
#include "game/enemies/EnemyToanChanStudent.h"
#include "game/enemies/EnemyToanChanStudent2.h"
#include "game/enemies/EnemyWooder.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/physics/NodeTag.h"
#include "game/stage/GameScene.h"
#include "game/stage/MyLayer.h"

namespace game {

namespace {

// Takes the next enemy of a kind from the segment's pool and stands it at
// `local` as the kind's row says; null when the tag has no kind, the segment
// has no pool of it or the pool is empty.
BaseEnemy* place(GameScene& g, MyLayer* layer, const eng::Vec2& local, int tag) {
    const EnemyKind* kind = EnemyKinds::find(tag);
    if (!layer || !kind) return nullptr;
    MyLayer::Pool* pool = layer->getPool(tag);
    if (!pool) return nullptr;
    BaseEnemy* e = pool->getObject();
    if (!e) return nullptr;
    const EnemyKind::Placement& p = kind->placement;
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
    e->onPlaced();
    if (b2Body* old = e->getB2Body()) {
        old->GetWorld()->DestroyBody(old);
        e->setB2Body(nullptr);
    }
    const eng::Vec2 at(local.x + layer->getPositionX(),
                       local.y + layer->getPositionY() + p.heightFactor * e->getBoundingBox().size.height);
    if (p.shape == EnemyKind::Shape::Circle)
        e->initCirclePhysic(g.getWorld(), at);
    else
        e->initBoxPhysic(g.getWorld(), at);
    if (p.makeMask) e->makeMask();
    e->listener();
    return e;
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
    if (!layer) return;
    // Coins, bags and bullions have no kind: they come with the pick-ups.
    place(*this, layer, eng::Vec2(d.x - layer->getPositionX(), d.y - layer->getPositionY()), d.tag);
}

// One factory per kind, by the names the stage has always had; all place alike.
void GameScene::creatEnemyWooder(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyWooder::kTag);
}
void GameScene::createEnemyToanChanStudent(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyToanChanStudent::kTag);
}
void GameScene::createEnemyToanChanStudent2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyToanChanStudent2::kTag);
}
void GameScene::createEnemyTNB(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyTNB::kTag);
}
void GameScene::createEnemyHongLangBa(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyHongLangBa::kTag);
}
void GameScene::createEnemyHongLangBa2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyHongLangBa2::kTag);
}
void GameScene::createEnemyToOng(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyToOng::kTag);
}
void GameScene::createEnemyHoacDo(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyHoacDo::kTag);
}
void GameScene::createEnemyHoacDo2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyHoacDo2::kTag);
}
void GameScene::createEnemyDatNhiBa(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyDatNhiBa::kTag);
}
void GameScene::createEnemyDatNhiBa2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyDatNhiBa2::kTag);
}
void GameScene::createEnemyChong1(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyChong1::kTag);
}
void GameScene::createEnemyChong2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyChong2::kTag);
}
void GameScene::createEnemyChong3(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyChong3::kTag);
}
void GameScene::createEnemyLinhCamGiao(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyLinhCamGiao::kTag);
}
void GameScene::createEnemyLinhCamGiao2(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyLinhCamGiao2::kTag);
}
void GameScene::createEnemyLinhTenThang(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyLinhTenThang::kTag);
}
void GameScene::createEnemyLinhTenXien(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyLinhTenXien::kTag);
}
void GameScene::createEnemyLinhCamRoi(MyLayer* l, const eng::Vec2& p) {
    place(*this, l, p, EnemyLinhCamRoi::kTag);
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

BaseEnemy* GameScene::currentBoss() {
    eng::Node* n = getChildByTag(NodeTag::BOSS);
    if (n != bossNode.get()) {
        bossNode = n;
        bossEnemy = dynamic_cast<BaseEnemy*>(n);
    }
    return bossEnemy;
}

void GameScene::updateEnemy() {
    if (!hero || !cameraTarget) return;
    // The boss: its death ends the map; it moves once it is near or already moving.
    if (BaseEnemy* boss = currentBoss()) {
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
        for (BaseEnemy* e : s->getEnemies()) {
            if (e->getTag() <= 100 || !e->getB2Body()) continue;
            const float x = e->getPositionX() + sx;
            if (x < cx + half && x > cx - half) e->updateMe(hero);
        }
    }
}

// The kill streak itself lives with the run's outcome rules.

}  // namespace game
