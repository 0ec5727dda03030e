// The bosses in a real run: their state machine, hits, gold, slashes and the
// fight's end, on a small boss map with the stage's own hero and contacts.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/skeleton/AnimationState.h"
#include "game/app/RunBuilder.h"
#include "game/enemies/boss/BossAttacking1.h"
#include "game/enemies/boss/BossAttacking2.h"
#include "game/enemies/boss/BossDie.h"
#include "game/enemies/boss/BossFixingStupid.h"
#include "game/enemies/boss/BossIdling.h"
#include "game/enemies/boss/BossStupiding.h"
#include "game/enemies/boss/EnemyBoss2.h"
#include "game/enemies/boss/EnemyBoss3.h"
#include "game/enemies/boss/EnemyBoss4.h"
#include "game/heroes/Revive.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/DialogRevive.h"
#include "game/hud/DialogStageClear.h"
#include "game/hud/MyButton.h"
#include "tests/game/enemies/BossFixture.h"

using namespace game;

namespace {

// Shared base of the tests here: the run, hero, boss and HUD come from BossRun, and this adds an
// animation lookup and a start that ends with the boss awake. A test begins with start or
// startAwake, since the pointers are used only after that.
struct BossTest : boss_test::BossRun {
    // An empty track gives an empty string instead of a null dereference, so a comparison with a
    // name simply fails. The parry test reads track 1, the others track 0.
    std::string anim(int track = 0) const {
        eng::TrackEntry* e = boss->getCurrent(track);
        return e ? e->getAnimationName() : "";
    }
    // Awake, and with the hero unhurt by what the test does not look at.
    void startAwake(int stage = 1, int map = 3, float bossY = 80) {
        start(stage, map, bossY);
        ASSERT_TRUE(untilAwake());
        // A test that needs the hero to lose hearts, such as the silencing strike, calls start and
        // untilAwake itself to keep this off.
        hero->setIsNoDie(true);
    }
};

// --- the state machine ---------------------------------------------------------------

struct Transition {
    const char* name;
    // A factory and not a ready state: the object is made when its row runs, and changeState then
    // hands it to the boss, which deletes it.
    std::function<StateBoss*()> from;
    // With weight n a draw under 1/n picks the volley and any other the dive, so weight 1 makes
    // the volley certain. The volley adds 2 to the weight and the dive takes 2 off.
    int weightBefore;
    // The lambdas capture nothing and reach the boss, the hero and the clock through the fixture
    // passed in.
    std::function<void(BossTest&)> act;
    int expected;
    int weightAfter;  // -1: not looked at
};

// Each row puts the one awake boss back in place, sets its weight, enters a state, acts on it and
// compares what state and weight result.
TEST_F(BossTest, TheMachineMovesAsItsTableSays) {
    startAwake();
    // Some rows stand in pairs around a limit: 59 and 60 frames for the idle second, and 40 and 44
    // around the 42 frames that 0.7 s takes at 60 frames a second.
    const Transition table[] = {
        {"an idle second is 60 frames", [] { return new BossIdling(); }, 1, [](BossTest& t) { t.h.step(59); },
         StateBoss::kIdling, 1},
        {"the first choice is the volley", [] { return new BossIdling(); }, 1,
         [](BossTest& t) { t.h.step(60); }, StateBoss::kAttacking2, 3},
        {"weight 3, a draw under 1/3: the volley, weight 5", [] { return new BossIdling(); }, 3,
         [](BossTest& t) {
             // Arranged directly before the exit, so no other use of random numbers comes between
             // the draw and the choice.
             t.nextDrawWhere([](float r) { return r < 1 / 3.0f; });
             // Leaving the idling state by hand makes the choice at once, without waiting the 60
             // frames that the first two rows measure.
             t.boss->exitCurrentState();
         },
         StateBoss::kAttacking2, 5},
        {"weight 3, a draw over 1/3: the dive, weight back to 1", [] { return new BossIdling(); }, 3,
         [](BossTest& t) {
             t.nextDrawWhere([](float r) { return r >= 1 / 3.0f; });
             t.boss->exitCurrentState();
         },
         StateBoss::kStupiding, 1},
        {"weight 7 dives to weight 5", [] { return new BossIdling(); }, 7,
         [](BossTest& t) {
             // At weight 7 only draws under 1/7, about 0.143, give the volley. A draw of 0.2
             // already dives, and the weight goes from 7 to 5.
             t.nextDrawWhere([](float r) { return r >= 1 / 7.0f; });
             t.boss->exitCurrentState();
         },
         StateBoss::kStupiding, 5},
        {"a stunned boss nobody touches stays stunned", [] { return new BossStupiding(); }, 1,
         [](BossTest& t) { t.h.step(120); }, StateBoss::kStupiding, -1},
        {"a stunned boss the hero touches strikes", [] { return new BossStupiding(); }, 1,
         [](BossTest& t) {
             b2Body* b = t.boss->getB2Body();
             // Moving a body reports no contact by itself. Box2D finds the overlap during a later
             // world step, which is why the row steps afterwards.
             b->SetTransform(t.hero->getB2Body()->GetPosition(), 0);
             t.h.step(2);
         },
         StateBoss::kAttacking1, -1},
        {"the blow is still on 40 frames later", [] { return new BossAttacking1(); }, 1,
         [](BossTest& t) { t.h.step(40); }, StateBoss::kAttacking1, -1},
        {"0.7 s after the blow the recovery starts", [] { return new BossAttacking1(); }, 1,
         [](BossTest& t) { t.h.step(44); }, StateBoss::kFixingStupid, -1},
        {"the recovery ends far enough ahead", [] { return new BossFixingStupid(); }, 1,
         [](BossTest& t) {
             b2Body* b = t.boss->getB2Body();
             const b2Vec2 hp = t.hero->getB2Body()->GetPosition();
             // 0.8 of a screen is past the 0.65 at which the recovery ends, so two frames are
             // enough. The height is kept, which leaves distance as the only thing changed.
             b->SetTransform(b2Vec2(hp.x + PhysicsHelper::toMetres(0.8f * t.W()), b->GetPosition().y), 0);
             t.h.step(2);
         },
         StateBoss::kIdling, -1},
        {"the volley ends with its animation", [] { return new BossAttacking2(); }, 1,
         [](BossTest& t) { t.h.step(60); }, StateBoss::kIdling, -1},
        {"the death flight has no way out", [] { return new BossDie(); }, 1,
         [](BossTest& t) {
             // An exit that makes the other states choose a successor must leave this one in
             // place, also over the 30 frames that follow.
             t.boss->exitCurrentState();
             t.h.step(30);
         },
         StateBoss::kDie, -1},
    };
    for (const Transition& row : table) {
        SCOPED_TRACE(row.name);
        // Each row starts afresh: nothing pending, a third of a screen ahead, mid-height.
        boss->stopAllActions();
        // Read again for each row, because the hero runs on while a row steps and an older
        // position would put the boss at the wrong distance.
        const b2Vec2 hp = hero->getB2Body()->GetPosition();
        boss->getB2Body()->SetTransform(
            b2Vec2(hp.x + PhysicsHelper::toMetres(W() / 3), PhysicsHelper::toMetres(H() / 2)), 0);
        // An update by hand lets the boss work from its new position without a world step moving
        // anything.
        boss->updateMe(hero);
        // Set after the update, since the state left by the row before may still act there, and
        // before changeState, so the new state starts from the row's weight.
        boss->setBalanceAt1andAT2(row.weightBefore);
        boss->changeState(row.from());
        row.act(*this);
        EXPECT_EQ(state(), row.expected);
        if (row.weightAfter >= 0) {
            EXPECT_EQ(boss->getBalanceAt1andAT2(), row.weightAfter);
        }
    }
}

// A state that replaces itself and then reads its own fields, as the
// recovery flight does when it ends far enough ahead.
struct SelfReplacing : StateBoss {
    // Both pointers lead to locals of the test, so the results can still be read once this object
    // is deleted.
    bool* alive;
    bool* sawItself;
    // Raised before changeState, so a further execute on this object would not replace the state a
    // second time.
    bool replaced = false;
    // The id 99 goes to the base class and is read back in execute as a sign that the object is
    // still intact.
    SelfReplacing(bool* a, bool* saw) : StateBoss(99), alive(a), sawItself(saw) { *alive = true; }
    ~SelfReplacing() override { *alive = false; }
    void execute(EnemyBoss1* boss) override {
        if (replaced) return;
        replaced = true;
        // From here the boss has another current state while this object is still running. The
        // line below reads its own members, which would be freed memory if changeState deleted the
        // old state at once.
        boss->changeState(new BossIdling());
        *sawItself = *alive && id == 99 && W > 0 && H > 0;
    }
    void exit(EnemyBoss1*) override {}
};

// A replaced state has to outlive the execute call it is in, but not the frame. The flag is read
// once inside execute and once after the step: true first, then false.
TEST_F(BossTest, AStateReplacedInItsOwnUpdateLivesUntilTheUpdateIsOver) {
    startAwake();
    bool alive = false, saw = false;
    // The boss takes the object over; the test never deletes it and learns of its end from the
    // destructor's flag.
    boss->changeState(new SelfReplacing(&alive, &saw));
    h.step();
    EXPECT_TRUE(saw) << "still itself after changeState";
    EXPECT_EQ(state(), StateBoss::kIdling);
    EXPECT_FALSE(alive) << "freed once the update is over";
}

// --- hits ----------------------------------------------------------------------------

TEST_F(BossTest, FifteenHitsEmptyTheBarInEqualStepsAndTheLastPaysTheQuestOnce) {
    startAwake();
    // The quest is compared as a difference, so the test does not depend on the count the profile
    // starts with.
    const int q = quest(9);
    // Fourteen of the fifteen hearts go one by one, and the bar shows the share that is left:
    // after hit 3 there are 12 hearts and 80 percent.
    for (int n = 1; n <= 14; ++n) {
        // Waits out the immunity from the hit before. The 600 frames only bound the wait, so a
        // boss that stays immune fails here instead of hanging the test.
        ASSERT_TRUE(h.stepUntil([&] { return !boss->getIsImmortal(); }, 600)) << "hit " << n;
        // Despite its name, die() is a single hit: it takes one heart, and the boss falls only
        // when none is left.
        boss->die();
        EXPECT_EQ(boss->getHealth(), 15 - n);
        EXPECT_NEAR(boss->getHpBar()->getPercent(), 100.0f * (15 - n) / 15, 0.01f) << "hit " << n;
        // The flash lives in the overlay state, apart from the main state. The null check stops
        // the test before the next line follows the pointer.
        ASSERT_NE(boss->getOverlayState(), nullptr);
        EXPECT_EQ(boss->getOverlayState()->getId(), StateBoss::kInjure);
        boss->die();
        EXPECT_EQ(boss->getHealth(), 15 - n) << "the hurt flash is immortal";
    }
    ASSERT_TRUE(h.stepUntil([&] { return !boss->getIsImmortal(); }, 600));
    // Three hits in one world step: only the first counts.
    boss->die();
    // At zero hearts a further hit must neither push the health below zero nor count the quest
    // again, as the checks after it show.
    boss->die();
    boss->die();
    EXPECT_EQ(boss->getHealth(), 0);
    EXPECT_EQ(state(), StateBoss::kDie);
    EXPECT_FALSE(boss->getHpBar()->isVisible());
    EXPECT_EQ(quest(9), q + 1);
}

// The two attacking states refuse hits. The health is read anew for each, so the second check does
// not lean on the first.
TEST_F(BossTest, AHitDuringABlowOrAVolleyDoesNothing) {
    startAwake();
    // Both objects are made before the loop starts and are handed to the boss in turn. The casts
    // give the list a single element type.
    for (StateBoss* s :
         {static_cast<StateBoss*>(new BossAttacking1()), static_cast<StateBoss*>(new BossAttacking2())}) {
        boss->changeState(s);
        // Ten frames in is well inside the blow, which lasts 0.7 s or about 42 frames.
        h.step(10);
        const int health = boss->getHealth();
        boss->die();
        EXPECT_EQ(boss->getHealth(), health);
    }
}

// --- bodies and things the boss owns -----------------------------------------------------

TEST_F(BossTest, TheBossHoldsItsGoldAndSlashesWhateverTheStageDoesWithThem) {
    startAwake();
    ASSERT_EQ(boss->getCoinPool().size(), 50u);
    ASSERT_EQ(boss->getSlashPool().size(), 3u);
    // A coin that has no parent is kept alive by the boss's own reference, which is what lets it
    // leave the stage and still be used.
    for (B2Sprite* c : boss->getCoinPool()) {
        EXPECT_GE(c->getReferenceCount(), 1u);
        EXPECT_EQ(c->getParent(), nullptr) << "not on the stage until dropped";
        EXPECT_FALSE(c->isVisible());
    }
    boss->createGold();
    // A drop uses 24 coins, so two drops make 48. A third would need 72 of the 50 in the pool, and
    // the count stays where it was.
    EXPECT_EQ(boss->getGoldCount(), 24);
    B2Sprite* first = boss->getCoinPool()[0];
    ASSERT_EQ(first->getParent(), game);
    EXPECT_NE(first->getB2Body(), nullptr);
    EXPECT_EQ(first->getB2Body()->GetType(), b2_dynamicBody);
    // The stage lets go of a coin that scrolled away; the boss still updates it.
    first->removeFromParent();
    // With the coin off the stage, the boss's update has to take its body out of the world while
    // the coin itself stays in the pool.
    h.step(3);
    EXPECT_GE(first->getReferenceCount(), 1u);
    EXPECT_EQ(first->getB2Body(), nullptr);
    boss->createGold();
    EXPECT_EQ(boss->getGoldCount(), 48);
    boss->createGold();
    EXPECT_EQ(boss->getGoldCount(), 48) << "a third drop would pass the pool";
}

// The offset is saved while the special move is on and used once it is over, but only when there
// is a hero body to measure from. Until then it stays saved and the boss stands still.
TEST_F(BossTest, AfterTheHerosSpecialMoveTheBossComesBackAtTheSameDistanceOnceHeHasABody) {
    startAwake();
    boss->changeState(new BossIdling());
    hero->setIsInSpecialMode(true);
    // The offset is saved during an update, so setting the flag alone is not enough.
    h.step();
    ASSERT_TRUE(boss->hasSavedOffset());
    // A copy, because the boss drops its saved offset when it comes back and the comparison below
    // still needs the numbers.
    const eng::Vec2 saved = boss->getSavedOffset();
    // The hero loses his body (a revive) and the move ends meanwhile.
    hero->doDestroyBodies(game->getWorld());
    hero->setIsInSpecialMode(false);
    h.step(3);
    EXPECT_TRUE(boss->hasSavedOffset()) << "nothing to measure from";
    EXPECT_EQ(boss->getB2Body()->GetLinearVelocity(), b2Vec2(0, 0)) << "no hero body: the boss waits";
    // Gives the hero a body again, with its centre one radius above his position.
    hero->initCirclePhysic(game->getWorld(), hero->getPosition() + eng::Vec2(0, hero->getTrueRadiusOfHero()));
    // Updated by hand with no world step after it, so neither body drifts and the positions can be
    // compared to a thousandth of a metre.
    boss->updateMe(hero);
    EXPECT_FALSE(boss->hasSavedOffset());
    // The saved x is a distance from the hero, while the saved y is a height in the world, so the
    // next check subtracts no hero position.
    EXPECT_NEAR(boss->getB2Body()->GetPosition().x - hero->getB2Body()->GetPosition().x, saved.x, 1e-3f);
    EXPECT_NEAR(boss->getB2Body()->GetPosition().y, saved.y, 1e-3f);
}

TEST_F(BossTest, AVolleyFiresTheWholePoolAndSlashesBehindTheHeroAreReused) {
    startAwake();
    boss->setRandAt2(1);
    boss->changeState(new BossIdling());
    // Fires directly, without entering the attacking state, so no animation has to run first.
    boss->doAttack2();
    int flying = 0;
    // A slash in flight is visible and has a body. A spent one has neither, and so can be told
    // apart and fired again.
    for (SlashBoss* s : boss->getSlashPool()) flying += s->isVisible() && s->getB2Body() ? 1 : 0;
    EXPECT_EQ(flying, 3) << "a fan of three";
    SlashBoss* s = boss->getSlashPool()[0];
    b2Body* b = s->getB2Body();
    // 0.3 of a screen behind the hero is past the quarter screen at which a slash is dropped.
    b->SetTransform(b2Vec2(PhysicsHelper::toMetres(hero->getPositionX() - 0.3f * W()), b->GetPosition().y),
                    0);
    h.step();
    EXPECT_EQ(s->getB2Body(), nullptr);
    EXPECT_FALSE(s->isVisible());
}

TEST_F(BossTest, TheArenaGroundHoldsAHeroWhoDiesOnIt) {
    start(1, 3);
    // No boss: only the ground is looked at.
    boss->removeFromParent();
    // Cleared because the removal may have freed the boss, and a stale pointer must not be used
    // later in the test.
    boss = nullptr;
    // The hero has to be more than a full screen beyond the map's own width, so the ground under
    // him is the arena's and not the map's.
    ASSERT_TRUE(h.stepUntil([&] { return hero->getPositionX() > game->getMapWidth() + W(); }, 3000));
    const float ground = hero->getPositionY();
    for (int i = 0; i < 60; ++i) {
        h.step();
        EXPECT_NEAR(hero->getPositionY(), ground, 1.0f) << "frame " << i;
    }
    // However far the fight goes, the ground goes with it.
    for (int leap = 0; leap < 3; ++leap) {
        b2Body* b = hero->getB2Body();
        // Only x changes. If the ground did not follow over the 20000 points, the hero would sink
        // during the 30 frames after the leap.
        b->SetTransform(b2Vec2(b->GetPosition().x + PhysicsHelper::toMetres(20000), b->GetPosition().y), 0);
        h.step(30);
        EXPECT_NEAR(hero->getPositionY(), ground, 1.0f) << "leap " << leap;
    }
    RefManager::getInstance()->setUpGoldExplored(1000);
    hero->setHealth(0);
    ASSERT_TRUE(h.stepUntil([&] { return game->getPauseDialog() != nullptr; }, 300));
    EXPECT_NEAR(hero->getPositionY(), ground, 1.0f);
    EXPECT_NE(dynamic_cast<DialogRevive*>(game->getPauseDialog()), nullptr)
        << "a death on the ground, not a fall";
}

// --- the whole fight -----------------------------------------------------------------

TEST_F(BossTest, TheHeroWinsTheMapByStrikingTheStunnedBossUntilItFalls) {
    RefManager* profile = RefManager::getInstance();
    start(1, 3);
    // Sets the profile to the map being played, so that winning it opens stage 2, map 1, which the
    // checks at the end look for.
    profile->setMapUnlocked(3);
    const int q = quest(9), gold = profile->getGoldExplored();
    // Noted while the run goes on, since an end reached too early could no longer be told from the
    // real one afterwards.
    bool endedEarly = false;
    const bool won = h.stepUntil(
        [&] {
            if (!boss->getIsDie() && game->getEndReached()) endedEarly = true;
            // Strike a boss that has come down in front; stay clear otherwise.
            const float dx = boss->getPositionX() - hero->getPositionX();
            // Strikes on each sixth frame, about ten times a second, and only while the boss is
            // stunned and less than 0.3 of a screen ahead.
            if (state() == StateBoss::kStupiding && dx < 0.3f * W() && game->getFramesRun() % 6 == 0)
                h.press(eng::KeyCode::X);
            return game->isWon() || game->isOver();
        },
        6000);
    // The wait also ends when the hero loses, so the win is asked for separately. The summary line
    // tells how a failed run went.
    ASSERT_TRUE(won && game->isWon()) << game->summaryLine();
    EXPECT_FALSE(endedEarly) << "only the boss's fall ends the map";
    EXPECT_TRUE(boss->getIsDie());
    // Both drops of 24 coins must have taken place by the end of the fight.
    EXPECT_EQ(boss->getGoldCount(), 48);
    EXPECT_NE(dynamic_cast<DialogStageClear*>(game->getPauseDialog()), nullptr);
    EXPECT_EQ(profile->getCurrentStageUnlocked(), 2);
    EXPECT_EQ(profile->getCurrentMapUnLocked(), 1);
    EXPECT_GE(profile->getGoldExplored(), gold + hero->getCoinExplored());
    EXPECT_EQ(quest(9), q + 1);
}

TEST_F(BossTest, TheSelfPlayingRunBreaksTheVolleysAndBeatsTheFirstBoss) {
    // Plays itself for this test only.
    struct Autoplay {
        // Switched on before start, because the run is put together there.
        Autoplay() { RunBuilder::setAutoplay(true); }
        // The switch is static and would carry over into other tests. The destructor also runs
        // when a failed assertion returns early.
        ~Autoplay() { RunBuilder::setAutoplay(false); }
    } autoplay;
    start(1, 3);
    const int health = hero->getHealth();
    int volleys = 0, last = -1;
    const bool ended = h.stepUntil(
        [&] {
            // Counts entries into the volley and not frames spent in it, by comparing with the
            // state seen one frame before.
            if (state() == StateBoss::kAttacking2 && last != StateBoss::kAttacking2) ++volleys;
            last = state();
            return game->isWon() || game->isOver();
        },
        6000);
    ASSERT_TRUE(ended && game->isWon()) << game->summaryLine();
    EXPECT_GE(volleys, 1);
    EXPECT_EQ(hero->getHealth(), health) << "every slash broken, the stunned boss never touched";
}

// Checks three limits just short of and just past their value. After startAwake there are no world
// steps, only updates by hand, so positions change only where the test sets them.
TEST_F(BossTest, WhereTheRecoveryEndsASlashIsDroppedAndTheBossFallsOut) {
    startAwake();
    const b2Vec2 hp = hero->getB2Body()->GetPosition();
    b2Body* b = boss->getB2Body();
    // Measures from the hero's position read once above, which holds because the hero does not
    // move in this test.
    auto ahead = [&](float screens) {
        b->SetTransform(
            b2Vec2(hp.x + PhysicsHelper::toMetres(screens * W()), PhysicsHelper::toMetres(H() / 2)), 0);
        boss->updateMe(hero);
    };
    // The recovery flies on until the boss is 0.65 of a screen ahead.
    boss->stopAllActions();
    ahead(1 / 3.0f);
    boss->changeState(new BossFixingStupid());
    ahead(0.64f);
    EXPECT_EQ(state(), StateBoss::kFixingStupid);
    ahead(0.66f);
    EXPECT_EQ(state(), StateBoss::kIdling);

    // A slash is dropped once a quarter screen behind the hero.
    ahead(1 / 3.0f);
    boss->setRandAt2(1);
    boss->doAttack2();
    SlashBoss* s = boss->getSlashPool()[0];
    // Kept to move the slash by hand; it must not be used after the update that drops the slash's
    // body.
    b2Body* sb = s->getB2Body();
    ASSERT_NE(sb, nullptr);
    // A screen a second, on top of the boss's own flight.
    EXPECT_NEAR(PhysicsHelper::toPoints((sb->GetLinearVelocity() - b->GetLinearVelocity()).Length()), W(),
                0.5f);
    // Stopped, so that only the position set next decides whether the slash is dropped.
    sb->SetLinearVelocity(b2Vec2(0, 0));
    sb->SetTransform(b2Vec2(PhysicsHelper::toMetres(hero->getPositionX() - 0.24f * W()), sb->GetPosition().y),
                     0);
    boss->updateMe(hero);
    EXPECT_NE(s->getB2Body(), nullptr);
    sb->SetTransform(b2Vec2(PhysicsHelper::toMetres(hero->getPositionX() - 0.26f * W()), sb->GetPosition().y),
                     0);
    boss->updateMe(hero);
    EXPECT_EQ(s->getB2Body(), nullptr);

    // Half a screen under the bottom it is gone.
    const float r = PhysicsHelper::toMetres(boss->bodyRadius());
    b->SetTransform(b2Vec2(b->GetPosition().x, PhysicsHelper::toMetres(-0.49f * H()) + r), 0);
    boss->updateMe(hero);
    EXPECT_FALSE(boss->getIsDie());
    b->SetTransform(b2Vec2(b->GetPosition().x, PhysicsHelper::toMetres(-0.51f * H()) + r), 0);
    boss->updateMe(hero);
    EXPECT_TRUE(boss->getIsDie());
}

// --- the variants --------------------------------------------------------------------

struct Variant {
    int stage, map;
    // The level also sets the number of coins, 50 for each level. A quest of -1 means that the
    // boss's fall counts for neither quest 9 nor quest 14.
    int health, level, slashes, quest;
    bool parries;
};

// GoogleTest prints the parameter through this operator when a case fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& o, const Variant& v) {
    return o << "boss of stage " << v.stage;
}

