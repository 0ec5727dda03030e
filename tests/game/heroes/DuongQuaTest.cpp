// DuongQua on a real world: his starting values, the three skills' rhythms
// and durations, his pools outliving the frames that made them, the falling
// swords, and a scripted jump over a pit.
#include <gtest/gtest.h>

#include <set>

#include "game/data/RefManager.h"
#include "game/heroes/DQ_DocCoKiemPhap.h"
#include "game/heroes/DQ_TieuHonChuong.h"
#include "game/heroes/DQ_ToanChanKiemPhap.h"
#include "game/heroes/Dead.h"
#include "game/heroes/Injuring.h"
#include "game/heroes/Running.h"
#include "game/heroes/StateMachine.h"
#include "tests/game/heroes/HeroFixture.h"

using namespace game;
using hero_test::HeroTest;

namespace {

// Tests here start a skill by hand: they clear its done flag, then call its doCounterSkill, which
// schedules the ticks. h.step() runs one frame of a sixtieth of a second, so the frame counts
// below are durations: a skill 2 tick of 0.05 s is 3 frames and a skill 3 tick of 0.1 s is 6.
struct DuongQuaTest : HeroTest {
    // Counts the entries appended to a list that is sometimes emptied.
    template <class List>
    struct Appends {
        // Size of the list at the last look, the base for the next difference.
        size_t last = 0;
        int count = 0;
        // Call it every frame. A list that has not shrunk adds its growth; a shrunk one was
        // emptied, so its whole content is new. Sizes 0, 1, 2, 0, 1 give 0+1+1+0+1 = 3. The
        // comparison also keeps the unsigned subtraction from wrapping. An emptying that is
        // refilled to the old size between two looks would be missed.
        void see(const List& l) {
            count += static_cast<int>(l.size() >= last ? l.size() - last : l.size());
            last = l.size();
        }
    };
};

// Nothing is stepped here, so the values are those that creation itself leaves, before an update
// or the physics can change them.
TEST_F(DuongQuaTest, AFreshHeroStartsFromTheProfile) {
    makeHero({100, 200});
    RefManager* p = RefManager::getInstance();
    ASSERT_FALSE(p->getIsLockedHero());
    EXPECT_EQ(hero->getTag(), 50);
    EXPECT_EQ(hero->getHealth(), p->getCurrentHealth());
    EXPECT_EQ(hero->getMaxHealth(), p->getCurrentHealth());
    EXPECT_FLOAT_EQ(hero->getDurationSkill1(), p->getDurationSkill_1());
    EXPECT_EQ(hero->getNumberOfJump(), 2);
    EXPECT_TRUE(hero->getIsDoneDuration1() && hero->getIsDoneDuration2() && hero->getIsDoneDuration3());
    EXPECT_EQ(hero->getCoinRatio(), 1);
    EXPECT_EQ(hero->getScoreRatio(), 1);
    EXPECT_EQ(hero->getDieHard(), 1);
    // The fixture's setup box is 134 points high.
    EXPECT_FLOAT_EQ(hero->getBoxHeight(), 134 / 6.7f);
    EXPECT_FLOAT_EQ(hero->getTrueRadiusOfHero(), hero->getBoxHeight());
    EXPECT_NEAR(hero->getMoveVel(), W() / 32 / 2.3f, 1e-4);
    EXPECT_NEAR(hero->getJumpVel(), H() * 1.4f / 32, 1e-4);
    // The general formulas hold for any stage size; these absolute values fit one size only, hence
    // the guard: 711 / 32 / 2.3 is about 9.66 and 400 * 1.4 / 32 is 17.5.
    if (W() == 711 && H() == 400) {
        EXPECT_NEAR(hero->getMoveVel(), 9.66f, 0.01f);
        EXPECT_FLOAT_EQ(hero->getJumpVel(), 17.5f);
    }
    // The body hangs one radius above the feet; the sword is ahead of it.
    EXPECT_NEAR(hero->getB2Body()->GetPosition().y * 32, 200, 1e-3);
    // Body positions are in physics units of 32 stage points, so the gap is multiplied back to
    // points before it is compared with the radius.
    EXPECT_NEAR((hero->getSwordBody()->GetPosition().x - hero->getB2Body()->GetPosition().x) * 32,
                hero->getTrueRadiusOfHero() * 2.2f, 1e-3);
}

TEST_F(DuongQuaTest, ATriedLockedHeroGetsMoreHealthAndTime) {
    RefManager* p = RefManager::getInstance();
    // The profile must point at the locked hero before makeHero, because health and durations are
    // taken from it while the hero is built.
    p->pointToCurrentHero(1);
    ASSERT_TRUE(p->getIsLockedHero());
    makeHero({100, 200});
    EXPECT_EQ(hero->getHealth(), p->getCurrentHealth() + 1);
    EXPECT_FLOAT_EQ(hero->getDurationSkill3(), p->getDurationSkill_3() + 3);
    // Unlike the extra 3 seconds of skill 3, those of skill 1 depend on the profile's use count
    // being exactly 1.
    EXPECT_FLOAT_EQ(hero->getDurationSkill1(),
                    p->getDurationSkill_1() + (p->getNumberUseSkill_1() == 1 ? 3 : 0));
}

TEST_F(DuongQuaTest, DistanceIsReadInScreensOfTwentyThreeMetres) {
    makeHero({100, 200});
    // W() / 32 units is W() points, one screen from the origin, which must read as 23. The start
    // at x = 100 is not subtracted: the distance comes from the absolute position. Moving the body
    // directly avoids running there.
    hero->getB2Body()->SetTransform(b2Vec2(W() / 32, 10), 0);
    hero->updateMe(0.0f);
    hero->updateMe(0.0f);
    EXPECT_NEAR(hero->getCurrentRunDis(), 23, 1e-4);
}

TEST_F(DuongQuaTest, ItemTimersEndTheDoubleCoinAndTheMagnetAura) {
    makeHero({100, 200});
    hero->setCoinRatio(2);
    // Slot 1 times the double coin and slot 0 the magnet, and a call of updateMapItem takes one
    // off a running timer. Slot 1 goes 2, 1, 0, so the ratio is still 2 after the first call and
    // back to 1 after the second; slot 0 goes 1, 0 and hides the aura at the first.
    hero->setItemValue(1, 2);
    hero->setItemValue(0, 1);
    hero->getSuctionCoin()->setVisible(true);
    hero->updateMapItem();
    EXPECT_EQ(hero->getCoinRatio(), 2);
    EXPECT_FALSE(hero->getSuctionCoin()->isVisible());
    hero->updateMapItem();
    EXPECT_EQ(hero->getItemValue(1), 0);
    EXPECT_EQ(hero->getCoinRatio(), 1);
    // A double coin for the whole run is stored below -50 and never ends.
    hero->setCoinRatio(2);
    // Ten calls are far more than the two that ended the timer above, so a ratio still at 2 shows
    // that this value does not count as run out.
    hero->setItemValue(1, -99);
    for (int i = 0; i < 10; ++i) hero->updateMapItem();
    EXPECT_EQ(hero->getCoinRatio(), 2);
    // -50 itself is an ended timer; only below it is the whole run.
    for (auto [stored, ratio] : {std::pair{-50, 1}, std::pair{-51, 2}}) {
        hero->setCoinRatio(2);
        hero->setItemValue(1, stored);
        hero->updateMapItem();
        EXPECT_EQ(hero->getCoinRatio(), ratio) << stored;
    }
}

// Two independent conditions block a hurt: the prior-injured flag and the state that ran last. The
// rows vary one at a time, so that either is seen to be enough alone.
TEST_F(DuongQuaTest, OnlyAHeroNotAlreadyHurtOrDeadCanBeHurt) {
    struct Row {
        const char* name;
        bool priorInjured;
        State* ranLast;
        bool hurtable;
    };
    makeHero({100, 200});
    for (const Row& r : {Row{"running", false, Running::getInstance(), true},
                         Row{"hurt animation playing", true, Running::getInstance(), false},
                         Row{"the hurt ran last", false, Injuring::getInstance(), false},
                         Row{"death ran last", false, Dead::getInstance(), false}}) {
        hero->setIsPriorInjured(r.priorInjured);
        // The previous state is written directly instead of through changeState, so no state's
        // entry code runs and alters the flag set just before.
        hero->getFSM()->setPreviousState(r.ranLast);
        EXPECT_EQ(hero->canBeHurt(), r.hurtable) << r.name;
    }
}

TEST_F(DuongQuaTest, TheCarriedSwordStaysTwoPointTwoRadiiAhead) {
    runningHero();
    // The gap was right at creation; twenty frames of running show that the sword body is moved
    // along with the hero and does not lag behind.
    h.step(20);
    EXPECT_NEAR((hero->getSwordBody()->GetPosition().x - hero->getB2Body()->GetPosition().x) * 32,
                hero->getTrueRadiusOfHero() * 2.2f, 1e-2);
}

TEST_F(DuongQuaTest, SkillObjectsStartWhereTheyShouldAndFlyAtTheirSpeeds) {
    runningHero();
    const float r = hero->getTrueRadiusOfHero();
    // A wave leaves half a radius ahead of the point it is thrown from.
    const eng::Vec2 from = hero->getPosition() + eng::Vec2(10, 20);
    // The skill is marked as running but its counter is not started, so the one wave in the list
    // is the one thrown by hand below.
    hero->setDurationSkill1(10);
    hero->setIsDoneDuration1(false);
    hero->createToanChanKiemPhap(from);
    DQ_ToanChanKiemPhap* wave = hero->getToanChanActive().back();
    ASSERT_NE(wave->getB2Body(), nullptr);
    EXPECT_NEAR(wave->getPositionX(), from.x + 0.5f * r, 1e-3);
    // The wave is updated by hand, with no physics step, so its velocity is read before anything
    // else can act on it: 1.3 screens a second.
    wave->updateMe(hero);
    EXPECT_NEAR(wave->getB2Body()->GetLinearVelocity().x, W() * 1.3f / 32, 1e-3);
    EXPECT_FLOAT_EQ(wave->getB2Body()->GetGravityScale(), 0);
    // A palm leaves half a radius ahead of its bone of the ring.
    const eng::Vec2 bone = hero->getLocalSpiritBonePos("bone10");
    hero->createTieuHonChuong(bone, 5);
    DQ_TieuHonChuong* palm = hero->getTieuHonActive().back();
    EXPECT_NEAR(palm->getPositionX(), hero->getPositionX() + bone.x + 0.5f * r, 1e-3);
    EXPECT_NEAR(palm->getPositionY(), hero->getPositionY() + bone.y, 1e-3);
    palm->updateMe(hero);
    EXPECT_NEAR(palm->getB2Body()->GetLinearVelocity().x, W() * 1.3f / 32, 1e-3);
    // A sword of the rain: half a screen ahead, a screen up, 1.75 radii
    // wide, behind the hero's layer and thrown down at four screens a second.
    const float hx = hero->getPositionX(), hy = hero->getPositionY();
    // hx and hy are taken before the rain starts, since the hero runs on until the first tick. In
    // those 3 frames he covers 3/60 of W / 2.3, about 0.022 W, which the 0.05 W allowed below
    // absorbs.
    hero->setIsDoneDuration2(false);
    hero->doCounterSkill2();
    // The wait must stop in the frame the sword appears. At four screens a second it falls 4/60,
    // about 0.067 H, in one frame; two frames would be 0.133 H and break the 0.1 H allowed for its
    // height.
    ASSERT_TRUE(h.stepUntil([&] { return !hero->getDocCoActive().empty(); }, 10));
    DQ_DocCoKiemPhap* sword = hero->getDocCoActive().front();
    ASSERT_NE(sword->getB2Body(), nullptr);
    EXPECT_NEAR(sword->getPositionX(), hx + 0.5f * W(), 0.05f * W());
    EXPECT_NEAR(sword->getPositionY(), hy + H(), 0.1f * H());
    EXPECT_NEAR(sword->getBoundingBox().size.width, 1.75f * r, 0.05f * r);
    EXPECT_EQ(sword->getLocalZOrder(), 4);
    EXPECT_NEAR(sword->getB2Body()->GetLinearVelocity().y, -H() * 4 / 32, 1.0f);
}

TEST_F(DuongQuaTest, SkillObjectsArePutAwayJustPastTheirReach) {
    runningHero();
    const float w = W();
    // Waves: half a screen past a point 0.255 screens ahead of the hero.
    hero->setDurationSkill1(10);
    hero->setIsDoneDuration1(false);
    hero->doCounterSkill1();
    for (auto [past, gone] : {std::pair{0.46f, false}, std::pair{0.54f, true}}) {
        hero->createToanChanKiemPhap(hero->getPosition());
        DQ_ToanChanKiemPhap* p = hero->getToanChanActive().back();
        // The values lie 0.04 screens either side of the limit so that the one frame stepped
        // cannot blur the result: a wave flies 1.3 / 60, about 0.022 screens, in it. At 0.46 it
        // stays below 0.5, and at 0.54 it is already past.
        p->setPositionX(hero->getPositionX() + 0.255f * w + past * w);
        h.step();
        EXPECT_EQ(p->getB2Body() == nullptr, gone) << "wave " << past;
    }
    // Palms: half a screen past a point a quarter screen ahead.
    for (auto [past, gone] : {std::pair{0.46f, false}, std::pair{0.54f, true}}) {
        hero->createTieuHonChuong(eng::Vec2(), 5);
        DQ_TieuHonChuong* p = hero->getTieuHonActive().back();
        p->setPositionX(hero->getPositionX() + 0.25f * w + past * w);
        h.step();
        EXPECT_EQ(p->getB2Body() == nullptr, gone) << "palm " << past;
    }
    // Swords: a quarter screen behind the hero, or wholly below the screen.
    struct Row {
        float behind, y;
        bool gone;
    };
    // The first two rows straddle the quarter screen behind the hero. The last has a negative
    // distance, so the sword is 0.2 screens ahead of him and can be put away for its height alone.
    for (const Row& row : {Row{0.23f, 100, false}, Row{0.27f, 100, true}, Row{-0.2f, -1000, true}}) {
        hero->createKiemPhap(hero->getPositionX());
        DQ_DocCoKiemPhap* s = hero->getDocCoActive().back();
        s->setPosition(hero->getPositionX() - row.behind * w, row.y);
        h.step();
        EXPECT_EQ(s->getB2Body() == nullptr, row.gone) << "sword " << row.behind << ", " << row.y;
    }
}

TEST_F(DuongQuaTest, KillAllFlashesForThreeQuartersOfASecondOfOneAndAHalf) {
    makeHero({100, 200});
    hero->killThemAll();
    EXPECT_TRUE(hero->getIsKillAll());
    EXPECT_TRUE(hero->getBlash()->isVisible());
    // Three quarters of a second is 45 frames, so 44 is just before the end of the flash and the 2
    // more are just after it.
    h.step(44);
    EXPECT_TRUE(hero->getIsKillAll());
    h.step(2);
    EXPECT_FALSE(hero->getIsKillAll());
    EXPECT_FALSE(hero->getBlash()->isVisible());
    const float grown = hero->getBlash()->getScale();
    // 44 + 2 + 46 = 92 frames, just past the 90 of a second and a half. By then the hidden picture
    // must have shrunk to less than a hundredth of its size.
    h.step(46);
    EXPECT_LT(hero->getBlash()->getScale(), grown / 100);
}

TEST_F(DuongQuaTest, SkillTwoDropsThirteenSwordsOverItsHundredTicks) {
    runningHero();
    hero->setDurationSkill2(5);
    hero->setIsDoneDuration2(false);
    hero->doCounterSkill2();
    Appends<std::list<DQ_DocCoKiemPhap*>> swords;
    int frames = 0;
    while (!hero->getIsDoneDuration2() && frames < 400) {
        h.step();
        ++frames;
        // Watched every frame, because the list can be emptied while the rain still goes on and
        // its final size would then be too small.
        swords.see(hero->getDocCoActive());
    }
    // A tick every 0.05 s: 100 ticks are 300 frames.
    EXPECT_EQ(frames, 300);
    // With even spacing and a sword at count 0, only every eighth tick gives 13 in 100: counts 0,
    // 8, 16 and so on up to 96.
    EXPECT_EQ(swords.count, 13);
    EXPECT_FALSE(hero->isScheduled("KeySkill2"));
    // A skill that ran its full time leaves its counter at 0, ready for the next use; one stopped
    // early leaves -1 instead.
    EXPECT_EQ(hero->getCheckDurationSkill2(), 0);
}

TEST_F(DuongQuaTest, LandedSwordsStopStrikingAndAreLetGoBehindTheHero) {
    // Hero and swords need separate surfaces at the same height: he runs on the ground, while the
    // swords stick in the under-ground.
    stage->ground(-1000, 100000, 40);
    stage->underGround(-1000, 100000, 40);
    makeHero({100, 60});
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 120));
    hero->setDurationSkill2(1);
    hero->setIsDoneDuration2(false);
    hero->doCounterSkill2();
    h.step(12);
    ASSERT_FALSE(hero->getDocCoActive().empty());
    DQ_DocCoKiemPhap* first = hero->getDocCoActive().front();
    // The test keeps its own reference, since it still reads the sword after it has left its
    // parent. The release further down pairs with this one.
    first->retain();
    // It falls onto the under-ground and sticks.
    ASSERT_TRUE(h.stepUntil(
        [&] {
            // The body is checked first because it may be gone by the time the condition runs. The
            // change of category is what marks a sword as landed, and it takes the place of its
            // striking one.
            return first->getB2Body() &&
                   first->getB2Body()->GetFixtureList()->GetFilterData().categoryBits == CAT_UNDER_GROUND;
        },
        60));
    // Once the hero is a quarter screen past it, it leaves the stage.
    ASSERT_TRUE(h.stepUntil([&] { return first->getParent() == nullptr; }, 240));
    EXPECT_EQ(first->getB2Body(), nullptr);
    first->release();
    // When every sword is gone the list is emptied.
    ASSERT_TRUE(h.stepUntil([&] { return hero->getDocCoActive().empty(); }, 600));
    // The count of dead swords must start again together with the emptied list, or the next rain
    // would be measured against old swords.
    EXPECT_EQ(hero->getDocCoDead(), 0);
}

