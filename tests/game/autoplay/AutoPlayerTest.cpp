// The self-playing player on small hand-made maps: it gets across what a
// careful player gets across, and everything it does arrives as the game's
// own key presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputRouter.h"
#include "game/app/RunBuilder.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/data/RefManager.h"
#include "game/heroes/BaseHero.h"
#include "game/stage/GameScene.h"
#include "tests/game/stage/StageFixture.h"

using namespace game;

namespace {

struct AutoPlayerTest : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    GameScene* game = nullptr;
    AutoPlayer* player = nullptr;

    void TearDown() override {
        RunBuilder::setAutoplay(false);
        RefManager::destroyInstance();
    }
    // A map of `columns` 16-pixel tiles (ground surface at y = 144), played
    // by the player until it is won, lost or `seconds` have passed.
    std::string play(const stage_test::MapSpec& m, float seconds = 40) {
        assets.write(1, 1, m);
        assets.use();
        RefManager* profile = RefManager::getInstance();
        profile->setDoneFirstPlay();
        while (profile->getNumberItemBird() > 0) profile->decreaseNumberItemBird();
        RunBuilder::setAutoplay(true);
        eng::Scene* run = RunBuilder::build(1, 1, 0);
        game = RunBuilder::gameOf(run);
        EXPECT_NE(game, nullptr);
        if (!game) return "";
        player = dynamic_cast<AutoPlayer*>(run->getChildByName("autoPlayer"));
        EXPECT_NE(player, nullptr);
        h.run(run);
        h.stepUntil([&] { return game->isWon() || game->isOver() || game->getHeroDied(); },
                    static_cast<int>(seconds * 60));
        return game->summaryLine();
    }
    static stage_test::MapSpec flat(int columns) {
        stage_test::MapSpec m;
        m.columns = columns;
        return m;
    }
};

bool won(const std::string& line) {
    return line.find("outcome=won") != std::string::npos;
}

TEST_F(AutoPlayerTest, ClearsAPitAtTheEdgeOfItsReach) {
    // Ground to 800 px, a gap of 150 px (at 10 rows of 16 px, a pixel is
    // 2.5 points: 375 points, a double jump), then ground to the end.
    stage_test::MapSpec m = flat(200);
    m.ground = {{0, 144, 800, 0}, {950, 144, 2250, 0}};
    const std::string line = play(m);
    EXPECT_TRUE(won(line)) << line;
    EXPECT_GE(player->getJumps(), 2) << "a double jump";
}

TEST_F(AutoPlayerTest, ClimbsOntoHigherGround) {
    stage_test::MapSpec m = flat(200);
    m.ground = {{0, 144, 700, 0}, {700, 112, 2500, 0}};
    const std::string line = play(m);
    EXPECT_TRUE(won(line)) << line;
}

TEST_F(AutoPlayerTest, JumpsTheSpikesUnhurt) {
    stage_test::MapSpec m = flat(200);
    m.ground = {{0, 144, 3200, 0}};
    m.points = {{"chonggo", {{600, 144}, {1400, 144}}}};
    const std::string line = play(m);
    EXPECT_TRUE(won(line)) << line;
    EXPECT_EQ(game->getHero()->getHealth(), game->getHero()->getMaxHealth()) << line;
}

TEST_F(AutoPlayerTest, GetsPastAHiveAndAnArcher) {
    stage_test::MapSpec m = flat(200);
    m.ground = {{0, 144, 3200, 0}};
    m.points = {{"bee", {{700, 60}}}, {"linhtenthang", {{1500, 144}}}};
    const std::string line = play(m);
    EXPECT_TRUE(won(line)) << line;
    EXPECT_GT(player->getAttacks(), 0);
}

TEST_F(AutoPlayerTest, PressesOnlyTheGamesKeys) {
    // A router listener hears every press the player makes, as the game does.
    std::vector<eng::KeyCode> heard;
    stage_test::MapSpec m = flat(120);
    m.ground = {{0, 144, 800, 0}, {900, 144, 1020, 0}};
    assets.write(1, 1, m);
    assets.use();
    RefManager::getInstance()->setDoneFirstPlay();
    RunBuilder::setAutoplay(true);
    eng::Scene* run = RunBuilder::build(1, 1, 0);
    game = RunBuilder::gameOf(run);
    ASSERT_NE(game, nullptr);
    h.run(run);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](eng::KeyCode k, eng::Event*) { heard.push_back(k); };
    eng::Director::getInstance()->getInputRouter()->addListener(keys, run);
    h.step(600);  // past the gap
    ASSERT_FALSE(heard.empty());
    for (eng::KeyCode k : heard)
        EXPECT_TRUE(k == eng::KeyCode::SPACE || k == eng::KeyCode::X || k == eng::KeyCode::E ||
                    k == eng::KeyCode::KEY_1 || k == eng::KeyCode::KEY_2 || k == eng::KeyCode::KEY_3)
            << static_cast<int>(k);
}

}  // namespace
