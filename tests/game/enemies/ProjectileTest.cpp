// The ranged kinds and their one projectile each: rhythm and reach of the
// throws, flight and facing, relaunch from the hand, and putting it away.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/EnemyHoacDo2.h"
#include "game/enemies/EnemyHongLangBa2.h"
#include "game/enemies/EnemyLinhTenXien.h"
#include "game/enemies/EnemyToanChanStudent2.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace game;

namespace {

struct ProjectileTest : enemy_test::EnemyStage {
    template <class K>
    K* thrower(const char* group, int tag) {
        start({{group, {{px(0.8f), 144}}}});
        auto list = shown(game->getSegment(0), tag);
        EXPECT_EQ(list.size(), 1u);
        return list.empty() ? nullptr : dynamic_cast<K*>(list[0]);
    }
    void heroAt(float x, float y) { hero->setPosition(x, y); }
    void stepWorld(int n) {
        for (int i = 0; i < n; ++i) game->getWorld()->Step(1.0f / 60, 8, 3);
    }
    int projectileBodies() const {
        int n = 0;
        for (b2Body* b = game->getWorld()->GetBodyList(); b; b = b->GetNext())
            if (auto* a = PhysicsHelper::actorOf(b); a && a->getTag() == NodeTag::ENEMY_PROJECTILE) ++n;
        return n;
    }
};

TEST_F(ProjectileTest, TheSeniorStudentThrowsAtAFixedRhythmWhereverTheHeroIs) {
    auto* t = thrower<EnemyToanChanStudent2>("toanchan_student2", 102);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->getSlash(), nullptr);
    EXPECT_EQ(t->getSlash()->getParent(), t->getParent());
    // The stage starts its count at 100; the first frame of the run counted one.
    const int c0 = t->getControlAttack();
    EXPECT_EQ(c0, 101);
    heroAt(t->worldX() - 0.3f * W(), 1000);  // far above: no range test
    int first = 0, second = 0;
    for (int i = 1; i <= 200 && !second; ++i) {
        stepWorld(1);
        const bool had = t->getSlash()->getB2Body() != nullptr;
        b2Vec2 before = had ? t->getSlash()->getB2Body()->GetPosition() : b2Vec2(0, 0);
        t->updateMe(hero);
        b2Body* b = t->getSlash()->getB2Body();
        if (!first && b)
            first = i;
        else if (first && b && had && b->GetPosition().x > before.x + 0.01f)
            second = i;
    }
    EXPECT_EQ(first, 121 - c0);
    EXPECT_EQ(second - first, 121);
    b2Body* b = t->getSlash()->getB2Body();
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(PhysicsHelper::toPoints(b->GetLinearVelocity().x), -W() / 3, 0.01f);
    EXPECT_EQ(b->GetFixtureList()->GetFilterData().categoryBits, CAT_ENEMY_WEAPON);
    EXPECT_EQ(b->GetFixtureList()->GetFilterData().maskBits, 129);
    EXPECT_TRUE(t->getSlash()->isVisible());
}

TEST_F(ProjectileTest, ASecondThrowTakesTheFlyingProjectileBackToTheHand) {
    auto* t = thrower<EnemyToanChanStudent2>("toanchan_student2", 102);
    ASSERT_NE(t, nullptr);
    t->attack();
    const b2Vec2 hand = t->getSlash()->getB2Body()->GetPosition();
    stepWorld(30);
    ASSERT_LT(t->getSlash()->getB2Body()->GetPosition().x, hand.x - 1);
    t->attack();
    EXPECT_NEAR(t->getSlash()->getB2Body()->GetPosition().x, hand.x, 1e-4);
    EXPECT_EQ(projectileBodies(), 1) << "never two in the air";
}

TEST_F(ProjectileTest, ADarkBladeAimedStraightLeftPointsAlongItsFlight) {
    auto* t = thrower<EnemyHoacDo2>("hoacdo_2", 104);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->getSlash()->isVisible()) << "hidden until its first throw";
    t->attack(eng::Vec2(t->worldX() - 200, t->worldY()));
    EXPECT_NEAR(std::fmod(t->getSlash()->getRotation() + 360, 360), 0, 1e-3);
    stepWorld(10);
    t->updateMe(hero);
    EXPECT_NEAR(std::fmod(t->getSlash()->getRotation() + 360, 360), 0, 1e-3);
    EXPECT_LT(t->getSlash()->getB2Body()->GetLinearVelocity().x, 0);
}

