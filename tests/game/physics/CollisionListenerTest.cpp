// The contact rules with real Box2D bodies: landing on one-way ground,
// hurting, sword and skill strikes, treasure, radars, bosses, projectiles,
// the under-ground and the eagle. Stand-in actors implement the small
// interfaces the rules call; actors that do not are left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/skeleton/SkeletonData.h"
#include "game/heroes/ChimDieu.h"
#include "game/heroes/DQ_DocCoKiemPhap.h"
#include "game/heroes/DQ_TieuHonChuong.h"
#include "game/physics/NodeTag.h"
#include "tests/game/heroes/HeroFixture.h"

using namespace game;
using hero_test::HeroTest;

namespace {

// Builds a one-circle body from sizes in points. Gravity is switched off so that the body stays
// where a test puts it, even when dynamic. The world owns the result; a caller with an actor
// passes it on to setB2Body, so the actor can manage it. A null actor leaves the body without a
// link to a node.
b2Body* circleBody(b2World* w, eng::Node* actor, b2BodyType type, eng::Vec2 at, float radiusPt, uint16_t cat,
                   uint16_t mask, bool sensor = false) {
    b2BodyDef def;
    def.type = type;
    def.position = PhysicsHelper::toMetres(at);
    def.gravityScale = 0;
    if (actor) PhysicsHelper::setActor(def, actor);
    b2Body* b = w->CreateBody(&def);
    b2CircleShape c;
    c.m_radius = PhysicsHelper::toMetres(radiusPt);
    b2FixtureDef fd;
    fd.shape = &c;
    fd.density = 1;
    // A sensor reports contacts but pushes nothing, so overlapping bodies are not driven apart
    // while a test looks at them.
    fd.isSensor = sensor;
    fd.filter.categoryBits = cat;
    fd.filter.maskBits = mask;
    b->CreateFixture(&fd);
    return b;
}

eng::SkeletonData* fixtureData() {
    return eng::SkeletonData::createFromFiles("Fixture/hero.json", "Fixture/hero.atlas", 0.3f);
}

// Records which calls the rules make instead of acting on them. The tag given at creation decides
// how the rules classify the enemy, and damage is what a touch may cost the hero.
class FakeEnemy : public B2Skeleton, public CollisionListener::Enemy {
public:
    static FakeEnemy* create(int tag, int damage) {
        auto* e = new FakeEnemy();
        e->initActor(fixtureData());
        e->setTag(tag);
        e->damage = damage;
        e->autorelease();
        return e;
    }
    void attack() override { ++attacks; }
    bool getIsDie() const override { return isDie; }
    // Kept apart from hit(), because the tests distinguish a strike that kills from one that
    // merely lands.
    void setIsDie(bool v) override { isDie = v; }
    int getDamage() const override { return damage; }
    void hit() override { ++hits; }
    int attacks = 0, hits = 0, damage = 1;
    bool isDie = false;
};

// Implements the boss interface with counters. A call to die() is counted in hits and changes
// nothing else, so the boss can be struck and inspected in the same test.
class FakeBoss : public B2Skeleton, public CollisionListener::Boss {
public:
    static FakeBoss* create() {
        auto* e = new FakeBoss();
        e->initActor(fixtureData());
        e->setTag(NodeTag::BOSS);
        e->autorelease();
        return e;
    }
    int getCurrentStateId() const override { return stateId; }
    void exitCurrentState() override { ++exits; }
    void die() override { ++hits; }
    int stateId = 0, exits = 0, hits = 0;
};

class FakeTreasure : public B2Skeleton, public CollisionListener::Treasure {
public:
    static FakeTreasure* create(int tag) {
        auto* e = new FakeTreasure();
        e->initActor(fixtureData());
        e->setTag(tag);
        e->autorelease();
        return e;
    }
    // Returns true on the first call only, and that result is what allows the payment. Calls are
    // counted separately from the outcome, so a test can tell a contact that paid nothing from no
    // contact at all.
    bool picked() override {
        ++pickCalls;
        if (taken) return false;
        taken = true;
        return true;
    }
    // Follows the same once-only pattern as picked(), with a flag of its own.
    bool breakOpen() override {
        ++breakCalls;
        if (broken) return false;
        broken = true;
        return true;
    }
    bool taken = false, broken = false;
    int pickCalls = 0, breakCalls = 0;
};

// A projectile that remembers whether the rules declared it dead. It stays in the scene with its
// body, so the test can read the flag after the step.
class FakeShot : public B2Sprite, public CollisionListener::Projectile {
public:
    static FakeShot* create() {
        auto* s = new FakeShot();
        s->init();
        s->setTag(NodeTag::ENEMY_PROJECTILE);
        s->autorelease();
        return s;
    }
    void setIsDie(bool v) override { isDie = v; }
    bool isDie = false;
};

// A tag-55 object of some other class: the rules must not take it for a palm.
class OtherTag55 : public B2Sprite {
public:
    static OtherTag55* create() {
        auto* s = new OtherTag55();
        s->init();
        s->setTag(NodeTag::DQ_TIEU_HON_CHUONG);
        s->autorelease();
        return s;
    }
};

// Adds the placement helpers that the contact tests share to the hero fixture.
struct ContactTest : HeroTest {
    // A hero standing still in the air (no gravity) at `at`, so each test
    // places the other body exactly.
    void floatingHero(eng::Vec2 at = {200, 200}) {
        // The hero must exist before gravity is switched off, since the setting belongs to its
        // body. The final step lets the fixture settle before a test places anything relative to
        // the hero.
        makeHero(at);
        hero->getB2Body()->SetGravityScale(0);
        hero->setMoveVel(0);
        h.step();
    }
    b2Vec2 heroCentre() const { return hero->getB2Body()->GetPosition(); }
    eng::Vec2 heroCentrePt() const { return PhysicsHelper::toPoints(heroCentre()); }
    float r() const { return hero->getTrueRadiusOfHero(); }
    // Puts the node on the stage and returns it with its own type, so creation, adding and later
    // access fit in one expression.
    template <class T>
    T* add(T* node) {
        stage->addChild(node);
        return node;
    }
};

// --- landing and the one-way ground ------------------------------------------------------

TEST_F(ContactTest, ATouchDownFromAboveLandsTheHeroAndGivesBothJumpsBack) {
    stage->ground(0, 2000, 40);
    makeHero({100, 200});
    // With the counter at zero beforehand, the 2 checked below can come only from the landing.
    hero->setNumberOfJump(0);
    ASSERT_TRUE(h.stepUntil([&] { return hero->getOnGround(); }, 120));
    EXPECT_EQ(hero->getNumberOfJump(), 2);
    EXPECT_TRUE(hero->getSmokeLand()->isVisible());
    h.step(10);
    // Standing on the strip: the feet sit on its surface.
    EXPECT_NEAR(hero->getPositionY(), 40, 1.0f);
}

TEST_F(ContactTest, AStripMetSideOnAtMidHeightIsRunThrough) {
    stage->ground(-1000, 100000, 40);
    makeHero({100, 60});
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 120));
    // A strip whose end the hero meets with its middle.
    stage->ground(400, 600, 40 + r());
    // The hero's centre is one radius above the surface it runs on, so a strip at 40 + r meets it
    // at mid-height. Clearing the ground flag and setting one jump makes a wrongly detected
    // landing visible, as it would change both.
    hero->setOnGround(false);
    hero->setNumberOfJump(1);
    // The strip ends at 600, so passing 700 means the hero has crossed all of it.
    ASSERT_TRUE(h.stepUntil([&] { return hero->getPositionX() > 700; }, 240));
    EXPECT_FALSE(hero->getOnGround());
    EXPECT_EQ(hero->getNumberOfJump(), 1);
    EXPECT_NEAR(hero->getPositionY(), 40, 1.0f);
    // A solid collision with the end of the strip would have cost speed, so an unchanged velocity
    // shows the contact was disabled and not just survived.
    EXPECT_NEAR(hero->getB2Body()->GetLinearVelocity().x, hero->getMoveVel(), 1e-3);
}

