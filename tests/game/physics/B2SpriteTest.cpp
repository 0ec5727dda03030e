/*
 * Pins down the body a B2Sprite builds, its shape, material and collision filter, and how node and
 * body act on each other afterwards. A small subclass supplies a node of a chosen size, and the
 * fixture a running scene and a world with gravity 10 downwards. The tests build a body, change it
 * through the sprite or through Box2D, and compare metres with points at 32 to one. Calls made
 * before a body exists are covered too, as they must have no effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/physics/B2Sprite.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/PhysicsHelper.h"

namespace {

// The base class has no factory of its own.
class Actor : public game::B2Sprite {
public:
    // The builders take their dimensions from the node, so the content size is set here, before a
    // caller can ask for a body. A failed init deletes the object directly, because it has not yet
    // been handed to the autorelease pool.
    static Actor* create(float w, float h) {
        auto* a = new Actor();
        if (!a->init()) {
            delete a;
            return nullptr;
        }
        a->setContentSize(eng::Size(w, h));
        a->autorelease();
        return a;
    }
};

class B2SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->tick();
        world = std::make_unique<b2World>(b2Vec2(0, -10));
    }
    // Resetting the director first lets sprites still in the scene destroy their bodies while the
    // world exists.
    void TearDown() override {
        eng::Director::reset();
        world.reset();
    }
    eng::Scene* scene = nullptr;
    std::unique_ptr<b2World> world;
};

TEST_F(B2SpriteTest, TheBoxBuilderMakesADynamicBoxOfTheNodesSize) {
    Actor* a = Actor::create(64, 32);
    a->initBoxPhysic(world.get(), eng::Vec2(320, 96));
    b2Body* b = a->getB2Body();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), b2_dynamicBody);
    // The position given in points is divided by 32: 320 becomes 10 m and 96 becomes 3 m.
    EXPECT_FLOAT_EQ(b->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(b->GetPosition().y, 3.0f);
    EXPECT_EQ(b->GetAngle(), 0.0f);
    EXPECT_EQ(b->GetGravityScale(), 1.0f);
    EXPECT_TRUE(b->IsAwake());
    EXPECT_FALSE(b->IsBullet());
    EXPECT_FALSE(b->IsFixedRotation());
    EXPECT_EQ(game::PhysicsHelper::actorOf(b), a);

    b2Fixture* f = b->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetNext(), nullptr);
    ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    // A node of 64 by 32 points is 2 by 1 m, so the half sizes are 1.0 and 0.5, each enlarged by
    // Box2D's polygon skin.
    EXPECT_NEAR(box.upperBound.x, 1.0f + b2_polygonRadius, 1e-5);
    EXPECT_NEAR(box.upperBound.y, 0.5f + b2_polygonRadius, 1e-5);
    EXPECT_EQ(f->GetFriction(), 1.0f);
    EXPECT_EQ(f->GetRestitution(), 0.0f);
    EXPECT_EQ(f->GetDensity(), 1.0f);
    EXPECT_FALSE(f->IsSensor());
    EXPECT_EQ(f->GetFilterData().categoryBits, game::CAT_HERO);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(f->GetFilterData().groupIndex, 0);
    // An area of 2 square metres at density 1 gives 2 kg; the skin does not count towards the
    // mass.
    EXPECT_NEAR(b->GetMass(), 2.0f * 1.0f, 1e-4);
}

TEST_F(B2SpriteTest, TheCircleBuilderUsesHalfTheWidthAndBounces) {
    Actor* a = Actor::create(48, 100);
    a->setScale(2);
    a->initCirclePhysic(world.get(), eng::Vec2(0, 0));
    b2Fixture* f = a->getB2Body()->GetFixtureList();
    ASSERT_EQ(f->GetType(), b2Shape::e_circle);
    // The width of 48 doubles to 96 points, half of that is 48, and 48 / 32 is 1.5 m. Without the
    // scale the radius would be 0.75 m.
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 48.0f * 2 / 2 / 32) << "the bounding box includes the scale";
    EXPECT_EQ(f->GetFriction(), 1.0f);
    EXPECT_EQ(f->GetRestitution(), 0.5f);
    EXPECT_EQ(f->GetDensity(), 1.0f);
    EXPECT_EQ(a->getB2Body()->GetType(), b2_dynamicBody);
}

TEST_F(B2SpriteTest, BuildingAgainReplacesTheBody) {
    Actor* a = Actor::create(10, 10);
    a->initBoxPhysic(world.get(), eng::Vec2(0, 0));
    a->initCirclePhysic(world.get(), eng::Vec2(0, 0));
    // The second builder has to destroy the box before it stores the circle; otherwise the world
    // would keep a body that no sprite owns.
    EXPECT_EQ(world->GetBodyCount(), 1);
}

TEST_F(B2SpriteTest, FilterChangesTouchOneFieldOfTheFirstFixtureOnly) {
    Actor* a = Actor::create(10, 10);
    a->changeBodyCategoryBits(game::CAT_COIN);  // no body yet: nothing happens
    a->changeBodyMaskBits(0);
    a->initBoxPhysic(world.get(), eng::Vec2(0, 0));
    b2Fixture* original = a->getB2Body()->GetFixtureList();
    // The second fixture carries values unlike those of the first, group index included, so a
    // write to the wrong fixture or the wrong field shows up.
    b2CircleShape extraShape;
    extraShape.m_radius = 1;
    b2FixtureDef extra;
    extra.shape = &extraShape;
    extra.filter.categoryBits = game::CAT_ENEMY;
    extra.filter.maskBits = game::CollisionMask::HERO_ONLY;
    extra.filter.groupIndex = -3;
    // Box2D clones the shape and copies the definition here, so both may live on the stack.
    b2Fixture* head = a->getB2Body()->CreateFixture(&extra);
    ASSERT_EQ(a->getB2Body()->GetFixtureList(), head) << "Box2D lists the newest fixture first";

    a->changeBodyCategoryBits(game::CAT_SKILL);
    a->changeBodyMaskBits(game::CollisionMask::SWORD);
    EXPECT_EQ(head->GetFilterData().categoryBits, game::CAT_SKILL);
    EXPECT_EQ(head->GetFilterData().maskBits, game::CollisionMask::SWORD);
    EXPECT_EQ(head->GetFilterData().groupIndex, -3);
    // The older fixture still has the builder's defaults. This also shows that the calls made
    // before the body existed were dropped and not saved for later.
    EXPECT_EQ(original->GetFilterData().categoryBits, game::CAT_HERO);
    EXPECT_EQ(original->GetFilterData().maskBits, 0xFFFF);
}

TEST_F(B2SpriteTest, SetAngleLaunchesAtOnePointThreeScreenWidthsPerSecond) {
    Actor* a = Actor::create(10, 10);
    a->setAngle(0);  // no body: nothing happens
    a->initCirclePhysic(world.get(), eng::Vec2(0, 0));
    // The visible width times 1.3 is in points per second, and the division by 32 makes it metres
    // per second.
    const float speed = eng::Director::getInstance()->getVisibleSize().width * 1.3f / 32;
    // Put to sleep first, so that the later IsAwake check proves the launch woke the body.
    a->getB2Body()->SetAwake(false);
    a->setAngle(0);
    EXPECT_FLOAT_EQ(a->getB2Body()->GetLinearVelocity().x, speed);
    EXPECT_FLOAT_EQ(a->getB2Body()->GetLinearVelocity().y, 0);
    EXPECT_TRUE(a->getB2Body()->IsAwake());
    a->setAngle(static_cast<float>(M_PI / 2));
    // The cosine of a float near half pi is tiny but not exactly zero, hence a tolerance for x and
    // not for y.
    EXPECT_NEAR(a->getB2Body()->GetLinearVelocity().x, 0, 1e-4);
    EXPECT_FLOAT_EQ(a->getB2Body()->GetLinearVelocity().y, speed);

    // Changing the type to static clears the velocity, and Box2D ignores a velocity set on a
    // static body, so the launch leaves it at rest.
    a->getB2Body()->SetType(b2_staticBody);
    a->setAngle(0);
    EXPECT_EQ(a->getB2Body()->GetLinearVelocity().x, 0.0f);
}

TEST_F(B2SpriteTest, TheNodeFollowsItsBodyOnceItHasAParent) {
    Actor* a = Actor::create(10, 10);
    a->initBoxPhysic(world.get(), eng::Vec2(0, 0));
    a->getB2Body()->SetTransform(b2Vec2(3, 4), 0.5f);
    a->updateMe(nullptr);
    EXPECT_EQ(a->getPosition(), eng::Vec2(0, 0)) << "no parent yet";
    scene->addChild(a);
    a->updateMe(nullptr);
    // The scene sits at the origin, so the metres map straight to points: 3 * 32 is 96 and 4 * 32
    // is 128. The 0.5 radians become about -28.6 degrees because the node turns the other way.
    EXPECT_FLOAT_EQ(a->getPositionX(), 96);
    EXPECT_FLOAT_EQ(a->getPositionY(), 128);
    EXPECT_FLOAT_EQ(a->getRotation(), -0.5f * 57.29578f);

    // Under gravity the body falls and the node goes with it.
    for (int i = 0; i < 30; ++i) world->Step(1.0f / 60, 8, 3);
    // Stepping the world moves the body alone; the node catches up when updateMe copies the new
    // position.
    a->updateMe(nullptr);
    EXPECT_LT(a->getPositionY(), 128);
}

TEST_F(B2SpriteTest, LeavingTheSceneDestroysTheBodyOnce) {
    Actor* a = Actor::create(10, 10);
    Actor* b = Actor::create(10, 10);
    scene->addChild(a);
    scene->addChild(b);
    a->initBoxPhysic(world.get(), eng::Vec2(0, 0));
    b->initBoxPhysic(world.get(), eng::Vec2(50, 0));
    ASSERT_EQ(world->GetBodyCount(), 2);

    a->removeFromParent();
    EXPECT_EQ(world->GetBodyCount(), 1);
    EXPECT_EQ(a->getB2Body(), nullptr);

    // Code that destroys a body itself clears it first.
    world->DestroyBody(b->getB2Body());
    // The sprite still holds the address of the destroyed body. Clearing it makes the removal
    // below find nothing to destroy, where a second DestroyBody on the same address would corrupt
    // the world.
    b->setB2Body(nullptr);
    b->removeFromParent();
    EXPECT_EQ(world->GetBodyCount(), 0);
}

}  // namespace
