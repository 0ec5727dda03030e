#pragma once
// A real run with enemies: a long flat map whose groups the test chooses,
// the stage's own hero, contact listener and segments.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/enemies/BaseEnemy.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/stage/GameScene.h"
#include "game/stage/MyLayer.h"
#include "tests/game/stage/StageFixture.h"

namespace enemy_test {

using Points = std::vector<std::pair<float, float>>;

struct EnemyStage : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    game::GameScene* game = nullptr;
    game::Hud* hud = nullptr;
    game::BaseHero* hero = nullptr;

    // Tiled pixels: the map is 16-pixel tiles, 10 rows; the ground surface is
    // at y = 144 (one tile above the bottom). One screen is W / mapScale px.
    void start(std::vector<std::pair<std::string, Points>> groups, int columns = 200, bool unlocked = true) {
        stage_test::MapSpec m;
        m.columns = columns;
        m.ground = {{0, 144, static_cast<float>(columns * 16), 0}};
        m.points = std::move(groups);
        assets.write(1, 1, m);
        assets.use();
        game::RefManager* profile = game::RefManager::getInstance();
        profile->setDoneFirstPlay();
        // Hero 0 is owned from the start; a trial of it is only made up here.
        if (!unlocked) eng::SettingsStore::instance().setBool("LockedHero_0", true);
        profile->pointToCurrentHero(0);
        if (unlocked) profile->unLockHero(0);
        eng::Scene* run = game::RunBuilder::build(1, 1, 0);
        game = game::RunBuilder::gameOf(run);
        ASSERT_NE(game, nullptr);
        hud = game->getHud();
        h.run(run);
        h.step();
        hero = game->getHero();
        ASSERT_NE(hero, nullptr);
    }
    void TearDown() override { game::RefManager::destroyInstance(); }

    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }
    // Tiled x of a point at `screens` screen widths.
    float px(float screens) const { return screens * W() / (H() / 160.0f); }

    // The shown enemies of a kind in a segment.
    std::vector<game::BaseEnemy*> shown(game::MyLayer* s, int tag) const {
        std::vector<game::BaseEnemy*> out;
        if (!s) return out;
        for (eng::Node* c : s->getChildren())
            if (c->getTag() == tag && c->isVisible())
                if (auto* e = dynamic_cast<game::BaseEnemy*>(c)) out.push_back(e);
        return out;
    }
    std::vector<game::BaseEnemy*> all(game::MyLayer* s, int tag) const {
        std::vector<game::BaseEnemy*> out;
        if (!s) return out;
        for (eng::Node* c : s->getChildren())
            if (c->getTag() == tag)
                if (auto* e = dynamic_cast<game::BaseEnemy*>(c)) out.push_back(e);
        return out;
    }
    int quest(int index) {
        game::RefManager* p = game::RefManager::getInstance();
        p->readDataQuest(index);
        return p->getNumberQuest();
    }
};

}  // namespace enemy_test
