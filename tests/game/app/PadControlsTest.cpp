// The game's pad layout through a virtual controller: the run's controls
// and the main menu's navigation, as a player with a pad meets them.
#include <gtest/gtest.h>

#include "engine/input/Gamepads.h"
#include "game/app/PadControls.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/heroes/AttackNormal.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/Hud.h"
#include "game/hud/KeyFocus.h"
#include "game/hud/MyButton.h"
#include "game/stage/GameScene.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/game/stage/StageFixture.h"
#include "tests/support/VirtualPad.h"

using namespace game;

namespace {

// Starts a real run on a small generated map, with the pads kept by the fixture so that each test
// can plug a virtual controller into them.
struct PadRun : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    eng::Gamepads pads;
    GameScene* game = nullptr;
    BaseHero* hero = nullptr;
    void SetUp() override {
        // The layout is the game's own padMapping(), so a changed button assignment shows up here
        // as a failure.
        pads.setMapping(padMapping());
        stage_test::MapSpec m;
        m.columns = 200;
        m.ground = {{0, 144, 3200, 0}};
        // The map is written and switched in before RunBuilder::build is asked for the same stage
        // 1, map 1.
        assets.write(1, 1, m);
        assets.use();
        // A profile that counts as new would bring up the first-play lessons, which stop the run.
        RefManager::getInstance()->setDoneFirstPlay();
        eng::Scene* run = RunBuilder::build(1, 1, 0);
        game = RunBuilder::gameOf(run);
        // A fatal failure in SetUp keeps the test body from running, so the body can use game and
        // hero unchecked.
        ASSERT_NE(game, nullptr);
        h.run(run);
        h.step(40);  // landed and running
        hero = game->getHero();
        ASSERT_NE(hero, nullptr);
    }
    eng::InputRouter& router() { return *eng::Director::getInstance()->getInputRouter(); }
};

TEST_F(PadRun, AJumpsXStrikesAShoulderFiresASkillAndBPauses) {
    testkit::VirtualPad pad(pads, router());
    ASSERT_TRUE(pad.ok()) << pad.error();
    pad.pump();
    ASSERT_EQ(pads.count(), 1u);

    // The number counts jumps left, not jumps made: 2 on the ground, 1 after a press, 2 again on
    // landing. It is read with no step after the tap, so the press itself has to spend the jump.
    ASSERT_EQ(hero->getNumberOfJump(), 2);
    pad.tapButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(hero->getNumberOfJump(), 1);
    ASSERT_TRUE(h.stepUntil([&] { return hero->getNumberOfJump() == 2; }, 300)) << "landed again";
    h.step(10);

    pad.tapButton(SDL_CONTROLLER_BUTTON_X);
    h.step();
    // States are shared instances, so comparing pointers identifies them. The wait that follows
    // keeps the skill press from landing in the middle of the swing.
    EXPECT_EQ(hero->getFSM()->getPreviousState(), AttackNormal::getInstance());
    ASSERT_TRUE(
        h.stepUntil([&] { return hero->getFSM()->getCurrentState() != AttackNormal::getInstance(); }, 120));

    ASSERT_EQ(game->getCurrentSkill(), 0);
    pad.tapButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    h.step();
    EXPECT_EQ(game->getCurrentSkill(), 1);

    EXPECT_FALSE(game->isGamePaused());
    pad.tapButton(SDL_CONTROLLER_BUTTON_B);
    h.step();
    EXPECT_TRUE(game->isGamePaused());
}

using menu_test::MenuTest;

TEST_F(MenuTest, ThePadWalksTheMenuAndAPresses) {
    // Declared before the virtual pad, which holds on to it, and so destroyed after it.
    eng::Gamepads pads;
    pads.setMapping(padMapping());
    open();
    testkit::VirtualPad pad(pads, *eng::Director::getInstance()->getInputRouter());
    ASSERT_TRUE(pad.ok()) << pad.error();
    pad.pump();
    KeyFocus* keys = menu->getKeyFocus();
    ASSERT_EQ(keys->getFocused(), menu->findButton("start"));
    pad.tapButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(keys->getFocused(), menu->findButton("moreGames"));
    // The stick walks too, once per push however long it is held.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // One move right undoes the D-pad's move left. A second move from the held stick would carry
    // the focus off "start" again and fail the check below.
    pad.pump();
    pad.pump();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.pump();
    EXPECT_EQ(keys->getFocused(), menu->findButton("start"));
    pad.tapButton(SDL_CONTROLLER_BUTTON_A);
    h.step();
    EXPECT_EQ(menu->getScreen(), MenuScreen::StageMapFromStart);
    pad.tapButton(SDL_CONTROLLER_BUTTON_B);
    h.step();
    EXPECT_EQ(menu->getScreen(), MenuScreen::Main);
}

}  // namespace