TEST_F(DuongQuaTest, SkillTwoStoppedEarlyStartsItsNextRainOneTickLate) {
    runningHero();
    hero->setIsDoneDuration2(false);
    hero->doCounterSkill2();
    // Seven frames hold two ticks, at frames 3 and 6, so the rain is well begun when it is
    // stopped.
    h.step(7);
    hero->stopSkillAction(false, true, false);
    EXPECT_TRUE(hero->getIsDoneDuration2());
    // The counter is left one below its start. The next rain spends its first tick getting from -1
    // to 0, and the sword of count 0 falls at the second.
    EXPECT_EQ(hero->getCheckDurationSkill2(), -1);
    EXPECT_FALSE(hero->isScheduled("KeySkill2"));
    // Swords of the stopped rain are still in the list, so the new one is judged by growth and not
    // by the absolute size.
    const size_t before = hero->getDocCoActive().size();
    hero->setIsDoneDuration2(false);
    hero->doCounterSkill2();
    h.step(4);  // first tick: no sword
    EXPECT_EQ(hero->getDocCoActive().size(), before);
    h.step(3);  // second tick: the sword
    EXPECT_EQ(hero->getDocCoActive().size(), before + 1);
}

TEST_F(DuongQuaTest, SkillThreeFiresTenPalmsFromTheRingsThreeBonesInTurn) {
    runningHero();
    hero->setDurationSkill3(3);
    hero->setIsDoneDuration3(false);
    hero->doCounterSkill3();
    EXPECT_TRUE(hero->getSpiritHole()->isVisible());
    int launched = 0, frames = 0;
    int lastIndex = hero->getTieuHonIndex();
    while (!hero->getIsDoneDuration3() && frames < 400) {
        h.step();
        ++frames;
        // Launches are counted by changes of the pool index, which moves on by one for a palm.
        // Even the tenth, which takes it from 9 back to 0, differs from the last value seen; two
        // launches in one frame would count as one.
        if (hero->getTieuHonIndex() != lastIndex) {
            ++launched;
            lastIndex = hero->getTieuHonIndex();
        }
    }
    EXPECT_EQ(frames, 180);  // 30 ticks of 0.1 s
    EXPECT_EQ(launched, 10);
    // bone10 and bone in front of the hero's layer order, bone11 behind.
    const int z[10] = {5, 5, 4, 5, 5, 4, 5, 5, 4, 5};
    // The palms take the three bones in turn, so palm i has the layer of bone i % 3: 5, 5, 4. Palm
    // 9 is back at the first bone and gets 5.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(hero->getTieuHonPool(i)->getLocalZOrder(), z[i]) << i;
    h.step(46);
    EXPECT_FALSE(hero->getSpiritHole()->isVisible());
}

