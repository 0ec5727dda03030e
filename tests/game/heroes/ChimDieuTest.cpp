// The eagle on its own: how it is made, where it levels off, when it leaves
// the stage, and how often it spawns passing clouds.
#include <gtest/gtest.h>

#include "game/heroes/ChimDieu.h"
#include "game/physics/NodeTag.h"
#include "tests/game/heroes/HeroFixture.h"

using namespace game;
using hero_test::HeroTest;

namespace {

struct ChimDieuTest : HeroTest {
    ChimDieu* eagle = nullptr;
    void makeEagle(eng::Vec2 at) {
        eagle = ChimDieu::create("Fixture/eagle.json", "Fixture/eagle.atlas", 1.0f);
        ASSERT_NE(eagle, nullptr);
        stage->addChild(eagle, 5);
        eagle->initCirclePhysic(stage->world(), at);
        eagle->setStringHero("DuongQua");
        stage->beforeHero = [this] { eagle->updateMe(1.0f / 60); };
    }
    void TearDown() override {
        if (eagle) eagle->release();
        HeroTest::TearDown();
    }
    float bodyY() const { return eagle->getB2Body()->GetPosition().y * 32; }
};

TEST_F(ChimDieuTest, ItIsMadeHiddenFreeAndOwnedByTheCaller) {
    makeEagle({-W(), H() / 2});
    EXPECT_EQ(eagle->getTag(), NodeTag::CHIM_DIEU);
    EXPECT_FALSE(eagle->isVisible());
    EXPECT_FALSE(eagle->getIsCarry() || eagle->getIsUp() || eagle->getIsDown() ||
                 eagle->getIsAbleToDropHero());
    EXPECT_FLOAT_EQ(eagle->getSequenceCloud(), 0.9f);
    EXPECT_EQ(eagle->getCurrent(0)->getAnimationName(), "fly");
    const b2Fixture* f = eagle->getB2Body()->GetFixtureList();
    EXPECT_TRUE(f->IsSensor());
    EXPECT_EQ(f->GetFilterData().categoryBits, CAT_EAGLE);
    EXPECT_EQ(f->GetFilterData().maskBits, 0);
    EXPECT_FLOAT_EQ(eagle->getB2Body()->GetGravityScale(), 0);
    // The stage's reference plus the caller's own.
    EXPECT_EQ(eagle->getReferenceCount(), 2u);
}

TEST_F(ChimDieuTest, AnEagleNeverCalledStaysHiddenAndStill) {
    makeEagle({-W(), H() / 2});
    const b2Vec2 p = eagle->getB2Body()->GetPosition();
    h.step(600);
    ASSERT_NE(eagle->getB2Body(), nullptr);
    EXPECT_EQ(eagle->getB2Body()->GetPosition(), p);
    EXPECT_FALSE(eagle->isVisible());
    EXPECT_EQ(eagle->getParent(), stage);
    EXPECT_EQ(eagle->getDecorationCount(), 0);
}

TEST_F(ChimDieuTest, RisingWithTheHeroItLevelsOffAtOneAndAHalfScreens) {
    makeEagle({100, 100});
    eagle->flyUp(b2Vec2(5, 10));
    EXPECT_TRUE(eagle->getIsCarry() && eagle->getIsUp());
    ASSERT_TRUE(h.stepUntil([&] { return eagle->getB2Body()->GetLinearVelocity().y == 0; }, 600));
    const float top = bodyY();
    EXPECT_GT(top, H() * 1.5f);
    EXPECT_LT(top, H() * 1.5f + 10 * 32 / 60.0f + 1);
    h.step(30);
    EXPECT_FLOAT_EQ(bodyY(), top);
    EXPECT_GT(eagle->getB2Body()->GetLinearVelocity().x, 0);
    // Then down to a quarter screen.
    eagle->flyDown(b2Vec2(5, -10));
    EXPECT_EQ(eagle->getB2Body()->GetFixtureList()->GetFilterData().maskBits, CAT_GROUND);
    ASSERT_TRUE(h.stepUntil([&] { return eagle->getB2Body()->GetLinearVelocity().y == 0; }, 600));
    EXPECT_LT(bodyY(), H() * 0.25f);
    EXPECT_GT(bodyY(), H() * 0.25f - 10 * 32 / 60.0f - 1);
}

TEST_F(ChimDieuTest, TheRiseCounterCarriesTheNodeAheadOfItsBody) {
    makeEagle({100, 100});
    eagle->setPositionZ(60);
    h.step();
    EXPECT_NEAR(eagle->getPositionX(), eagle->getB2Body()->GetPosition().x * 32 + 60, 1e-3);
}

TEST_F(ChimDieuTest, AfterFlyingAwayItLeavesTheStageAboveTwoScreens) {
    makeEagle({100, 100});
    eagle->flyUp(b2Vec2(5, 10));
    h.step(10);
    eagle->flyAway();
    EXPECT_FALSE(eagle->getIsCarry());
    EXPECT_EQ(eagle->getB2Body()->GetLinearVelocity(), b2Vec2(15, 5));
    ASSERT_TRUE(h.stepUntil([&] { return eagle->getParent() == nullptr; }, 600));
    EXPECT_EQ(eagle->getB2Body(), nullptr);
    // The caller's reference keeps it alive for the stage that remembers it.
    EXPECT_EQ(eagle->getReferenceCount(), 1u);
}

struct CloudCase {
    const char* name;
    float threshold;
    float low, high;  // share of frames that spawn
};
struct Clouds : ChimDieuTest, ::testing::WithParamInterface<CloudCase> {};

TEST_P(Clouds, ARideSpawnsDecorationsAtItsThreshold) {
    const CloudCase& c = GetParam();
    makeEagle({100, 100});
    eagle->flyUp(b2Vec2(0, 0));
    const int frames = 600;
    for (int i = 0; i < frames; ++i) {
        eagle->setSequenceCloud(c.threshold);
        h.step();
    }
    const float share = eagle->getDecorationCount() / static_cast<float>(frames);
    EXPECT_GT(share, c.low);
    EXPECT_LT(share, c.high);
}

INSTANTIATE_TEST_SUITE_P(Eagle, Clouds,
                         ::testing::Values(CloudCase{"Floor", 0.2f, 0.7f, 0.9f},
                                           CloudCase{"Start", 0.9f, 0.05f, 0.16f},
                                           CloudCase{"BelowFloorIsClamped", 0.0f, 0.7f, 0.9f}),
                         [](const ::testing::TestParamInfo<CloudCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
