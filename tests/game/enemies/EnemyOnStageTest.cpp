// Enemies in a real run: the stage's hero runs at them and the stage's own
// contact listener decides what a touch or a strike does.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/platform/Audio.h"
#include "game/enemies/EnemyChong2.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace game;

namespace {

// Places enemies in a running stage, lets the hero run into them or swing at them, and reads the
// outcome from their body, animation and the hero's counts. start() has to come first, since it
// sets up the stage with its enemies; shown() then picks them out of a segment by tag, and
// stepUntil() runs frames until a condition holds or a frame limit is spent. A null body is how
// these tests tell that an enemy has been killed. anim() reads track 0 and gives an empty string
// when nothing plays there. The last tests skip the running and call the stage's kill and enemy
// updates directly.
struct EnemyOnStageTest : enemy_test::EnemyStage {
    std::string anim(BaseEnemy* e) const {
        return e->getCurrent(0) ? e->getCurrent(0)->getAnimationName() : "";
    }
};

TEST_F(EnemyOnStageTest, AStudentWakesAsTheHeroNearsAndStrikesWhenTouched) {
    start({{"toanchan_student", {{px(0.9f), 144}}}});
    BaseEnemy* e = shown(game->getSegment(0), 130).at(0);
    EXPECT_EQ(anim(e), "idle");
    // The 600 is only a cap on frames: a student who never wakes fails the assertion instead of
    // hanging the run.
    ASSERT_TRUE(h.stepUntil([&] { return e->getisPrepare(); }, 600));
    EXPECT_LT(e->getPositionX() - hero->getPositionX(), 0.5f * W());
    EXPECT_EQ(anim(e), "waiting");
    // Read after the waking, so the comparison below covers just the stretch in which the two
    // meet.
    const int health = hero->getHealth();
    ASSERT_TRUE(h.stepUntil([&] { return hero->getHealth() < health; }, 600)) << "the touch hurts";
    // stepUntil() stopped on the first frame with lower health, so exactly one point can be asked
    // for here; a few frames more could let a second hit in.
    EXPECT_EQ(hero->getHealth(), health - 1);
    EXPECT_EQ(anim(e), "attack");
    EXPECT_NE(e->getB2Body(), nullptr) << "a touch does not kill it";
}

TEST_F(EnemyOnStageTest, TheSwordKillsADiscipleWhoPaysScoreAndQuest) {
    start({{"hoacdo_1", {{px(0.9f), 144}}}});
    BaseEnemy* e = shown(game->getSegment(0), 132).at(0);
    const int q = quest(15);
    // The swinging starts only when the gap is under a fifth of a screen, so the earlier frames of
    // the run are not spent on swings at empty air.
    ASSERT_TRUE(h.stepUntil([&] { return e->getPositionX() - hero->getPositionX() < 0.2f * W(); }, 600));
    // Taken after the approach, so points gained on the way do not count towards the kill.
    const int score = hero->getScore();
    bool killed = h.stepUntil(
        [&] {
            // The condition runs once a frame and also works the controls: it presses X on every
            // eighth frame, so one mistimed swing does not decide the test.
            if (game->getFramesRun() % 8 == 0) h.press(eng::KeyCode::X);
            return e->getB2Body() == nullptr;
        },
        300);
    ASSERT_TRUE(killed) << "the swing never struck";
    EXPECT_EQ(anim(e), "die");
    // A lower bound, since other points may arrive in the same frames. With a score ratio of 1 the
    // kill has to bring at least 12.
    EXPECT_GE(hero->getScore(), score + 12 * hero->getScoreRatio());
    EXPECT_EQ(quest(15), q + 1);
    // The body goes first and the node stays visible while "die" plays, so the two are waited for
    // separately.
    ASSERT_TRUE(h.stepUntil([&] { return !e->isVisible(); }, 300)) << "hidden when its death ends";
}

TEST_F(EnemyOnStageTest, OnlyEnemiesOnScreenAreUpdated) {
    // The whole part of px()'s argument tells the segment: 0.6 is found in segment 0 and 1.8 in
    // segment 1.
    start({{"hoacdo_1", {{px(0.6f), 144}, {px(1.8f), 144}}}});
    BaseEnemy* near = shown(game->getSegment(0), 132).at(0);
    BaseEnemy* far = shown(game->getSegment(1), 132).at(0);
    // The flag alone removes nothing. The body goes when the enemy's own update sees the flag, so
    // after one frame a missing body proves that the update ran.
    near->setIsDie(true);
    far->setIsDie(true);
    h.step();
    EXPECT_EQ(near->getB2Body(), nullptr) << "on screen: its death ran";
    EXPECT_NE(far->getB2Body(), nullptr) << "off screen: not updated yet";
}

TEST_F(EnemyOnStageTest, ASpringTrapLiesFlatUntilAQuarterScreenAwayThenSprings) {
    start({{"chonggo2", {{px(0.9f), 144}}}});
    auto* trap = dynamic_cast<EnemyChong2*>(shown(game->getSegment(0), 123).at(0));
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(anim(trap), "appear");
    EXPECT_TRUE(trap->isPaused());
    EXPECT_FALSE(trap->isSprung());
    // Held for a single frame and then cleared, so that the approach below runs without a mass
    // kill in force.
    hero->setIsKillAll(true);
    h.step();
    EXPECT_NE(trap->getB2Body(), nullptr) << "an unsprung trap survives a mass kill";
    hero->setIsKillAll(false);
    ASSERT_TRUE(h.stepUntil([&] { return trap->isSprung(); }, 600));
    // The ten units allow for the trap being seen a little outside the exact quarter. Only the
    // upper side is checked, so springing later than this would still pass.
    EXPECT_LT(trap->getPositionX() - hero->getPositionX(), 0.25f * W() + 10);
    EXPECT_FALSE(trap->isPaused());
    EXPECT_EQ(trap->getB2Body()->GetFixtureList()->GetFilterData().maskBits, 24705);
}

TEST_F(EnemyOnStageTest, TheHeroRunsThroughAWoodenDummyUnhurt) {
    start({{"wooder", {{px(0.6f), 144}}}});
    BaseEnemy* dummy = shown(game->getSegment(0), 101).at(0);
    const int health = hero->getHealth();
    // Sixty units beyond the dummy's position, so the hero has gone through it before his health
    // is compared.
    ASSERT_TRUE(h.stepUntil([&] { return hero->getPositionX() > dummy->getPositionX() + 60; }, 600));
    EXPECT_EQ(hero->getHealth(), health);
    EXPECT_NE(dummy->getB2Body(), nullptr);
    // Box2D lets two fixtures meet only if each one's mask holds the other's category, unless a
    // shared group index decides. A mask of CAT_SKILL alone therefore keeps out whatever is not in
    // that category.
    const b2Filter f = dummy->getB2Body()->GetFixtureList()->GetFilterData();
    EXPECT_EQ(f.categoryBits, CAT_SWORD);
    EXPECT_EQ(f.maskBits, CAT_SKILL);
}

TEST_F(EnemyOnStageTest, ASwingBreaksTheWoodenDummy) {
    start({{"wooder", {{px(0.9f), 144}}}});
    BaseEnemy* dummy = shown(game->getSegment(0), 101).at(0);
    // Only the difference is checked later, so the quest count need not start at zero.
    const int q = quest(7);
    ASSERT_TRUE(h.stepUntil([&] { return dummy->getPositionX() - hero->getPositionX() < 0.2f * W(); }, 600));
    ASSERT_TRUE(h.stepUntil(
        [&] {
            if (game->getFramesRun() % 8 == 0) h.press(eng::KeyCode::X);
            return dummy->getB2Body() == nullptr;
        },
        300));
    EXPECT_EQ(anim(dummy), "broken");
    EXPECT_EQ(quest(7), q + 1);
    ASSERT_TRUE(h.stepUntil([&] { return !dummy->isVisible(); }, 300));
}

// One row per enemy kind: where to find it, which strike sound to look for, and whether that sound
// is expected once the enemy is dead.
struct DeadTouch {
    const char* name;
    const char* group;
    int tag;
    const char* sound;
    bool cries;
};
// GoogleTest finds this overload by the argument's type and prints the row's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const DeadTouch& c, std::ostream* os) {
    *os << c.name;
}
struct DeadTouchTest : EnemyOnStageTest, ::testing::WithParamInterface<DeadTouch> {};

