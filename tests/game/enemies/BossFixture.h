#pragma once
// A real boss fight: a short stage map ending in a boss, its endless arena,
// the stage's own hero, contact listener and boss.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/enemies/boss/EnemyBoss1.h"
#include "game/enemies/boss/StateBoss.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "game/stage/GameScene.h"
#include "tests/game/stage/StageFixture.h"

namespace boss_test {

struct BossRun : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    game::GameScene* game = nullptr;
    game::Hud* hud = nullptr;
    game::BaseHero* hero = nullptr;
    game::EnemyBoss1* boss = nullptr;

    // The boss map of `stage` (map `map`): `columns` tiles of flat ground (the
    // surface at Tiled y = 144, one tile up), the boss over its last quarter
    // at Tiled height `bossY` (y down; 80 is half the screen), then the arena.
    void start(int stage, int map, float bossY = 80, int columns = 40) {
        stage_test::MapSpec m;
        m.columns = columns;
        m.ground = {{0, 144, static_cast<float>(columns * 16), 0}};
        m.boss = true;
        m.comingBossX = 64;
        m.bossX = static_cast<float>(columns * 16) * 0.75f;
        m.bossY = bossY;
        assets.write(stage, map, m);
        stage_test::MapSpec arena;
        arena.columns = 40;
        arena.ground = {{0, 144, 640, 0}};
        assets.writeArena(stage, arena);
        assets.use();
        game::RefManager* profile = game::RefManager::getInstance();
        profile->setDoneFirstPlay();
        profile->pointToCurrentHero(0);
        eng::Scene* run = game::RunBuilder::build(stage, map, 0);
        game = game::RunBuilder::gameOf(run);
        ASSERT_NE(game, nullptr);
        hud = game->getHud();
        h.run(run);
        h.step();
        hero = game->getHero();
        ASSERT_NE(hero, nullptr);
        boss = dynamic_cast<game::EnemyBoss1*>(game->getChildByTag(game::NodeTag::BOSS));
        ASSERT_NE(boss, nullptr);
    }
    void TearDown() override { game::RefManager::destroyInstance(); }

    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }
    int state() const { return boss->getCurrentStateId(); }
    int quest(int index) {
        game::RefManager* p = game::RefManager::getInstance();
        p->readDataQuest(index);
        return p->getNumberQuest();
    }
    // Steps until the boss is being driven (the hero came near).
    bool untilAwake() {
        return h.stepUntil([&] { return boss->getBobCounter() > 0; }, 900);
    }
    // Makes the engine's next uniform draw satisfy `ok` by drawing past the
    // values that do not (the stream stays seeded, so this is repeatable).
    template <class Pred>
    void nextDrawWhere(Pred ok) {
        for (int i = 0; i < 1000; ++i) {
            eng::Random peek = eng::Random::instance();
            if (ok(peek.uniform())) return;
            eng::Random::instance().uniform();
        }
        FAIL() << "no such draw in a thousand";
    }
};

}  // namespace boss_test
