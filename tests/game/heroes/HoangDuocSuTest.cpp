// HoangDuocSu on a world of his own and in a real run: his starting values,
// the dash, the pebble fans and the sweeping flash with their rhythms and
// ends, his double score, and his radar and pebbles outliving a revive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>

#include "engine/platform/Audio.h"
#include "engine/platform/SettingsStore.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/RunBuilder.h"
#include "game/enemies/BaseEnemy.h"
#include "game/heroes/DaCauBongPhap.h"
#include "game/heroes/HoangDuocSu.h"
#include "game/heroes/Rada.h"
#include "game/hud/Hud.h"
#include "game/physics/NodeTag.h"
#include "game/stage/GameScene.h"
#include "game/stage/MyLayer.h"
#include "tests/game/heroes/HeroFixture.h"
#include "tests/game/stage/StageFixture.h"

using namespace game;
using hero_test::HeroTest;

namespace {

// Reads the first fixture in the body's list, so the body must exist and have at least one
// fixture. Each body the tests pass here is expected to carry the filter they compare.
b2Filter filterOf(b2Body* b) {
    return b->GetFixtureList()->GetFilterData();
}

// Counts how many times a path is sounding, not just whether it is. An expected 1 therefore also
// fails when the same sound was started twice.
int playing(const char* path) {
    auto paths = eng::Audio::instance().playingPaths();
    return static_cast<int>(std::count(paths.begin(), paths.end(), std::string(path)));
}

// Shared base for the tests on the fixture's own stage. The hero pointer is borrowed: the stage
// holds him as its child, and the pointer stays null until make() has run.
struct HoangDuocSuTest : HeroTest {
    HoangDuocSu* hds = nullptr;

    // The stage's creation order, as for every hero.
    HoangDuocSu* make(eng::Vec2 at, const std::string& stem = "Fixture/hero", float scale = 1.0f) {
        hds = HoangDuocSu::create(stem + ".json", stem + ".atlas", scale);
        // Wrong files or a zero scale give null from create(), so the rest of the setup is skipped
        // and the caller can assert on the result.
        if (!hds) return nullptr;
        hds->listener();
        hds->setPosition(at);
        stage->addChild(hds, 5);
        hds->initCirclePhysic(stage->world(), at);
        hds->addStuff();
        hds->createPool();
        hds->getBloodScreen()->setPosition(at);
        stage->addChild(hds->getBloodScreen(), 6);
        stage->hero = hds;
        return hds;
    }
    HoangDuocSu* running() {
        // The fixture's radius is 33.5: its body starts just above the strip.
        stage->ground(-1000, 100000, 40);
        make({100, 80});
        // Waits up to 120 frames for him to land and reach "run". The result isn't checked here,
        // so a hero who never starts to run shows up in the expectations of the calling test.
        h.stepUntil([&] { return anim() == "run"; }, 120);
        return hds;
    }
    // Gives an empty string when there is no hero or nothing on track 0, so the tests can compare
    // names in a wait loop without testing for null first.
    std::string anim() const {
        eng::TrackEntry* e = hds ? hds->getCurrent(0) : nullptr;
        return e ? e->getAnimationName() : "";
    }
    // The attack button, as the stage presses it; it plays in the next frame.
    void press() {
        // A press while he is in the injured state is dropped. Changing the state regardless would
        // cut the injury short and test something the button can't do.
        if (hds->getFSM()->getCurrentState() != Injuring::getInstance())
            hds->getFSM()->changeState(AttackNormal::getInstance());
    }
    // The jump touch of the stage, first jump from the ground.
    void hop() {
        // Takes one jump off his count and replaces just the vertical speed, keeping the forward
        // one. The state changes before the ground flag is cleared, and both happen within the
        // same frame.
        hds->setNumberOfJump(hds->getNumberOfJump() - 1);
        b2Body* b = hds->getB2Body();
        b->SetLinearVelocity(b2Vec2(b->GetLinearVelocity().x, hds->getJumpVel()));
        hds->getFSM()->changeState(Jumping::getInstance());
        hds->setOnGround(false);
    }
    // The scene's firing of skill k.
    void fire(int k, float seconds) {
        // Sets the length, clears the done flag, then starts the skill. Tests wait for the flag to
        // turn true again, so one left true from before would end their loops at frame 0.
        if (k == 1) {
            hds->setDurationSkill1(seconds);
            hds->setIsDoneDuration1(false);
            hds->doCounterSkill1();
        } else if (k == 2) {
            hds->setDurationSkill2(seconds);
            hds->setIsDoneDuration2(false);
            hds->doCounterSkill2();
        } else {
            hds->setDurationSkill3(seconds);
            hds->setIsDoneDuration3(false);
            hds->doCounterSkill3();
        }
    }
    // Pebbles launched since the index was read, on a ring of 12. From 10 to 3 gives (3 - 10 + 12)
    // % 12 = 5; the added 12 keeps the difference from going negative. A full round of 12 would
    // read as 0, but a fan has at most 7.
    int launchedSince(int index) const { return (hds->getPebbleIndex() - index + 12) % 12; }
};

TEST_F(HoangDuocSuTest, AFreshHeroCountsDoubleAndCarriesHisRadarFlashesAndPebbles) {
    make({100, 200});
    h.step(3);  // the release pool has drained
    const float r = hds->getTrueRadiusOfHero();
    EXPECT_EQ(hds->getTag(), 50);
    EXPECT_EQ(hds->getScoreRatio(), 2);
    EXPECT_FLOAT_EQ(hds->getBoxHeight(), 134 * 0.25f);  // the fixture's setup box is 134 high
    EXPECT_FLOAT_EQ(r, hds->getBoxHeight());

    // A staff box r wide and 1.55 r high on each side of its centre.
    auto* box = static_cast<b2PolygonShape*>(hds->getSwordBody()->GetFixtureList()->GetShape());
    // The largest absolute vertex coordinate on each axis is the half-extent, whatever order the
    // corners are stored in. Times 32 it goes from metres to points, to compare with r.
    float hx = 0, hy = 0;
    for (int i = 0; i < box->m_count; ++i) {
        hx = std::max(hx, std::fabs(box->m_vertices[i].x));
        hy = std::max(hy, std::fabs(box->m_vertices[i].y));
    }
    EXPECT_NEAR(hx * 32, r, 1e-3);
    EXPECT_NEAR(hy * 32, r * 1.55f, 1e-3);
    EXPECT_EQ(filterOf(hds->getSwordBody()).categoryBits, CAT_SWORD);
    EXPECT_EQ(filterOf(hds->getSwordBody()).maskBits, 2826);

    // The dash radar: reach 1.1 r, r ahead of his centre, harmless until the dash.
    Rada* radar = hds->getDashRadar();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->getTag(), NodeTag::RADA);
    EXPECT_FALSE(radar->isVisible());
    // The release pool has been drained by now, so a remaining reference means that somebody
    // retains the radar. Without one the pointer would dangle, since the radar isn't checked for a
    // parent here.
    EXPECT_GE(radar->getReferenceCount(), 1u);
    b2Body* rb = radar->getB2Body();
    ASSERT_NE(rb, nullptr);
    EXPECT_NEAR(rb->GetFixtureList()->GetShape()->m_radius * 32, r * 1.1f, 1e-2);
    EXPECT_TRUE(rb->GetFixtureList()->IsSensor());
    EXPECT_EQ(filterOf(rb).categoryBits, CAT_SWORD);
    EXPECT_EQ(filterOf(rb).maskBits, 2826);
    EXPECT_NEAR((rb->GetPosition().x - hds->getB2Body()->GetPosition().x) * 32, r, 1e-3);
    EXPECT_NEAR(rb->GetPosition().y, hds->getB2Body()->GetPosition().y, 1e-4);