TEST_F(ProjectileTest, AnArcherOnlyShootsWithTheHeroInReachOnHisLeft) {
    auto* t = thrower<EnemyHoacDo2>("linhtenthang", 105);
    ASSERT_NE(t, nullptr);
    heroAt(t->worldX() + 10, t->worldY());  // behind him: out of reach
    for (int i = 0; i < 100; ++i) t->updateMe(hero);
    EXPECT_EQ(t->getSlash()->getB2Body(), nullptr);
    heroAt(t->worldX() - 0.9f * W(), t->worldY());
    t->updateMe(hero);
    ASSERT_NE(t->getSlash()->getB2Body(), nullptr) << "in reach for the first time: at once";
    EXPECT_NEAR(t->getSlash()->getRotation(), 360, 1e-3);
}

TEST_F(ProjectileTest, ALobbedArrowRisesThenFallsAndTurnsWithItsArc) {
    auto* t = thrower<EnemyLinhTenXien>("linhtenxien", 106);
    ASSERT_NE(t, nullptr);
    t->attack(hero->getPosition());
    b2Body* b = t->getSlash()->getB2Body();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->GetGravityScale(), 1.1f);
    EXPECT_GT(b->GetLinearVelocity().y, 0);
    bool fell = false;
    for (int i = 0; i < 240 && !fell; ++i) {
        stepWorld(1);
        t->getSlash()->updateMe(hero);
        const b2Vec2 v = b->GetLinearVelocity();
        EXPECT_NEAR(t->getSlash()->getRotation(), 180 - std::atan2(v.y, v.x) * 180 / 3.14159265f, 1e-2);
        fell = v.y < 0;
    }
    EXPECT_TRUE(fell);
}

TEST_F(ProjectileTest, DartsAreNotThrownAtAnEagleRiderButTheAimAndCountGoOn) {
    auto* t = thrower<EnemyHongLangBa2>("lms_student lv2", 103);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getTag(), 103) << "the pool's kind wins over the one it was made with";
    ASSERT_NE(t->getEnemyDarts(), nullptr);
    hero->setIsDriverEagle(true);
    heroAt(t->worldX() - 0.3f * W(), t->worldY() + 0.1f * H());
    const int c0 = t->getControlAttack();
    for (int i = 0; i < 60; ++i) t->updateMe(hero);
    EXPECT_EQ(t->getEnemyDarts()->getB2Body(), nullptr);
    EXPECT_EQ(t->getControlAttack(), c0 + 60);
    EXPECT_GT(t->getControlAttack(), 120);
    EXPECT_NEAR(t->getAngle(), std::atan2(0.1f * H(), -0.3f * W()), 1e-3);
    hero->setIsDriverEagle(false);
    t->updateMe(hero);
    ASSERT_NE(t->getEnemyDarts()->getB2Body(), nullptr);
    EXPECT_EQ(t->getControlAttack(), 0);
}

TEST_F(ProjectileTest, AStruckProjectileIsPutAwayAndADeadThrowersVanishesAtOnce) {
    auto* t = thrower<EnemyToanChanStudent2>("toanchan_student2", 102);
    ASSERT_NE(t, nullptr);
    heroAt(0, 1000);
    t->attack();
    t->getSlash()->setIsDie(true);  // what a skill's touch does
    t->updateMe(hero);
    EXPECT_EQ(t->getSlash()->getB2Body(), nullptr);
    EXPECT_FALSE(t->getSlash()->isVisible());
    EXPECT_FALSE(t->getSlash()->getIsDie());
    t->attack();
    stepWorld(5);
    t->setIsDie(true);
    t->updateMe(hero);
    EXPECT_EQ(t->getB2Body(), nullptr);
    EXPECT_EQ(t->getSlash()->getB2Body(), nullptr) << "gone in mid-flight";
    EXPECT_FALSE(t->getSlash()->isVisible());
}

}  // namespace