TEST_F(ContactTest, AStripAboveIsJumpedUpThroughAndThenLandedOn) {
    stage->ground(-1000, 100000, 40);
    makeHero({100, 60});
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 120));
    const float high = 130;
    stage->ground(0, 100000, high);
    ASSERT_TRUE(jump());
    float top = 0;
    // The highest point is tracked because the end position alone could not show that the hero
    // rose clear of the strip before coming down on it.
    for (int i = 0; i < 120; ++i) {
        h.step();
        top = std::max(top, hero->getPositionY());
    }
    EXPECT_GT(top, high + 5);
    EXPECT_TRUE(hero->getOnGround());
    EXPECT_NEAR(hero->getPositionY(), high, 1.0f);
    EXPECT_EQ(current(), "run");
}

// --- enemies ---------------------------------------------------------------------------

struct EnemyCase {
    // Becomes the suffix of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    int tag;
    int damage;
    int health;
    float offsetRadii;  // enemy centre minus hero centre, in hero radii
    bool noDie;
    // Whether attack() should be called. It is separate from the health, because an enemy can
    // attack without hurting.
    bool attacks;
    int healthAfter;
};

struct EnemyTouch : ContactTest, ::testing::WithParamInterface<EnemyCase> {};

TEST_P(EnemyTouch, HurtsOnlyWhenTheRulesSaySo) {
    const EnemyCase& c = GetParam();
    floatingHero();
    hero->setHealth(c.health);
    hero->setIsNoDie(c.noDie);
    auto* e = add(FakeEnemy::create(c.tag, c.damage));
    // With half the hero's radius the two circles touch up to 1.5 radii apart. Offsets of 1.0 and
    // -1.2 both overlap, so the outcome depends on the rules and not on the distance.
    const float er = r() * 0.5f;
    eng::Vec2 at = heroCentrePt() + eng::Vec2(c.offsetRadii * r(), 0);
    // The mask admits the hero in each case, tag 105 included. The filter therefore lets the
    // contact through, and the tag has to stop it.
    e->setB2Body(
        circleBody(stage->world(), e, b2_staticBody, at, er, CAT_ENEMY, CollisionMask::ENEMY_TOUCHING));
    h.step();
    EXPECT_EQ(e->attacks, c.attacks ? 1 : 0);
    EXPECT_EQ(hero->getHealth(), c.healthAfter);
    const bool hurt = c.healthAfter != c.health;
    EXPECT_EQ(hero->getIsPriorInjured(), hurt);
    // The screen also shows at one heart or less, even when this contact did no harm.
    EXPECT_EQ(hero->getBloodScreen()->isVisible(), hurt || c.healthAfter <= 1);
    // At zero health the hero is not expected to be in the injured state, so the state is checked
    // only for a survivor.
    if (hurt && c.healthAfter > 0) {
        EXPECT_EQ(current(), "injured");
    }
}