TEST_F(DuongQuaTest, APalmThatStruckIsPutAway) {
    runningHero();
    hero->setIsDoneDuration3(false);
    hero->doCounterSkill3();
    // The first tick comes at frame 6, so one palm is in the air by now.
    h.step(7);
    ASSERT_FALSE(hero->getTieuHonActive().empty());
    DQ_TieuHonChuong* palm = hero->getTieuHonActive().front();
    ASSERT_NE(palm->getB2Body(), nullptr);
    EXPECT_GT(palm->getB2Body()->GetLinearVelocity().x, 0);
    // The flag is set by hand in place of a real contact; the palm is put away in the next frame's
    // update.
    palm->setIsCollide(true);
    h.step();
    EXPECT_EQ(palm->getB2Body(), nullptr);
    EXPECT_FALSE(palm->isVisible());
    EXPECT_EQ(hero->getTieuHonDead(), 1);
}

TEST_F(DuongQuaTest, UnderSkillOneAnAttackThrowsASwordWaveAndLeavesTheSwordAlone) {
    runningHero();
    hero->setDurationSkill1(5);
    hero->setIsDoneDuration1(false);
    hero->doCounterSkill1();
    // Recording begins before the attack and the list is held by reference, so it goes on filling
    // during the steps and can show at the end that no ordinary attack animation was started.
    auto& starts = recordStarts();
    attack();
    h.step();
    EXPECT_EQ(current(), "attack4");
    EXPECT_TRUE(hero->getIsPriorSkill1());
    EXPECT_FALSE(hero->getIsPriorAttack());
    // The sword keeps its idle category: under skill 1 the wave does the striking, and it carries
    // the skill category in its place.
    EXPECT_EQ(hero->getSwordBody()->GetFixtureList()->GetFilterData().categoryBits, CAT_SWORD);
    DQ_ToanChanKiemPhap* wave = hero->getToanChanPool(0);
    ASSERT_NE(wave->getB2Body(), nullptr);
    EXPECT_EQ(wave->getParent(), stage);
    EXPECT_EQ(wave->getB2Body()->GetFixtureList()->GetFilterData().categoryBits, CAT_SKILL);
    EXPECT_TRUE(wave->getB2Body()->GetFixtureList()->IsSensor());
    const float x0 = wave->getPositionX();
    h.step(5);
    EXPECT_GT(wave->getPositionX(), x0);
    // "attack4" lasts 0.5 s, then the run goes on.
    h.step(26);
    EXPECT_FALSE(hero->getIsPriorSkill1());
    h.step();
    EXPECT_EQ(current(), "run");
    for (const auto& s : starts) EXPECT_TRUE(s != "attack1" && s != "attack2" && s != "attack3") << s;
}

