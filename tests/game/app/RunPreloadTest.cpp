// A real map played by the self-playing player after the loading screen's
// preload: the first play's four lessons, coins picked, a death and its
// revive offer, the end dialog, and not one picture decoded after the run's
// first tick.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Files.h"
#include "engine/render/Particles.h"
#include "engine/render/Texture.h"
#include "game/app/AppDelegate.h"
#include "game/app/RunBuilder.h"
#include "game/app/RunPreload.h"
#include "game/data/RefManager.h"
#include "game/data/SkeletonManager.h"
#include "game/heroes/BaseHero.h"
#include "game/stage/GameScene.h"
#include "tests/support/Headless.h"

using namespace game;

namespace {

struct Case {
    const char* name;
    int stage, map, hero;
    bool firstPlay;
    bool won;
};

struct RunPreloadTest : ::testing::TestWithParam<Case> {
    testkit::Headless h;
    void TearDown() override {
        RunBuilder::setAutoplay(false);
        RefManager::destroyInstance();
    }
};

TEST_P(RunPreloadTest, NothingLoadsAfterTheFirstTick) {
    const Case& c = GetParam();
    SkeletonManager::getInstance()->clear();
    AppDelegate::preloadSheets();
    RefManager::destroyInstance();
    RefManager* profile = RefManager::getInstance();
    if (!c.firstPlay) profile->setDoneFirstPlay();
    size_t calls = 0, lastTotal = 0;
    RunPreload::load(c.stage, c.map, c.hero, [&](size_t done, size_t total) {
        ++calls;
        EXPECT_LE(done, total);
        lastTotal = total;
    });
    EXPECT_GT(calls, 0u);
    EXPECT_EQ(calls, lastTotal) << "one step of the bar a file";
    RunBuilder::setAutoplay(true);
    eng::Scene* run = RunBuilder::build(c.stage, c.map, c.hero);
    GameScene* game = RunBuilder::gameOf(run);
    ASSERT_NE(game, nullptr);
    h.run(run);
    h.step();
    const size_t pictures = eng::TextureCache::instance().loadCount();
    const size_t files = eng::Files::readCount();

    if (c.firstPlay) {
        // Every lesson, the eagle's call of the last one included.
        ASSERT_TRUE(h.stepUntil([&] { return game->getTutorialTrigger(3) < 0 && !game->isOver(); }, 3000))
            << game->summaryLine();
        h.step(60);
        EXPECT_EQ(eng::TextureCache::instance().loadCount(), pictures) << "pictures loaded by the lessons";
    }
    // Coins, then a death with its revive offer, then the end dialog.
    ASSERT_TRUE(h.stepUntil([&] { return game->getHero()->getCoinExplored() > 0; }, 1500));
    game->getHero()->setHealth(0);
    ASSERT_TRUE(h.stepUntil([&] { return game->getPauseDialog() != nullptr; }, 400));
    h.step(60);
    // A burst of the first hero's ground strike, as its skill makes one.
    EXPECT_NE(eng::Particles::create("Effect/breakearth.plist"), nullptr);
    if (c.won)
        game->winGame();
    else
        game->overGame();
    h.step(120);
    EXPECT_TRUE(game->isOver() || game->isWon()) << game->summaryLine();
    EXPECT_EQ(eng::TextureCache::instance().loadCount(), pictures) << "pictures loaded mid-run";
    EXPECT_EQ(eng::Files::readCount(), files) << "files read mid-run";
}

TEST(RunPreloadSheets, OnlyQuachTinhLoadsHisEffectSheets) {
    testkit::Headless h;
    for (int hero = 0; hero < 5; ++hero) {
        const std::vector<std::string> sheets = RunPreload::sheetsFor(hero);
        EXPECT_EQ(sheets.size(), hero == 4 ? 3u : 0u) << hero;
        for (const std::string& s : sheets) EXPECT_EQ(s.rfind("Animation/QuachTinh/", 0), 0u) << s;
    }
    for (const char* sheet : kPreloadedSheets)
        EXPECT_EQ(std::string(sheet).find("QuachTinh"), std::string::npos) << sheet;
}

INSTANTIATE_TEST_SUITE_P(Maps, RunPreloadTest,
                         ::testing::Values(Case{"FirstPlay1_1", 1, 1, 0, true, false},
                                           Case{"Map2_2Won", 2, 2, 0, false, true},
                                           Case{"QuachTinh4_4", 4, 4, 4, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
