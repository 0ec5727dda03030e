// HoangDung on her real skeleton: her starting values, the thunder shield,
// the fans of darts and the staff ball, her overhead swing, what a death
// puts away; and in a real run: each skill kills an enemy ahead, and a
// revive gives her a free shield while holding skill 1 and the eagle back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/platform/Audio.h"
#include "engine/render/RadialProgress.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/RunBuilder.h"
#include "game/data/RefManager.h"
#include "game/enemies/BaseEnemy.h"
#include "game/heroes/DaCauBongPhap.h"
#include "game/heroes/HoangDung.h"
#include "game/heroes/ManThienHoaVu.h"
#include "game/heroes/Rada.h"
#include "game/hud/DialogRevive.h"
#include "game/hud/Hud.h"
#include "game/hud/MyButton.h"
#include "game/physics/NodeTag.h"
#include "game/stage/GameScene.h"
#include "game/stage/MyLayer.h"
#include "tests/game/heroes/HeroFixture.h"
#include "tests/game/stage/StageFixture.h"

using namespace game;

namespace {

// Path without an extension: makeHero() adds ".json" and ".atlas" to it.
constexpr const char* kSkeleton = "Animation/HoangDung/HoangDung";

// Reads the first fixture on the body, so the body must have at least one. In these tests the
// category tells whether a body strikes: CAT_SKILL while it does, CAT_SWORD while it is at rest,
// even for the staff.
uint16_t categoryOf(b2Body* b) {
    return b->GetFixtureList()->GetFilterData().categoryBits;
}
uint16_t maskOf(b2Body* b) {
    return b->GetFixtureList()->GetFilterData().maskBits;
}
// Counter-clockwise angle from the x axis, between -180 and 180: a velocity of (1, -1) gives -45.
float degreesOf(const b2Vec2& v) {
    return std::atan2(v.y, v.x) * 180 / b2_pi;
}

// A small stage of her own: the world steps, then she updates.
struct HoangDungTest : ::testing::Test {
    testkit::Headless h;
    std::unique_ptr<hero_test::HeroAssets> assets;
    hero_test::TestStage* stage = nullptr;
    HoangDung* hero = nullptr;
    // Her bounding box height straight after creation, kept because later poses can change the
    // box. The box height she reports is checked against this value.
    float setupHeight = 0;

    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }

    void SetUp() override {
        // Singletons outlive a test, so the profile, the cached skeletons and the sprite frames
        // left by an earlier test are dropped before this one builds its own.
        RefManager::destroyInstance();
        SkeletonManager::getInstance()->clear();
        assets = std::make_unique<hero_test::HeroAssets>();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("Animation/skill.plist");
        eng::Scene* scene = eng::Scene::create();
        stage = hero_test::TestStage::create();
        scene->addChild(stage);
        h.run(scene);
    }
    void TearDown() override { RefManager::destroyInstance(); }

    // The stage's creation order, at the stage's load scale.
    HoangDung* makeHero(eng::Vec2 at) {
        // The order matters: addStuff() and createPool() come after initCirclePhysic(), since the
        // radar is checked to sit on her body and the pool sizes are measured in her radius.
        // Returns null if the skeleton can't be loaded, before anything is added to the stage.
        const std::string stem = kSkeleton;
        hero = HoangDung::create(stem + ".json", stem + ".atlas", H() / 5 / 340);
        if (!hero) return nullptr;
        setupHeight = hero->getBoundingBox().size.height;
        hero->listener();
        hero->setPosition(at);
        stage->addChild(hero, 5);
        hero->initCirclePhysic(stage->world(), at);
        hero->addStuff();
        hero->createPool();
        stage->addChild(hero->getBloodScreen(), 6);
        stage->hero = hero;
        return hero;
    }
    // Her body is a big circle: she starts with it just above the strip.
    HoangDung* runningHero() {
        // EXPECT is used here because a gtest ASSERT can't stand in a function that returns a
        // value. A hero who never starts running is therefore reported, and the test goes on.
        stage->ground(-1000, 100000, 40);
        makeHero({100, 100});
        EXPECT_TRUE(h.stepUntil([&] { return current() == "run"; }, 120));
        return hero;
    }
    void attack() {
        // A hero in the Injuring state is left alone: forcing the attack state on her would cut
        // the injury short.
        if (hero->getFSM()->getCurrentState() != Injuring::getInstance())
            hero->getFSM()->changeState(AttackNormal::getInstance());
    }
    std::string current() const {
        // Gives an empty string when there is no hero or nothing plays on track 0, so that waiting
        // loops can call it at any time.
        eng::TrackEntry* e = hero ? hero->getCurrent(0) : nullptr;
        return e ? e->getAnimationName() : "";
    }
    // In pixels. Box2D shape sizes are in metres and are multiplied by 32 before they are compared
    // with it.
    float r() const { return hero->getTrueRadiusOfHero(); }
    int playing(const std::string& path) {
        // Counts every playing copy of the same path, so seven darts that each start the sound
        // give 7, not 1.
        int n = 0;
        for (const auto& p : eng::Audio::instance().playingPaths()) n += p == path;
        return n;
    }
};