TEST_F(DuongQuaTest, TheFifthWaveReusesTheFirst) {
    runningHero();
    hero->setDurationSkill1(10);
    hero->setIsDoneDuration1(false);
    hero->doCounterSkill1();
    // No frame is stepped between the throws, so no wave can be put away. The fifth takes slot 4 %
    // 4 = 0 and leaves the index at 1. The reused wave moves to the end of the list rather than
    // being entered twice, which keeps the size at 4.
    for (int i = 0; i < 5; ++i) hero->createToanChanKiemPhap(hero->getPosition());
    EXPECT_EQ(hero->getToanChanIndex(), 1);
    EXPECT_EQ(hero->getToanChanActive().size(), 4u);
    EXPECT_EQ(hero->getToanChanActive().back(), hero->getToanChanPool(0));
}

TEST_F(DuongQuaTest, SkillOneEndsAfterItsDurationAndItsWavesFlyOnAWhile) {
    runningHero();
    hero->setDurationSkill1(2);
    hero->setIsDoneDuration1(false);
    hero->doCounterSkill1();
    int frames = 0;
    while (!hero->getIsDoneDuration1() && frames < 400) {
        h.step();
        ++frames;
    }
    // The flag and the schedule end at different times. Skill 1 ticks every frame: with a duration
    // of 2 it is done at 2 * 60 = 120, yet the ticks run until they pass 2 * 80 = 160. So 120 + 40
    // frames are still scheduled and one more is not.
    EXPECT_EQ(frames, 120);
    EXPECT_TRUE(hero->isScheduled("KeySkill1"));
    // The ticks go on to 80 a second of duration.
    h.step(40);
    EXPECT_TRUE(hero->isScheduled("KeySkill1"));
    h.step(1);
    EXPECT_FALSE(hero->isScheduled("KeySkill1"));
    EXPECT_EQ(hero->getCheckDurationSkill1(), 0);
}