// The first case takes 2 from 4 and leaves 2. Damage 9 against health 3 stops at 0 instead of
// going to -6. The invulnerable hero still provokes the attack, while the enemy already behind and
// the one with tag 105 do not attack at all.
INSTANTIATE_TEST_SUITE_P(
    Contacts, EnemyTouch,
    ::testing::Values(EnemyCase{"AheadHurtsByItsDamage", 130, 2, 4, 1.0f, false, true, 2},
                      EnemyCase{"DamageBeyondHealthLeavesZero", 130, 9, 3, 1.0f, false, true, 0},
                      EnemyCase{"AlreadyPassedIsHarmless", 130, 2, 4, -1.2f, false, false, 4},
                      EnemyCase{"InvulnerableHeroIsNotHurt", 130, 2, 4, 1.0f, true, true, 4},
                      EnemyCase{"KindsThatNeverTouchTheHero", 105, 2, 4, 1.0f, false, false, 4},
                      EnemyCase{"TrapsHurtToo", 122, 1, 4, 1.0f, false, true, 3}),
    [](const ::testing::TestParamInfo<EnemyCase>& i) { return std::string(i.param.name); });

TEST_F(ContactTest, ADyingEnemyAttacksButDoesNotHurt) {
    floatingHero();
    auto* e = add(FakeEnemy::create(130, 2));
    // Set before the step, so the enemy is already dying when the contact begins.
    e->isDie = true;
    e->setB2Body(circleBody(stage->world(), e, b2_staticBody, heroCentrePt() + eng::Vec2(r(), 0), r() / 2,
                            CAT_ENEMY, CollisionMask::ENEMY_TOUCHING));
    const int hp = hero->getHealth();
    h.step();
    EXPECT_EQ(e->attacks, 1);
    EXPECT_EQ(hero->getHealth(), hp);
}