TEST_F(HoangDungTest, AFreshHeroHasHerPoolsHerShieldRadarAndATallStaff) {
    ASSERT_NE(makeHero({100, 200}), nullptr);
    h.step(3);  // the release pool has drained
    EXPECT_EQ(hero->getTag(), NodeTag::HERO);
    EXPECT_FLOAT_EQ(hero->getBoxHeight(), setupHeight / 2.2f);
    EXPECT_FALSE(hero->getShieldFromRevive());
    EXPECT_TRUE(hero->getShieldAfterReviveDone());
    ASSERT_NE(hero->getBlash(), nullptr);
    EXPECT_FALSE(hero->getBlash()->isVisible());

    for (int i = 0; i < HoangDung::kDartPoolSize; ++i) {
        ManThienHoaVu* d = hero->getDartPool(i);
        ASSERT_NE(d, nullptr) << i;
        // The darts have no parent yet, so once the release pool has drained, a live count here
        // means that the hero holds them herself.
        EXPECT_GE(d->getReferenceCount(), 1u);
        EXPECT_EQ(d->getTag(), 55);
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_NEAR(d->getBoundingBox().size.width, r() * 5, 1e-2);
        // Two screen widths a second, turned into metres by the 32. The balls below start at one
        // and a half.
        EXPECT_NEAR(d->getVel().x, W() * 2 / 32, 1e-4);
    }
    for (int i = 0; i < HoangDung::kBallPoolSize; ++i) {
        DaCauBongPhap* b = hero->getBallPool(i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->getTag(), 64);
        EXPECT_EQ(b->getParent(), nullptr);
        EXPECT_GT(b->getRadius(), 0);
        EXPECT_NEAR(b->getVel().x, W() * 1.5f / 32, 1e-4);
    }

    Rada* radar = hero->getShieldRadar();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->getTag(), 63);
    EXPECT_FALSE(radar->isVisible());
    b2Body* rb = radar->getB2Body();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->GetFixtureList()->IsSensor());
    EXPECT_EQ(categoryOf(rb), CAT_SWORD);
    EXPECT_EQ(maskOf(rb), 2826);
    EXPECT_NEAR(rb->GetFixtureList()->GetShape()->m_radius * 32, r() * 1.25f, 1e-3);
    const b2Vec2 d = rb->GetPosition() - hero->getB2Body()->GetPosition();
    EXPECT_LT(d.Length(), 1e-4) << "carried on the hero's body";

    // The staff's box is taller than wide.
    auto* box = static_cast<b2PolygonShape*>(hero->getSwordBody()->GetFixtureList()->GetShape());
    float hx = 0, hy = 0;
    for (int i = 0; i < box->m_count; ++i) {
        hx = std::max(hx, box->m_vertices[i].x);
        hy = std::max(hy, box->m_vertices[i].y);
    }
    EXPECT_NEAR(hx * 32, r() * 0.85f, 1e-3);
    EXPECT_NEAR(hy * 32, r() * 1.25f, 1e-3);

    for (eng::SkeletonNode* e : {hero->getThunderShield(), hero->getSkill2Effect1(), hero->getSkill2Effect2(),
                                 hero->getSkill2Effect3()}) {
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(e->getParent(), hero);
    }
    EXPECT_EQ(hero->getSkill2Effect1()->getLocalZOrder(), -1) << "behind her";
    EXPECT_EQ(hero->getSkill2Effect2()->getLocalZOrder(), 1);
    EXPECT_EQ(hero->getSkill2Effect3()->getLocalZOrder(), 1);
}

TEST_F(HoangDungTest, WhileTheShieldIsUpHerRadarStrikesAndEnemiesPassThroughHer) {
    runningHero();
    // Duration first, then the done flag, then the start: this stands in for what the scene does
    // when the player fires the skill. The flag turns true again when the skill's time is over.
    hero->setDurationSkill1(2);
    hero->setIsDoneDuration1(false);
    hero->doCounterSkill1();
    EXPECT_TRUE(hero->getThunderShield()->isVisible());
    // 4870 - 4612 = 258, so the bits 256 and 2 leave her mask while the shield is up and come back
    // when it ends.
    EXPECT_EQ(maskOf(hero->getB2Body()), 4612);
    EXPECT_EQ(categoryOf(hero->getShieldRadar()->getB2Body()), CAT_SKILL);
    EXPECT_EQ(playing("sound/hdskill1.mp3"), 1);
    // At 60 frames a second, 2 s are 120 frames. Stopping at 119 shows that the shield holds until
    // its very last tick, and the single step after it shows that it ends exactly there.
    h.step(119);
    EXPECT_FALSE(hero->getIsDoneDuration1());
    EXPECT_EQ(categoryOf(hero->getShieldRadar()->getB2Body()), CAT_SKILL);
    h.step();  // 20 ticks of 0.1 s
    EXPECT_TRUE(hero->getIsDoneDuration1());
    EXPECT_FALSE(hero->getThunderShield()->isVisible());
    EXPECT_EQ(maskOf(hero->getB2Body()), 4870);
    EXPECT_EQ(categoryOf(hero->getShieldRadar()->getB2Body()), CAT_SWORD);
    EXPECT_FALSE(hero->isScheduled("KeySkill1"));
    EXPECT_EQ(hero->getCheckDurationSkill1(), 0);
}

