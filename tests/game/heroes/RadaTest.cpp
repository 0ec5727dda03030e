// The radar on its own: a sensor circle sized by its picture's scale that
// keeps seeing what stands in it however long it rests.
#include <gtest/gtest.h>

#include "game/heroes/Rada.h"
#include "game/physics/NodeTag.h"
#include "tests/game/heroes/HeroFixture.h"

using namespace game;
using hero_test::HeroTest;

namespace {

struct RadaTest : HeroTest {
    // A static box the radar's mask admits, with a contact counter.
    struct Counter : b2ContactListener {
        int begins = 0, ends = 0;
        void BeginContact(b2Contact*) override { ++begins; }
        void EndContact(b2Contact*) override { ++ends; }
    };
    b2Body* staticBox(eng::Vec2 at, float half) {
        b2BodyDef def;
        def.position = PhysicsHelper::toMetres(at);
        b2Body* b = stage->world()->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(PhysicsHelper::toMetres(half), PhysicsHelper::toMetres(half));
        b2FixtureDef fd;
        fd.shape = &box;
        fd.filter.categoryBits = CAT_ENEMY;
        b->CreateFixture(&fd);
        return b;
    }
};

TEST_F(RadaTest, ItsReachIsHalfItsScaledWidthAndItIsASensor) {
    Rada* r = Rada::create("Animation/CoLong/blash.png");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getTag(), NodeTag::RADA);
    for (float divisor : {1.0f, 1.5f, 5.0f}) {
        r->setScale(W() / r->getContentSize().width / divisor);
        r->initCirclePhysic(stage->world(), {300, 200});
        b2Body* b = r->getB2Body();
        ASSERT_NE(b, nullptr);
        const b2Fixture* f = b->GetFixtureList();
        ASSERT_EQ(f->GetNext(), nullptr) << "the old body's fixture is gone with it";
        EXPECT_EQ(f->GetType(), b2Shape::e_circle);
        EXPECT_NEAR(f->GetShape()->m_radius * 32, W() / 2 / divisor, 1e-2) << divisor;
        EXPECT_TRUE(f->IsSensor());
        EXPECT_EQ(PhysicsHelper::actorOf(b), r);
    }
    r->getB2Body()->GetWorld()->DestroyBody(r->getB2Body());
    r->setB2Body(nullptr);
}

TEST_F(RadaTest, RestingForSecondsItStaysPutAndStillSeesNewcomers) {
    Counter counter;
    stage->world()->SetContactListener(&counter);
    Rada* r = Rada::create("Animation/CoLong/blash.png");
    ASSERT_NE(r, nullptr);
    r->retain();
    r->setScale(W() / r->getContentSize().width / 5);
    r->initCirclePhysic(stage->world(), {300, 200});
    b2Body* b = r->getB2Body();
    h.step(120);  // long past Box2D's time to fall asleep
    EXPECT_TRUE(b->IsAwake());
    EXPECT_NEAR(b->GetPosition().x * 32, 300, 1e-3);
    EXPECT_NEAR(b->GetPosition().y * 32, 200, 1e-3);
    EXPECT_EQ(b->GetLinearVelocity(), b2Vec2(0, 0));
    // A static body appearing inside it is seen, and leaves again when the
    // radar is carried away by hand.
    staticBox({310, 200}, 4);
    h.step();
    EXPECT_EQ(counter.begins, 1);
    b->SetTransform(b2Vec2(-50, -50), 0);
    h.step();
    EXPECT_EQ(counter.ends, 1);
    stage->world()->DestroyBody(b);
    r->setB2Body(nullptr);
    r->release();
    stage->world()->SetContactListener(nullptr);
}

TEST_F(RadaTest, AMissingPictureGivesNoRadar) {
    EXPECT_EQ(Rada::create("Animation/CoLong/none.png"), nullptr);
}

}  // namespace
