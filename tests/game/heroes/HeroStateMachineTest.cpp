// The hero's state machine frame by frame through a real hero on a real
// world: which animation each selection plays, and where each one-shot
// animation's end takes the hero.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Audio.h"
#include "engine/sched/Actions.h"
#include "game/heroes/Dead.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/Idling.h"
#include "game/heroes/Revive.h"
#include "tests/game/heroes/HeroFixture.h"

using namespace game;
using hero_test::HeroTest;

namespace {

// Runs a hero on the fixture's stage and checks the order and timing of his animations. A
// selection made with changeState waits for the next hero update, which runs the state once and
// starts its animation; the end of a one-shot animation selects the follower, which starts one
// frame later. Most tests first bring the hero to a steady run, then call recordStarts so that the
// first landing and run stay out of the list. Frame counts rest on 1/60 s steps and the short
// fixture skeletons. The last test instead builds each hero kind from its own table row.
struct StateMachineTest : HeroTest {};

// A state that counts its runs.
class CountingState : public State {
public:
    void execute(BaseHero*) override { ++runs; }
    int runs = 0;
};

TEST(StateMachineAlone, UpdateRunsASelectionOnceAndRemembersTheOneBefore) {
    // The machine has no hero here; that works because CountingState ignores the pointer it is
    // handed.
    StateMachine fsm(nullptr);
    fsm.Update();  // nothing selected: nothing happens
    EXPECT_EQ(fsm.getPreviousState(), nullptr);
    CountingState a, b;
    fsm.changeState(&a);
    fsm.Update();
    fsm.Update();
    EXPECT_EQ(a.runs, 1);
    fsm.changeState(&b);
    fsm.Update();
    // The getters read differently from their names: getPreviousState gives the state that ran
    // last, here b, and getGlobalState the one that ran before it, here a.
    EXPECT_EQ(fsm.getPreviousState(), &b);
    EXPECT_EQ(fsm.getGlobalState(), &a);
    // Selecting the state that ran last runs nothing.
    fsm.changeState(&b);
    fsm.Update();
    EXPECT_EQ(b.runs, 1);
    // Going back runs the earlier state again.
    fsm.revertToGlobalState();
    fsm.Update();
    EXPECT_EQ(a.runs, 2);
    // Going back swaps the pair: a is now the last to run and b the one before, so another revert
    // would select b.
    EXPECT_EQ(fsm.getGlobalState(), &b);
}

TEST_F(StateMachineTest, TheFirstUpdateAfterCreationPlaysLanding) {
    makeHero({100, 200});
    EXPECT_EQ(hero->getFSM()->getCurrentState(), Landing::getInstance());
    // The constructor-time selection has not run yet, so track 0 is empty and current() gives an
    // empty string.
    EXPECT_EQ(current(), "");
    h.step();
    EXPECT_EQ(current(), "landing");
    EXPECT_EQ(hero->getFSM()->getPreviousState(), Landing::getInstance());
}

TEST_F(StateMachineTest, ReselectingTheStateThatRanLastPlaysNothing) {
    runningHero();
    auto& starts = recordStarts();
    for (int i = 0; i < 10; ++i) {
        hero->getFSM()->changeState(Running::getInstance());
        h.step();
    }
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(current(), "run");
}

TEST_F(StateMachineTest, RunJumpDoubleJumpLandRun) {
    runningHero();
    EXPECT_TRUE(hero->getOnGround());
    auto& starts = recordStarts();
    ASSERT_TRUE(jump());
    EXPECT_FALSE(hero->getOnGround());
    // The count goes from 2 to 1 on the first jump, which picks Jumping; the second takes it to 0
    // and picks DoubleJumping.
    EXPECT_EQ(hero->getNumberOfJump(), 1);
    h.step();
    EXPECT_EQ(current(), "jump");
    EXPECT_GT(hero->getB2Body()->GetLinearVelocity().y, 0);
    h.step(5);
    ASSERT_TRUE(jump());
    EXPECT_EQ(hero->getNumberOfJump(), 0);
    h.step();
    EXPECT_EQ(current(), "jumpx2");
    // No third jump.
    EXPECT_FALSE(jump());
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 300));
    EXPECT_EQ(starts, (std::vector<std::string>{"jump", "jumpx2", "landing", "run"}));
    // Touching down gives both jumps back; without that the next jump() would be refused.
    EXPECT_EQ(hero->getNumberOfJump(), 2);
    EXPECT_TRUE(hero->getOnGround());
}

