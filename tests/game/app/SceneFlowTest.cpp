// The scene flow over the real screens and maps: the title with its story,
// the menu, the stage map, the loading screen and the run, and the ways back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/Files.h"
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
#include "game/app/SplashScene.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/data/StageMaps.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/DialogStageClear.h"
#include "game/hud/Hud.h"
#include "game/hud/KeyFocus.h"
#include "game/menus/MenuExits.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/SelectStageLayer.h"
#include "game/services/ServiceKit.h"
#include "game/services/TestServiceKit.h"
#include "game/stage/GameScene.h"
#include "game/stage/RunExits.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/Headless.h"

using namespace game;

namespace {

// The fixture drives the real flow headlessly: a test runs a scene or calls a SceneFlow exit,
// steps ticks, and then looks up whichever screen is running. Each test starts with fresh profile
// and hero singletons and a recording service kit, so stored progress and service calls can be
// checked.
struct SceneFlowTest : ::testing::Test {
    testkit::Headless h;
    // Not owned: the installed ServiceKit holds the object, and this pointer is good only until
    // TearDown installs null.
    TestServiceKit* kit = nullptr;
    void SetUp() override {
        JSonHeroManager::destroyInstance();
        RefManager::destroyInstance();
        auto k = std::make_unique<TestServiceKit>();
        // The raw pointer has to be taken before the move, since k is null afterwards.
        kit = k.get();
        ServiceKit::install(std::move(k));
        AppDelegate::preloadSheets();
    }
    void TearDown() override {
        // The director goes first, so the scenes are let go before the profile and the service kit
        // are taken away.
        eng::Director::reset();
        RefManager::destroyInstance();
        ServiceKit::install(nullptr);
    }
    static eng::Scene* running() { return eng::Director::getInstance()->getRunningScene(); }
    // The screen finders look in the running scene on every call and give null when another
    // screen, or none, is showing. A pointer they return should not be kept across a change of
    // scene.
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
    // What the first loading screen to show was asked for, read as soon as
    // it shows (with its pictures in, it may hand over within frames).
    struct LoadingAsked {
        bool seen = false;
        int stage = -1, map = -1, hero = -1;
    };
    LoadingAsked firstLoading(int maxTicks) {
        // The numbers are copied out on the very tick the layer is found, so callers never touch a
        // layer that may be gone by then. If it never shows within maxTicks, seen is false and the
        // three numbers stay -1.
        LoadingAsked a;
        a.seen = h.stepUntil(
            [&] {
                LoadingLayer* l = loading();
                if (!l) return false;
                a = {true, l->getStage(), l->getMap(), l->getHero()};
                return true;
            },
            maxTicks);
        return a;
    }
    // Steps until the fade into the screen `pred` looks for has ended.
    template <class Pred>
    bool arrive(Pred pred, int maxTicks) {
        // The predicate alone is not enough, because the new screen can be found while its fade is
        // still running. Both must hold on the same tick.
        bool ok =
            h.stepUntil([&] { return pred() && !eng::Director::getInstance()->isInTransition(); }, maxTicks);
        // One more tick is run after the fade, and also when the wait ran out, so the result of
        // the wait is kept in ok first.
        h.step();
        return ok;
    }
    int calls(const std::string& line) const {
        int n = 0;
        // Only whole lines match, argument included: "adsShow top_banner" does not count a call
        // for another banner. Each match adds 1.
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
    // The run exists from the moment getMainScene stops being null, but it is not yet the running
    // scene. Everything checked from here to the arrive below happens in between.
    ASSERT_TRUE(h.stepUntil([&] { return l->getMainScene() != nullptr; }, 60));
    EXPECT_FLOAT_EQ(l->getProgress(), LoadingLayer::kBuildAt);
    ASSERT_NE(l->getHUD(), nullptr);
    EXPECT_EQ(l->getHUD()->getGameLayer(), RunBuilder::gameOf(l->getMainScene()));
    // Kept past its scene, so a screen that still held the run would show.
    eng::RefPtr<LoadingLayer> keep(l);
    eng::TextureCache& cache = eng::TextureCache::instance();
    const std::vector<std::string> own = {"UI/Loading/door.png", "UI/Loading/text_loading.png",
                                          "UI/Loading/board_time.png", "UI/Loading/time.png"};
    for (const std::string& p : own) EXPECT_NE(cache.find(p), nullptr) << p;

    ASSERT_TRUE(arrive([&] { return game() != nullptr; }, 200));
    // Its own pictures went with it; the run's stay.
    for (const std::string& p : own) EXPECT_EQ(cache.find(p), nullptr) << p;
    // The end dialog's paper must survive the clearing out of the loading screen's own pictures,
    // or the run would have to decode it later.
    EXPECT_NE(cache.find("UI/UI_Endgame/paper.png"), nullptr);
    EXPECT_GE(calls("adsHide top_banner"), 1);
    // Only the director holds the run now: the loading screen let go of it.
    EXPECT_EQ(l->getMainScene(), nullptr);
    // A count of 1 is the director's own reference. Anything else still holding the run would make
    // it 2 or more and keep its pictures alive after it ends.
    EXPECT_EQ(running()->getReferenceCount(), 1u);
    ASSERT_NE(game()->getHud(), nullptr);
    h.step(60);
    // Pausing through the HUD shows that the link between HUD and gameplay layer still works after
    // the hand-over.
    game()->getHud()->doPause();
    EXPECT_TRUE(game()->isGamePaused());
}

TEST_F(SceneFlowTest, TheLoadingBarShowsTheShareLoadedFrameByFrame) {
    RefManager::getInstance()->setDoneFirstPlay();
    // This plan is never run; it only tells how many steps the loading screen will have to take.
    const RunPreload plan(2, 2, 0);
    const size_t total = plan.total();
    const size_t pictures = RunPreload::picturesFor(2, 2, 0, false).size();
    h.run(SceneFlow::loadingScene(2, 2, 0));
    LoadingLayer* l = loading();
    ASSERT_NE(l, nullptr);
    std::vector<float> seen;
    // The cap of 300 frames keeps a load that never ends from hanging the test; the assertion
    // after the loop then reports it.
    while (!l->getMainScene() && seen.size() < 300) {
        h.step();
        seen.push_back(l->getProgress());
        ASSERT_NE(l->getLoading(), nullptr);
        EXPECT_FLOAT_EQ(l->getLoading()->getPercent(), l->getProgress());
    }
    ASSERT_NE(l->getMainScene(), nullptr);
    // A share of the pictures a frame, then one frame for each other step, then the build.
    const size_t perFrame = LoadingLayer::picturesPerFrame();
    // The first term rounds up, so a last, partly filled frame counts as one. With 10 pictures, 4
    // a frame and 13 steps in all, that is 3 frames for pictures, 3 for the other steps and 1 for
    // the build: 7.
    EXPECT_EQ(seen.size(), (pictures + perFrame - 1) / perFrame + (total - pictures) + 1);
    for (size_t k = 0; k < seen.size(); ++k) {
        // The bar may stand still for a frame, as when the run is built, but it must not go back.
        if (k > 0) {
            EXPECT_GE(seen[k], seen[k - 1]);
        }
        // Always whole steps of the load.
        const float steps = seen[k] * static_cast<float>(total) / LoadingLayer::kBuildAt;
        // This undoes the scaling: progress is kBuildAt times the steps done over the total, so
        // multiplying back gives the number of steps. With 50 steps and 20 done it gives 20, and a
        // fraction would mean the bar showed something other than finished steps.
        EXPECT_NEAR(steps, std::round(steps), 1e-3) << k;
    }
    EXPECT_FLOAT_EQ(l->getProgress(), LoadingLayer::kBuildAt);
    for (const std::string& p : RunPreload::picturesFor(2, 2, 0, false))
        EXPECT_NE(eng::TextureCache::instance().find(p), nullptr) << p;
    h.step();
    // The bar fills up on the tick after the build, while the loading layer is still there to show
    // it.
    EXPECT_FLOAT_EQ(l->getLoading()->getPercent(), 100);
    ASSERT_TRUE(arrive([&] { return game() != nullptr; }, 120));
}

// The menu's pictures go when the loading screen starts, before the run's
// come in; the run still gets every picture it preloads.
TEST_F(SceneFlowTest, TheLoadingScreenLetsGoOfTheMenusPictures) {
    RefManager::getInstance()->setDoneFirstPlay();
    h.run(SceneFlow::menuScene(0, 0));
    h.step(2);
    auto& cache = eng::TextureCache::instance();
    const std::string menuOnly = "UI/UI_main_menu/bg_1.png";
    // The picture has to be in the cache now, or finding it gone later would prove nothing.
    ASSERT_NE(cache.find(menuOnly), nullptr);
    const size_t before = cache.size();
    SceneFlow::playFromStageMap(2, 2, 0);
    ASSERT_TRUE(firstLoading(60).seen);
    LoadingLayer* l = loading();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(h.stepUntil([&] { return l->getMainScene() != nullptr; }, 300));
    EXPECT_EQ(cache.find(menuOnly), nullptr);
    for (const std::string& p : RunPreload::picturesFor(2, 2, 0, false))
        EXPECT_NE(cache.find(p), nullptr) << p;
    // Besides the one picture checked above, this bounds the whole cache. With 100 pictures before
    // and 40 for the run, the size must end below 140, the sum of keeping everything and adding
    // the run's full set.
    EXPECT_LT(cache.size(), before + RunPreload::picturesFor(2, 2, 0, false).size());
    ASSERT_TRUE(arrive([&] { return game() != nullptr; }, 120));
    // What the menu held and let go is not needed mid-run: a death, its
    // offer and the end dialog decode nothing.
    const size_t pictures = cache.loadCount(), files = eng::Files::readCount();
    h.step(120);
    // No health left brings on the death and, some ticks later, the revive offer as the pause
    // dialog. The run is then won with that offer still open, so both dialogs are covered.
    game()->getHero()->setHealth(0);
    ASSERT_TRUE(h.stepUntil([&] { return game()->getPauseDialog() != nullptr; }, 400));
    h.step(60);
    game()->winGame();
    h.step(120);
    EXPECT_TRUE(game()->isWon()) << game()->summaryLine();
    EXPECT_EQ(cache.loadCount(), pictures) << "pictures loaded mid-run";
    EXPECT_EQ(eng::Files::readCount(), files) << "files read mid-run";
}

TEST_F(SceneFlowTest, AMapThatCannotBeBuiltGoesBackToTheMenu) {
    // RunBuilder gives no scene for this map, and the loading screen has to fall back to the menu
    // instead of handing over null.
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
    // The tap lands 5 units in from the lower right corner, inside the skip button.
    h.tap(eng::Vec2(eng::Director::getInstance()->getVisibleSize().width - 5, 5));
    EXPECT_FALSE(title()->isStoryShowing());
    EXPECT_NE(title()->getPlayButton(), nullptr);
    // Signing in belongs to the title, not the story, so it is called once the story is skipped.
    EXPECT_EQ(calls("leaderboardSignin"), 1);

    // The next launch goes straight to the title.
    RefManager::destroyInstance();
    // Destroying the RefManager above makes the next one read the stored settings, so this shows
    // the story flag was saved and not just held in memory.
    h.run(SceneFlow::titleScene());
    h.step(2);
    EXPECT_FALSE(title()->isStoryShowing());
    // Left alone, the story ends by itself after 20 s.
    h.run(eng::Scene::create());
    h.step();
    // The stored flag is cleared first and the singleton destroyed after it; otherwise the old
    // instance would go on reporting the story as shown.
    eng::SettingsStore::instance().setBool("ShowedStory", false);
    RefManager::destroyInstance();
    h.run(SceneFlow::titleScene());
    h.step(2);
    ASSERT_TRUE(title()->isStoryShowing());
    // With the 2 ticks above this is tick 1142, just past 19 s, and the story still runs. The next
    // 60 ticks make 1202, just past 20 s, and it must be over.
    h.step(19 * 60);
    EXPECT_TRUE(title()->isStoryShowing());
    h.step(60);
    EXPECT_FALSE(title()->isStoryShowing());
}

// Opacity of story picture n (1 to 5).
static int storyOpacity(SceneIntro* t, int n) {
    // A story picture is told apart by its z-order, which equals its number, and by being a
    // sprite, since other children may share that order.
    for (eng::Node* c : t->getChildren())
        if (c->getLocalZOrder() == n && dynamic_cast<eng::Sprite*>(c)) return c->getOpacity();
    // No opacity is negative, so a missing picture fails every comparison made with it.
    return -1;
}

TEST_F(SceneFlowTest, StoryPicturesFadeInTwoSecondsApartEasingIn) {
    h.run(SceneFlow::titleScene());
    h.step();
    ASSERT_NE(title(), nullptr);
    ASSERT_TRUE(title()->isStoryShowing());
    // With the tick above this makes 180 ticks. The five fades have their middles at 1, 3, 5, 7
    // and 9 s, so at 3 s the third has not visibly begun.
    h.step(3 * 60 - 1);  // 3 s in: the first is in, the second is half-way through its fade
    EXPECT_EQ(storyOpacity(title(), 1), 255);
    // Half-way through a rate-5 ease-in: (1/2)^5 of full.
    EXPECT_NEAR(storyOpacity(title(), 2), 255 / 32.0, 4);
    EXPECT_EQ(storyOpacity(title(), 3), 0);
    h.step(6 * 60);  // 9 s in: the last is half-way
    EXPECT_EQ(storyOpacity(title(), 4), 255);
    // About 8 of 255. A straight fade would stand near 128 here, so the tolerance of 4 still tells
    // the easing apart and leaves room for being a tick off.
    EXPECT_NEAR(storyOpacity(title(), 5), 255 / 32.0, 4);
}

TEST_F(SceneFlowTest, EscapeSkipsTheStoryAndOnTheTitleQuitsOnlyWhenPressedTwiceWithinItsWindow) {
    h.run(SceneFlow::titleScene());
    h.step();
    ASSERT_TRUE(title()->isStoryShowing());
    h.press(eng::KeyCode::BACK);
    EXPECT_FALSE(title()->isStoryShowing());
    eng::Director* d = eng::Director::getInstance();
    h.step();
    // The press that skipped the story does not count towards quitting: this is the first one on
    // the title, and it only opens the window.
    h.press(eng::KeyCode::BACK);
    EXPECT_FALSE(d->isQuitRequested());
    // 2.5 s is 150 ticks, so 155 put the next press outside the window. That press must not quit
    // but open a new window.
    h.step(static_cast<int>(SceneIntro::kQuitWindow * 60) + 5);  // the window has closed
    h.press(eng::KeyCode::BACK);
    EXPECT_FALSE(d->isQuitRequested());
    // 144 ticks, just short of the 150 the new window lasts, so the second press falls inside it
    // and quits.
    h.step(static_cast<int>(2.4f * 60));
    h.press(eng::KeyCode::BACK);
    EXPECT_TRUE(d->isQuitRequested());
    EXPECT_FLOAT_EQ(SceneIntro::kQuitWindow, 2.5f);
}

TEST_F(SceneFlowTest, TheSplashGivesWayToTheTitleAfterThreeSeconds) {
    // With the story marked as shown, the splash leads to the plain title.
    RefManager::getInstance()->setShowedStory();
    h.run(SplashScene::createScene());
    int ticks = 0;
    // The loop gives up after 400 ticks, so a splash that never ends fails the check below instead
    // of hanging.
    while (!title() && ticks < 400) {
        h.step();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 3 * 60, 3);
}

TEST_F(SceneFlowTest, EachWayBetweenScreensFadesForItsOwnTime) {
    struct Case {
        const char* way;
        std::function<void()> go;
        float fade;  // seconds; 0 is a cut
    };
    RefManager::getInstance()->setShowedStory();
    const Case cases[] = {
        {"splash to title", [] { SceneFlow::splashDone(); }, 0.3f},
        {"title to menu", [] { SceneFlow::titleToMenu(); }, 0.5f},
        {"menu back to title", [] { SceneFlow::menuBackToTitle(); }, 1.0f},
        {"menu to menu", [] { SceneFlow::menuToMenu(0, 1); }, 0},
        {"try a hero", [] { SceneFlow::tryHero(2); }, 0.2f},
        {"stage map to loading", [] { SceneFlow::playFromStageMap(1, 2, 0); }, 0},
        {"loading to run", [] { SceneFlow::loadingDone(RunBuilder::build(1, 1, 0)); }, 0.67f},
        {"restart", [] { SceneFlow::restart(1, 1, 0); }, 0},
        {"home", [] { SceneFlow::backHome(); }, 0},
        {"next stage", [] { SceneFlow::nextStage(1, 0); }, 1.0f},
        {"run's next", [] { SceneFlow::exits().toMenu(1, 0, true); }, 1.0f},
        {"run's home", [] { SceneFlow::exits().toMenu(0, 0, false); }, 0},
        {"run's back to the stage map", [] { SceneFlow::exits().toMenu(1, 0, false); }, 0},
    };
    eng::Director* d = eng::Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Every way starts from an empty scene, so no case inherits the screen or a half-finished
        // fade of the one before.
        h.run(eng::Scene::create());
        h.step(2);
        eng::Scene* before = running();
        c.go();
        int ticks = 0;
        // The step comes before the test because a new scene takes over during a tick. Asking for
        // the transition at once could find none yet and measure nothing.
        do {
            h.step();
            ++ticks;
        } while (d->isInTransition() && ticks < 200);
        EXPECT_NE(running(), before);
        // A cut still takes the one tick in which the scenes change, hence the floor of 1. A fade
        // of 0.3 s should take 18 ticks and one of 0.67 s about 40, give or take 1.5.
        EXPECT_NEAR(ticks, std::max(1.0f, c.fade * 60), 1.5);
    }
}

TEST_F(SceneFlowTest, EachExitOpensItsScreen) {
    RefManager::getInstance()->setShowedStory();
    h.run(SceneFlow::titleScene());
    h.step(2);
    // A hero tried from the board plays stage 1, map 0.
    SceneFlow::tryHero(3);
    const LoadingAsked asked = firstLoading(60);
    ASSERT_TRUE(asked.seen);
    const int stage = asked.stage, map = asked.map, hero = asked.hero;
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(map, 0);
    EXPECT_EQ(hero, 3);
    struct Case {
        const char* exit;
        std::function<void()> go;
        MenuScreen screen;
    };
    // The stage map opened by these exits is the direct one. StageMapFromStart is a separate
    // value, for the map reached by the menu's start button, and must not turn up here.
    const Case menus[] = {
        {"run: home", [] { SceneFlow::exits().toMenu(0, 0, false); }, MenuScreen::Main},
        {"run: next, stage map", [] { SceneFlow::exits().toMenu(1, 0, true); }, MenuScreen::StageMapDirect},
        {"menu: stage map", [] { SceneFlow::menuExits().toMenu(true, false); }, MenuScreen::StageMapDirect},
    };
    for (const Case& c : menus) {
        SCOPED_TRACE(c.exit);
        h.run(eng::Scene::create());
        h.step(2);
        c.go();
        ASSERT_TRUE(arrive([&] { return menu() != nullptr; }, 120));
        EXPECT_EQ(menu()->getScreen(), c.screen);
    }
}

TEST_F(SceneFlowTest, TheTipIsTheNextDrawOfTheGeneratorModTenPlusOne) {
    for (long seed : {1L, 2L, 7L, 12345L}) {
        SCOPED_TRACE(seed);
        eng::Rand48 copy;
        copy.seed(seed);
        // The shared generator and the copy start from the same seed, so they yield the same
        // sequence. Any draw made before the tip is picked would shift it and break the match.
        eng::Rand48::instance().seed(seed);
        h.run(SceneFlow::loadingScene(1, 1, 0));
        h.step();
        ASSERT_NE(loading(), nullptr);
        // The remainder lies between 0 and 9, so tips run from 1 to 10; a draw of 37 gives tip 8.
        EXPECT_EQ(loading()->getTipNumber(), copy.next() % 10 + 1);
    }
}

TEST_F(SceneFlowTest, OnlyAHeroOtherThanTheLastPickedPlaysTheTrialDisplay) {
    // On a first play the display has no controls until the lessons add
    // them; the trial form has them all from the start.
    RefManager::getInstance()->setLastPickHero(0);
    ASSERT_TRUE(RefManager::getInstance()->getIsFirstPlay());
    for (int hero : {0, 2}) {
        SCOPED_TRACE(hero);
        // This scene is never handed to the director, so the RefPtr is what keeps it alive while
        // its HUD is examined.
        eng::RefPtr<eng::Scene> run(RunBuilder::build(1, 1, hero));
        ASSERT_NE(run.get(), nullptr);
        GameScene* g = RunBuilder::gameOf(run.get());
        ASSERT_NE(g, nullptr);
        // The attack button stands for the controls as a whole: absent for hero 0, present for
        // hero 2.
        EXPECT_EQ(g->getHud()->getBtnAttack() != nullptr, hero != 0);
    }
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
    // The cases cover three failures: no file, text that is not complete XML, and a well-formed
    // map without the expected group. The first two must name the file, the last the missing
    // "Twinkle".
    for (const Case& c : {Case{nullptr, SceneIntro::kNameLayout}, Case{"<map", SceneIntro::kNameLayout},
                          Case{noSparkles, "\"Twinkle\""}}) {
        SCOPED_TRACE(c.mentions);
        // The replacement has to be in place before the title is built, since that is when the
        // layout is read.
        menu_test::PatchedAssets assets(SceneIntro::kNameLayout, c.text);
        h.run(SceneFlow::titleScene());
        h.step(2);
        ASSERT_NE(title(), nullptr);
        EXPECT_NE(title()->getLayoutError().find(c.mentions), std::string::npos) << title()->getLayoutError();
        ASSERT_NE(title()->getPlayButton(), nullptr);
        // A broken layout costs only the decoration: the play button must exist and the key must
        // still lead to the menu.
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
    // The stage map is itself a MenuLayer, so menu() is already non-null here. Without the check
    // of the screen the wait would end at once, on the old menu.
    ASSERT_TRUE(arrive([&] { return menu() != nullptr && menu()->getScreen() == MenuScreen::Main; }, 60));
    h.step(20);
    menu()->findButton("back")->activate();
    ASSERT_TRUE(arrive([&] { return title() != nullptr; }, 120));
}

// However a run is left for the menu, the menu comes in without the run's
// pictures still held: the run leaves first and what it held is let go.
TEST_F(SceneFlowTest, LeavingARunForTheMenuLetsGoOfTheRunsPictures) {
    struct Case {
        const char* exit;
        std::function<void()> go;
    };
    RefManager::getInstance()->setShowedStory();
    const Case cases[] = {
        {"home", [] { SceneFlow::exits().toMenu(0, 0, false); }},
        {"next stage", [] { SceneFlow::exits().toMenu(1, 0, true); }},
        {"back to the stage map", [] { SceneFlow::exits().toMenu(1, 0, false); }},
    };
    auto& cache = eng::TextureCache::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        // The run is built and started directly, without a loading screen, so the pictures found
        // below are the ones the run itself holds.
        h.run(RunBuilder::build(2, 2, 0));
        h.step(2);
        ASSERT_NE(game(), nullptr);
        for (const char* p : {"Map/map2/bg2_1.png", "Map/map2/tiles.png"})
            ASSERT_NE(cache.find(p), nullptr) << p;
        c.go();
        ASSERT_TRUE(arrive([&] { return menu() != nullptr; }, 120));
        for (const char* p : {"Map/map2/bg2_1.png", "Map/map2/tiles.png"})
            EXPECT_EQ(cache.find(p), nullptr) << p;
    }
}

TEST_F(SceneFlowTest, TryingALockedHeroRunsTheTrialMapThroughTheLoadingScreen) {
    h.run(SceneFlow::menuScene(0, 1));
    h.step(60);
    ASSERT_NE(menu(), nullptr);
    // The order matters: picking hero 2 selects the hero that the try button then takes into the
    // trial.
    menu()->buttonPickHeroHandle(2);
    menu()->buttonTryHeroHandle();
    const LoadingAsked asked = firstLoading(60);
    ASSERT_TRUE(asked.seen);
    const int stage = asked.stage, map = asked.map, hero = asked.hero;
    // The trial is not a free choice of map: the menu must ask for the fixed stage and map named
    // in StageMaps.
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
    // For the title case the screen value is only a filler; it is read only when title is false.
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

namespace {

TEST_F(SceneFlowTest, TheStoryHasItsSkipButtonAndPlayWaitsForTheTitle) {
    h.run(SceneFlow::titleScene());
    h.step();
    ASSERT_TRUE(title()->isStoryShowing());
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    eng::MenuItem* skip = title()->getSkipButton();
    ASSERT_NE(skip, nullptr);
    // 0.1 H high, its lower right corner at the screen's.
    const eng::Rect box = skip->getBoundingBox();
    // Half a unit of slack on the height and on both edges allows for rounding in the button's
    // scale.
    EXPECT_NEAR(box.size.height, 0.1f * vs.height, 0.5f);
    EXPECT_NEAR(box.origin.x + box.size.width, vs.width, 0.5f);
    EXPECT_NEAR(box.origin.y, 0, 0.5f);
    // Play does nothing while the story runs ...
    title()->goToMainMenuScene(nullptr);
    h.step(2);
    ASSERT_NE(title(), nullptr);
    EXPECT_TRUE(title()->isStoryShowing());
    // The banner belongs to the title, so it must not appear while the story is still covering it.
    EXPECT_EQ(calls("adsShow top_banner"), 0);
    // ... and on the title it leaves once, taking the banner down.
    title()->hideStoryLayerAndInitIntroScene();
    EXPECT_EQ(calls("adsShow top_banner"), 1);
    // Hides made before leaving are counted first, so the next check sees only what leaving adds.
    const int hidden = calls("adsHide top_banner");
    title()->goToMainMenuScene(nullptr);
    const int once = calls("adsHide top_banner");
    EXPECT_GT(once, hidden);
    title()->goToMainMenuScene(nullptr);
    // The second press falls while the title is already on its way out. An unchanged count shows
    // that it did not start leaving again.
    EXPECT_EQ(calls("adsHide top_banner"), once);
    ASSERT_TRUE(arrive([&] { return menu() != nullptr; }, 60));
}

}  // namespace