    // Flashes on him, effects hidden until used.
    EXPECT_EQ(hds->getKillFlash()->getParent(), hds);
    EXPECT_FLOAT_EQ(hds->getKillFlash()->getScale(), 1.0f / 3);
    EXPECT_FALSE(hds->getKillFlash()->isVisible());
    // They must be two nodes, because the sweeping flash shows the first while the second has to
    // stay hidden.
    EXPECT_NE(hds->getKillFlash(), hds->getBlash());
    EXPECT_EQ(hds->getBlash()->getParent(), hds);
    EXPECT_EQ(hds->getDashEffect()->getParent(), stage);
    EXPECT_EQ(hds->getDashEffect()->getLocalZOrder(), 4);
    EXPECT_FALSE(hds->getDashEffect()->isVisible());
    EXPECT_EQ(hds->getSkill2Aura()->getParent(), hds);
    EXPECT_EQ(hds->getSkill2Aura()->getOpacity(), 100);
    EXPECT_FALSE(hds->getSkill2Aura()->isVisible());
    ASSERT_NE(hds->getSkill2Aura()->getCurrent(0), nullptr);
    EXPECT_TRUE(hds->getSkill2Aura()->getCurrent(0)->getLoop());

    // Twelve pebbles of random sizes, r / (u + 0.7) across for u in [0, 1).
    DaCauBongPhap* unit = DaCauBongPhap::create("Animation/HoangDuocSu/Skill_2_effect2.json",
                                                "Animation/HoangDuocSu/Skill_2_effect2.atlas", 1.0f / 128);
    ASSERT_NE(unit, nullptr);
    std::set<float> sizes;
    for (int i = 0; i < HoangDuocSu::kPebblePoolSize; ++i) {
        DaCauBongPhap* p = hds->getPebblePool(i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->getTag(), NodeTag::DA_CAU_BONG_PHAP);
        // An unused pebble has no parent, so the reference checked next is what keeps it alive
        // until a fan puts it on the stage.
        EXPECT_EQ(p->getParent(), nullptr);
        EXPECT_GE(p->getReferenceCount(), 1u);
        const float k = p->getRadius() / (unit->getRadius() * r);
        // u = 0 gives 1 / 0.7, about 1.43, and u just under 1 gives a little more than 1 / 1.7,
        // about 0.59. The small margins take up float rounding at both ends.
        EXPECT_GT(k, 1 / 1.7f - 1e-3) << i;
        EXPECT_LE(k, 1 / 0.7f + 1e-3) << i;
        sizes.insert(p->getRadius());
    }
    // More than one distinct radius shows that the random factor is drawn for each pebble and not
    // once for the whole pool.
    EXPECT_GT(sizes.size(), 1u);
}