TEST_F(HoangDungTest, SkillTwoFiresAFanAtOnceAndOneEverySecondOfItsDuration) {
    runningHero();
    hero->setDurationSkill2(3);
    hero->setIsDoneDuration2(false);
    hero->doCounterSkill2();
    for (eng::SkeletonNode* e :
         {hero->getSkill2Effect1(), hero->getSkill2Effect2(), hero->getSkill2Effect3()})
        EXPECT_TRUE(e->isVisible());
    // Slot 0 stands for the whole fan. A fan uses seven darts and the index wraps round, so the
    // same dart leads every fan.
    ManThienHoaVu* first = hero->getDartPool(0);
    // The first fan leaves inside doCounterSkill2(), before any frame is stepped, so it is counted
    // here and not in the loop.
    int fans = first->getB2Body() ? 1 : 0, frames = 0;
    bool flying = first->getB2Body() != nullptr;
    while (!hero->getIsDoneDuration2() && frames < 400) {
        h.step();
        ++frames;
        const bool now = first->getB2Body() != nullptr;
        // Counts the moments when the dart gains a body. This works because it is put away well
        // within the second between two fans; a dart still in flight at the next fan would hide
        // that launch.
        fans += now && !flying;
        flying = now;
    }
    EXPECT_EQ(frames, 180);
    // With a duration of 3 the fans leave at 0, 1, 2 and 3 s. The last one comes in the same frame
    // that sets the done flag, and is still counted because the loop tests the flag after the
    // count.
    EXPECT_EQ(fans, 4) << "d + 1 fans for d seconds";
    for (eng::SkeletonNode* e :
         {hero->getSkill2Effect1(), hero->getSkill2Effect2(), hero->getSkill2Effect3()})
        EXPECT_FALSE(e->isVisible());
    EXPECT_FALSE(hero->isScheduled("KeySkill2"));
    EXPECT_EQ(hero->getCheckDurationSkill2(), 0);
}

TEST_F(HoangDungTest, AFanIsSevenDartsSpreadFromMinusToPlusFortyFiveDegrees) {
    runningHero();
    // Read before the skill starts: the bone moves with her animation and her run, and the darts
    // take their start from where it is at that moment.
    const eng::Vec2 hand = hero->getBoneLocation("bone6");
    hero->setIsDoneDuration2(false);
    hero->doCounterSkill2();
    EXPECT_EQ(playing("sound/hdskill2.mp3"), 7);
    ASSERT_EQ(hero->getDartActive().size(), 7u);
    int i = 0;
    for (ManThienHoaVu* d : hero->getDartActive()) {
        // Seven darts in steps of 15 degrees: i = 0 gives -45, i = 3 gives 0, i = 6 gives 45.
        const float angle = i * 15.0f - 45;
        ASSERT_NE(d->getB2Body(), nullptr);
        EXPECT_EQ(d->getParent(), stage);
        EXPECT_EQ(d->getLocalZOrder(), 5);
        EXPECT_TRUE(d->isVisible());
        EXPECT_NEAR(degreesOf(d->getVel()), angle, 1e-3) << i;
        EXPECT_NEAR(d->getVel().Length(), W() * 2 / 32, 1e-3);
        // Node rotation runs clockwise while the velocity's angle runs counter-clockwise, hence
        // the minus sign.
        EXPECT_FLOAT_EQ(d->getRotation(), -angle);
        EXPECT_NEAR(d->getPositionX(), hand.x + r() * 1.5f, 1e-3);
        // The starts are stacked as well as turned: the lowest dart begins one radius under the
        // hand, the highest 6 x 0.3 - 1 = 0.8 of a radius above it.
        EXPECT_NEAR(d->getPositionY(), hand.y - r() + r() * 0.3f * i, 1e-3);
        b2Body* b = d->getB2Body();
        EXPECT_TRUE(b->GetFixtureList()->IsSensor());
        EXPECT_EQ(b->GetGravityScale(), 0);
        EXPECT_EQ(categoryOf(b), CAT_SKILL);
        EXPECT_EQ(maskOf(b), 2826);
        // A circle as wide as the dart, unturned, is thin.
        const eng::Size c = d->getContentSize();
        EXPECT_NEAR(b->GetFixtureList()->GetShape()->m_radius * 32,
                    std::min(c.width * d->getScaleX(), c.height * d->getScaleY()) / 2, 1e-3);
        ++i;
    }
    // They fly along their angles, not rotated again by their bodies.
    ManThienHoaVu* up = hero->getDartActive().back();
    // The last dart is the one at 45 degrees, so it must gain both x and y. A body that turned the
    // sprite as it flew would show up in the rotation.
    const eng::Vec2 p0 = up->getPosition();
    h.step(3);
    EXPECT_GT(up->getPositionX(), p0.x);
    EXPECT_GT(up->getPositionY(), p0.y);
    EXPECT_FLOAT_EQ(up->getRotation(), -45);
}