TEST_F(DuongQuaTest, AHurtDuringSkillOneDoesNotStopIt) {
    runningHero();
    hero->setIsDoneDuration1(false);
    hero->doCounterSkill1();
    h.step(10);
    // Both the flag and the state are set, as for a real hurt. The duration is the profile's own,
    // so it has to be longer than the 50 frames stepped here.
    hero->setIsPriorInjured(true);
    hero->getFSM()->changeState(Injuring::getInstance());
    h.step(40);
    EXPECT_FALSE(hero->getIsDoneDuration1());
    EXPECT_TRUE(hero->isScheduled("KeySkill1"));
}

TEST_F(DuongQuaTest, DeathStopsEveryRunningSkill) {
    runningHero();
    for (auto set :
         {&BaseHero::setIsDoneDuration1, &BaseHero::setIsDoneDuration2, &BaseHero::setIsDoneDuration3})
        (hero->*set)(false);
    hero->doCounterSkill1();
    hero->doCounterSkill2();
    hero->doCounterSkill3();
    h.step(10);
    // Only the health is changed; the hero notices it in his next update, which then has to end
    // all three skills and take their ticks off the schedule.
    hero->setHealth(0);
    h.step();
    EXPECT_TRUE(hero->getIsDoneDuration1() && hero->getIsDoneDuration2() && hero->getIsDoneDuration3());
    for (const char* k : {"KeySkill1", "KeySkill2", "KeySkill3"}) EXPECT_FALSE(hero->isScheduled(k)) << k;
}