TEST_F(HoangDuocSuTest, TheDashHidesHimThirtyFiveSixtiethsAndRunsAtFiveTimesHisSpeed) {
    running();
    // A new hero already counts double. Setting 1 first makes the change to 2 at the start of the
    // dash, and the way back at its end, visible.
    hds->setScoreRatio(1);
    fire(1, 2);
    // No frame has passed since fire(), so all of these changes must be made at the moment the
    // dash starts and not by its first tick.
    EXPECT_FALSE(hds->isVisible());
    EXPECT_TRUE(hds->getDashEffect()->isVisible());
    EXPECT_EQ(hds->getDashEffect()->getPosition(), hds->getPosition());
    EXPECT_EQ(hds->getDashEffect()->getCurrent(0)->getAnimationName(), "animation");
    EXPECT_TRUE(hds->getIsNoDie());
    EXPECT_TRUE(hds->getIsInSpecialMode());
    EXPECT_EQ(hds->getScoreRatio(), 2);
    EXPECT_EQ(hds->getB2Body()->GetGravityScale(), 0);
    // While the dash runs the radar carries the skill category instead of the sword one. That
    // switch is what arms it, and the end of the dash must undo it.
    EXPECT_EQ(filterOf(hds->getDashRadar()->getB2Body()).categoryBits, CAT_SKILL);
    int frames = 0, shownAt = -1;
    float x10 = 0, x20 = 0;
    // The cap of 400 frames keeps a dash that never ends from hanging the run; the count of 120
    // below then fails instead. shownAt keeps the first frame in which he is visible again.
    while (!hds->getIsDoneDuration1() && frames < 400) {
        h.step();
        ++frames;
        if (shownAt < 0 && hds->isVisible()) shownAt = frames;
        if (frames == 10) x10 = hds->getB2Body()->GetPosition().x;
        if (frames == 20) x20 = hds->getB2Body()->GetPosition().x;
    }
    EXPECT_EQ(frames, 120);  // two seconds of 1/60 s ticks
    // He comes back after 35/60 of the dash: 120 frames * 35 / 60 = 70.
    EXPECT_EQ(shownAt, 70);
    EXPECT_FALSE(hds->getDashEffect()->isVisible());
    // Both positions are in metres and ten steps of 1/60 s apart, taken well inside the dash. A
    // speed of 6 m/s would give 6 * 5 * 10 / 60 = 5 m.
    EXPECT_NEAR(x20 - x10, hds->getMoveVel() * 5 * 10 / 60, 1e-3);
    EXPECT_FALSE(hds->isScheduled("KeySkill1"));
    EXPECT_EQ(hds->getCheckDurationSkill1(), 0);
    EXPECT_FALSE(hds->getIsNoDie());
    EXPECT_FALSE(hds->getIsInSpecialMode());
    EXPECT_EQ(hds->getScoreRatio(), 1);
    EXPECT_EQ(hds->getB2Body()->GetGravityScale(), 1);
    EXPECT_EQ(filterOf(hds->getDashRadar()->getB2Body()).categoryBits, CAT_SWORD);
    // He slows to a quarter of his speed for that one step, then runs on.
    const float x = hds->getB2Body()->GetPosition().x;
    h.step();
    EXPECT_NEAR(hds->getB2Body()->GetPosition().x - x, hds->getMoveVel() * 0.25f / 60, 1e-3);
}