TEST_F(StateMachineTest, AttackWhileRunningSwingsTheSwordAndRunsOn) {
    runningHero();
    auto& starts = recordStarts();
    attack();
    h.step();
    ASSERT_EQ(starts.size(), 1u);
    // Either ground swing may be played, so the test accepts both names.
    EXPECT_TRUE(starts[0] == "attack1" || starts[0] == "attack2") << starts[0];
    EXPECT_TRUE(hero->getIsPriorAttack());
    // The sword's fixture carries the skill category only during the swing; its resting category
    // is 2, checked again below once the attack ends.
    EXPECT_EQ(hero->getSwordBody()->GetFixtureList()->GetFilterData().categoryBits, CAT_SKILL);
    // The jump touch is refused while the attack plays.
    EXPECT_FALSE(jump());
    // 0.25 s: the attack ends on its 15th frame and the run resumes next frame.
    h.step(13);
    // One frame above plus 13 here makes 14, the last frame on which the attack still holds.
    EXPECT_TRUE(hero->getIsPriorAttack());
    h.step();
    EXPECT_FALSE(hero->getIsPriorAttack());
    EXPECT_EQ(hero->getSwordBody()->GetFixtureList()->GetFilterData().categoryBits, 2);
    h.step();
    EXPECT_EQ(current(), "run");
    EXPECT_EQ(starts.size(), 2u);
}

TEST_F(StateMachineTest, AnAttackInTheAirGoesBackToTheJump) {
    runningHero();
    ASSERT_TRUE(jump());
    h.step(3);
    auto& starts = recordStarts();
    attack();
    h.step();
    EXPECT_EQ(current(), "attack3");
    // With the frame above this makes 17, enough for the air attack to end and the next state to
    // start.
    h.step(16);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[0], "attack3");
    EXPECT_EQ(starts[1], "jump");  // replayed, without a new impulse
}

TEST_F(StateMachineTest, AnAttackAfterADoubleJumpEndsInLanding) {
    runningHero();
    ASSERT_TRUE(jump());
    h.step(3);
    ASSERT_TRUE(jump());
    h.step(2);
    auto& starts = recordStarts();
    attack();
    h.step(17);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[0], "attack3");
    // No jumps are left after the double jump, so the attack's end leads to landing instead of
    // replaying a jump.
    EXPECT_EQ(starts[1], "landing");
}

TEST_F(StateMachineTest, AHurtWhileRunningPlaysItsWholeAnimationThenRunsOn) {
    runningHero();
    auto& starts = recordStarts();
    // The flag is set by hand because the test selects the state directly; the end of the
    // animation clears it.
    hero->setIsPriorInjured(true);
    hero->getFSM()->changeState(Injuring::getInstance());
    h.step();
    EXPECT_EQ(current(), "injured");
    // 0.5 s of hurt: the window in which no further hit counts.
    h.step(28);
    EXPECT_TRUE(hero->getIsPriorInjured());
    h.step();
    EXPECT_FALSE(hero->getIsPriorInjured());
    // The hurt ends on its 30th frame (1 + 28 + 1); this 31st runs the state selected there.
    h.step();
    EXPECT_EQ(starts, (std::vector<std::string>{"injured", "run"}));
}