// A dart is put away only three quarters of a screen ahead of her.
TEST_F(HoangDungTest, ADartIsPutAwayThreeQuartersOfAScreenAhead) {
    runningHero();
    hero->setIsDoneDuration2(false);
    // Launches a single dart by hand, without starting the skill, so no other fan mixes with the
    // one being measured.
    hero->createManThienHoaVu(hero->getPosition(), 5, 0);
    ASSERT_EQ(hero->getDartActive().size(), 1u);
    ManThienHoaVu* d = hero->getDartActive().front();
    ASSERT_NE(d->getB2Body(), nullptr);
    ASSERT_TRUE(h.stepUntil([&] { return d->getB2Body() == nullptr; }, 120));
    EXPECT_FALSE(d->isVisible());
    // Within one frame of flight past the line.
    const float ahead = d->getPositionX() - hero->getPositionX();
    // At 2 W a second a dart covers W / 30 in a frame, so it can overshoot the line at 0.75 W by
    // that much before the check sees it. One more pixel allows for rounding.
    EXPECT_GT(ahead, W() * 0.75f);
    EXPECT_LT(ahead, W() * 0.75f + W() * 2 / 60 + 1);
}

TEST_F(HoangDungTest, AFanFiredOverOneInFlightListsEachDartOnceAndIsPutAwayWhole) {
    runningHero();
    hero->setIsDoneDuration2(false);
    hero->shootManThienHoaVu();
    // Ten frames are a sixth of a second, too short for the darts to reach the line where they are
    // put away, so all seven are still flying when the second fan comes.
    h.step(10);
    // With the schedule off, no further fan can join the launches counted below.
    hero->unschedule("KeySkill2");
    // A second fan at once: every dart is relaunched from the hand.
    for (int i = 0; i < 7; ++i) hero->createManThienHoaVu(hero->getPosition(), 5, 0);
    // Fourteen launches over seven slots bring the index back to 0. The active list holds 7, not
    // 14, because relaunching a dart in flight must not list it a second time.
    EXPECT_EQ(hero->getDartIndex(), 0);
    EXPECT_EQ(hero->getDartActive().size(), 7u);
    ASSERT_TRUE(h.stepUntil([&] { return hero->getDartActive().empty(); }, 120));
    // The count of dead darts starts over once the whole fan has been put away, ready for the next
    // one.
    EXPECT_EQ(hero->getDartDead(), 0);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(hero->getDartPool(i)->getB2Body(), nullptr);
        EXPECT_FALSE(hero->getDartPool(i)->isVisible());
    }
}