TEST_F(HoangDuocSuTest, UnderSkillTwoEveryThirdAttackFlicksSevenPebblesTheOthersFive) {
    running();
    fire(2, 5);
    EXPECT_TRUE(hds->getSkill2Aura()->isVisible());
    // One and a half screen widths a second, divided by 32 because body velocities are in metres.
    const float speed = W() * 1.5f / 32;
    std::vector<int> fans;
    for (int a = 0; a < 6; ++a) {
        const int before = hds->getPebbleIndex();
        // Silences whatever the previous fan left playing, so that a count of 1 after the press
        // belongs to this fan alone.
        eng::Audio::instance().stopAll();
        press();
        h.step();
        EXPECT_EQ(anim(), "attack1") << a;
        EXPECT_EQ(playing("sound/hdsskill2.mp3"), 1) << "one sound a fan";
        fans.push_back(launchedSince(before));
        // The angles of the fan, in launch order.
        std::vector<float> want = {20, 10, 0, -10, -20};
        // A fan of seven launches its outer pair first: 30, -30, 20, 10, 0, -10, -20. The last
        // five are thus the same in both sizes, and the straight pebble is third from the end in
        // either.
        if (fans.back() == 7) want.insert(want.begin(), {30, -30});
        for (int i = 0; i < fans.back(); ++i) {
            // A fan may run over the end of the pool. With the index at 10 before it, five pebbles
            // come from places 10, 11, 0, 1 and 2.
            DaCauBongPhap* p = hds->getPebblePool((before + i) % 12);
            EXPECT_NEAR(std::atan2(p->getVel().y, p->getVel().x) * 180 / 3.1415926f, want[i], 1e-3);
            EXPECT_NEAR(p->getVel().Length(), speed, 1e-3);
            EXPECT_EQ(p->getParent(), stage);
            EXPECT_EQ(p->getLocalZOrder(), 6);
            EXPECT_TRUE(p->isVisible());
            ASSERT_NE(p->getB2Body(), nullptr);
            EXPECT_TRUE(p->getB2Body()->GetFixtureList()->IsSensor());
            EXPECT_EQ(filterOf(p->getB2Body()).categoryBits, CAT_SKILL);
        }
        // Twenty frames let the swing finish before the next press, so each pass of the loop is an
        // attack of its own.
        h.step(20);  // the swing is over
    }
    EXPECT_EQ(fans, (std::vector<int>{5, 5, 7, 5, 5, 7}));
    EXPECT_EQ(hds->getPebbleAttackCount(), 6);
    // A pebble flying straight ahead is put away three quarters of a screen ahead.
    DaCauBongPhap* straight = hds->getPebblePool((hds->getPebbleIndex() + 12 - 3) % 12);
    ASSERT_NE(straight->getB2Body(), nullptr);
    const float x0 = straight->getPositionX();
    ASSERT_TRUE(h.stepUntil([&] { return straight->getB2Body() == nullptr; }, 120));
    EXPECT_FALSE(straight->isVisible());
    // The two bounds put it 0.255 + 0.5 = 0.755 W ahead of him, give or take 0.05 W. The margin
    // covers the distance flown within a frame.
    EXPECT_GT(straight->getPositionX() - (hds->getPositionX() + W() * 0.255f), W() * 0.5f - W() * 0.05f);
    EXPECT_LT(straight->getPositionX() - (hds->getPositionX() + W() * 0.255f), W() * 0.5f + W() * 0.05f);
    EXPECT_GT(straight->getPositionX(), x0);
}

TEST_F(HoangDuocSuTest, SkillTwoEndsItsFansOnTimeAndPutsItsPebblesAwayWhenItsTicksStop) {
    running();
    hds->setScoreRatio(1);
    // One second is 60 ticks, one a frame. The skill has two ends: the done flag at tick 60 stops
    // new fans, while its ticks run on until the pebbles in flight are put away.
    fire(2, 1);
    EXPECT_EQ(hds->getScoreRatio(), 2);
    press();
    h.step(20);
    ASSERT_EQ(hds->getPebbleAttackCount(), 1);
    h.step(37);  // 57 ticks: one more fan just before the time is up
    press();
    h.step();
    std::vector<DaCauBongPhap*> late;
    // The five places behind the index, in launch order, are the fan just made. It is the second
    // attack of this skill, so it has five pebbles and not seven.
    for (int i = 0; i < 5; ++i) late.push_back(hds->getPebblePool((hds->getPebbleIndex() + 12 - 5 + i) % 12));
    ASSERT_TRUE(h.stepUntil([&] { return hds->getIsDoneDuration2(); }, 10));
    // The tick count is left standing when the time is up, because the ticks are still needed for
    // the pebbles. It goes back to 0 when they are unscheduled.
    EXPECT_EQ(hds->getCheckDurationSkill2(), 60);
    EXPECT_EQ(hds->getPebbleAttackCount(), 0) << "counting starts over";
    EXPECT_FALSE(hds->getSkill2Aura()->isVisible());
    EXPECT_EQ(hds->getScoreRatio(), 2) << "still double while its pebbles fly";
    h.step(20);
    const int index = hds->getPebbleIndex();
    press();
    h.step();
    EXPECT_EQ(hds->getPebbleIndex(), index) << "a plain swing once the time is up";
    for (auto* p : late) EXPECT_NE(p->getB2Body(), nullptr) << "still in flight";
    // The ticks must still be running 20 frames after the time was up and be gone at most 11
    // frames later. When they stop, the score ratio, the count and the pebbles are all reset
    // together.
    ASSERT_TRUE(h.stepUntil([&] { return !hds->isScheduled("KeySkill2"); }, 10));
    EXPECT_EQ(hds->getScoreRatio(), 1);
    EXPECT_EQ(hds->getCheckDurationSkill2(), 0);
    EXPECT_TRUE(hds->getPebbleActive().empty());
    for (auto* p : late) {
        EXPECT_EQ(p->getB2Body(), nullptr);
        EXPECT_FALSE(p->isVisible());
    }
}

// One length of the sweeping flash: its seconds, the same as ticks of 0.1 s, and the ticks at
// which a new flash is expected.
struct FlashCase {
    const char* name;
    float seconds;
    int ticks;
    std::vector<int> flashesAt;  // ticks, counted from 0
};

// GoogleTest finds this overload by its name and prints the case name when a test fails, instead
// of the raw bytes of the struct.
void PrintTo(const FlashCase& c, std::ostream* os) {
    *os << c.name;
}
struct HoangDuocSuFlashTest : HoangDuocSuTest, ::testing::WithParamInterface<FlashCase> {};