struct BossVariantTest : BossTest, ::testing::WithParamInterface<Variant> {};

// Runs once for each row of the table below: first the boss's figures, then its fall and the quest
// that the fall counts for.
TEST_P(BossVariantTest, EachStageHasItsOwnBoss) {
    const Variant v = GetParam();
    startAwake(v.stage, v.map);
    EXPECT_EQ(boss->getHealth(), v.health);
    EXPECT_EQ(boss->getLevelBoss(), v.level);
    EXPECT_EQ(boss->getSlashPool().size(), static_cast<size_t>(v.slashes));
    EXPECT_EQ(boss->getCoinPool().size(), static_cast<size_t>(50 * v.level));
    EXPECT_EQ(dynamic_cast<EnemyBoss4*>(boss) != nullptr, v.parries);
    const int q9 = quest(9), q14 = quest(14);
    // One heart left, so the first hit that lands ends the fight, whatever health the boss began
    // with.
    boss->setHealth(1);
    // The fourth boss can parry, so one hit may not be enough. A hundred tries leave practically
    // no chance that all are parried, and the others fall at the first.
    for (int i = 0; i < 100 && state() != StateBoss::kDie; ++i) {
        h.stepUntil([&] { return !boss->getIsImmortal(); }, 600);
        boss->die();
    }
    EXPECT_EQ(state(), StateBoss::kDie);
    EXPECT_EQ(quest(9), q9 + (v.quest == 9 ? 1 : 0));
    // Both quests are compared for each boss, so a fall counted for the wrong one fails as well.
    EXPECT_EQ(quest(14), q14 + (v.quest == 14 ? 1 : 0));
}