TEST_F(HoangDungTest, UnderSkillThreeAnAttackThrowsABallThatTurnsBackAndIsGoneBehindHer) {
    runningHero();
    hero->setDurationSkill3(5);
    hero->setIsDoneDuration3(false);
    hero->doCounterSkill3();
    // Skill 3 by itself throws nothing: it changes what an attack does. So the skill must be up
    // before the attack state is entered, and the next step shows the throw.
    attack();
    h.step();
    EXPECT_EQ(current(), "skill3");
    EXPECT_TRUE(hero->getIsPriorSkill3());
    EXPECT_FALSE(hero->getIsPriorAttack());
    EXPECT_EQ(categoryOf(hero->getSwordBody()), CAT_SWORD) << "the staff itself strikes nothing";
    DaCauBongPhap* ball = hero->getBallPool(0);
    ASSERT_NE(ball->getB2Body(), nullptr);
    EXPECT_EQ(ball->getParent(), stage);
    EXPECT_EQ(ball->getLocalZOrder(), 6);
    // Slot 0 has been used, and the index already points at the slot for the next throw.
    EXPECT_EQ(hero->getBallIndex(), 1);
    EXPECT_EQ(categoryOf(ball->getB2Body()), CAT_SKILL);
    EXPECT_TRUE(ball->getB2Body()->GetFixtureList()->IsSensor());
    EXPECT_NEAR(ball->getVel().x, W() * 1.5f / 32, 1e-4);
    EXPECT_EQ(ball->getVel().y, 0);
    // Its circle spans the ball's height as it was made.
    DaCauBongPhap* probe = DaCauBongPhap::create("Animation/HoangDung/Skill_3_effect.json",
                                                 "Animation/HoangDung/Skill_3_effect.atlas", 0.2f);
    ASSERT_NE(probe, nullptr);
    // The ball in flight is animated and its box may have changed, so a second ball made from the
    // same skeleton gives the height to compare with.
    EXPECT_NEAR(ball->getB2Body()->GetFixtureList()->GetShape()->m_radius * 32,
                probe->getBoundingBox().size.height / 2, 1e-2);

    // Out at 1.5 W/s until it is 0.755 W ahead, back at 0.5 W/s.
    float turnedAt = 0, lastX = ball->getPositionX();
    ASSERT_TRUE(h.stepUntil(
        [&] {
            if (ball->getB2Body() && ball->getVel().x < 0 && turnedAt == 0)
                turnedAt = lastX - hero->getPositionX();
            lastX = ball->getPositionX();
            return ball->getVel().x < 0;
        },
        120));
    // The turn is noticed up to one frame late. At 1.5 W a second that is 0.025 W, plus a pixel
    // for rounding.
    EXPECT_NEAR(turnedAt, W() * 0.755f, W() * 1.5f / 60 + 1);
    EXPECT_NEAR(ball->getVel().x, -W() * 0.5f / 32, 1e-4);
    // The frame of the turn may still hold some outward movement, so it is let pass before the
    // speed of the way back is measured over one whole frame.
    h.step();
    const float x0 = ball->getPositionX();
    h.step();
    EXPECT_NEAR(ball->getPositionX() - x0, -W() * 0.5f / 60, 0.5f);
    ASSERT_TRUE(h.stepUntil([&] { return ball->getB2Body() == nullptr; }, 120));
    EXPECT_FALSE(ball->isVisible());
    // The ball goes away when it gets back to her. It returns at W / 120 a frame, so W / 60 leaves
    // two frames of slack ahead of her.
    EXPECT_LE(ball->getPositionX(), hero->getPositionX() + W() / 60);
    // The active list is looked at one step after the body is gone, to give her update time to
    // take the ball out.
    h.step();
    EXPECT_TRUE(hero->getBallActive().empty());
    EXPECT_EQ(hero->getBallDead(), 0);
    // "skill3" is long over: she runs again.
    EXPECT_FALSE(hero->getIsPriorSkill3());
    EXPECT_EQ(current(), "run");
}

// One row of the table. Both frame counts start from the moment the skill is fired, so the second
// is never smaller than the first.
struct SkillLength {
    int skill;
    float seconds;
    int framesToDone;  // until isDoneDurationN
    int framesToEnd;   // until its schedule stops
};

class HoangDungSkillLength : public HoangDungTest, public ::testing::WithParamInterface<SkillLength> {};

TEST_P(HoangDungSkillLength, RunsAsManyTicksAsItsDurationSays) {
    const SkillLength c = GetParam();
    runningHero();
    // The name under which each skill's repeating call is scheduled on the hero, such as
    // "KeySkill3".
    const std::string key = "KeySkill" + std::to_string(c.skill);
    if (c.skill == 1) {
        hero->setDurationSkill1(c.seconds);
        hero->setIsDoneDuration1(false);
        hero->doCounterSkill1();
    } else if (c.skill == 2) {
        hero->setDurationSkill2(c.seconds);
        hero->setIsDoneDuration2(false);
        hero->doCounterSkill2();
    } else {
        hero->setDurationSkill3(c.seconds);
        hero->setIsDoneDuration3(false);
        hero->doCounterSkill3();
    }
    auto done = [&] {
        return c.skill == 1   ? hero->getIsDoneDuration1()
               : c.skill == 2 ? hero->getIsDoneDuration2()
                              : hero->getIsDoneDuration3();
    };
    // The limit of 1000 frames is shared by both loops: a skill that never ends fails the test
    // instead of hanging it.
    int frames = 0;
    while (!done() && frames < 1000) {
        h.step();
        ++frames;
    }
    EXPECT_EQ(frames, c.framesToDone);
    // Continues the same count. For skills 1 and 2 the schedule stops in the frame that sets the
    // done flag, so this loop doesn't run at all; skill 3 stays scheduled for a while after it.
    while (hero->isScheduled(key) && frames < 1000) {
        h.step();
        ++frames;
    }
    EXPECT_EQ(frames, c.framesToEnd);
}

// The done flag comes after 60 frames for each second, whatever the skill. Skill 3's schedule ends
// one frame past its last tick: 6 x 85 + 1 = 511 and 2 x 85 + 1 = 171.
INSTANTIATE_TEST_SUITE_P(Skills, HoangDungSkillLength,
                         ::testing::Values(SkillLength{1, 5, 300, 300}, SkillLength{2, 4, 240, 240},
                                           // 6 s at 60 ticks a second, then on to 6 x 85 ticks.
                                           SkillLength{3, 6, 360, 511}, SkillLength{3, 2, 120, 171}),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in these names
                             // and wants each to be unique. The whole seconds keep out the decimal
                             // point and tell the two rows of skill 3 apart.
                             return "skill" + std::to_string(info.param.skill) + "For" +
                                    std::to_string(static_cast<int>(info.param.seconds)) + "s";
                         });

