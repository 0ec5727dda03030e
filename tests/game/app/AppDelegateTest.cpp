// Start-up choices and the background and foreground notices.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Audio.h"
#include "game/app/AppDelegate.h"
#include "game/app/RunBuilder.h"
#include "game/app/StandInScreen.h"
#include "game/data/JSonHeroManager.h"
#include "game/hud/Hud.h"
#include "game/stage/GameScene.h"
#include "tests/game/stage/StageFixture.h"

using namespace game;

namespace {

// The heights sit on both sides of each limit: 720 keeps the small size and 721 moves up; 1080
// keeps the middle one and 1081 moves up. The expected scale is the smaller of width / 711 and
// height / 400: 720 / 400 gives 1.8, while 2048 / 711, about 2.88, is below 1536 / 400, which is
// 3.84.
TEST(AppDelegate, ResourceSizeUsesStrictComparisons) {
    struct Case {
        float frameHeight;
        float width, height, scale;
    };
    for (Case c : {Case{480, 1280, 720, 1.8f}, Case{720, 1280, 720, 1.8f}, Case{721, 1920, 1080, 2.7f},
                   Case{1080, 1920, 1080, 2.7f}, Case{1081, 2048, 1536, 2048.0f / 711},
                   Case{1536, 2048, 1536, 2048.0f / 711}}) {
        ResourceSize r = chooseResourceSize(c.frameHeight);
        EXPECT_EQ(r.width, c.width) << c.frameHeight;
        EXPECT_EQ(r.height, c.height) << c.frameHeight;
        EXPECT_NEAR(contentScaleFor(r), c.scale, 1e-4) << c.frameHeight;
    }
}

// The width is held at 711 and the height follows the window's shape: 711 * 1080 / 1920 is about
// 399.94.
TEST(AppDelegate, ScreenSetUpFixesTheWidthAndPicksTheScale) {
    testkit::Headless h({.width = 1920, .height = 1080});
    AppDelegate::setUpScreen();
    auto* d = eng::Director::getInstance();
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 711);
    EXPECT_NEAR(d->getVisibleSize().height, 711.0f * 1080 / 1920, 1e-3);
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), 2.7f);
}

TEST(AppDelegate, ABrokenCatalogueOpensOnAScreenThatNamesTheProblem) {
    testkit::Headless h;
    testkit::TempDir root;
    std::filesystem::create_directories(root.path() + "/json");
    // Cut off in the middle of an array, so the file exists but cannot be parsed.
    std::ofstream(root / "json/Hero.json") << "{\"hero\": [";
    eng::Files::instance().setAssetRoot(root.path());
    // The manager is a shared instance; unless it is dropped, a catalogue loaded by an earlier
    // test would be used and the broken file never read.
    JSonHeroManager::destroyInstance();
    eng::Scene* s = AppDelegate::launchScene(Options{});
    auto* screen = dynamic_cast<StandInScreen*>(s->getChildByName("standIn"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTitle(), "The game's data is damaged");
    // Dropped again so that the damaged catalogue does not carry over into the second launch or
    // into later tests.
    JSonHeroManager::destroyInstance();
    eng::Files::instance().setAssetRoot(testkit::assetDir());
    eng::Scene* normal = AppDelegate::launchScene(Options{});
    EXPECT_EQ(normal->getChildByName("standIn"), nullptr);  // the splash
}

// The sink is a plain function and cannot capture a local list, so the lines go to this static
// one. It outlives a test, so it has to be cleared before use.
std::vector<std::string>& loggedLines() {
    static std::vector<std::string> l;
    return l;
}
void keepLine(eng::LogLevel, const std::string& m) {
    loggedLines().push_back(m);
}

TEST(AppDelegate, AMissingPreloadedSheetIsReportedOnceByName) {
    testkit::Headless h;
    testkit::TempDir root;
    eng::Files::instance().setAssetRoot(root.path());
    loggedLines().clear();
    eng::setLogSink(keepLine);
    AppDelegate::preloadSheets();
    // The sink and the asset root are put back before the checks, so a failed expectation cannot
    // leave them changed for other tests.
    eng::setLogSink(nullptr);
    eng::Files::instance().setAssetRoot(testkit::assetDir());
    for (const char* sheet : kPreloadedSheets) {
        int mentions = 0;
        // Adds one for each line that holds the name, so a silent miss gives 0 and a repeated
        // report gives 2; both fail.
        for (const std::string& l : loggedLines()) mentions += l.find(sheet) != std::string::npos;
        EXPECT_EQ(mentions, 1) << sheet;
    }
}

struct Background : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    GameScene* game = nullptr;
    // Writes a map with a single ground line for stage 1, map 1, switches to those assets, then
    // builds and runs the scene. The one step makes the run live before a test sends it notices.
    void startGame() {
        stage_test::MapSpec m;
        m.ground = {{0, 144, 640, 0}};
        assets.write(1, 1, m);
        assets.use();
        eng::Scene* run = RunBuilder::build(1, 1, 0);
        game = RunBuilder::gameOf(run);
        ASSERT_NE(game, nullptr);
        h.run(run);
        h.step();
    }
    // The director is shared and several tests end with its loop stopped, so it is started again
    // here for whichever test comes next.
    void TearDown() override { eng::Director::getInstance()->startAnimation(); }
};

