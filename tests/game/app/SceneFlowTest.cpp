// The scene flow over the real maps: the loading step builds a run whose
// heads-up display is wired to it.
#include <gtest/gtest.h>

#include "game/app/AppDelegate.h"
#include "game/app/SceneFlow.h"
#include "game/app/StandInScreen.h"
#include "game/data/RefManager.h"
#include "game/hud/Hud.h"
#include "game/stage/GameScene.h"
#include "tests/support/Headless.h"

using namespace game;

namespace {

struct SceneFlowTest : ::testing::Test {
    testkit::Headless h;
    void SetUp() override {
        RefManager::destroyInstance();
        AppDelegate::preloadSheets();
    }
    eng::Scene* running() const { return eng::Director::getInstance()->getRunningScene(); }
};

TEST_F(SceneFlowTest, LoadingBuildsARunWithItsHudWired) {
    h.run(SceneFlow::loadingScene(1, 1, 0));
    ASSERT_TRUE(h.stepUntil([&] { return running()->getChildByName("gameLayer") != nullptr; }, 120));
    auto* game = dynamic_cast<GameScene*>(running()->getChildByName("gameLayer"));
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getHud(), nullptr);
    EXPECT_EQ(game->getHud()->getGameLayer(), game);
    h.step(60);
    game->getHud()->doPause();
    EXPECT_TRUE(game->isGamePaused());
}

TEST_F(SceneFlowTest, AMapThatCannotBeBuiltGoesBackToTheMenu) {
    h.run(SceneFlow::loadingScene(4, 9, 0));  // there is no such map
    ASSERT_TRUE(h.stepUntil(
        [&] {
            auto* s = dynamic_cast<StandInScreen*>(running()->getChildByName("standIn"));
            return s && s->getTitle() == "Main menu";
        },
        120));
}

TEST_F(SceneFlowTest, TheTitleLeadsToTheMenuAndBack) {
    h.run(SceneFlow::titleScene());
    h.step();
    auto* title = dynamic_cast<StandInScreen*>(running()->getChildByName("standIn"));
    ASSERT_NE(title, nullptr);
    title->take(0);
    ASSERT_TRUE(h.stepUntil(
        [&] {
            auto* s = dynamic_cast<StandInScreen*>(running()->getChildByName("standIn"));
            return s && s->getTitle() == "Main menu";
        },
        60));
    h.step(40);  // the fade ends
    h.press(eng::KeyCode::BACK);
    ASSERT_TRUE(h.stepUntil(
        [&] {
            auto* s = dynamic_cast<StandInScreen*>(running()->getChildByName("standIn"));
            return s && s->getTitle() == "Peakrider";
        },
        90));
}

}  // namespace