TEST_F(HoangDungTest, TheOverheadSwingHoldsTheStaffUprightUntilItEnds) {
    runningHero();
    // Either ground swing may come from an attack, so she attacks until both have been seen, at
    // most 20 times. Index 0 is "attack2", index 1 is "attack3".
    bool seen[2] = {false, false};
    for (int tries = 0; tries < 20 && !(seen[0] && seen[1]); ++tries) {
        // Each try starts from the run, so that the last swing can't be taken for the new one.
        ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 120));
        attack();
        h.step();
        const std::string a = current();
        ASSERT_TRUE(a == "attack2" || a == "attack3") << a;
        EXPECT_EQ(categoryOf(hero->getSwordBody()), CAT_SKILL);
        EXPECT_TRUE(hero->getIsPriorAttack());
        // A quarter turn swaps the half sizes of the staff's box: 1.25 radii then lie along x and
        // 0.85 along y.
        const float upright = a == "attack3" ? b2_pi / 2 : 0;
        EXPECT_FLOAT_EQ(hero->getSwordBody()->GetAngle(), upright) << a;
        h.step(10);
        EXPECT_FLOAT_EQ(hero->getSwordBody()->GetAngle(), upright) << a << " still swinging";
        // The turn has to be undone when the swing ends, or the next "attack2" would strike with
        // the box still turned.
        ASSERT_TRUE(h.stepUntil([&] { return !hero->getIsPriorAttack(); }, 60));
        EXPECT_FLOAT_EQ(hero->getSwordBody()->GetAngle(), 0) << a;
        EXPECT_EQ(categoryOf(hero->getSwordBody()), 2);
        seen[a == "attack3"] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    // In the air the swing is "attack1".
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 120));
    // She is put in the air by hand, with both the upward speed and the ground flag set, so that
    // the attack picks its air swing at once.
    hero->getB2Body()->SetLinearVelocity(b2Vec2(hero->getMoveVel(), hero->getJumpVel()));
    hero->setOnGround(false);
    attack();
    h.step();
    EXPECT_EQ(current(), "attack1");
    EXPECT_FLOAT_EQ(hero->getSwordBody()->GetAngle(), 0);
}

TEST_F(HoangDungTest, DeathStopsEverySkillAndPutsAwayItsDartsAndBalls) {
    runningHero();
    // Clears the three done flags through pointers to the setters, as if the scene had fired all
    // three skills. The durations stay as she was created with.
    for (auto set :
         {&BaseHero::setIsDoneDuration1, &BaseHero::setIsDoneDuration2, &BaseHero::setIsDoneDuration3})
        (hero->*set)(false);
    hero->doCounterSkill1();
    hero->doCounterSkill2();
    hero->doCounterSkill3();
    attack();
    // Five frames are enough for the attack to throw its ball, and few enough that the first fan
    // is still in flight. The two ASSERTs below make sure that there is something to put away.
    h.step(5);
    ASSERT_FALSE(hero->getBallActive().empty());
    ASSERT_FALSE(hero->getDartActive().empty());
    // Setting the health changes nothing by itself: her next update finds it at 0 and does the
    // clearing up.
    hero->setHealth(0);
    h.step();
    EXPECT_EQ(current(), "die");
    EXPECT_TRUE(hero->getIsDoneDuration1() && hero->getIsDoneDuration2() && hero->getIsDoneDuration3());
    for (const char* k : {"KeySkill1", "KeySkill2", "KeySkill3"}) EXPECT_FALSE(hero->isScheduled(k)) << k;
    EXPECT_FALSE(hero->getThunderShield()->isVisible());
    EXPECT_EQ(maskOf(hero->getB2Body()), 4870);
    EXPECT_EQ(categoryOf(hero->getShieldRadar()->getB2Body()), CAT_SWORD);
    EXPECT_TRUE(hero->getDartActive().empty());
    EXPECT_TRUE(hero->getBallActive().empty());
    EXPECT_EQ(hero->getDartDead(), 0);
    EXPECT_EQ(hero->getBallDead(), 0);
    for (int i = 0; i < HoangDung::kDartPoolSize; ++i) EXPECT_EQ(hero->getDartPool(i)->getB2Body(), nullptr);
    EXPECT_EQ(hero->getBallPool(0)->getB2Body(), nullptr);
    EXPECT_FALSE(hero->getBallPool(0)->isVisible());
}

TEST_F(HoangDungTest, AFreeShieldRunningWhenSheDiesEndsWithTheDeath) {
    runningHero();
    // The done flag is left true on purpose: a free shield runs without it. The clearing up at
    // death therefore can't go by that flag to tell whether the shield is running.
    hero->setShieldFromRevive(true);
    hero->doCounterSkill1();
    // Twelve frames are 0.2 s, so the shield is two ticks in when she dies.
    h.step(12);
    ASSERT_TRUE(hero->isScheduled("KeySkill1"));
    hero->setHealth(0);
    h.step();
    EXPECT_FALSE(hero->isScheduled("KeySkill1"));
    EXPECT_EQ(hero->getCheckDurationSkill1(), 0);
    EXPECT_FALSE(hero->getThunderShield()->isVisible());
    EXPECT_EQ(maskOf(hero->getB2Body()), 4870);
    EXPECT_TRUE(hero->getIsDoneDuration1()) << "never the scene's skill";
}