// Health is 15 times the stage, from 15 to 60, but the level stops at 3, so the third and fourth
// bosses both carry 150 coins.
INSTANTIATE_TEST_SUITE_P(Stages, BossVariantTest,
                         ::testing::Values(Variant{1, 3, 15, 1, 3, 9, false},
                                           Variant{2, 3, 30, 2, 6, 14, false},
                                           Variant{3, 2, 45, 3, 3, 9, false},
                                           Variant{4, 4, 60, 3, 3, -1, true}));

TEST_F(BossTest, TheThirdBossStrikesLowWithASlowHeavyBlowAndVolleysHighUp) {
    startAwake(3, 2);
    auto* b3 = dynamic_cast<EnemyBoss3*>(boss);
    ASSERT_NE(b3, nullptr);
    boss->changeState(new BossIdling());
    boss->doAttack2();
    EXPECT_EQ(anim(), "attack2") << "high up";
    // Low down: the heavy blow at 0.4 x speed, back to normal speed when it ends.
    b2Body* b = boss->getB2Body();
    // A tenth of the screen height is low enough for the heavy blow, where the volley above was
    // fired from higher up.
    b->SetTransform(b2Vec2(b->GetPosition().x, PhysicsHelper::toMetres(0.1f * H())), 0);
    boss->stopAllActions();
    boss->updateMe(hero);
    // The same state serves both attacks; the boss's height on entry decides which animation
    // plays.
    boss->changeState(new BossAttacking2());
    EXPECT_EQ(anim(), "attack3");
    EXPECT_FLOAT_EQ(boss->getTimeScale(), 0.4f);
    // At 0.4 of the speed an animation takes 2.5 times as long, so the limit is wide.
    ASSERT_TRUE(h.stepUntil([&] { return state() == StateBoss::kIdling; }, 400));
    EXPECT_FLOAT_EQ(boss->getTimeScale(), 1.0f);
}

