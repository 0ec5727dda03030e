/*
 * Checks how a skeleton-drawn actor is tied to a Box2D body, from building the body through
 * following it to letting it go. The fixture runs a scene, loads one skeleton from the test assets
 * and makes a world with gravity 10 downwards; the tests create an actor, usually give it a box or
 * a circle, and read the result back from Box2D or from the node. Lengths cross between points and
 * metres at 32 to one, so expected values are written out as that arithmetic. Actors in the scene
 * have to leave it while the world still exists, which fixes the tear-down order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/physics/B2Skeleton.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace {

class B2SkeletonTest : public ::testing::Test {
protected:
    // The old asset root is read before it is replaced, so that TearDown can restore it for other
    // suites in the same process. The ASSERT stops a test whose skeleton failed to load before an
    // actor is built on null data.
    void SetUp() override {
        eng::Director::reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->tick();
        savedRoot = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(std::string(PEAKRIDER_SOURCE_DIR) + "/tests/engine/fixtures");
        data.reset(eng::SkeletonData::createFromFiles("skeleton/hero.json", "skeleton/hero.atlas", 1.0f));
        ASSERT_TRUE(data);
        world = std::make_unique<b2World>(b2Vec2(0, -10));
    }
    // The director is reset while the world is alive, because an actor leaving the scene destroys
    // its body in that world. The skeleton data is likewise let go only after the scene that draws
    // with it.
    void TearDown() override {
        eng::Director::reset();
        data.reset();
        eng::TextureCache::instance().clear();
        world.reset();
        eng::Files::instance().setAssetRoot(savedRoot);
    }
    game::B2Skeleton* actor() {
        game::B2Skeleton* a = game::B2Skeleton::create(data.get());
        EXPECT_NE(a, nullptr);
        return a;
    }
    eng::Scene* scene = nullptr;
    eng::RefPtr<eng::SkeletonData> data;
    std::unique_ptr<b2World> world;
    std::string savedRoot;
};

TEST_F(B2SkeletonTest, CreateNeedsDataAndPosesTheSkeleton) {
    EXPECT_EQ(game::B2Skeleton::create(nullptr), nullptr);
    game::B2Skeleton* a = actor();
    EXPECT_EQ(a->getB2Body(), nullptr);
    EXPECT_GT(a->getBoundingBox().size.width, 0) << "posed: its slots have a place";
}

TEST_F(B2SkeletonTest, TheBoxBuilderMakesAStaticBoxThatNeverMovesByItself) {
    game::B2Skeleton* a = actor();
    const eng::Size s = a->getBoundingBox().size;
    a->initBoxPhysic(world.get(), eng::Vec2(64, 32));
    b2Body* b = a->getB2Body();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), b2_staticBody);
    EXPECT_EQ(game::PhysicsHelper::actorOf(b), a);
    b2Fixture* f = b->GetFixtureList();
    ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    // Half the width in points is s.width / 2, and dividing by 32 gives metres, hence 64. Box2D
    // adds its polygon skin to the bounds of a polygon, so the radius is part of the expected
    // value.
    EXPECT_NEAR(box.upperBound.x, s.width / 64 + b2_polygonRadius, 1e-5);
    EXPECT_NEAR(box.upperBound.y, s.height / 64 + b2_polygonRadius, 1e-5);
    EXPECT_EQ(f->GetFriction(), 1.0f);
    EXPECT_EQ(f->GetDensity(), 1.0f);
    EXPECT_EQ(f->GetFilterData().categoryBits, game::CAT_HERO);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    // Sixty steps make one second, in which a dynamic body would have fallen about five metres.
    // The body has to stay at (64, 32) points, which is (2, 1) metres.
    for (int i = 0; i < 60; ++i) world->Step(1.0f / 60, 8, 3);
    EXPECT_FLOAT_EQ(b->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(b->GetPosition().y, 1.0f);
}

TEST_F(B2SkeletonTest, TheCircleBuilderUsesTheSmallerSideAndTheDefaultMass) {
    game::B2Skeleton* a = actor();
    const eng::Size s = a->getBoundingBox().size;
    a->initCirclePhysic(world.get(), eng::Vec2(0, 0));
    b2Body* b = a->getB2Body();
    EXPECT_EQ(b->GetType(), b2_dynamicBody);
    b2Fixture* f = b->GetFixtureList();
    ASSERT_EQ(f->GetType(), b2Shape::e_circle);
    // The smaller side is halved to a radius in points, then divided by 32 for metres.
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, std::min(s.width, s.height) / 2 / 32);
    EXPECT_EQ(f->GetFriction(), 0.5f);
    EXPECT_EQ(f->GetRestitution(), 0.0f);
    EXPECT_EQ(f->GetDensity(), 0.0f);
    // Density 0 gives the fixture no mass of its own; Box2D then counts a dynamic body as one
    // kilogram, so it still responds to gravity.
    EXPECT_FLOAT_EQ(b->GetMass(), 1.0f);
    // A body with a mass falls.
    for (int i = 0; i < 30; ++i) world->Step(1.0f / 60, 8, 3);
    // Half a second at gravity 10 is a drop of about 1.3 m, so the limit of 0.5 m leaves ample
    // room for the integration error.
    EXPECT_LT(b->GetPosition().y, -0.5f);
    EXPECT_EQ(b->GetAngle(), 0.0f);
}

// The first two calls come before any body exists and must simply return. The same calls after the
// build have to reach the fixture, and the group index must survive both.
TEST_F(B2SkeletonTest, FilterChangesWithoutABodyDoNothing) {
    game::B2Skeleton* a = actor();
    a->changeBodyCategoryBits(game::CAT_ENEMY);
    a->changeBodyMaskBits(game::CollisionMask::ENEMY);
    a->initCirclePhysic(world.get(), eng::Vec2(0, 0));
    a->changeBodyCategoryBits(game::CAT_ENEMY);
    a->changeBodyMaskBits(game::CollisionMask::ENEMY_TOUCHING);
    const b2Filter f = a->getB2Body()->GetFixtureList()->GetFilterData();
    EXPECT_EQ(f.categoryBits, game::CAT_ENEMY);
    EXPECT_EQ(f.maskBits, game::CollisionMask::ENEMY_TOUCHING);
    EXPECT_EQ(f.groupIndex, 0);
}

// One parent for the actor and the place it should get there. The expected y leaves the radius
// out, since that depends on the loaded skeleton and is subtracted in the test.
struct Placement {
    const char* name;
    const char* parentName;
    eng::Vec2 parentPosition;
    eng::Vec2
        expected;  // body centre (10 m, 5 m) less one radius, less the parent unless it is the game layer
};
// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.name;
}

class UpdateMe : public B2SkeletonTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(UpdateMe, PutsTheFeetOneRadiusBelowTheBodyCentre) {
    game::B2Skeleton* a = actor();
    auto* parent = eng::Node::create();
    parent->setName(GetParam().parentName);
    parent->setPosition(GetParam().parentPosition);
    scene->addChild(parent);
    parent->addChild(a);
    a->initCirclePhysic(world.get(), eng::Vec2(0, 0));
    // The radius is taken back from the fixture and turned into points, so the test does not
    // repeat how the builder chose it.
    const float r = a->getB2Body()->GetFixtureList()->GetShape()->m_radius * 32;
    a->getB2Body()->SetTransform(b2Vec2(10, 5), 0.25f);
    a->updateMe(nullptr);
    EXPECT_FLOAT_EQ(a->getPositionX(), GetParam().expected.x);
    // For the moved segment, the body at (10, 5) m is (320, 160) points; less the parent's (-500,
    // 40) that is (820, 120), and the feet are r lower.
    EXPECT_FLOAT_EQ(a->getPositionY(), GetParam().expected.y - r);
    // Box2D turns counter-clockwise in radians and the node clockwise in degrees, so 0.25 becomes
    // about -14.3.
    EXPECT_FLOAT_EQ(a->getRotation(), -0.25f * 57.29578f);
}

// The first two cases share a parent position and differ in the parent's name, which shows that
// the name alone decides whether the offset is subtracted.
INSTANTIATE_TEST_SUITE_P(
    B2Skeleton, UpdateMe,
    ::testing::Values(Placement{"InTheGameLayer", "gameLayer", eng::Vec2(-500, 40), eng::Vec2(320, 160)},
                      Placement{"InAMovedSegment", "segment", eng::Vec2(-500, 40), eng::Vec2(820, 120)},
                      Placement{"InASegmentAtTheOrigin", "segment", eng::Vec2(0, 0), eng::Vec2(320, 160)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(B2SkeletonTest, ANodeInAMovingSegmentKeepsItsPlaceOnScreen) {
    game::B2Skeleton* a = actor();
    auto* segment = eng::Node::create();
    scene->addChild(segment);
    segment->addChild(a);
    a->initCirclePhysic(world.get(), eng::Vec2(0, 0));
    a->getB2Body()->SetTransform(b2Vec2(10, 5), 0);
    a->updateMe(nullptr);
    const eng::Vec2 before = a->convertToWorldSpace(eng::Vec2(0, 0));
    segment->setPosition(-300, 0);
    // The segment has moved but the body has not, so this call must work out a new local x: 320
    // becomes 620, and 620 - 300 is again 320 on screen.
    a->updateMe(nullptr);
    const eng::Vec2 after = a->convertToWorldSpace(eng::Vec2(0, 0));
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
}

TEST_F(B2SkeletonTest, BoneLocationsCarryTheFacingButNotTheYScale) {
    game::B2Skeleton* a = actor();
    a->setPosition(100, 50);
    eng::Bone* hand = a->findBone("hand");
    ASSERT_NE(hand, nullptr);
    // These are the bone's coordinates inside the skeleton, before the node's own position and
    // scale are applied.
    const float bx = hand->getWorldX(), by = hand->getWorldY();
    EXPECT_EQ(a->getBoneLocation("hand"), eng::Vec2(bx + 100, by + 50));
    a->setScaleX(-1);
    a->setScaleY(3);
    // Mirroring negates the bone's x before the position is added, while y keeps its value
    // although the scale there is 3.
    EXPECT_EQ(a->getBoneLocation("hand"), eng::Vec2(-bx + 100, by + 50));
    // An unknown bone name yields the node's position, so callers get a usable point without a
    // null check.
    EXPECT_EQ(a->getBoneLocation("no such bone"), a->getPosition());
}

TEST_F(B2SkeletonTest, LeavingTheSceneDestroysTheBody) {
    game::B2Skeleton* a = actor();
    scene->addChild(a);
    a->initCirclePhysic(world.get(), eng::Vec2(0, 0));
    a->initBoxPhysic(world.get(), eng::Vec2(0, 0));
    EXPECT_EQ(world->GetBodyCount(), 1) << "building again replaces the body";
    a->removeFromParent();
    EXPECT_EQ(world->GetBodyCount(), 0);
    EXPECT_EQ(a->getB2Body(), nullptr);
}

}  // namespace