TEST_P(HoangDuocSuFlashTest, TheSweepingFlashClearsTheScreenEveryThirteenTicks) {
    const FlashCase& c = GetParam();
    running();
    hds->setScoreRatio(1);
    fire(3, c.seconds);
    EXPECT_EQ(hds->getScoreRatio(), 2);
    EXPECT_EQ(playing("sound/hdsskill3.mp3"), 1);
    std::vector<int> flashes;
    bool was = false;
    int frames = 0, longest = 0, run = 0;
    while (!hds->getIsDoneDuration3() && frames < 1000) {
        h.step();
        ++frames;
        const bool now = hds->getIsKillAll();
        // Records the first frame of each flash as a tick of six frames. Frames 1 to 6 give tick
        // 0, and frames 79 to 84 give (79 - 1) / 6 = 13 up to (84 - 1) / 6 = 13.
        if (now && !was) flashes.push_back((frames - 1) / 6);
        if (now) {
            EXPECT_TRUE(hds->getKillFlash()->isVisible());
            EXPECT_FALSE(hds->getBlash()->isVisible());
            // Counts the frames in a row in which the flash kills and keeps the longest stretch;
            // the count goes back to 0 as soon as the flash is off.
            longest = std::max(longest, ++run);
        } else {
            run = 0;
        }
        was = now;
    }
    EXPECT_EQ(frames, c.ticks * 6);
    EXPECT_EQ(flashes, c.flashesAt);
    // 0.64 s at 60 frames a second is 38.4 frames, so a longest stretch of 37, 38 or 39 frames
    // passes.
    EXPECT_NEAR(longest, 0.64f * 60, 1.5f);
    EXPECT_FALSE(hds->isScheduled("KeySkill3"));
    EXPECT_EQ(playing("sound/hdsskill3.mp3"), 0);
    EXPECT_EQ(hds->getScoreRatio(), 1);
}

