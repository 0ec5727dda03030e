// The scene flow over the real screens and maps: the title with its story,
// the menu, the stage map, the loading screen and the run, and the ways back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "engine/render/LoadingBar.h"
#include "engine/render/Texture.h"
#include "engine/ui/Menu.h"
#include "game/app/AppDelegate.h"
#include "game/app/LoadingLayer.h"
#include "game/app/RunBuilder.h"
#include "game/app/RunPreload.h"
#include "game/app/SceneFlow.h"
#include "game/app/SceneIntro.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/data/StageMaps.h"
#include "game/hud/DialogStageClear.h"
#include "game/hud/Hud.h"
#include "game/hud/KeyFocus.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/SelectStageLayer.h"
#include "game/services/ServiceKit.h"
#include "game/services/TestServiceKit.h"
#include "game/stage/GameScene.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/Headless.h"

using namespace game;

namespace {

struct SceneFlowTest : ::testing::Test {
    testkit::Headless h;
    TestServiceKit* kit = nullptr;
    void SetUp() override {
        JSonHeroManager::destroyInstance();
        RefManager::destroyInstance();
        auto k = std::make_unique<TestServiceKit>();
        kit = k.get();
        ServiceKit::install(std::move(k));
        AppDelegate::preloadSheets();
    }
    void TearDown() override {
        eng::Director::reset();
        RefManager::destroyInstance();
        ServiceKit::install(nullptr);
    }
    static eng::Scene* running() { return eng::Director::getInstance()->getRunningScene(); }
    static MenuLayer* menu() {
        return running() ? dynamic_cast<MenuLayer*>(running()->getChildByTag(MenuLayer::kTag)) : nullptr;
    }
    static SceneIntro* title() {
        return running() ? dynamic_cast<SceneIntro*>(running()->getChildByName("intro")) : nullptr;
    }
    static LoadingLayer* loading() {
        return running() ? dynamic_cast<LoadingLayer*>(running()->getChildByName("loading")) : nullptr;
    }
    static GameScene* game() { return RunBuilder::gameOf(running()); }
    // Steps until the fade into the screen `pred` looks for has ended.
    template <class Pred>
    bool arrive(Pred pred, int maxTicks) {
        bool ok =
            h.stepUntil([&] { return pred() && !eng::Director::getInstance()->isInTransition(); }, maxTicks);
        h.step();
        return ok;
    }
    int calls(const std::string& line) const {
        int n = 0;
        for (const std::string& c : kit->calls()) n += c == line;
        return n;
    }
};

TEST_F(SceneFlowTest, TheLoadingScreenBuildsTheRunOnceAllIsInAndHandsItOver) {
    h.run(SceneFlow::loadingScene(1, 1, 0));
    h.step();
    LoadingLayer* l = loading();
    ASSERT_NE(l, nullptr);
    EXPECT_GE(l->getTipNumber(), 1);
    EXPECT_LE(l->getTipNumber(), 10);
    EXPECT_EQ(calls("adsShow top_banner"), 1);
    ASSERT_TRUE(h.stepUntil([&] { return l->getMainScene() != nullptr; }, 60));
    EXPECT_FLOAT_EQ(l->getProgress(), LoadingLayer::kBuildAt);
    ASSERT_NE(l->getHUD(), nullptr);
    EXPECT_EQ(l->getHUD()->getGameLayer(), RunBuilder::gameOf(l->getMainScene()));

    ASSERT_TRUE(arrive([&] { return game() != nullptr; }, 200));
    EXPECT_GE(calls("adsHide top_banner"), 1);
    // Only the director holds the run now: the loading screen let go of it.
    EXPECT_EQ(running()->getReferenceCount(), 1u);
    ASSERT_NE(game()->getHud(), nullptr);
    h.step(60);
    game()->getHud()->doPause();
    EXPECT_TRUE(game()->isGamePaused());
}

TEST_F(SceneFlowTest, TheLoadingBarShowsTheShareLoadedFrameByFrame) {
    RefManager::getInstance()->setDoneFirstPlay();
    const RunPreload plan(2, 2, 0);
    const size_t total = plan.total();
    const size_t pictures = RunPreload::picturesFor(2, 2, 0, false).size();
    h.run(SceneFlow::loadingScene(2, 2, 0));
    LoadingLayer* l = loading();
    ASSERT_NE(l, nullptr);
    std::vector<float> seen;
    while (!l->getMainScene() && seen.size() < 300) {
        h.step();
        seen.push_back(l->getProgress());
        ASSERT_NE(l->getLoading(), nullptr);
        EXPECT_FLOAT_EQ(l->getLoading()->getPercent(), l->getProgress());
    }
    ASSERT_NE(l->getMainScene(), nullptr);
    // A share of the pictures a frame, then one frame for each other step, then the build.
    const size_t perFrame = LoadingLayer::picturesPerFrame();
    EXPECT_EQ(seen.size(), (pictures + perFrame - 1) / perFrame + (total - pictures) + 1);
    for (size_t k = 0; k < seen.size(); ++k) {
        if (k > 0) {
            EXPECT_GE(seen[k], seen[k - 1]);
        }
        // Always whole steps of the load.
        const float steps = seen[k] * static_cast<float>(total) / LoadingLayer::kBuildAt;
        EXPECT_NEAR(steps, std::round(steps), 1e-3) << k;
    }
    EXPECT_FLOAT_EQ(l->getProgress(), LoadingLayer::kBuildAt);
    for (const std::string& p : RunPreload::picturesFor(2, 2, 0, false))
        EXPECT_NE(eng::TextureCache::instance().find(p), nullptr) << p;
    h.step();
    EXPECT_FLOAT_EQ(l->getLoading()->getPercent(), 100);
    ASSERT_TRUE(arrive([&] { return game() != nullptr; }, 120));
}

TEST_F(SceneFlowTest, AMapThatCannotBeBuiltGoesBackToTheMenu) {
    h.run(SceneFlow::loadingScene(4, 9, 0));  // there is no such map
    ASSERT_TRUE(arrive([&] { return menu() != nullptr; }, 120));
    EXPECT_EQ(menu()->getScreen(), MenuScreen::Main);
}

TEST_F(SceneFlowTest, TheStoryPlaysOnceAndSkipShowsTheTitle) {
    h.run(SceneFlow::titleScene());
    h.step();
    ASSERT_NE(title(), nullptr);
    EXPECT_TRUE(title()->isStoryShowing());
    h.step(180);  // 3 s in
    h.tap(eng::Vec2(eng::Director::getInstance()->getVisibleSize().width - 5, 5));
    EXPECT_FALSE(title()->isStoryShowing());
    EXPECT_NE(title()->getPlayButton(), nullptr);
    EXPECT_EQ(calls("leaderboardSignin"), 1);

    // The next launch goes straight to the title.
    RefManager::destroyInstance();
    h.run(SceneFlow::titleScene());
    h.step(2);
    EXPECT_FALSE(title()->isStoryShowing());
    // Left alone, the story ends by itself after 20 s.
    h.run(eng::Scene::create());
    h.step();
    eng::SettingsStore::instance().setBool("ShowedStory", false);
    RefManager::destroyInstance();
    h.run(SceneFlow::titleScene());
    h.step(2);
    ASSERT_TRUE(title()->isStoryShowing());
    h.step(20 * 60);
    EXPECT_FALSE(title()->isStoryShowing());
}

TEST_F(SceneFlowTest, ABadNameLayoutIsNamedAndTheTitleStillPlays) {
    struct Case {
        const char* text;  // null: no file
        const char* mentions;
    };
    const char* noSparkles =
        "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"4\" height=\"2\" tilewidth=\"64\" "
        "tileheight=\"64\"></map>";
    RefManager::getInstance()->setShowedStory();
    for (const Case& c : {Case{nullptr, SceneIntro::kNameLayout}, Case{"<map", SceneIntro::kNameLayout},
                          Case{noSparkles, "\"Twinkle\""}}) {
        SCOPED_TRACE(c.mentions);
        menu_test::PatchedAssets assets(SceneIntro::kNameLayout, c.text);
        h.run(SceneFlow::titleScene());
        h.step(2);
        ASSERT_NE(title(), nullptr);
        EXPECT_NE(title()->getLayoutError().find(c.mentions), std::string::npos) << title()->getLayoutError();
        ASSERT_NE(title()->getPlayButton(), nullptr);
        h.press(eng::KeyCode::ENTER);
        ASSERT_TRUE(arrive([&] { return menu() != nullptr; }, 60));
    }
}

TEST_F(SceneFlowTest, FromTheTitleToARunAndBackByKeys) {
    RefManager::getInstance()->setShowedStory();
    h.run(SceneFlow::titleScene());
    h.step();
    h.press(eng::KeyCode::ENTER);
    ASSERT_TRUE(arrive([&] { return menu() != nullptr; }, 60));
    h.step(20);
    h.press(eng::KeyCode::ENTER);  // start
    ASSERT_EQ(menu()->getScreen(), MenuScreen::StageMapFromStart);
    h.step(70);
    h.press(eng::KeyCode::ENTER);  // the first map
    EXPECT_EQ(RefManager::getInstance()->getNumberOfLife(), 4);
    ASSERT_TRUE(arrive([&] { return loading() != nullptr; }, 60));
    EXPECT_EQ(loading()->getStage(), 1);
    EXPECT_EQ(loading()->getMap(), 1);
    ASSERT_TRUE(arrive([&] { return game() != nullptr; }, 200));
    EXPECT_EQ(game()->getStageId(), 1);

    // The stage-clear dialog's "next" opens the menu on the stage map ...
    DialogStageClear* clear = DialogStageClear::create(100, 10);
    ASSERT_NE(clear, nullptr);
    running()->addChild(clear, 10);
    clear->nextStage();
    ASSERT_TRUE(arrive([&] { return menu() != nullptr; }, 120));
    EXPECT_EQ(menu()->getScreen(), MenuScreen::StageMapDirect);
    ASSERT_NE(menu()->getStageMap(), nullptr);
    // ... whose back button builds the plain menu, and the menu's leads to the title.
    h.step(120);
    h.press(eng::KeyCode::BACK);
    ASSERT_TRUE(arrive([&] { return menu() != nullptr && menu()->getScreen() == MenuScreen::Main; }, 60));
    h.step(20);
    menu()->findButton("back")->activate();
    ASSERT_TRUE(arrive([&] { return title() != nullptr; }, 120));
}

TEST_F(SceneFlowTest, TryingALockedHeroRunsTheTrialMapThroughTheLoadingScreen) {
    h.run(SceneFlow::menuScene(0, 1));
    h.step(60);
    ASSERT_NE(menu(), nullptr);
    menu()->buttonPickHeroHandle(2);
    menu()->buttonTryHeroHandle();
    // Read as soon as it shows: with its pictures already in, the loading
    // screen hands over within a few frames.
    int stage = -1, map = -1, hero = -1;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            LoadingLayer* l = loading();
            if (!l) return false;
            stage = l->getStage();
            map = l->getMap();
            hero = l->getHero();
            return true;
        },
        60));
    EXPECT_EQ(stage, StageMaps::kTrialStage);
    EXPECT_EQ(map, StageMaps::kTrialMap);
    EXPECT_EQ(hero, 2);
    EXPECT_EQ(RefManager::getInstance()->getLastPickHero(), 0);  // the trial picks nobody
}

TEST_F(SceneFlowTest, TheCommandLineScenesOpenTheirScreens) {
    struct Case {
        const char* scene;
        bool title;
        MenuScreen screen;
    };
    for (const Case& c : {Case{"title", true, MenuScreen::Main}, Case{"menu", false, MenuScreen::Main},
                          Case{"stagemap", false, MenuScreen::StageMapFromStart},
                          Case{"heroes", false, MenuScreen::Heroes}}) {
        SCOPED_TRACE(c.scene);
        Options o;
        o.scene = c.scene;
        h.run(AppDelegate::firstScene(o));
        h.step(2);
        if (c.title) {
            EXPECT_NE(title(), nullptr);
        } else {
            ASSERT_NE(menu(), nullptr);
            EXPECT_EQ(menu()->getScreen(), c.screen);
        }
    }
}

}  // namespace
