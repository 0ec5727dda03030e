// The ranged kinds and their one projectile each: rhythm and reach of the
// throws, flight and facing, relaunch from the hand, and putting it away.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>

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

// Puts one ranged enemy on the stage, calls its updateMe() or attack() by hand, and reads the body
// of its projectile to learn when it throws, how the shot flies and when it is put away. thrower()
// must come first, as it starts the stage and finds the enemy. Physics and enemy updates are run
// apart: stepWorld() makes a shot fly, while updateMe() moves the count and decides on a throw.
// The projectile is one object used again and again, with a null body while it is not in flight. A
// new throw therefore shows as a body appearing, or as a jump back to the right, against the
// flight.
struct ProjectileTest : enemy_test::EnemyStage {
    // Starts the stage with a single enemy of the group and returns it as a K. The result is null
    // if none was found or if it is of another class, so the tests assert on it before use.
    template <class K>
    K* thrower(const char* group, int tag) {
        start({{group, {{px(0.8f), 144}}}});
        auto list = shown(game->getSegment(0), tag);
        EXPECT_EQ(list.size(), 1u);
        return list.empty() ? nullptr : dynamic_cast<K*>(list[0]);
    }
    void heroAt(float x, float y) { hero->setPosition(x, y); }
    // Runs Box2D alone, without the stage's frame, so an enemy's count advances only when a test
    // calls updateMe().
    void stepWorld(int n) {
        for (int i = 0; i < n; ++i) game->getWorld()->Step(1.0f / 60, 8, 3);
    }
    int projectileBodies() const {
        int n = 0;
        // Walks every body in the world and skips those without an actor, so a second projectile
        // body left behind by a throw would be counted too.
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
    // Zero means not seen yet, which is why the frames are counted from 1.
    int first = 0, second = 0;
    for (int i = 1; i <= 200 && !second; ++i) {
        stepWorld(1);
        const bool had = t->getSlash()->getB2Body() != nullptr;
        // Taken after the world step and before the update, so any difference found afterwards was
        // made by updateMe() and not by the flight.
        b2Vec2 before = had ? t->getSlash()->getB2Body()->GetPosition() : b2Vec2(0, 0);
        t->updateMe(hero);
        b2Body* b = t->getSlash()->getB2Body();
        // The slash flies left, so only a new launch from the hand can move it right. The 0.01 m
        // margin keeps rounding from counting as a throw.
        if (!first && b)
            first = i;
        else if (first && b && had && b->GetPosition().x > before.x + 0.01f)
            second = i;
    }
    // From 101, the 20th update brings the count to 121 and throws. A count begun again at 0 needs
    // 121 more, so the second throw falls on update 141, within the 200 allowed.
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
    // Calling attack() directly passes over the count, so the throw happens here and now.
    t->attack();
    // The body has not moved since the launch, so this is the place of the hand.
    const b2Vec2 hand = t->getSlash()->getB2Body()->GetPosition();
    // Half a second at a third of a screen a second takes it about a sixth of a screen to the
    // left.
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
    // Adding 360 and taking the remainder makes 0 and 360 the same heading.
    EXPECT_NEAR(std::fmod(t->getSlash()->getRotation() + 360, 360), 0, 1e-3);
    stepWorld(10);
    // The world step moves the body only; this update gives the slash its chance to turn, and it
    // must keep its heading.
    t->updateMe(hero);
    EXPECT_NEAR(std::fmod(t->getSlash()->getRotation() + 360, 360), 0, 1e-3);
    EXPECT_LT(t->getSlash()->getB2Body()->GetLinearVelocity().x, 0);
}

TEST_F(ProjectileTest, AnArcherOnlyShootsWithTheHeroInReachOnHisLeft) {
    auto* t = thrower<EnemyHoacDo2>("linhtenthang", 105);
    ASSERT_NE(t, nullptr);
    heroAt(t->worldX() + 10, t->worldY());  // behind him: out of reach
    // Time passes for the archer while the hero is out of reach, and none of these updates may
    // throw.
    for (int i = 0; i < 100; ++i) t->updateMe(hero);
    EXPECT_EQ(t->getSlash()->getB2Body(), nullptr);
    heroAt(t->worldX() - 0.9f * W(), t->worldY());
    // A single update has to be enough: the wait does not begin only when the hero comes into
    // reach.
    t->updateMe(hero);
    ASSERT_NE(t->getSlash()->getB2Body(), nullptr) << "in reach for the first time: at once";
    // Compared with 360 directly, so the same heading given as 0 would fail here.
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
        // The arrow is updated by itself rather than through its thrower, so no new throw can
        // disturb the arc.
        t->getSlash()->updateMe(hero);
        const b2Vec2 v = b->GetLinearVelocity();
        // The angle of flight is taken from 180: level to the left (180) gives 0, rising to the
        // left (135) gives 45, and falling to the left (-135) gives 315.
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
    // Well within reach, as the reach tests show, so the eagle flag alone holds the throw back.
    heroAt(t->worldX() - 0.3f * W(), t->worldY() + 0.1f * H());
    const int c0 = t->getControlAttack();
    for (int i = 0; i < 60; ++i) t->updateMe(hero);
    EXPECT_EQ(t->getEnemyDarts()->getB2Body(), nullptr);
    EXPECT_EQ(t->getControlAttack(), c0 + 60);
    // With 60 updates added, this needs a starting count of at least 61, and shows that a throw
    // was already due while it was withheld.
    EXPECT_GT(t->getControlAttack(), 120);
    // The angle is in radians, from the thrower to the hero: 0.3 of a width to the left and 0.1 of
    // a height up.
    EXPECT_NEAR(t->getAngle(), std::atan2(0.1f * H(), -0.3f * W()), 1e-3);
    hero->setIsDriverEagle(false);
    // The count is already past its limit, so the first update without the eagle throws and sets
    // it back to 0.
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
    // The mark has to be cleared along with the body, since the same object is thrown again below.
    EXPECT_FALSE(t->getSlash()->getIsDie());
    t->attack();
    stepWorld(5);
    // Thrown again and let fly a little first, so the thrower dies with its projectile in the air.
    t->setIsDie(true);
    t->updateMe(hero);
    EXPECT_EQ(t->getB2Body(), nullptr);
    EXPECT_EQ(t->getSlash()->getB2Body(), nullptr) << "gone in mid-flight";
    EXPECT_FALSE(t->getSlash()->isVisible());
}

// The projectile a ranged kind throws: its own for the throwers, the darts for
// the second-level Hong Lang Ba student.
Slash* projectileOf(BaseEnemy* e) {
    // The dark blade and the two archers have no branch of their own. They have to pass the second
    // cast, because the suites below assert that each of them has a projectile.
    if (auto* d = dynamic_cast<EnemyHongLangBa2*>(e)) return d->getEnemyDarts();
    if (auto* t = dynamic_cast<EnemyToanChanStudent2*>(e)) return t->getSlash();
    return nullptr;
}

struct Rhythm {
    const char* name;
    const char* group;
    int tag;
    int framesBetween;  // between two throws with the hero kept in reach
    float speed;        // of the projectile as it leaves, in screen widths a second
};
void PrintTo(const Rhythm& c, std::ostream* os) {
    *os << c.name;
}
struct RhythmTest : ProjectileTest, ::testing::WithParamInterface<Rhythm> {};

TEST_P(RhythmTest, EachRangedKindThrowsAtItsOwnPaceAndSpeed) {
    const Rhythm& c = GetParam();
    auto* t = thrower<BaseEnemy>(c.group, c.tag);
    ASSERT_NE(t, nullptr);
    Slash* p = projectileOf(t);
    ASSERT_NE(p, nullptr);
    heroAt(t->worldX() - 0.3f * W(), t->worldY());
    int first = 0, second = 0;
    float speed = 0;
    // Stops at the second throw; 400 updates leave room for a first wait and the longest gap in
    // the table, 121.
    for (int i = 1; i <= 400 && !second; ++i) {
        stepWorld(1);
        const bool had = p->getB2Body() != nullptr;
        const b2Vec2 before = had ? p->getB2Body()->GetPosition() : b2Vec2(0, 0);
        t->updateMe(hero);
        b2Body* b = p->getB2Body();
        // A missing body counts as well, because a shot may have been put away between throws. The
        // darts cover about 1.06 screens in 121 frames, beyond the three quarters at which they
        // are removed.
        const bool thrown = b && (!had || b->GetPosition().x > before.x + 0.01f);
        if (thrown && !first) {
            first = i;
            // The full length of the velocity, not its x part, since a lobbed arrow also leaves
            // upwards.
            speed = PhysicsHelper::toPoints(b->GetLinearVelocity().Length());
        } else if (thrown) {
            second = i;
        }
    }
    ASSERT_GT(first, 0);
    // If no second throw was seen, second is still 0, the difference is negative and the check
    // fails.
    EXPECT_EQ(second - first, c.framesBetween);
    EXPECT_NEAR(speed, c.speed * W(), 0.5f);
}

// A speed of 1 / 1.9 crosses a screen in 1.9 seconds; the lobbed arrow leaves twice as fast.
INSTANTIATE_TEST_SUITE_P(Enemy, RhythmTest,
                         ::testing::Values(Rhythm{"DarkBlade", "hoacdo_2", 104, 119, 1 / 1.9f},
                                           Rhythm{"StraightArrow", "linhtenthang", 105, 79, 1 / 1.9f},
                                           Rhythm{"LobbedArrow", "linhtenxien", 106, 79, 2 / 1.9f},
                                           Rhythm{"Darts", "lms_student lv2", 103, 121, 1 / 1.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

// One place of the hero and whether it draws a throw. A negative dx puts him to the left of the
// thrower.
struct Reach {
    const char* name;
    const char* group;
    int tag;
    float dx, dy;  // hero from the thrower, in screen widths and heights
    bool throws;
};
void PrintTo(const Reach& c, std::ostream* os) {
    *os << c.name;
}
struct ReachTest : ProjectileTest, ::testing::WithParamInterface<Reach> {};

TEST_P(ReachTest, ARangedKindThrowsOnlyWithTheHeroInItsReach) {
    const Reach& c = GetParam();
    auto* t = thrower<BaseEnemy>(c.group, c.tag);
    ASSERT_NE(t, nullptr);
    Slash* p = projectileOf(t);
    ASSERT_NE(p, nullptr);
    heroAt(t->worldX() + c.dx * W(), t->worldY() + c.dy * H());
    // Long enough for any count a placed thrower starts from.
    for (int i = 0; i < 130 && !p->getB2Body(); ++i) t->updateMe(hero);
    EXPECT_EQ(p->getB2Body() != nullptr, c.throws);
}

// The rows stand in pairs just inside and just outside a limit. Across, the dark blade and the
// darts turn between 0.59 and 0.61 of a width and the archer between 0.99 and 1.01; the limits in
// height differ for all three.
INSTANTIATE_TEST_SUITE_P(Enemy, ReachTest,
                         ::testing::Values(Reach{"DarkBladeNear", "hoacdo_2", 104, -0.59f, 0, true},
                                           Reach{"DarkBladeTooFar", "hoacdo_2", 104, -0.61f, 0, false},
                                           Reach{"DarkBladeHigh", "hoacdo_2", 104, -0.3f, 0.445f, true},
                                           Reach{"DarkBladeTooHigh", "hoacdo_2", 104, -0.3f, 0.465f, false},
                                           Reach{"DarkBladeTooLow", "hoacdo_2", 104, -0.3f, -0.465f, false},
                                           Reach{"ArcherFar", "linhtenthang", 105, -0.99f, 0, true},
                                           Reach{"ArcherTooFar", "linhtenthang", 105, -1.01f, 0, false},
                                           Reach{"ArcherHigh", "linhtenthang", 105, -0.3f, 0.49f, true},
                                           Reach{"ArcherTooHigh", "linhtenthang", 105, -0.3f, 0.51f, false},
                                           Reach{"DartsNear", "lms_student lv2", 103, -0.59f, 0, true},
                                           Reach{"DartsTooFar", "lms_student lv2", 103, -0.61f, 0, false},
                                           Reach{"DartsHigh", "lms_student lv2", 103, -0.3f, 0.32f, true},
                                           Reach{"DartsTooHigh", "lms_student lv2", 103, -0.3f, 0.34f, false},
                                           Reach{"DartsLow", "lms_student lv2", 103, -0.3f, -0.32f, true},
                                           Reach{"DartsTooLow", "lms_student lv2", 103, -0.3f, -0.34f,
                                                 false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PutAwayTest : ProjectileTest, ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(PutAwayTest, AProjectileThreeQuartersOfAScreenPastItsThrowerIsPutAway) {
    const auto [group, tag] = GetParam();
    auto* t = thrower<BaseEnemy>(group, tag);
    ASSERT_NE(t, nullptr);
    Slash* p = projectileOf(t);
    ASSERT_NE(p, nullptr);
    heroAt(t->worldX() - 0.3f * W(), t->worldY());
    // Ends right after the throw, when the count has just started again, so the two updates below
    // cannot launch it a second time.
    for (int i = 0; i < 130 && !p->getB2Body(); ++i) t->updateMe(hero);
    b2Body* b = p->getB2Body();
    ASSERT_NE(b, nullptr);
    // Stopped and then placed by hand, so that only the distance from the thrower differs between
    // the two updates.
    b->SetLinearVelocity(b2Vec2(0, 0));
    b->SetTransform(b2Vec2(PhysicsHelper::toMetres(t->worldX() - 0.74f * W()), b->GetPosition().y), 0);
    t->updateMe(hero);
    EXPECT_TRUE(p->isVisible());
    // A step from 0.74 to 0.76 of a screen encloses the limit of three quarters. The update that
    // follows removes the body, so b must not be used after it.
    b->SetTransform(b2Vec2(PhysicsHelper::toMetres(t->worldX() - 0.76f * W()), b->GetPosition().y), 0);
    t->updateMe(hero);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->getB2Body(), nullptr);
}

// The cases are named by tag, because "lms_student lv2" holds a space, which GoogleTest does not
// accept in a test name.
INSTANTIATE_TEST_SUITE_P(Enemy, PutAwayTest,
                         ::testing::Values(std::pair{"toanchan_student2", 102},
                                           std::pair{"lms_student lv2", 103}),
                         [](const auto& info) { return std::to_string(info.param.second); });

}  // namespace