TEST_F(StateMachineTest, AHurtThatEndsWhileTheAttackWasTheStateBeforeResumesRunning) {
    runningHero();
    auto& starts = recordStarts();
    attack();
    h.step(3);
    hero->setIsPriorInjured(true);
    hero->getFSM()->changeState(Injuring::getInstance());
    h.step();
    EXPECT_EQ(current(), "injured");
    // The cut attack has let go of the sword.
    EXPECT_FALSE(hero->getIsPriorAttack());
    EXPECT_EQ(hero->getSwordBody()->GetFixtureList()->GetFilterData().categoryBits, 2);
    // The attack had played 3 frames, so its own 15th would fall 12 frames into the hurt. Checking
    // at frame 29 shows that the old ending no longer acts.
    h.step(28);
    EXPECT_EQ(current(), "injured");  // not cut short
    h.step(2);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1], "injured");
    EXPECT_EQ(starts[2], "run");
}

TEST_F(StateMachineTest, AnAttackThatEndsWhileTheHurtWasTheStateBeforeResumesRunningNotTheHurt) {
    runningHero();
    auto& starts = recordStarts();
    hero->setIsPriorInjured(true);
    hero->getFSM()->changeState(Injuring::getInstance());
    h.step(2);
    // The machine itself does not refuse an attack during a hurt.
    hero->getFSM()->changeState(AttackNormal::getInstance());
    h.step();
    // Simply returning to the state before would replay the hurt here, so the attack's end has to
    // choose running itself.
    EXPECT_EQ(hero->getFSM()->getGlobalState(), Injuring::getInstance());
    h.step(16);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_TRUE(starts[1] == "attack1" || starts[1] == "attack2");
    EXPECT_EQ(starts[2], "run");
}

TEST_F(StateMachineTest, AHurtDuringADoubleJumpEndsInLanding) {
    runningHero();
    ASSERT_TRUE(jump());
    h.step(3);
    ASSERT_TRUE(jump());
    h.step();
    auto& starts = recordStarts();
    hero->setIsPriorInjured(true);
    hero->getFSM()->changeState(Injuring::getInstance());
    // The hurt takes 30 frames and its follower starts on the 31st, so 32 cover both.
    h.step(32);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[0], "injured");
    EXPECT_EQ(starts[1], "landing");
}

TEST_F(StateMachineTest, HealthOneShowsTheRedScreenAndZeroDiesInTheSameFrame) {
    runningHero();
    EXPECT_FALSE(hero->getBloodScreen()->isVisible());
    hero->setHealth(1);
    h.step();
    EXPECT_TRUE(hero->getBloodScreen()->isVisible());
    hero->setHealth(0);
    // Calling updateMe directly leaves out the world step and shows that one update both selects
    // Dead and runs it.
    hero->updateMe(1.0f / 60);
    EXPECT_EQ(hero->getFSM()->getPreviousState(), Dead::getInstance());
    EXPECT_EQ(current(), "die");
    EXPECT_TRUE(hero->getNoActive());
    EXPECT_FLOAT_EQ(hero->getB2Body()->GetLinearDamping(), 10);
}

TEST_F(StateMachineTest, DeathPlaysDieOnceAndItsEndStopsTheHero) {
    runningHero();
    auto& starts = recordStarts();
    hero->setHealth(0);
    h.step();
    EXPECT_EQ(current(), "die");
    // Dead stops the run: no more speed to the right.
    h.step(2);
    EXPECT_FLOAT_EQ(hero->getB2Body()->GetLinearVelocity().x, 0);
    // A second death in the same life does nothing.
    hero->die();
    // The second call leaves the counter at -1, and the list below still holds a single "die".
    EXPECT_EQ(hero->getDieHard(), -1);
    h.step(60);
    EXPECT_EQ(starts, (std::vector<std::string>{"die"}));
    EXPECT_TRUE(hero->isPaused());
}

