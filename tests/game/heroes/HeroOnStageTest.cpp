// The hero inside a real gameplay layer: the end of its death animation
// hands over to the stage, and skills striking the under-ground shake it.
#include <gtest/gtest.h>

#include "game/app/RunBuilder.h"
#include "game/heroes/DQ_DocCoKiemPhap.h"
#include "game/heroes/DuongQua.h"
#include "game/hud/Hud.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/CollisionListener.h"
#include "game/stage/GameScene.h"
#include "tests/game/stage/StageFixture.h"

using namespace game;

namespace {

// Puts a full hero on a generated map with flat ground and checks what reaches the scene from him
// and from his skill. SetUp switches asset roots midway: the written map must be in use while the
// run is built, and the build's assets before the hero loads his skeleton. Bodies come after he
// joins the scene, since they need its world. Tests then advance whole frames, or the world alone.
struct HeroOnStageTest : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    GameScene* game = nullptr;
    DuongQua* hero = nullptr;
    CollisionListener listener;

    void SetUp() override {
        stage_test::MapSpec m;
        m.ground = {{0, 144, 640, 0}};
        assets.write(1, 1, m);
        assets.use();
        eng::Scene* run = RunBuilder::build(1, 1, 0);
        game = RunBuilder::gameOf(run);
        ASSERT_NE(game, nullptr);
        h.run(run);
        // A b2World holds one listener and does not own it, so this replaces any earlier one;
        // contacts now reach the fixture's member.
        game->getWorld()->SetContactListener(&listener);
        // Real assets for the hero: the skeleton cache and files come from the build.
        eng::Files::instance().setAssetRoot(testkit::assetDir());
        const float H = eng::Director::getInstance()->getVisibleSize().height;
        hero = DuongQua::create("Animation/DuongQua/DuongQua.json", "Animation/DuongQua/DuongQua.atlas",
                                H / 5 / 350);
        ASSERT_NE(hero, nullptr);
        hero->listener();
        hero->setPosition({100, 200});
        game->addChild(hero, 5);
        hero->initCirclePhysic(game->getWorld(), hero->getPosition());
        hero->addStuff();
        hero->createPool();
        h.step();
    }
    void TearDown() override { game::RefManager::destroyInstance(); }
};

TEST_F(HeroOnStageTest, TheEndOfTheDeathAnimationHandsTheRunToTheStage) {
    EXPECT_EQ(hero->getStage(), static_cast<HeroStage*>(game));
    hero->die();
    EXPECT_EQ(hero->getCurrent(0)->getAnimationName(), "die");
    // Calling die() only starts the animation; the scene learns of the death when it ends.
    EXPECT_FALSE(game->getHeroDied());
    ASSERT_TRUE(h.stepUntil([&] { return game->getHeroDied(); }, 200));
    EXPECT_TRUE(hero->isPaused());
    EXPECT_TRUE(game->isGamePaused());
}

TEST_F(HeroOnStageTest, ABladeStrikingTheUnderGroundShakesTheStage) {
    b2BodyDef def;
    def.position.Set(10, 2);
    b2Body* under = game->getWorld()->CreateBody(&def);
    b2EdgeShape e;
    e.SetTwoSided(b2Vec2(-10, 0), b2Vec2(10, 0));
    b2FixtureDef fd;
    fd.shape = &e;
    fd.filter.categoryBits = CAT_UNDER_GROUND;
    fd.filter.maskBits = 1152;
    under->CreateFixture(&fd);
    auto* blade = DQ_DocCoKiemPhap::create();
    ASSERT_NE(blade, nullptr);
    game->addChild(blade, 4);
    // A blade 100 points high gets y = 113, so half its height below that is 63, one point under
    // 64.
    blade->initBoxPhysic(game->getWorld(), {320, 64 + blade->getContentSize().height * 0.5f - 1});
    const float y0 = game->getPositionY();
    // Stepping the world alone reports the contact first; the shake shows only in the following
    // frame.
    game->getWorld()->Step(1.0f / 60, 8, 3);
    EXPECT_TRUE(blade->getIsCollide());
    h.step();
    EXPECT_LT(game->getPositionY(), y0);
}

}  // namespace