// Draws from 0.6 up are parried, two in five, and lower ones land. The test arranges one of each
// and compares health, overlay and immunity.
TEST_F(BossTest, TheFourthBossParriesTwoHitsInFiveAndALandedHitFlashesLikeTheOthers) {
    startAwake(4, 4);
    boss->changeState(new BossIdling());
    nextDrawWhere([](float r) { return r >= 0.6f; });
    boss->die();
    EXPECT_EQ(boss->getHealth(), 60) << "parried";
    // The parry plays on track 1, so the animation on track 0 is not the one replaced.
    EXPECT_EQ(anim(1), "defend");
    EXPECT_FLOAT_EQ(boss->getHpBar()->getPercent(), 100.0f);
    EXPECT_FALSE(boss->getIsImmortal()) << "a parry leaves it open";
    nextDrawWhere([](float r) { return r < 0.6f; });
    boss->die();
    EXPECT_EQ(boss->getHealth(), 59);
    ASSERT_NE(boss->getOverlayState(), nullptr);
    EXPECT_EQ(boss->getOverlayState()->getId(), StateBoss::kInjure);
    EXPECT_TRUE(boss->getIsImmortal());
}

// Where a landed hit on the fourth boss falls.
struct FourthBossHit {
    const char* name;
    std::function<StateBoss*()> from;
    std::function<void(BossTest&)> before;  // null: hit at once
};

