#pragma once
// A real run of DuongQua on a long flat map with the recording service kit,
// and helpers to end it the ways a player does: death, taps on the dialogs'
// buttons, ads notices.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/SettingsStore.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/services/AdmobHelper.h"
#include "game/services/ServiceKit.h"
#include "game/services/TestServiceKit.h"
#include "game/stage/GameScene.h"
#include "tests/game/stage/StageFixture.h"

namespace outcome_test {

// Pixels: drawn by the software renderer, so the screen can be looked at.
template <bool Pixels>
struct OutcomeRun : ::testing::Test {
    testkit::Headless h{testkit::HeadlessOptions{Pixels}};
    stage_test::StageAssets assets;
    game::TestServiceKit* kit = nullptr;
    eng::Scene* scene = nullptr;
    game::GameScene* game = nullptr;
    game::Hud* hud = nullptr;
    game::BaseHero* hero = nullptr;

    void SetUp() override {
        auto k = std::make_unique<game::TestServiceKit>();
        kit = k.get();
        game::ServiceKit::install(std::move(k));
    }
    void TearDown() override {
        game::AdmobHelper::getInstance()->removeListener();
        game::ServiceKit::install(nullptr);
        game::RefManager::destroyInstance();
    }

    game::RefManager* profile() const { return game::RefManager::getInstance(); }

    // A normal run (owned hero) unless `trial`; the map is one long strip.
    void start(int stage = 1, int map = 1, bool trial = false) {
        stage_test::MapSpec m;
        m.columns = 200;
        m.ground = {{0, 144, 3200, 0}};
        assets.write(stage, map, m);
        assets.use();
        game::RefManager* p = profile();
        p->setDoneFirstPlay();
        // The first hero is always owned; a trial is played as if he were not.
        if (trial)
            eng::SettingsStore::instance().setBool(game::RefManager::indexedKey("LockedHero_", 0), true);
        scene = game::RunBuilder::build(stage, map, 0);
        game = game::RunBuilder::gameOf(scene);
        ASSERT_NE(game, nullptr);
        hud = game->getHud();
        h.run(scene);
        h.step(40);  // landed and running
        hero = game->getHero();
        ASSERT_NE(hero, nullptr);
    }

    template <class D>
    D* dialog() const {
        return dynamic_cast<D*>(game->getPauseDialog());
    }
    eng::Node* overlay() const { return scene->getChildByTag(game::kBlurTag); }

    // Kills the hero on the ground and waits for the end of its death.
    bool kill() {
        hero->setHealth(0);
        return h.stepUntil([&] { return game->getPauseDialog() != nullptr; }, 300);
    }
    // Past the dialog's slide-in.
    void settle() { h.step(30); }
    // A tap in the middle of a button, where the player sees it.
    void tap(eng::Node* item) {
        ASSERT_NE(item, nullptr);
        eng::Rect r = item->getBoundingBox();
        h.tap(item->getParent()->convertToWorldSpace({r.getMidX(), r.getMidY()}));
    }
    int countCalls(const std::string& prefix) const {
        return static_cast<int>(kit->callsStartingWith(prefix).size());
    }
};

using OutcomeTest = OutcomeRun<false>;

}  // namespace outcome_test