// The 13 tick rhythm is cut short near the end. In 30 ticks a flash at 26 would leave 4 and is
// dropped; in 20 the one at 13 leaves exactly 7 and stays; in 45 the one at 39 would leave 6 and
// is dropped.
INSTANTIATE_TEST_SUITE_P(Durations, HoangDuocSuFlashTest,
                         ::testing::Values(FlashCase{"ThreeSeconds", 3, 30, {0, 13}},
                                           FlashCase{"FourSeconds", 4, 40, {0, 13, 26}},
                                           FlashCase{"OneSecond", 1, 10, {0}},
                                           // The last flash comes at least seven ticks before the end.
                                           FlashCase{"TwoSeconds", 2, 20, {0, 13}},
                                           FlashCase{"FourAndAHalfSeconds", 4.5f, 45, {0, 13, 26}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stand-in boss that counts its deaths.
struct CountingBoss : B2Skeleton {
    int dies = 0;
    // Overrides die() without calling the base, so the boss stays as it is and the test can read
    // how often it was struck down.
    void die() override { ++dies; }
    static CountingBoss* make() {
        auto* b = new CountingBoss();
        b->initActor(eng::SkeletonData::createFromFiles("Fixture/hero.json", "Fixture/hero.atlas", 1.0f));
        b->setTag(NodeTag::BOSS);
        // The caller must add the boss to the stage before the release pool drains, or it is
        // freed.
        b->autorelease();
        return b;
    }
};

TEST_F(HoangDuocSuTest, TheFlashKillsABossOnlyWithinThreeQuartersOfAScreenAhead) {
    running();
    // One distance on each side of the limit of 0.75 W. killAll() is called directly, so no flash
    // has to be timed and no frame moves the hero between placing the boss and striking.
    for (float ahead : {0.74f, 0.76f}) {
        CountingBoss* boss = CountingBoss::make();
        stage->addChild(boss, 3);
        boss->setPosition(hds->getPositionX() + W() * ahead, hds->getPositionY());
        hds->killAll();
        EXPECT_EQ(boss->dies, ahead < 0.75f ? 1 : 0) << ahead;
        // Takes this boss off the stage, so the second pass has just its own boss to strike.
        boss->removeFromParent();
    }
}

// The rule under test: the ratio falls back to 1 when the last running skill ends, and skill 2
// counts as running until its ticks stop, not just until its time is up.
TEST_F(HoangDuocSuTest, HisScoreCountsDoubleWhileAnyOfHisSkillsRuns) {
    running();
    EXPECT_EQ(hds->getScoreRatio(), 2) << "from the start of a run";
    fire(1, 1);
    ASSERT_TRUE(h.stepUntil([&] { return hds->getIsDoneDuration1(); }, 100));
    EXPECT_EQ(hds->getScoreRatio(), 1) << "single once his first skill is over";
    // Skill 3 fired while skill 2's pebbles still fly: the end of skill 2's
    // ticks must not take the double score from skill 3.
    fire(2, 1);
    ASSERT_TRUE(h.stepUntil([&] { return hds->getIsDoneDuration2(); }, 100));
    fire(3, 1);
    ASSERT_TRUE(h.stepUntil([&] { return !hds->isScheduled("KeySkill2"); }, 100));
    EXPECT_FALSE(hds->getIsDoneDuration3());
    EXPECT_EQ(hds->getScoreRatio(), 2);
    ASSERT_TRUE(h.stepUntil([&] { return hds->getIsDoneDuration3(); }, 100));
    EXPECT_EQ(hds->getScoreRatio(), 1);
    // The other way round: a short dash over while skill 2 still ticks.
    fire(2, 2);
    ASSERT_TRUE(h.stepUntil([&] { return hds->getIsDoneDuration2(); }, 200));
    // A dash of 0.2 s is 12 frames, short enough to end while skill 2 still ticks. The assertion
    // on "KeySkill2" below proves that the two really overlapped.
    fire(1, 0.2f);
    ASSERT_TRUE(h.stepUntil([&] { return hds->getIsDoneDuration1(); }, 30));
    ASSERT_TRUE(hds->isScheduled("KeySkill2"));
    EXPECT_EQ(hds->getScoreRatio(), 2);
    ASSERT_TRUE(h.stepUntil([&] { return !hds->isScheduled("KeySkill2"); }, 100));
    EXPECT_EQ(hds->getScoreRatio(), 1);
}

TEST_F(HoangDuocSuTest, TheOverheadSwingStandsTheStaffUpUntilItEnds) {
    running();
    press();
    h.step();
    // Either ground swing may come, and the checks that follow hold for both: the staff is armed,
    // the attack has priority and the box stays at angle 0.
    EXPECT_TRUE(anim() == "attack1" || anim() == "attack2") << anim();
    EXPECT_EQ(filterOf(hds->getSwordBody()).categoryBits, CAT_SKILL);
    EXPECT_TRUE(hds->getIsPriorAttack());
    EXPECT_FLOAT_EQ(hds->getSwordBody()->GetAngle(), 0);
    ASSERT_TRUE(h.stepUntil([&] { return anim() == "run"; }, 60));
    EXPECT_EQ(filterOf(hds->getSwordBody()).categoryBits, 2);
    EXPECT_FALSE(hds->getIsPriorAttack());
    // In the air: "attack3", the staff upright.
    hop();
    // Three frames take him clear of the ground first, so the press finds him in the air and
    // "attack3" is chosen.
    h.step(3);
    press();
    h.step();
    EXPECT_EQ(anim(), "attack3");
    EXPECT_NEAR(hds->getSwordBody()->GetAngle(), 3.1415926f / 2, 1e-5);
    h.step(10);
    // Checked again ten frames into the swing: the angle must hold, and not be set back by the
    // updates that carry the staff along with him.
    EXPECT_NEAR(hds->getSwordBody()->GetAngle(), 3.1415926f / 2, 1e-5);
    ASSERT_TRUE(h.stepUntil([&] { return anim() != "attack3"; }, 60));
    EXPECT_FLOAT_EQ(hds->getSwordBody()->GetAngle(), 0);
    EXPECT_FALSE(hds->getIsPriorAttack());
}

TEST_F(HoangDuocSuTest, DeathStopsEverySkillAndNeverLeavesHimInvisible) {
    running();
    // Five seconds each, so that none of the three skills can end by itself in the few frames
    // before he dies.
    for (int k = 1; k <= 3; ++k) fire(k, 5);
    press();
    // Ten frames in, the dash still hides him and a fan is in flight. The two assertions make sure
    // of it, or the clean-up below would have nothing to undo.
    h.step(10);
    ASSERT_FALSE(hds->isVisible());
    ASSERT_FALSE(hds->getPebbleActive().empty());
    // Health 0 kills him on the next frame even though the dash has set IsNoDie; that flag doesn't
    // hold back this kind of death.
    hds->setHealth(0);
    h.step();
    EXPECT_EQ(anim(), "die");
    EXPECT_TRUE(hds->getIsDoneDuration1() && hds->getIsDoneDuration2() && hds->getIsDoneDuration3());
    for (const char* k : {"KeySkill1", "KeySkill2", "KeySkill3"}) EXPECT_FALSE(hds->isScheduled(k)) << k;
    // The dash normally shows him again after 35/60 of its length. Cut short before that, its
    // clean-up has to do so, or "die" would play unseen.
    EXPECT_TRUE(hds->isVisible());
    EXPECT_FALSE(hds->getDashEffect()->isVisible());
    EXPECT_FALSE(hds->getIsNoDie());
    EXPECT_FALSE(hds->getIsInSpecialMode());
    EXPECT_EQ(hds->getB2Body()->GetGravityScale(), 1);
    EXPECT_EQ(filterOf(hds->getDashRadar()->getB2Body()).categoryBits, CAT_SWORD);
    EXPECT_FALSE(hds->getSkill2Aura()->isVisible());
    EXPECT_TRUE(hds->getPebbleActive().empty());
    // Looks at the whole pool and not just the active list, which is already empty, so a pebble
    // dropped from the list with its body still in the world is caught.
    for (int i = 0; i < HoangDuocSu::kPebblePoolSize; ++i)
        EXPECT_EQ(hds->getPebblePool(i)->getB2Body(), nullptr) << i;
    EXPECT_EQ(playing("sound/hdsskill3.mp3"), 0);
    EXPECT_FALSE(hds->getIsKillAll());
    EXPECT_EQ(hds->getScoreRatio(), 1);
}

TEST_F(HoangDuocSuTest, HisRadarAndPebblesOutliveARevive) {
    running();
    Rada* radar = hds->getDashRadar();
    std::vector<DaCauBongPhap*> pool;
    for (int i = 0; i < HoangDuocSu::kPebblePoolSize; ++i) pool.push_back(hds->getPebblePool(i));
    hds->setHealth(0);
    ASSERT_TRUE(h.stepUntil([&] { return hds->isPaused(); }, 120)) << "the death animation ended";
    // The stage's revive: bodies gone, the hero lifted, then "revive".
    hds->resume();
    hds->setDieHard(1);
    // Health has to be back before he updates again, since a hero at 0 goes straight into his
    // death on the next frame.
    hds->setHealth(hds->getMaxHealth());
    // Removes his bodies from the world, the radar's included. The radar object itself stays and
    // must drop its pointer, which would otherwise lead to a freed body.
    hds->doDestroyBodies(stage->world());
    EXPECT_EQ(radar->getB2Body(), nullptr);
    hds->setPositionY(hds->getPositionY() + hds->getTrueRadiusOfHero() * 3);
    hds->getFSM()->changeState(Revive::getInstance());
    // The new body appears some way into "revive" and not at the state change, so the test waits
    // for it before looking at the radar again.
    ASSERT_TRUE(h.stepUntil([&] { return hds->getB2Body() != nullptr; }, 120));
    h.step(5);
    EXPECT_EQ(hds->getDashRadar(), radar);
    EXPECT_GE(radar->getReferenceCount(), 1u);
    ASSERT_NE(radar->getB2Body(), nullptr);
    EXPECT_EQ(filterOf(radar->getB2Body()).categoryBits, CAT_SWORD);
    EXPECT_NEAR((radar->getB2Body()->GetPosition().x - hds->getB2Body()->GetPosition().x) * 32,
                hds->getTrueRadiusOfHero(), 1e-3);
    for (int i = 0; i < HoangDuocSu::kPebblePoolSize; ++i) {
        // The same objects in the same places: a revive gives the radar and the staff new bodies
        // but must not build a second pool.
        EXPECT_EQ(hds->getPebblePool(i), pool[i]);
        EXPECT_GE(pool[i]->getReferenceCount(), 1u);
    }
    // And they serve again.
    ASSERT_TRUE(h.stepUntil([&] { return anim() == "run"; }, 200));
    fire(1, 1);
    EXPECT_EQ(filterOf(radar->getB2Body()).categoryBits, CAT_SKILL);
    ASSERT_TRUE(h.stepUntil([&] { return hds->getIsDoneDuration1(); }, 100));
    fire(2, 1);
    press();
    h.step();
    // His first fan under a fresh skill 2 has five pebbles, as attacks are counted from 0 again.
    EXPECT_EQ(hds->getPebbleActive().size(), 5u);
    EXPECT_EQ(hds->getPebbleActive().front()->getParent(), stage);
}

TEST_F(HoangDuocSuTest, TheRealSkeletonFlicksItsPebblesFromItsHand) {
    // Draws a skeleton 300 units high at a fifth of the screen. The box height expected below is a
    // quarter of that fifth.
    const float scale = H() / 5 / 300;
    stage->ground(-1000, 100000, 40);
    ASSERT_NE(make({100, 60}, "Animation/HoangDuocSu/HoangDuocSu", scale), nullptr);
    eng::SkeletonData* data = hds->getSkeletonData();
    for (const char* a : {"idle", "run", "landing", "jump", "jumpx2", "injured", "die", "revive", "attack1",
                          "attack2", "attack3"})
        EXPECT_NE(data->findAnimation(a), nullptr) << a;
    ASSERT_NE(hds->findBone("bone58"), nullptr);
    EXPECT_NEAR(hds->getBoxHeight(), H() / 5 * 0.25f, 1.0f);
    ASSERT_TRUE(h.stepUntil([&] { return anim() == "run"; }, 200));
    fire(2, 3);
    press();
    h.step();
    ASSERT_EQ(hds->getPebbleActive().size(), 5u);
    const float r = hds->getTrueRadiusOfHero();
    for (DaCauBongPhap* p : hds->getPebbleActive()) {
        const b2Vec2 at = p->getB2Body()->GetPosition();
        EXPECT_GT(at.x * 32, hds->getPositionX()) << "ahead of him";
        // The bodies work in metres, hence the 32. Half a radius above his own position is enough
        // to tell a launch at the hand from one at the node's origin.
        EXPECT_GT(at.y * 32, hds->getPositionY() + r * 0.5f) << "from his hand, not his feet";
    }
}

TEST_F(HoangDuocSuTest, AMissingSkeletonGivesNoHero) {
    EXPECT_EQ(HoangDuocSu::create("Fixture/none.json", "Fixture/none.atlas", 1.0f), nullptr);
    EXPECT_EQ(HoangDuocSu::create("Fixture/hero.json", "Fixture/hero.atlas", 0.0f), nullptr);
}

// --- in a real run ----------------------------------------------------------------------------

struct HoangDuocSuRunTest : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    GameScene* game = nullptr;
    HoangDuocSu* hds = nullptr;

    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }
    // Turns a distance in screens into map pixels; the map is 160 pixels high and fills the
    // screen. At 480 by 320 a map pixel is 2 points, so 0.7 screens is 336 points or 168 pixels.
    float px(float screens) const { return screens * W() / (H() / 160.0f); }

    // A long flat map with these enemy groups, played with hero 3 owned and picked.
    void start(std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>> groups) {
        stage_test::MapSpec m;
        m.columns = 200;
        m.ground = {{0, 144, 200 * 16, 0}};
        m.points = std::move(groups);
        assets.write(1, 1, m);
        assets.use();
        // The profile must know hero 3 as owned and last picked before the run is built. The world
        // and stage numbers passed to build() match those the map was written for.
        RefManager* profile = RefManager::getInstance();
        profile->setDoneFirstPlay();
        profile->pointToCurrentHero(3);
        profile->unLockHero(3);
        profile->setLastPickHero(3);
        eng::Scene* run = RunBuilder::build(1, 1, 3);
        game = RunBuilder::gameOf(run);
        ASSERT_NE(game, nullptr);
        h.run(run);
        h.step();
        hds = dynamic_cast<HoangDuocSu*>(game->getHero());
        ASSERT_NE(hds, nullptr) << "the stage builds him for real";
    }
    // The profile is a singleton, so it is destroyed after each test; otherwise the unlocked and
    // picked hero would carry over into the next one.
    void TearDown() override { RefManager::destroyInstance(); }
    // First visible enemy with this tag among the direct children of the two map segments, or
    // null. A segment may be absent, and a node with the right tag must also be a BaseEnemy.
    BaseEnemy* enemy(int tag) const {
        for (int s = 0; s < 2; ++s)
            if (MyLayer* seg = game->getSegment(s))
                for (eng::Node* c : seg->getChildren())
                    if (c->getTag() == tag && c->isVisible())
                        if (auto* e = dynamic_cast<BaseEnemy*>(c)) return e;
        return nullptr;
    }
};

struct SkillKill {
    const char* name;
    eng::KeyCode key;
    bool swing;  // the pebbles leave with a swing
};
void PrintTo(const SkillKill& c, std::ostream* os) {
    *os << c.name;
}
struct HoangDuocSuKillTest : HoangDuocSuRunTest, ::testing::WithParamInterface<SkillKill> {};

TEST_P(HoangDuocSuKillTest, EachSkillKillsAnEnemyAheadForDoubleScoreAndLeavesNoTarget) {
    const SkillKill& c = GetParam();
    start({{"hoacdo_1", {{px(0.7f), 144}}}});
    BaseEnemy* e = enemy(132);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(h.stepUntil([&] { return hds->getOnGround(); }, 120)) << "he starts in the air";
    ASSERT_NE(e->getB2Body(), nullptr);
    const int health = hds->getHealth();
    // The distance score would mix into the count.
    hds->setPreRunDis(1e9f);
    const int score = hds->getScore();
    h.press(c.key);
    // At least one skill must have left its done state, which proves that the key reached the hero
    // and started something.
    ASSERT_FALSE(hds->getIsDoneDuration1() && hds->getIsDoneDuration2() && hds->getIsDoneDuration3());
    if (c.swing) {
        // A pebble is put away about three quarters of a screen ahead of him, so the swing waits
        // until the enemy is within 0.45 W and the fan can reach it.
        ASSERT_TRUE(h.stepUntil([&] { return e->getPositionX() - hds->getPositionX() < 0.45f * W(); }, 300));
        h.press(eng::KeyCode::X);
    }
    float gap = 0;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            // An enemy's position is relative to its segment, so the segment's x is added before
            // comparing it with the hero's. It is updated every frame and so holds the gap at the
            // moment the enemy lost its body.
            gap = e->getPositionX() + e->getParent()->getPositionX() - hds->getPositionX();
            return e->getB2Body() == nullptr;
        },
        300));
    // The kill is worth the enemy's experience times the ratio of 2, and nothing else may have
    // scored since the count was read.
    EXPECT_EQ(hds->getScore(), score + 2 * e->getExp());
    EXPECT_EQ(hds->getHealth(), health);
    if (c.swing) {
        EXPECT_GT(gap, 0.2f * W()) << "a pebble, not the staff";
    }
    // Gives the enemy half a second to finish dying. His target lists must have let go of it by
    // then, or they would keep a pointer to an enemy that is gone.
    h.step(30);
    EXPECT_TRUE(hds->getEnemiesBySkill1().empty());
    EXPECT_TRUE(hds->getEnemiesBySkill2().empty());
}

INSTANTIATE_TEST_SUITE_P(Skills, HoangDuocSuKillTest,
                         ::testing::Values(SkillKill{"Dash", eng::KeyCode::KEY_1, false},
                                           SkillKill{"Pebbles", eng::KeyCode::KEY_2, true},
                                           SkillKill{"Flash", eng::KeyCode::KEY_3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