// Hits the boss in three states. In each, immunity must begin with the hit and end with the flash,
// neither sooner nor later.
TEST_F(BossTest, AHitOnTheFourthBossKeepsItImmuneOnlyForItsFlashWhereverItFalls) {
    startAwake(4, 4);
    const FourthBossHit table[] = {
        {"as it idles", [] { return new BossIdling(); }, nullptr},
        {"stunned in front of the hero", [] { return new BossStupiding(); },
         [](BossTest& t) {
             // The stun begins with the boss still moving down, so the hit waits until it has come
             // to rest.
             ASSERT_TRUE(
                 t.h.stepUntil([&] { return t.boss->getRealMoveVelocity() == eng::Vec2(0, 0); }, 300));
         }},
        {"in its recovery", [] { return new BossFixingStupid(); }, nullptr},
    };
    for (const FourthBossHit& row : table) {
        SCOPED_TRACE(row.name);
        boss->stopAllActions();
        const b2Vec2 hp = hero->getB2Body()->GetPosition();
        boss->getB2Body()->SetTransform(
            b2Vec2(hp.x + PhysicsHelper::toMetres(W() / 3), PhysicsHelper::toMetres(H() / 2)), 0);
        boss->updateMe(hero);
        boss->setBalanceAt1andAT2(1);
        boss->unImmortal();  // whatever the row before left
        boss->changeState(row.from());
        // Calling an empty std::function throws, so rows with nothing to prepare are skipped here.
        if (row.before) row.before(*this);
        const int health = boss->getHealth();
        nextDrawWhere([](float r) { return r < 0.6f; });
        boss->die();
        ASSERT_EQ(boss->getHealth(), health - 1);
        // Through the flash every hit (none of them parried) is ignored; it
        // is open again as soon as the flash ends.
        int frames = 0, landed = 0;
        // The frame limit ends the loop if the flash never does, and the check for twenty frames
        // then reports it.
        while (boss->getOverlayState() && frames < 60) {
            // Arranged again for each hit, so a heart that is kept is due to the immunity and not
            // to a parry.
            nextDrawWhere([](float r) { return r < 0.6f; });
            boss->die();
            if (boss->getHealth() != health - 1) ++landed;
            h.step(1);
            ++frames;
        }
        EXPECT_EQ(landed, 0);
        EXPECT_LE(frames, 20) << "the flash lasts at most twenty frames";
        // At least one frame must pass, or the loop would have tested no hit at all.
        EXPECT_GE(frames, 1);
        EXPECT_FALSE(boss->getIsImmortal());
        nextDrawWhere([](float r) { return r < 0.6f; });
        boss->die();
        EXPECT_EQ(boss->getHealth(), health - 2) << "the next hit lands";
    }
}