// --- in a real run ----------------------------------------------------------------------

struct HoangDungOnStageTest : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    GameScene* game = nullptr;
    Hud* hud = nullptr;
    HoangDung* hero = nullptr;

    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }
    // Tiled x of a point `screens` screen widths into the map.
    float px(float screens) const { return screens * W() / (H() / 160.0f); }

    // Writes a flat map with the given enemy points and builds a run on it. The map and the
    // profile must be ready before RunBuilder::build(), which is given the same stage numbers and
    // hero 2.
    void start(std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>> groups = {}) {
        stage_test::MapSpec m;
        m.columns = 200;
        // The ground is as long as the map: 200 columns of 16 units are 3200. The enemies are
        // placed at the same height, 144.
        m.ground = {{0, 144, 3200, 0}};
        m.points = std::move(groups);
        assets.write(1, 1, m);
        assets.use();
        RefManager* profile = RefManager::getInstance();
        profile->setDoneFirstPlay();
        profile->pointToCurrentHero(2);
        profile->unLockHero(2);
        profile->setLastPickHero(2);
        eng::Scene* run = RunBuilder::build(1, 1, 2);
        game = RunBuilder::gameOf(run);
        ASSERT_NE(game, nullptr);
        hud = game->getHud();
        h.run(run);
        h.step(40);  // landed and running
        // The cast also proves which class the stage has built: another hero would give null.
        hero = dynamic_cast<HoangDung*>(game->getHero());
        ASSERT_NE(hero, nullptr) << "the stage builds her for hero 2";
    }
    void TearDown() override { RefManager::destroyInstance(); }

    // Looks through the direct children of both map segments and returns the first visible enemy
    // with this tag, or null if there is none.
    BaseEnemy* firstEnemy(int tag) const {
        for (int s = 0; s < 2; ++s)
            if (MyLayer* seg = game->getSegment(s))
                for (eng::Node* c : seg->getChildren())
                    if (c->getTag() == tag && c->isVisible())
                        if (auto* e = dynamic_cast<BaseEnemy*>(c)) return e;
        return nullptr;
    }
    // An enemy's position is relative to its segment, so the segment's own x is added before it is
    // compared with hers. The result shrinks as she runs and is negative once she has passed the
    // enemy.
    float ahead(BaseEnemy* e) const {
        return e->getPositionX() + e->getParent()->getPositionX() - hero->getPositionX();
    }
};

struct SkillKill {
    eng::KeyCode key;
    float reach;  // screen widths between her and the enemy when fired
    bool attackToo;
};

class HoangDungSkillKills : public HoangDungOnStageTest, public ::testing::WithParamInterface<SkillKill> {};

TEST_P(HoangDungSkillKills, AnEnemyAheadDiesAndNeverHurtsHer) {
    const SkillKill c = GetParam();
    // The enemy stands just over one screen into the map, which leaves her room to run up to the
    // distance each skill needs.
    start({{"hoacdo_1", {{px(1.1f), 144}}}});
    BaseEnemy* e = firstEnemy(132);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(h.stepUntil([&] { return ahead(e) < c.reach * W(); }, 600));
    // Read just before the key is pressed, so that nothing from the run-up counts as the skill's
    // doing.
    const int health = hero->getHealth(), score = hero->getScore();
    h.press(c.key);
    // Skill 3 strikes through the ball that an attack throws, so its key alone would kill nothing.
    if (c.attackToo) h.press(eng::KeyCode::X);
    // A killed enemy loses its body, and that is taken as the sign of its death.
    ASSERT_TRUE(h.stepUntil([&] { return e->getB2Body() == nullptr; }, 120)) << "the skill never struck";
    EXPECT_EQ(hero->getHealth(), health);
    EXPECT_GT(hero->getScore(), score);
    // Her shield is no radar of the target lists: they stay empty.
    EXPECT_TRUE(hero->getEnemiesBySkill1().empty());
    EXPECT_TRUE(hero->getEnemiesBySkill2().empty());
}

// The shield reaches little further than her own body, so she starts it close and runs into the
// enemy. The other two fire from 0.6 W, inside the 0.75 W of a dart and the 0.755 W of a ball. The
// test names come from the row's index, so the rows must stay in the order of the skills.
INSTANTIATE_TEST_SUITE_P(Skills, HoangDungSkillKills,
                         ::testing::Values(SkillKill{eng::KeyCode::KEY_1, 0.3f, false},
                                           SkillKill{eng::KeyCode::KEY_2, 0.6f, false},
                                           SkillKill{eng::KeyCode::KEY_3, 0.6f, true}),
                         [](const auto& info) { return "skill" + std::to_string(info.index + 1); });

