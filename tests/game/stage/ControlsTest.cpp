// The stage side of the controls with the real first hero: jump zone and
// jump counting, button polling, the skill cycle, keys, and the eagle's
// last-chance rescue.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RadialProgress.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/heroes/AttackNormal.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/ChimDieu.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/Hud.h"
#include "game/hud/MyButton.h"
#include "game/stage/GameScene.h"
#include "tests/game/stage/StageFixture.h"

using namespace game;

namespace {

struct ControlsTest : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    GameScene* game = nullptr;
    Hud* hud = nullptr;
    BaseHero* hero = nullptr;

    // A long flat map, or one with a wide pit after the first screen.
    void start(bool pit) {
        stage_test::MapSpec m;
        m.columns = 200;
        if (pit)
            m.ground = {{0, 144, 600, 0}};
        else
            m.ground = {{0, 144, 3200, 0}};
        assets.write(1, 1, m);
        assets.use();
        RefManager* profile = RefManager::getInstance();
        profile->setDoneFirstPlay();
        eng::Scene* run = RunBuilder::build(1, 1, 0);
        game = RunBuilder::gameOf(run);
        ASSERT_NE(game, nullptr);
        hud = game->getHud();
        h.run(run);
        h.step(40);  // landed and running
        hero = game->getHero();
        ASSERT_NE(hero, nullptr);
    }
    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }
};

TEST_F(ControlsTest, OnlyTheLeftHalfJumpsAndJumpsRunOut) {
    start(false);
    ASSERT_EQ(hero->getNumberOfJump(), 2);
    h.tap({W() * 0.75f, H() / 2});
    EXPECT_EQ(hero->getNumberOfJump(), 2);
    h.tap({W() * 0.25f, H() / 2});
    EXPECT_EQ(hero->getNumberOfJump(), 1);
    EXPECT_GT(hero->getB2Body()->GetLinearVelocity().y, 0);
    h.press(eng::KeyCode::SPACE);
    EXPECT_EQ(hero->getNumberOfJump(), 0);
    b2Vec2 v = hero->getB2Body()->GetLinearVelocity();
    game->jump();  // none left: nothing changes
    EXPECT_EQ(hero->getNumberOfJump(), 0);
    EXPECT_FLOAT_EQ(hero->getB2Body()->GetLinearVelocity().y, v.y);
    // Back on the ground the jumps come back.
    ASSERT_TRUE(h.stepUntil([&] { return hero->getNumberOfJump() == 2; }, 300));
}

TEST_F(ControlsTest, TheAttackButtonAndItsKeyStartAnAttack) {
    start(false);
    ASSERT_NE(hud->getBtnAttack(), nullptr);
    h.press(eng::KeyCode::X);
    EXPECT_FALSE(hud->getBtnAttack()->getIsActive()) << "the press was consumed";
    EXPECT_EQ(hero->getFSM()->getPreviousState(), AttackNormal::getInstance());
}

TEST_F(ControlsTest, TwoSkillsPressedInOneFrameStartOnlyTheLowerOne) {
    start(false);
    MyButton* s1 = hud->getBtnSkill_1();
    MyButton* s2 = hud->getBtnSkill_2();
    ASSERT_NE(s1, nullptr);
    s1->onTouchBegan(s1->getPosition());
    s2->onTouchBegan(s2->getPosition());
    h.step();
    EXPECT_EQ(game->getCurrentSkill(), 1);
    EXPECT_FALSE(s1->getIsActive());
    EXPECT_TRUE(s2->getIsBlocked());
    EXPECT_TRUE(s2->getIsActive()) << "still waiting, blocked";
    EXPECT_TRUE(hud->getBtnSkill_3()->getIsBlocked());
    // When skill 1 is over its button comes back and the others unblock.
    ASSERT_TRUE(
        h.stepUntil([&] { return !s2->getIsBlocked() && !hud->getBtnSkill_3()->getIsBlocked(); }, 60 * 30));
    EXPECT_TRUE(hero->getIsDoneDuration1());
}

TEST_F(ControlsTest, AFallOffersTheEagleAndTakingItCarriesTheHeroOn) {
    start(true);
    ASSERT_NE(hud->getBtnCalling(), nullptr) << "the profile starts with one eagle";
    ASSERT_NE(game->getEagle(), nullptr);
    ASSERT_TRUE(h.stepUntil([&] { return hud->getBtnCallingHintDone(); }, 600));
    EXPECT_FALSE(game->isOver());
    EXPECT_FALSE(hud->getBtnAttack()->isVisible());
    hud->doCalling();
    h.step();
    EXPECT_TRUE(hero->getIsDriverEagle());
    EXPECT_TRUE(game->getEagle()->getIsCarry());
    h.step(60);
    EXPECT_GT(hero->getB2Body()->GetPosition().y * 32, H() / 2) << "carried up";
    // Let off after the ride, the hero drops at a normal speed, not one
    // gravity built up during the ride.
    ASSERT_TRUE(h.stepUntil([&] { return !hero->getIsDriverEagle(); }, 60 * 8));
    EXPECT_LT(std::fabs(hero->getB2Body()->GetLinearVelocity().y), 20.0f);
    EXPECT_TRUE(hero->isVisible());
}

TEST_F(ControlsTest, ARescueNotTakenEndsTheRun) {
    start(true);
    ASSERT_TRUE(h.stepUntil([&] { return hud->getBtnCallingHintDone(); }, 600));
    // 180 dots, one every 1/36 s, take about six seconds at 60 ticks.
    ASSERT_TRUE(h.stepUntil([&] { return game->isOver(); }, 60 * 8));
    EXPECT_NE(game->summaryLine().find("outcome=over"), std::string::npos);
}

}  // namespace