TEST_F(DuongQuaTest, PoolMembersOutliveTheFrameThatMadeThem) {
    makeHero({100, 200});
    h.step(3);  // the release pool has drained
    for (int i = 0; i < DuongQua::kToanChanPoolSize; ++i) {
        ASSERT_NE(hero->getToanChanPool(i), nullptr);
        // After the drain the creation's temporary hold is gone, so a reference that remains must
        // be the hero's own. Without it these pointers would dangle before a skill is first used.
        EXPECT_GE(hero->getToanChanPool(i)->getReferenceCount(), 1u);
        EXPECT_EQ(hero->getToanChanPool(i)->getTag(), 56);
        // Unused pool members have no parent; they join the stage when a skill first launches
        // them.
        EXPECT_EQ(hero->getToanChanPool(i)->getParent(), nullptr);
    }
    for (int i = 0; i < DuongQua::kTieuHonPoolSize; ++i) EXPECT_EQ(hero->getTieuHonPool(i)->getTag(), 55);
    // Scaled to the hero's radius.
    EXPECT_NEAR(hero->getTieuHonPool(0)->getBoundingBox().size.width, hero->getTrueRadiusOfHero() * 1.5f,
                1e-2);
    EXPECT_NEAR(hero->getToanChanPool(0)->getBoundingBox().size.width, hero->getTrueRadiusOfHero() * 2.2f,
                1e-2);
}