TEST_F(ContactTest, AHurtHeroIsNotHurtAgainUntilItsAnimationEnds) {
    floatingHero();
    hero->setHealth(5);
    auto* a = add(FakeEnemy::create(130, 1));
    a->setB2Body(circleBody(stage->world(), a, b2_staticBody, heroCentrePt() + eng::Vec2(r(), 0), r() / 2,
                            CAT_ENEMY, CollisionMask::ENEMY_TOUCHING));
    h.step();
    EXPECT_EQ(hero->getHealth(), 4);
    // A second enemy is needed, because the first contact has already begun and would not be
    // reported again while the bodies overlap. The hero is still in its injured animation, so the
    // health stays at 4.
    auto* b = add(FakeEnemy::create(130, 1));
    b->setB2Body(circleBody(stage->world(), b, b2_staticBody, heroCentrePt() + eng::Vec2(r(), 0), r() / 2,
                            CAT_ENEMY, CollisionMask::ENEMY_TOUCHING));
    h.step();
    EXPECT_EQ(hero->getHealth(), 4);
}

TEST_F(ContactTest, AProjectileTakesExactlyOneHeartWithNoFloor) {
    floatingHero();
    // Starting from zero shows that this rule has no lower limit: one is subtracted and the result
    // is -1, where an enemy's touch stops at 0.
    hero->setHealth(0);
    hero->getFSM()->setPreviousState(Running::getInstance());
    auto* s = add(FakeShot::create());
    s->setB2Body(circleBody(stage->world(), s, b2_dynamicBody, heroCentrePt(), 4, CAT_ENEMY_WEAPON,
                            CollisionMask::BOSS, true));
    // Only the physics is advanced, so the health is read straight after the contact was handled.
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_EQ(hero->getHealth(), -1);
    EXPECT_TRUE(hero->getIsPriorInjured());
}

// --- skills and the sword -------------------------------------------------------------------

TEST_F(ContactTest, TheSwingingSwordHitsAnEnemyButDoesNotKillIt) {
    floatingHero();
    auto* e = add(FakeEnemy::create(130, 1));
    // The ENEMY mask contains the skill bit 128 but not the sword bit 8, so the blade can reach an
    // enemy only while it carries the skill category.
    hero->changeSwordCategoryBitmask(CAT_SKILL);
    // The enemy is centred on the sword's own body, so the overlap does not depend on where the
    // hero holds it.
    const eng::Vec2 sword = PhysicsHelper::toPoints(hero->getSwordBody()->GetPosition());
    e->setB2Body(circleBody(stage->world(), e, b2_staticBody, sword, 4, CAT_ENEMY, CollisionMask::ENEMY));
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_EQ(e->hits, 1);
    EXPECT_FALSE(e->isDie);
}

