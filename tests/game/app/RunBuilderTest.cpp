// The one builder of a run: what it wires, and that the hero it is given is
// the hero whose values the run carries, whatever was played before.
#include <gtest/gtest.h>

#include "engine/platform/SettingsStore.h"
#include "game/app/AppDelegate.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/stage/GameScene.h"
#include "tests/support/Headless.h"

using namespace game;

namespace {

struct RunBuilderTest : ::testing::Test {
    testkit::Headless h;
    void SetUp() override {
        RefManager::destroyInstance();
        AppDelegate::preloadSheets();
        RefManager::getInstance()->setDoneFirstPlay();
    }
    void TearDown() override { RefManager::destroyInstance(); }
    // Builds and runs a run; its gameplay layer.
    GameScene* play(int stage, int map, int hero) {
        eng::Scene* run = RunBuilder::build(stage, map, hero);
        if (!run) return nullptr;
        h.run(run);
        h.step();
        return RunBuilder::gameOf(run);
    }
};

TEST_F(RunBuilderTest, WiresTheLayerItsHudAndTheFlow) {
    GameScene* game = play(1, 1, 0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getName(), "gameLayer");
    ASSERT_NE(game->getHud(), nullptr);
    EXPECT_EQ(game->getHud()->getGameLayer(), static_cast<HudStage*>(game));
    EXPECT_NE(game->getParent()->getChildByTag(kBlurTag), nullptr) << "the dimming overlay";
    // The flow is where the run goes: a restart replaces the scene.
    eng::RefPtr<eng::Node> scene(game->getParent());
    game->restartGame();
    h.step(3);
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), scene.get());
}

TEST_F(RunBuilderTest, AMapThatCannotBeBuiltSaysSo) {
    std::string why;
    EXPECT_EQ(RunBuilder::build(4, 9, 0, &why), nullptr);
    EXPECT_NE(why.find("stage 4, map 9"), std::string::npos) << why;
}

TEST_F(RunBuilderTest, ARunCarriesItsOwnHerosValuesWhateverRanBefore) {
    // Every hero stores different values, so a run that read another
    // hero's would show it.
    eng::SettingsStore& store = eng::SettingsStore::instance();
    for (int hero = 0; hero < 5; ++hero) {
        store.setInt(RefManager::indexedKey("HealthHero_", hero), 3 + hero);
        store.setFloat(RefManager::indexedKey("DurationSkill1_Hero_", hero), 4.0f + hero);
    }
    GameScene* fresh = play(1, 1, 0);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->getHero(), nullptr);
    const int health = fresh->getHero()->getHealth();
    const float duration = fresh->getHero()->getDurationSkill1();
    for (int before = 1; before < 5; ++before) {
        SCOPED_TRACE("after a run of hero " + std::to_string(before));
        ASSERT_NE(play(1, 1, before), nullptr);
        EXPECT_EQ(RefManager::getInstance()->getCurrentHealth(), 3 + before);
        GameScene* again = play(1, 1, 0);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again->getHero(), nullptr);
        EXPECT_EQ(again->getHero()->getHealth(), health);
        EXPECT_FLOAT_EQ(again->getHero()->getDurationSkill1(), duration);
        EXPECT_EQ(RefManager::getInstance()->getCurrentHealth(), 3);
    }
}

}  // namespace