TEST_F(DuongQuaTest, AScriptedRunJumpsThePitAndLandsOnTheFarSide) {
    // Ground to x = 600, a pit, ground again from x = 760.
    stage->ground(-1000, 600, 40);
    stage->ground(760, 5000, 40);
    makeHero({100, 60});
    // At x = 520 he is 80 points short of the edge, still on the ground, and has the 160 points of
    // the pit to clear.
    ASSERT_TRUE(h.stepUntil([&] { return hero->getPositionX() >= 520; }, 300));
    ASSERT_TRUE(hero->getOnGround());
    ASSERT_TRUE(jump());
    float lowest = 1000;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            // The lowest height is tracked in every frame because the end position alone would not
            // show a dip below the edge on the way.
            lowest = std::min(lowest, hero->getPositionY());
            return hero->getPositionX() > 900;
        },
        300));
    EXPECT_GT(lowest, 39.0f);  // never sank into the pit
    EXPECT_NEAR(hero->getPositionY(), 40, 1.0f);
    EXPECT_TRUE(hero->getOnGround());
    EXPECT_EQ(current(), "run");
}

TEST_F(DuongQuaTest, WithoutAJumpTheHeroFallsIntoThePit) {
    stage->ground(-1000, 600, 40);
    stage->ground(760, 5000, 40);
    makeHero({100, 60});
    ASSERT_TRUE(h.stepUntil([&] { return hero->getPositionY() < 0; }, 300));
    // His x must still be within the pit, give or take a radius, when he is below the screen;
    // otherwise he would have crossed it without a jump.
    EXPECT_LT(hero->getPositionX(), 760 + hero->getTrueRadiusOfHero());
    EXPECT_EQ(current(), "landing");
}

