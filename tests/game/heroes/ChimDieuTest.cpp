// The eagle on its own: how it is made, where it levels off, when it leaves
// the stage, and how often it spawns passing clouds.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sched/Actions.h"
#include "game/heroes/ChimDieu.h"
#include "game/heroes/Idling.h"
#include "game/physics/NodeTag.h"
#include "tests/game/heroes/HeroFixture.h"

using namespace game;
using hero_test::HeroTest;

namespace {

// Makes an eagle on the hero tests' stage and follows its body through the climb, the levelling
// off, the descent and the departure, then through a whole ride with the hero. makeEagle() gives
// the eagle its body and hangs its updateMe() on the stage's beforeHero callback; EagleRide puts a
// longer callback there that also carries the rider. The fixture holds a reference of its own
// until TearDown(), so a test can still ask about an eagle that has left the stage. Heights are
// compared in points, at 32 to the metre.
struct ChimDieuTest : HeroTest {
    ChimDieu* eagle = nullptr;
    void makeEagle(eng::Vec2 at) {
        eagle = ChimDieu::create("Fixture/eagle.json", "Fixture/eagle.atlas", 1.0f);
        ASSERT_NE(eagle, nullptr);
        stage->addChild(eagle, 5);
        // The start is given to the body; the eagle's update places the node from it.
        eagle->initCirclePhysic(stage->world(), at);
        eagle->setStringHero("DuongQua");
        // This replaces whatever callback was set before, so a test with its own callback must set
        // it after makeEagle().
        stage->beforeHero = [this] { eagle->updateMe(1.0f / 60); };
    }
    void TearDown() override {
        // Gives back the reference that create() left with the caller. The pointer is null in a
        // test that made no eagle.
        if (eagle) eagle->release();
        HeroTest::TearDown();
    }
    // Needs a living body, so it cannot be called once the eagle has left the stage.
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
    // With an empty mask it touches nothing until flyDown() opens the mask to the ground.
    EXPECT_EQ(f->GetFilterData().maskBits, 0);
    EXPECT_FLOAT_EQ(eagle->getB2Body()->GetGravityScale(), 0);
    // A small circle: a 64th of its smaller side.
    const eng::Size bb = eagle->getBoundingBox().size;
    EXPECT_NEAR(f->GetShape()->m_radius * 32, std::min(bb.width, bb.height) / 64, 1e-3);
    // The stage's reference plus the caller's own.
    EXPECT_EQ(eagle->getReferenceCount(), 2u);
}

TEST_F(ChimDieuTest, AnEagleNeverCalledStaysHiddenAndStill) {
    makeEagle({-W(), H() / 2});
    const b2Vec2 p = eagle->getB2Body()->GetPosition();
    h.step(600);
    ASSERT_NE(eagle->getB2Body(), nullptr);
    // Exact equality is meant: without gravity or a call, ten seconds of frames may not shift it
    // at all.
    EXPECT_EQ(eagle->getB2Body()->GetPosition(), p);
    EXPECT_FALSE(eagle->isVisible());
    EXPECT_EQ(eagle->getParent(), stage);
    EXPECT_EQ(eagle->getDecorationCount(), 0);
}

TEST_F(ChimDieuTest, RisingWithTheHeroItLevelsOffAtOneAndAHalfScreens) {
    makeEagle({100, 100});
    eagle->flyUp(b2Vec2(5, 10));
    EXPECT_TRUE(eagle->getIsCarry() && eagle->getIsUp());
    // Level flight is recognised by a vertical speed of exactly zero.
    ASSERT_TRUE(h.stepUntil([&] { return eagle->getB2Body()->GetLinearVelocity().y == 0; }, 600));
    const float top = bodyY();
    EXPECT_GT(top, H() * 1.5f);
    // The height is tested once a frame, so the eagle may overshoot by one frame's climb: 10 m/s x
    // 32 / 60 is about 5.3 points, plus one to spare.
    EXPECT_LT(top, H() * 1.5f + 10 * 32 / 60.0f + 1);
    h.step(30);
    EXPECT_FLOAT_EQ(bodyY(), top);
    // Only the climb has ended; the sideways flight goes on.
    EXPECT_GT(eagle->getB2Body()->GetLinearVelocity().x, 0);
    // Then down to a quarter screen.
    eagle->flyDown(b2Vec2(5, -10));
    EXPECT_EQ(eagle->getB2Body()->GetFixtureList()->GetFilterData().maskBits, CAT_GROUND);
    ASSERT_TRUE(h.stepUntil([&] { return eagle->getB2Body()->GetLinearVelocity().y == 0; }, 600));
    EXPECT_LT(bodyY(), H() * 0.25f);
    // The same allowance of one frame, this time below the mark, since it comes from above.
    EXPECT_GT(bodyY(), H() * 0.25f - 10 * 32 / 60.0f - 1);
}

TEST_F(ChimDieuTest, TheRiseCounterCarriesTheNodeAheadOfItsBody) {
    makeEagle({100, 100});
    // The value is added to the node's x alone: with 60 here, the node is drawn 60 points to the
    // right of its body.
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
    // flyAway() sets its own speed and keeps nothing of the (5, 10) given to flyUp().
    EXPECT_EQ(eagle->getB2Body()->GetLinearVelocity(), b2Vec2(15, 5));
    float lastY = bodyY();
    ASSERT_TRUE(h.stepUntil(
        [&] {
            // The body is gone by the time the eagle has no parent, so the last height is noted
            // while there is still one to read.
            if (eagle->getB2Body()) lastY = bodyY();
            return eagle->getParent() == nullptr;
        },
        600));
    EXPECT_EQ(eagle->getB2Body(), nullptr);
    // Gone in the frame it rose past two screens, at 5 m/s.
    EXPECT_GT(lastY, H() * 2 - 5 * 32 / 60.0f - 1);
    EXPECT_LT(lastY, H() * 2 + 5 * 32 / 60.0f + 1);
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
    // A zero speed starts the ride without moving the eagle, so all 600 frames are spent in the
    // same state.
    eagle->flyUp(b2Vec2(0, 0));
    const int frames = 600;
    for (int i = 0; i < frames; ++i) {
        // Set afresh before each frame, so the share belongs to this one threshold even if the
        // ride changes it.
        eagle->setSequenceCloud(c.threshold);
        h.step();
    }
    const float share = eagle->getDecorationCount() / static_cast<float>(frames);
    EXPECT_GT(share, c.low);
    EXPECT_LT(share, c.high);
}

// The expected share is about one minus the threshold: 0.2 gives some 0.8 and 0.9 some 0.1. A
// threshold of 0 expects 0.8 again, not 1, because it is raised to 0.2. The wide bounds leave room
// for chance.
INSTANTIATE_TEST_SUITE_P(Eagle, Clouds,
                         ::testing::Values(CloudCase{"Floor", 0.2f, 0.7f, 0.9f},
                                           CloudCase{"Start", 0.9f, 0.05f, 0.16f},
                                           CloudCase{"BelowFloorIsClamped", 0.0f, 0.7f, 0.9f}),
                         [](const ::testing::TestParamInfo<CloudCase>& i) {
                             return std::string(i.param.name);
                         });

// The stage's side of a ride, as the controls do it: call, carry each
// frame, let off when the eagle has touched down (or after 7 s).
struct EagleRide : ChimDieuTest {
    bool riding = false;
    // Stays -1 until the hero has been let off, which the ride test checks before it works out any
    // times.
    int offFrame = -1;
    void getOff() {
        hero->setIsNoDie(false);
        // With both set to 0 the departing eagle meets nothing more, the ground included.
        eagle->changeBodyCategoryBits(0);
        eagle->changeBodyMaskBits(0);
        // Clearing this also disarms the seven-second fallback and stops the callback from
        // carrying the hero.
        hero->setIsDriverEagle(false);
        hero->setVisible(true);
        hero->getB2Body()->SetGravityScale(1);
        hero->getFSM()->changeState(Landing::getInstance());
        eagle->flyAway();
        riding = false;
        offFrame = stage->frames;
    }
    void call() {
        hero->setIsNoDie(true);
        hero->setIsDriverEagle(true);
        hero->setOnGround(false);
        hero->getFSM()->changeState(Idling::getInstance());
        hero->setVisible(false);
        eagle->setVisible(true);
        // The eagle waits a screen to the left of the origin, so it is brought to the hero before
        // the climb begins.
        eagle->getB2Body()->SetTransform(hero->getB2Body()->GetPosition(), 0);
        // The same v serves for the way up and the way down, and is captured by value because the
        // callback runs long after call() has returned.
        const float v = hero->getMoveVel() * 1.3f;
        eagle->flyUp(b2Vec2(v, 10));
        eagle->runAction(eng::Sequence::create(
            eng::DelayTime::create(4), eng::CallFunc::create([this, v] { eagle->flyDown(b2Vec2(v, -10)); })));
        eagle->runAction(eng::Sequence::create(eng::DelayTime::create(7), eng::CallFunc::create([this] {
                                                   // The touchdown may already have let him off;
                                                   // without this test getOff() would run twice and
                                                   // send him into his landing again.
                                                   if (hero->getIsDriverEagle()) getOff();
                                               })));
        riding = true;
    }
    void SetUp() override {
        ChimDieuTest::SetUp();
        stage->ground(-1000, 100000, 40);
        makeHero({100, 60});
        makeEagle({-W(), H() / 2});
        stage->beforeHero = [this] {
            // Looked at before the eagle and the hero are moved, so on the frame he gets off he is
            // no longer placed on its back. The flag is cleared so that this happens once.
            if (eagle->getIsAbleToDropHero()) {
                getOff();
                eagle->setIsAbleToDropHero(false);
            }
            // The eagle goes first, because the hero's place below is taken from its body.
            eagle->updateMe(1.0f / 60);
            if (hero->getIsDriverEagle()) {
                b2Body* e = eagle->getB2Body();
                const b2Vec2 p = e->GetPosition();
                hero->getB2Body()->SetTransform(
                    b2Vec2(p.x, p.y + PhysicsHelper::toMetres(hero->getTrueRadiusOfHero() * 1.1f)), 0);
                // The speed is copied as well as the place, so the physics step moves both alike
                // and the gap between them holds.
                hero->getB2Body()->SetLinearVelocity(e->GetLinearVelocity());
            }
        };
        // Each ride begins with the hero already running on the ground.
        h.stepUntil([&] { return current() == "run"; }, 120);
    }
};

TEST_F(EagleRide, TheEagleCarriesTheHeroHighAndSetsHimDownAgain) {
    call();
    h.step();
    EXPECT_EQ(current(), "idle");
    EXPECT_TRUE(hero->getIsNoDie());
    float top = 0;
    const int start = stage->frames;
    // getOff() ends the carrying through flyAway(); the 600 frames only guard against a ride
    // without end.
    while (eagle->getIsCarry() && stage->frames - start < 600) {
        h.step();
        top = std::max(top, hero->getPositionY());
        // The rider sits on the eagle's back.
        if (hero->getIsDriverEagle()) {
            ASSERT_NEAR(hero->getB2Body()->GetPosition().y - eagle->getB2Body()->GetPosition().y,
                        hero->getTrueRadiusOfHero() * 1.1f / 32, 1e-3);
        }
    }
    EXPECT_GT(top, H() * 1.5f);
    // Down after 4 s; it touches the ground before 7 s and lets him off.
    ASSERT_GE(offFrame, 0);
    // The descent starts after 4 x 60 = 240 frames, so he cannot be down sooner; the fallback at 7
    // x 60 = 420, with one frame to spare, is the latest.
    EXPECT_GT(offFrame - start, 240);
    EXPECT_LE(offFrame - start, 421);
    EXPECT_FALSE(hero->getIsNoDie());
    EXPECT_TRUE(hero->isVisible());
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 240));
    // 40 is the height at which SetUp() laid the ground.
    EXPECT_NEAR(hero->getPositionY(), 40, 1.0f);
    // The eagle flies off and leaves the stage.
    ASSERT_TRUE(h.stepUntil([&] { return eagle->getParent() == nullptr; }, 600));
}

}  // namespace