TEST_F(ContactTest, TheRestingSwordTouchesNoEnemy) {
    floatingHero();
    auto* e = add(FakeEnemy::create(130, 1));
    const eng::Vec2 sword = PhysicsHelper::toPoints(hero->getSwordBody()->GetPosition());
    e->setB2Body(circleBody(stage->world(), e, b2_staticBody, sword, 4, CAT_ENEMY, CollisionMask::ENEMY));
    stage->world()->Step(1.0f / 60, 8, 3);
    // The setup matches the swinging case except for the category change, so the filter is what
    // keeps the two apart.
    EXPECT_EQ(e->hits, 0);
}

TEST_F(ContactTest, APalmKillsAnEnemyAndLearnsItCollided) {
    floatingHero();
    auto* e = add(FakeEnemy::create(130, 1));
    e->setB2Body(
        circleBody(stage->world(), e, b2_staticBody, {500, 500}, 8, CAT_ENEMY, CollisionMask::ENEMY));
    DQ_TieuHonChuong* palm = hero->getTieuHonPool(0);
    ASSERT_NE(palm, nullptr);
    add(palm);
    // The body is built after the palm has joined the stage, at the enemy's exact position, and
    // the contact begins in the step that follows.
    palm->initCirclePhysic(stage->world(), {500, 500});
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_TRUE(e->isDie);
    // A palm kills through setIsDie() and does not go through hit(), unlike the sword.
    EXPECT_EQ(e->hits, 0);
    EXPECT_TRUE(palm->getIsCollide());
}

TEST_F(ContactTest, AnotherClassCarryingThePalmsTagIsNotTakenForAPalm) {
    floatingHero();
    auto* e = add(FakeEnemy::create(130, 1));
    e->setB2Body(
        circleBody(stage->world(), e, b2_staticBody, {500, 500}, 8, CAT_ENEMY, CollisionMask::ENEMY));
    // The object carries the palm's tag and the skill category but has no palm methods. The rules
    // must check the class before telling it that it collided, yet its strike still counts.
    auto* other = add(OtherTag55::create());
    other->setB2Body(circleBody(stage->world(), other, b2_dynamicBody, {500, 500}, 8, CAT_SKILL,
                                CollisionMask::SWORD, true));
    auto* boss = add(FakeBoss::create());
    boss->setB2Body(
        circleBody(stage->world(), boss, b2_staticBody, {500, 500}, 8, CAT_BOSS, CollisionMask::BOSS));
    // The enemy and the boss are both static and so do not collide with each other; this single
    // step begins only their contacts with the skill.
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_TRUE(e->isDie);
    EXPECT_EQ(boss->hits, 1);
}

// A target tag and a weapon, with the expected hit. Together the cases separate a rule about the
// weapon from one about the target.
struct DummyCase {
    const char* name;
    int dummyTag;
    bool blade;  // the falling sword rather than a palm
    bool hit;
};
struct DummyStrike : ContactTest, ::testing::WithParamInterface<DummyCase> {};

TEST_P(DummyStrike, TheFallingBladeNeverHurtsTheWoodenDummy) {
    const DummyCase& c = GetParam();
    floatingHero();
    auto* dummy = add(FakeEnemy::create(c.dummyTag, 1));
    // The dummy uses the sword category and accepts only skills, so nothing else on the stage can
    // add to its count.
    dummy->setB2Body(circleBody(stage->world(), dummy, b2_staticBody, {500, 500}, 8, CAT_SWORD,
                                CollisionMask::SKILL_ONLY));
    if (c.blade) {
        auto* blade = add(DQ_DocCoKiemPhap::create());
        ASSERT_NE(blade, nullptr);
        blade->initBoxPhysic(stage->world(), {500, 500});
    } else {
        auto* palm = add(DQ_TieuHonChuong::create());
        ASSERT_NE(palm, nullptr);
        palm->initCirclePhysic(stage->world(), {500, 500});
        // The palm is checked right after its first contact. The shared step below keeps the
        // overlap going and must not count a second hit.
        stage->world()->Step(1.0f / 60, 8, 3);
        EXPECT_TRUE(palm->getIsCollide());
    }
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_EQ(dummy->hits, c.hit ? 1 : 0);
    EXPECT_FALSE(dummy->isDie);
}