TEST_F(DuongQuaTest, TheRealSkeletonRunsAttacksAndFiresFromItsRing) {
    const float scale = H() / 5 / 350;
    stage->ground(-1000, 100000, 40);
    ASSERT_NE(makeHero({100, 60}, "Animation/DuongQua/DuongQua", scale), nullptr);
    eng::SkeletonData* data = hero->getSkeletonData();
    // States and skills ask for animations and bones by name, so a renamed one in the real asset
    // is caught here and not as a missing movement later.
    for (const char* a : {"idle", "run", "landing", "jump", "jumpx2", "injured", "die", "revive", "attack1",
                          "attack2", "attack3", "attack4"})
        EXPECT_NE(data->findAnimation(a), nullptr) << a;
    EXPECT_NE(hero->findBone("bone52"), nullptr);
    EXPECT_GT(hero->getBoxHeight(), 0);
    for (const char* b : {"bone10", "bone", "bone11"})
        EXPECT_NE(hero->getSpiritHole()->findBone(b), nullptr) << b;
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 200));
    EXPECT_NEAR(hero->getPositionY(), 40, 1.0f);
    attack();
    h.step();
    // Either of the two opening attacks is accepted, as the choice between them is not fixed.
    EXPECT_TRUE(current() == "attack1" || current() == "attack2") << current();
    EXPECT_TRUE(hero->getSlashAni()->isVisible());
    hero->setIsDoneDuration3(false);
    hero->doCounterSkill3();
    h.step(60);
    // 60 frames are ten ticks. With a palm every third tick, counts 0, 3, 6 and 9 could give four;
    // asking for three leaves room for the attack that is playing.
    EXPECT_GE(hero->getTieuHonActive().size(), 3u);
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 120));
    // A double jump at full speed comes back down onto the strip.
    ASSERT_TRUE(jump());
    // The second jump is made ten frames into the first, in the air, so it uses the second of his
    // two jumps.
    h.step(10);
    ASSERT_TRUE(jump());
    h.step(5);
    EXPECT_GT(hero->getPositionY(), 60);
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 300));
    EXPECT_NEAR(hero->getPositionY(), 40, 1.0f);
}

}  // namespace

namespace {

TEST_F(DuongQuaTest, AMissingSkeletonGivesNoHero) {
    // Creation refuses two separate things: files that do not exist, and a scale of zero with the
    // fixture's own file names. Both give null instead of a half-built hero.
    EXPECT_EQ(DuongQua::create("Fixture/none.json", "Fixture/none.atlas", 1.0f), nullptr);
    EXPECT_EQ(DuongQua::create("Fixture/hero.json", "Fixture/hero.atlas", 0.0f), nullptr);
}

TEST_F(DuongQuaTest, WithoutTheSkillPicturesTheSkillsRunEmptyHanded) {
    // The pictures must go before the hero is made, because the pools are filled at his creation.
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    runningHero();
    EXPECT_EQ(hero->getTieuHonPool(0), nullptr);
    EXPECT_EQ(hero->getToanChanPool(0), nullptr);
    for (auto set : {&BaseHero::setIsDoneDuration1, &BaseHero::setIsDoneDuration3}) (hero->*set)(false);
    hero->doCounterSkill1();
    hero->doCounterSkill3();
    attack();
    // The attack asks for a wave and the skill 3 ticks ask for palms while the pool slots are
    // null. The skill must still time out and the hero return to his run.
    h.step(200);
    EXPECT_TRUE(hero->getTieuHonActive().empty());
    EXPECT_TRUE(hero->getToanChanActive().empty());
    EXPECT_TRUE(hero->getIsDoneDuration3());
    EXPECT_EQ(current(), "run");
}

}  // namespace

namespace {

TEST_F(DuongQuaTest, ThePoolsServeEveryUseOfTheSkillsInARun) {
    runningHero();
    // One second is ten ticks, with palms at counts 0, 3, 6 and 9. Three uses launch 12, and 12 %
    // 10 leaves the index at 2.
    hero->setDurationSkill3(1);
    DQ_TieuHonChuong* first = hero->getTieuHonPool(0);
    for (int use = 0; use < 3; ++use) {
        hero->setIsDoneDuration3(false);
        hero->doCounterSkill3();
        ASSERT_TRUE(h.stepUntil([&] { return hero->getIsDoneDuration3(); }, 120)) << use;
        h.step(120);  // a cooldown's worth of frames between uses
    }
    // Four palms a use, ten in the pool: the index has gone round once.
    EXPECT_EQ(hero->getTieuHonIndex(), 2);
    // The slot still holds the same object after the index has passed it twice: palms are launched
    // again, not created anew.
    EXPECT_EQ(hero->getTieuHonPool(0), first);
    EXPECT_EQ(first->getParent(), stage);
    EXPECT_EQ(first->getTag(), 55);
}

}  // namespace