TEST_F(StateMachineTest, AReviveRebuildsTheBodiesAndLandsTheHero) {
    runningHero();
    hero->setHealth(0);
    h.step(62);
    ASSERT_TRUE(hero->isPaused());
    // What the stage's revive does.
    hero->resume();
    hero->setDieHard(1);
    hero->setIsPriorInjured(false);
    hero->setHealth(hero->getMaxHealth());
    // The old bodies go before Revive is selected; the hero has none until the revive animation
    // ends, hence the null check below.
    hero->doDestroyBodies(stage->world());
    // With a radius of 20 the hero rises 60 points. The move lasts about 86 frames, longer than
    // the 61 after which the new bodies are checked.
    hero->runAction(eng::MoveBy::create(1.43f, eng::Vec2(0, 3 * hero->getTrueRadiusOfHero())));
    hero->getFSM()->changeState(Revive::getInstance());
    auto& starts = recordStarts();
    h.step();
    EXPECT_EQ(current(), "revive");
    EXPECT_EQ(hero->getB2Body(), nullptr);
    EXPECT_TRUE(hero->getReviveMe()->isVisible());
    // A silencing hit while reviving would strand the hero without a body.
    const int hp = hero->getHealth();
    hero->silence();
    EXPECT_EQ(hero->getHealth(), hp);
    h.step(60);
    ASSERT_NE(hero->getB2Body(), nullptr);
    ASSERT_NE(hero->getSwordBody(), nullptr);
    EXPECT_FALSE(hero->getNoActive());
    EXPECT_FALSE(hero->getReviveMe()->isVisible());
    ASSERT_TRUE(h.stepUntil([&] { return current() == "run"; }, 200));
    EXPECT_EQ(starts[0], "revive");
    EXPECT_EQ(starts[1], "landing");
}

TEST_F(StateMachineTest, TheEagleCallIdlesTheHeroAndGettingOffLandsHim) {
    runningHero();
    hero->setIsDriverEagle(true);
    hero->getFSM()->changeState(Idling::getInstance());
    h.step();
    EXPECT_EQ(current(), "idle");
    EXPECT_FALSE(hero->getSmokeRun()->isVisible());
    // The flag is cleared before Landing is selected, mirroring the call above, where it was set
    // before Idling.
    hero->setIsDriverEagle(false);
    hero->getFSM()->changeState(Landing::getInstance());
    h.step();
    EXPECT_EQ(current(), "landing");
}

// Each hero finds its hit and death sounds in its own row of the table.
TEST_F(StateMachineTest, EveryHeroSoundsTheHitAndDeathOfItsOwnRow) {
    // Returns how many sounds with this path are playing. No frame passes inside the loop below,
    // so sounds of earlier heroes may still count; hence the comparison with a number taken
    // beforehand.
    auto playing = [](const char* path) {
        const auto paths = eng::Audio::instance().playingPaths();
        return std::count(paths.begin(), paths.end(), path);
    };
    for (int id = 0; id < HeroKinds::kCount; ++id) {
        const HeroKind& k = HeroKinds::of(id);
        // The scale makes each kind a fifth of the screen high: with H() = 700 and a height of 350
        // it is 0.4.
        BaseHero* made = k.make(k, H() / 5 / k.height);
        ASSERT_NE(made, nullptr) << k.className;
        stage->addChild(made, 5);
        // Both counts are taken before the hit, so a row using one path for hit and death would
        // fail the second check by adding two.
        const auto hits = playing(k.sounds[HeroKind::kHit]), deaths = playing(k.sounds[HeroKind::kDie]);
        // These heroes never get initCirclePhysic, so injured() and die() run here without bodies.
        made->injured();
        EXPECT_EQ(playing(k.sounds[HeroKind::kHit]), hits + 1) << k.className;
        made->die();
        EXPECT_EQ(playing(k.sounds[HeroKind::kDie]), deaths + 1) << k.className;
        made->removeFromParent();
    }
}

}  // namespace