// Two separate stops are checked: the director's loop and the game's own pause. Going to the
// background sets both; coming back lifts only the first.
TEST_F(Background, DuringPlayThePauseComesAndForegroundDoesNotLiftIt) {
    startGame();
    AppDelegate::enterBackground();
    EXPECT_TRUE(game->isGamePaused());
    EXPECT_TRUE(eng::Director::getInstance()->isAnimationStopped());
    AppDelegate::enterForeground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimationStopped());
    EXPECT_TRUE(game->isGamePaused());
}

// The event is zeroed and only its type and window code are filled in, so every other field, such
// as the window id, reads as 0.
SDL_Event windowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    return e;
}

// The window's own notices, as the loop hands them to the app: losing focus
// pauses the run with its dialog and silences it; focus back starts the
// loop and the sound again and leaves the run paused for the player.
TEST_F(Background, FocusLostPausesAndMutesARunAndFocusBackLeavesItPaused) {
    startGame();
    eng::AppConfig cfg;
    cfg.headless = true;
    AppDelegate app(cfg, Options{});
    // Played as a loop, so it cannot run out during the 120 steps below and make the later
    // isPlaying check fail for the wrong reason.
    int id = eng::Audio::instance().play("sound/getcoin.mp3", true);
    ASSERT_GT(id, 0);
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(game->isGamePaused());
    EXPECT_NE(game->getPauseDialog(), nullptr);
    EXPECT_TRUE(eng::Director::getInstance()->isAnimationStopped());
    EXPECT_TRUE(eng::Audio::instance().isPaused(id));
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(eng::Director::getInstance()->isAnimationStopped());
    EXPECT_FALSE(eng::Audio::instance().isPaused(id));
    EXPECT_TRUE(eng::Audio::instance().isPlaying(id));
    // Gives any delayed resume 120 steps in which to show itself.
    h.step(120);
    EXPECT_TRUE(game->isGamePaused()) << "the player resumes by hand";
    // A second loss while paused changes nothing and comes back the same.
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(game->isGamePaused());
    // A looping sound would otherwise go on in the shared audio instance after this test.
    eng::Audio::instance().stop(id);
}

TEST_F(Background, AnOpenDialogKeepsTheGameAsItIs) {
    startGame();
    // The visible blur is what marks a dialog as open, so the background notice must not add a
    // pause of its own, though the loop still stops.
    blur->setVisible(true);  // a dialog holds the game
    AppDelegate::enterBackground();
    EXPECT_FALSE(game->isGamePaused());
    EXPECT_TRUE(eng::Director::getInstance()->isAnimationStopped());
}

// No stage is running here, so the background notice has no game to pause and must still manage
// the loop; the looping sound has to be playing after the return.
TEST_F(Background, OutsideAStageOnlyTheLoopAndTheSoundStop) {
    h.run();
    h.step();
    int id = eng::Audio::instance().play("sound/getcoin.mp3", true);
    ASSERT_GT(id, 0);
    AppDelegate::enterBackground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimationStopped());
    AppDelegate::enterForeground();
    EXPECT_TRUE(eng::Audio::instance().isPlaying(id));
}

}  // namespace