TEST_F(HoangDungOnStageTest, ADartThatKillsFliesOn) {
    start({{"hoacdo_1", {{px(1.1f), 144}}}});
    BaseEnemy* e = firstEnemy(132);
    ASSERT_NE(e, nullptr);
    // Half a screen lies well inside a dart's range, so the hit comes before the dart would be put
    // away for distance.
    ASSERT_TRUE(h.stepUntil([&] { return ahead(e) < 0.5f * W(); }, 600));
    h.press(eng::KeyCode::KEY_2);
    ManThienHoaVu* killer = nullptr;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            for (ManThienHoaVu* d : hero->getDartActive())
                if (d->getIsCollide()) killer = d;
            return killer != nullptr;
        },
        120));
    ASSERT_NE(killer->getB2Body(), nullptr);
    const float x0 = killer->getPositionX();
    // A body must not be destroyed during Box2D's own step, so a removal would show up in a later
    // update. This extra frame gives it the chance to happen.
    h.step();
    EXPECT_NE(killer->getB2Body(), nullptr);
    EXPECT_GT(killer->getPositionX(), x0);
}

TEST_F(HoangDungOnStageTest, ARevivedHeroGetsAFreeShieldThenHerSkillOneAndTheEagleBack) {
    start();
    ASSERT_NE(hud->getBtnSkill_1(), nullptr);
    // One dart and one ball are remembered, to show later that the revive keeps the same objects.
    ManThienHoaVu* dart = hero->getDartPool(3);
    DaCauBongPhap* ball = hero->getBallPool(2);
    Rada* oldRadar = hero->getShieldRadar();
    ASSERT_NE(oldRadar, nullptr);
    // The test's own hold keeps the pointer valid after the hero lets the radar go. A count of 1
    // further down then means that nobody else still holds it.
    oldRadar->retain();
    hero->setHealth(0);
    // The dialog appears after the death has played out, and the revive is asked for while it is
    // open, as in play.
    ASSERT_TRUE(h.stepUntil([&] { return dynamic_cast<DialogRevive*>(game->getPauseDialog()); }, 300));
    game->reviveHero();
    MyButton* s1 = hud->getBtnSkill_1();
    eng::MenuItemImage* call = hud->getBtnCalling();
    // "revive" ends: bodies again, skill 1 held back, no eagle yet.
    ASSERT_TRUE(h.stepUntil([&] { return hero->getB2Body() != nullptr; }, 200));
    EXPECT_TRUE(hero->getShieldFromRevive());
    EXPECT_FALSE(s1->getCanTouch());
    EXPECT_FALSE(s1->getMain()->isVisible());
    // A new radar with the new body; the old one let go, without its body.
    ASSERT_NE(hero->getShieldRadar(), nullptr);
    ASSERT_NE(hero->getShieldRadar()->getB2Body(), nullptr);
    EXPECT_NE(hero->getShieldRadar(), oldRadar);
    EXPECT_EQ(oldRadar->getReferenceCount(), 1u);
    EXPECT_EQ(oldRadar->getB2Body(), nullptr);
    oldRadar->release();
    // Landing and running raise the free shield.
    ASSERT_TRUE(h.stepUntil([&] { return hero->isScheduled("KeySkill1"); }, 200));
    EXPECT_TRUE(hero->getShieldAfterReviveDone());
    EXPECT_TRUE(hero->getThunderShield()->isVisible());
    EXPECT_EQ(maskOf(hero->getB2Body()), 4612);
    EXPECT_EQ(categoryOf(hero->getShieldRadar()->getB2Body()), CAT_SKILL);
    EXPECT_TRUE(hero->getIsDoneDuration1()) << "the scene sees no skill 1";
    // The call button may be missing or hidden in this run, so it is checked only when it can be
    // seen.
    if (call && call->isVisible()) {
        EXPECT_FALSE(call->isEnabled());
    }
    h.step(60);
    EXPECT_FALSE(s1->getCanTouch());
    // The pools were never let go.
    EXPECT_EQ(hero->getDartPool(3), dart);
    EXPECT_EQ(dart->getTag(), 55);
    EXPECT_EQ(hero->getBallPool(2), ball);
    EXPECT_EQ(ball->getTag(), 64);
    // Up to ten seconds are allowed for the free shield, whose length is not set here.
    ASSERT_TRUE(h.stepUntil([&] { return !hero->isScheduled("KeySkill1"); }, 60 * 10));
    EXPECT_FALSE(hero->getShieldFromRevive());
    EXPECT_TRUE(s1->getCanTouch());
    EXPECT_TRUE(s1->getMain()->isVisible());
    EXPECT_FALSE(hero->getThunderShield()->isVisible());
    EXPECT_EQ(maskOf(hero->getB2Body()), 4870);
    if (call && call->isVisible() && game->getEagle()) {
        EXPECT_TRUE(call->isEnabled());
    }
    // The button works again.
    h.press(eng::KeyCode::KEY_1);
    EXPECT_FALSE(hero->getIsDoneDuration1());
}

}  // namespace