TEST_F(BossTest, TheSilencingStrikeCostsAHeartButIsIgnoredWhileTheHeroRevives) {
    // Started without making the hero undying, since the first strike has to cost him a heart.
    start(4, 4);
    ASSERT_TRUE(untilAwake());
    auto* b4 = dynamic_cast<EnemyBoss4*>(boss);
    ASSERT_NE(b4, nullptr);
    RefManager::getInstance()->setUpGoldExplored(1000);
    // A strike while the hero is up: one heart and a full cooldown on the skills.
    const int health = hero->getHealth();
    b4->attack4();
    // The strike does not land at once; ten frames give it time to reach the hero.
    h.step(10);
    EXPECT_EQ(hero->getHealth(), health - 1);
    for (MyButton* b : {hud->getBtnSkill_1(), hud->getBtnSkill_2(), hud->getBtnSkill_3()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->getCanTouch()) << "cooling down";
    }
    // Killed and revived: a strike during the revive changes nothing.
    hero->setHealth(0);
    ASSERT_TRUE(h.stepUntil([&] { return game->getPauseDialog() != nullptr; }, 300));
    ASSERT_NE(dynamic_cast<DialogRevive*>(game->getPauseDialog()), nullptr);
    game->reviveHero();
    ASSERT_TRUE(hero->getNoActive());
    // Read after the revive, so the test does not depend on how many hearts a revive gives back.
    const int revived = hero->getHealth();
    b4->attack4();
    h.step(10);
    EXPECT_EQ(hero->getHealth(), revived);
    // The revive state is a shared single object, so comparing pointers is enough to show that the
    // strike did not push the hero out of it.
    EXPECT_EQ(hero->getFSM()->getCurrentState(), Revive::getInstance());
    // The body comes back when the revive is over, so waiting for it shows that the strike did not
    // leave him stuck.
    ASSERT_TRUE(h.stepUntil([&] { return hero->getB2Body() != nullptr; }, 600)) << "the revive still ends";
    EXPECT_FALSE(hero->getNoActive());
}

}  // namespace