// Only the pair of blade and tag 101 is exempt: the palm hits 101, and the blade hits 102.
INSTANTIATE_TEST_SUITE_P(Contacts, DummyStrike,
                         ::testing::Values(DummyCase{"BladeOnWoodenDummy", 101, true, false},
                                           DummyCase{"PalmOnWoodenDummy", 101, false, true},
                                           DummyCase{"BladeOnOtherSwordKind", 102, true, true}),
                         [](const ::testing::TestParamInfo<DummyCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(ContactTest, ASkillMeetingAProjectileDestroysItWithASparkWhereItWas) {
    floatingHero();
    eng::Node* segment = eng::Node::create();
    segment->setPosition(100, 0);
    stage->addChild(segment);
    auto* s = FakeShot::create();
    // The position is relative to the segment, so 400 here is 500 on the stage, where the body is
    // placed. The two must agree, because the spark is positioned from the node.
    s->setPosition(400, 300);
    segment->addChild(s);
    s->setB2Body(circleBody(stage->world(), s, b2_dynamicBody, {500, 300}, 4, CAT_ENEMY_WEAPON,
                            CollisionMask::BOSS, true));
    DQ_TieuHonChuong* palm = hero->getTieuHonPool(1);
    add(palm);
    palm->initCirclePhysic(stage->world(), {500, 300});
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_TRUE(s->isDie);
    // Stops the test before the spark is dereferenced, as no spark exists unless the contact was
    // handled.
    ASSERT_NE(hero->getSlashBreak(), nullptr);
    EXPECT_TRUE(hero->getSlashBreak()->isVisible());
    // The segment's offset is added: the spark is where the shot is on the stage.
    EXPECT_FLOAT_EQ(hero->getSlashBreak()->getPositionX(), 500);
    EXPECT_EQ(hero->getSlashBreak()->getCurrent(0)->getAnimationName(), "slash-break");
}

// --- treasure and coin bags -------------------------------------------------------------------

struct TreasureCase {
    const char* name;
    int tag;
    // Multiplies the base value of the treasure; 1 is the normal pay and 2 doubles it.
    int ratio;
    int coins;
};
struct TreasurePickup : ContactTest, ::testing::WithParamInterface<TreasureCase> {};

TEST_P(TreasurePickup, PaysOnceByKindAndRatio) {
    const TreasureCase& c = GetParam();
    floatingHero();
    // Set before the contact, because the payment is worked out when the treasure is picked.
    hero->setCoinRatio(c.ratio);
    auto* t = add(FakeTreasure::create(c.tag));
    t->setB2Body(circleBody(stage->world(), t, b2_dynamicBody, heroCentrePt(), 6, CAT_TREASURE,
                            CollisionMask::HERO_ONLY, true));
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_EQ(hero->getCoinExplored(), c.coins);
    // Pulled through the hero again: a new contact, no new pay.
    t->getB2Body()->SetTransform(b2Vec2(0, 0), 0);
    // Box2D ends and begins contacts inside Step, so a step is needed at the far position. Moving
    // away and back without it would look like one continuous contact.
    stage->world()->Step(1.0f / 60, 8, 3);
    t->getB2Body()->SetTransform(heroCentre(), 0);
    stage->world()->Step(1.0f / 60, 8, 3);
    // The treasure was asked twice but returned true only once, which is why the coins have not
    // grown.
    EXPECT_EQ(t->pickCalls, 2);
    EXPECT_EQ(hero->getCoinExplored(), c.coins);
}

// Tag 99 is worth 5 and tag 100 is worth 10, each times the ratio: a broken bag at ratio 2 pays
// 20.
INSTANTIATE_TEST_SUITE_P(Contacts, TreasurePickup,
                         ::testing::Values(TreasureCase{"Bullion", 99, 1, 5},
                                           TreasureCase{"BrokenBag", 100, 1, 10},
                                           TreasureCase{"BullionDoubleCoin", 99, 2, 10},
                                           TreasureCase{"BrokenBagDoubleCoin", 100, 2, 20}),
                         [](const ::testing::TestParamInfo<TreasureCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(ContactTest, TreasureTagsOnAnotherClassPayNothing) {
    floatingHero();
    // The tag says treasure, but the class lacks that interface, so there is nothing to pick and
    // no coin is paid.
    auto* t = add(FakeEnemy::create(99, 0));
    t->setB2Body(circleBody(stage->world(), t, b2_dynamicBody, heroCentrePt(), 6, CAT_TREASURE,
                            CollisionMask::HERO_ONLY, true));
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_EQ(hero->getCoinExplored(), 0);
}

TEST_F(ContactTest, ACoinBagBreaksOncePaysOnceHoweverManySkillsStrikeIt) {
    floatingHero();
    hero->setCoinRatio(2);
    auto* bag = add(FakeTreasure::create(NodeTag::COIN_BAG));
    bag->setB2Body(circleBody(stage->world(), bag, b2_staticBody, {500, 500}, 8, CAT_COIN_BAG,
                              CollisionMask::SKILL_ONLY));
    for (int i = 0; i < 3; ++i) {
        // Each round takes a different pool slot, so three separate bodies overlap the bag in the
        // same step.
        DQ_TieuHonChuong* palm = hero->getTieuHonPool(i);
        add(palm);
        palm->initCirclePhysic(stage->world(), {500, 500});
    }
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_EQ(bag->breakCalls, 3);
    // All three strikes reach breakOpen(), but only the first returns true. It pays 10 times the
    // ratio of 2, where paying per strike would give 60.
    EXPECT_EQ(hero->getCoinExplored(), 20);
}

// --- the boss -------------------------------------------------------------------------------

TEST_F(ContactTest, TouchingAStunnedBossMakesItAttackUnlessDashing) {
    floatingHero();
    auto* boss = add(FakeBoss::create());
    boss->stateId = CollisionListener::Boss::kStupidingStateId;
    // At one radius away with half a radius of its own, the boss overlaps the edge of the hero.
    boss->setB2Body(circleBody(stage->world(), boss, b2_staticBody, heroCentrePt() + eng::Vec2(r(), 0),
                               r() / 2, CAT_BOSS, CollisionMask::BOSS));
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_EQ(boss->exits, 1);

    hero->setIsInSpecialMode(true);
    // A fresh boss is used because the contact with the first has already begun. Only the special
    // mode differs, so the zero below is due to it.
    auto* other = add(FakeBoss::create());
    other->stateId = CollisionListener::Boss::kStupidingStateId;
    other->setB2Body(circleBody(stage->world(), other, b2_staticBody, heroCentrePt() + eng::Vec2(r(), 0),
                                r() / 2, CAT_BOSS, CollisionMask::BOSS));
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_EQ(other->exits, 0);
}

// --- radars -----------------------------------------------------------------------------------

TEST_F(ContactTest, RadarsSelectEnemiesButNeverTrapsAndReleaseTheOldestOnLeaving) {
    floatingHero();
    eng::Node* segment = eng::Node::create();
    stage->addChild(segment);
    auto* radar = add(OtherTag55::create());
    // The tag is overwritten after creation; the class serves here just as a plain sprite that
    // carries a body.
    radar->setTag(NodeTag::RADA);
    // The radar is dynamic because Box2D makes no contact between two static bodies, and the
    // enemies here are static. As a sensor it covers them without pushing.
    b2Body* rb = circleBody(stage->world(), radar, b2_dynamicBody, {600, 300}, 40, CAT_RADAR_1,
                            CollisionMask::ENEMY_ONLY, true);
    radar->setB2Body(rb);
    // Traps are mixed in before, between and after the regular tags, so the selection cannot
    // depend on the order of contacts.
    for (int tag : {122, 130, 123, 124, 132}) {
        auto* e = FakeEnemy::create(tag, 1);
        segment->addChild(e);
        e->setB2Body(
            circleBody(stage->world(), e, b2_staticBody, {600, 300}, 8, CAT_ENEMY, CollisionMask::ENEMY));
    }
    stage->world()->Step(1.0f / 60, 8, 3);
    // Contact order is not guaranteed, so the tags are compared without regard to it. A multiset
    // still exposes an enemy that was added twice.
    std::multiset<int> seen;
    for (auto* e : hero->getEnemiesBySkill1()) seen.insert(e->getTag());
    EXPECT_EQ(seen, (std::multiset<int>{130, 132}));
    // The category CAT_RADAR_1 feeds the first list only.
    EXPECT_TRUE(hero->getEnemiesBySkill2().empty());
    // Moving the radar away ends every contact; traps release nothing.
    rb->SetTransform(b2Vec2(-100, -100), 0);
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_TRUE(hero->getEnemiesBySkill1().empty());
}

// --- the under-ground and the eagle ----------------------------------------------------------------

TEST_F(ContactTest, AFallingBladeSinksIntoTheUnderGround) {
    floatingHero();
    stage->underGround(0, 2000, 100);
    auto* blade = add(DQ_DocCoKiemPhap::create());
    ASSERT_NE(blade, nullptr);
    const eng::Size full = blade->getContentSize();
    // Half the height above the surface less one point puts the lower edge one point under 100, so
    // the blade overlaps the under-ground from the start.
    blade->initBoxPhysic(stage->world(), {600, 100 + full.height * 0.5f - 1});
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_TRUE(blade->getIsCollide());
    // The rules shorten the visible blade. The share kept is compared as a range, from 0.61 to
    // 0.63 with a small tolerance.
    const float kept = blade->getContentSize().height / full.height;
    EXPECT_GE(kept, 0.61f - 1e-3f);
    EXPECT_LT(kept, 0.63f + 1e-3f);
    EXPECT_TRUE(blade->isScheduled("key_opacity"));
    // It fades out in 1.7 s.
    h.step(96);
    // At sixty steps a second, 96 steps are 1.6 s and the 12 below bring it to 1.8 s, so the two
    // checks bracket the end of the fade.
    EXPECT_GT(blade->getOpacityCounter(), 0);
    h.step(12);
    EXPECT_EQ(blade->getOpacityCounter(), 0);
}

TEST_F(ContactTest, TheDescendingEagleTouchingTheGroundMayLetTheHeroOff) {
    stage->ground(0, 2000, 40);
    ChimDieu* eagle = ChimDieu::create("Fixture/eagle.json", "Fixture/eagle.atlas", 1.0f);
    ASSERT_NE(eagle, nullptr);
    stage->addChild(eagle, 5);
    // The centre is half a point above the ground's surface, so the circle already overlaps it.
    // Only the filter can keep the contact from starting.
    eagle->initCirclePhysic(stage->world(), {300, 40.5f});
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_FALSE(eagle->getIsAbleToDropHero());  // mask 0 touches nothing
    eagle->flyDown(b2Vec2(0, 0));
    // After a filter change Box2D creates the new pair at the end of a step and begins the contact
    // in the next, so a single step would be too few.
    stage->world()->Step(1.0f / 60, 8, 3);
    stage->world()->Step(1.0f / 60, 8, 3);
    EXPECT_TRUE(eagle->getIsAbleToDropHero());
    // Gives up the test's own reference, so it has to follow the last use of the eagle.
    eagle->release();
}

}  // namespace