// What a touch on an enemy already marked dead does (the contact rules call attack()).
TEST_P(DeadTouchTest, StrikeSoundOfADeadEnemy) {
    const DeadTouch& c = GetParam();
    start({{c.group, {{px(0.9f), 144}}}});
    BaseEnemy* e = shown(game->getSegment(0), c.tag).at(0);
    // Silences whatever the stage has started, so a path found below must come from the attack()
    // call.
    eng::Audio::instance().stopAll();
    // No frame is run between the flag and attack(), so the death update has not yet taken the
    // body or changed the animation.
    e->setIsDie(true);
    e->attack();
    auto paths = eng::Audio::instance().playingPaths();
    // Compared with the flag both ways: the sound has to be there for one row and absent for the
    // other.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string(c.sound)) > 0, c.cries);
    EXPECT_EQ(anim(e), "idle") << "no strike animation once dead";
}

INSTANTIATE_TEST_SUITE_P(Enemy, DeadTouchTest,
                         ::testing::Values(DeadTouch{"ToanChanStudentStillCries", "toanchan_student", 130,
                                                     "sound/tc1at.mp3", true},
                                           DeadTouch{"HongLangBaIsSilent", "lms_student lv1", 131,
                                                     "sound/hlb1at.mp3", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyOnStageTest, ABeeNestHurtsButNeverPlaysAStrike) {
    start({{"bee", {{px(0.6f), 144}}}});
    BaseEnemy* nest = shown(game->getSegment(0), 121).at(0);
    const int health = hero->getHealth();
    ASSERT_TRUE(h.stepUntil([&] { return hero->getHealth() < health; }, 600));
    // Checked in the very frame of the hit, when the touched student of the first test shows
    // "attack".
    EXPECT_EQ(anim(nest), "idle");
}

struct Shield {
    const char* name;
    const char* group;
    int tag;
    uint16_t boxMask;
    float barHalfWidthOfBox;
};
void PrintTo(const Shield& c, std::ostream* os) {
    *os << c.name;
}
struct ShieldTest : EnemyOnStageTest, ::testing::WithParamInterface<Shield> {};

TEST_P(ShieldTest, TheBarMeetsOnlyTheHeroAndTheBoxTheRest) {
    const Shield& c = GetParam();
    start({{c.group, {{px(0.9f), 144}}}});
    BaseEnemy* e = shown(game->getSegment(0), c.tag).at(0);
    b2Body* b = e->getB2Body();
    ASSERT_NE(b, nullptr);
    // Box2D puts the newest fixture at the head of the list, so the bar is the one created last.
    // Creating the two in the other order would swap every check below.
    b2Fixture* bar = b->GetFixtureList();
    ASSERT_NE(bar, nullptr);
    b2Fixture* box = bar->GetNext();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(bar->IsSensor());
    EXPECT_EQ(bar->GetFilterData().categoryBits, CAT_ENEMY);
    EXPECT_EQ(bar->GetFilterData().maskBits, CAT_HERO);
    EXPECT_FALSE(box->IsSensor());
    EXPECT_EQ(box->GetFilterData().categoryBits, CAT_ENEMY);
    EXPECT_EQ(box->GetFilterData().maskBits, c.boxMask);
    // The bounds are taken from the fixture's AABB, which works for whatever shape the bar has.
    // The half-point tolerance leaves room for the thin skin Box2D adds to polygons.
    const b2AABB a = bar->GetAABB(0);
    const float w = e->getBoundingBox().size.width;
    EXPECT_NEAR(PhysicsHelper::toPoints(a.upperBound.x - a.lowerBound.x) / 2, c.barHalfWidthOfBox * w, 0.5f);
    EXPECT_LT(PhysicsHelper::toPoints(a.upperBound.y - a.lowerBound.y), 2.0f) << "a thin strip";
}

// 24708 is 24704 + 4, so the boxes of the two spears accept one category bit more than the box of
// the whip.
INSTANTIATE_TEST_SUITE_P(Enemy, ShieldTest,
                         ::testing::Values(Shield{"Spear", "linhcamgiao1", 135, 24708, 0.25f},
                                           Shield{"ChargingSpear", "linhcamgiao2", 136, 24708, 0.25f},
                                           Shield{"Whip", "linhcamroi", 137, 24704, 1 / 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyOnStageTest, TheChargingSpearWaitsForTwoThirdsOfAScreenThenRunsLeft) {
    start({{"linhcamgiao2", {{px(1.5f), 144}}}});
    BaseEnemy* e = shown(game->getSegment(1), 136).at(0);
    const float startX = e->worldX();
    // The change to a dynamic body marks the start of the charge. The cap is higher than elsewhere
    // because this enemy stands further off.
    ASSERT_TRUE(h.stepUntil([&] { return e->getB2Body()->GetType() == b2_dynamicBody; }, 900));
    // Two bounds pin the trigger from both sides: on a screen 600 wide, the gap would have to lie
    // between 390 and 401.
    EXPECT_LT(e->worldX() - hero->getPositionX(), 2 * W() / 3 + 1);
    EXPECT_GT(e->worldX() - hero->getPositionX(), 2 * W() / 3 - 10);
    EXPECT_NEAR(PhysicsHelper::toPoints(e->getB2Body()->GetLinearVelocity().x), -W() / 3, 1);
    EXPECT_EQ(anim(e), "run");
    h.step(10);
    EXPECT_LT(e->worldX(), startX) << "the node follows its body";
}

}  // namespace

namespace {

// A stand-in boss: counts its updates.
class CountingBoss : public game::BaseEnemy {
public:
    // autorelease() gives up the creator's reference, so the stage it is added to keeps the boss
    // alive and the test never releases it.
    static CountingBoss* make() {
        auto* b = new CountingBoss();
        b->setTag(game::NodeTag::BOSS);
        b->autorelease();
        return b;
    }
    // Replaces the whole enemy update, so what happens on the boss's death must come from the
    // stage.
    void updateMe(game::BaseHero*) override { ++updates; }
    int updates = 0;
};

struct KillStreakTest : enemy_test::EnemyStage {};

TEST_F(KillStreakTest, ChainedKillsPayTheLastExpAndTheSeventhStartsAgain) {
    start({});
    // The stage is given the value directly, as no enemy is killed in this test; all the calls
    // below work with 10.
    game->setLastKillExp(10);
    const int score = hero->getScore();
    std::vector<int> streaks;
    for (int i = 0; i < 8; ++i) {
        game->updateMultiKills();
        streaks.push_back(game->getKillStreak());
    }
    EXPECT_EQ(streaks, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
    // The eight calls together bring 10 x 21 = 210 points; the restart at the seventh adds no
    // seventh multiple.
    EXPECT_EQ(hero->getScore(), score + 10 * (1 + 2 + 3 + 4 + 5 + 6));
    // No frame has run since the last call, so the timer still holds its full second.
    EXPECT_FLOAT_EQ(game->getKillStreakTimer(), 1.0f);
    // A second without a kill ends the streak.
    game->updateMultiKills();
    ASSERT_EQ(game->getKillStreak(), 2);
    // At 60 frames a second, 62 frames are just over the second the timer allows.
    h.step(62);
    EXPECT_EQ(game->getKillStreak(), 0);
}

TEST_F(KillStreakTest, ABossMovesOnlyOnceNearAndItsDeathEndsTheMap) {
    start({});
    CountingBoss* boss = CountingBoss::make();
    game->addChild(boss, 4);
    boss->setPosition(hero->getPositionX() + 0.9f * W(), 40);
    // Called directly instead of stepping a frame, so the hero does not move and the distance
    // stays the one just set.
    game->updateEnemy();
    EXPECT_EQ(boss->updates, 0) << "still far off";
    // The limit lies somewhere between 0.6 and 0.9 of a screen; the test does not fix it more
    // closely.
    boss->setPosition(hero->getPositionX() + 0.6f * W(), 40);
    game->updateEnemy();
    EXPECT_EQ(boss->updates, 1);
    EXPECT_FALSE(game->getEndReached());
    // The boss stays at the distance where it was updated before, so the unchanged count below is
    // due to its death and not to its place.
    boss->setIsDie(true);
    game->updateEnemy();
    EXPECT_EQ(boss->updates, 1);
    EXPECT_TRUE(game->getEndReached());
}

}  // namespace
