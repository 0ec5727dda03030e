// Listener semantics frame by frame: what fires, in which tick, in which
// order, and what is current on the track during the call.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/engine/skeleton/SkeletonTestUtil.h"

using eng::SkeletonNode;
using eng::TrackEntry;
using skeleton_test::Recorder;
using Lines = std::vector<std::string>;

namespace {

// The recorder turns each listener call into a line giving its tick, kind, track and animation.
// Its tick count moves with rec.step, so calls caused by a direct advance keep the old number. A
// case that sets a listener of its own replaces just that one, and the recorder goes on logging
// the other kinds.
class SkeletonListeners : public skeleton_test::SkeletonTest {
protected:
    void SetUp() override {
        SkeletonTest::SetUp();
        node = makeHero();
        ASSERT_NE(node, nullptr);
        rec.attach(node);
    }
    SkeletonNode* node = nullptr;
    Recorder rec;
};

// "attack" is a 0.5 s one-shot with a "hit" event at 0.25 s.
TEST_F(SkeletonListeners, OneShotCompletesThenEndsOnceWhileStillCurrent) {
    node->setAnimation(0, "attack", false);
    node->advance(0);
    // Half a second is 30 ticks, so 29 stop just short of the end. The event has fired and the
    // entry is still current.
    rec.step(29);
    EXPECT_EQ(rec.take(), (Lines{"@0 start 0 attack", "@15 event 0 attack hit"}));
    ASSERT_NE(node->getCurrent(0), nullptr);
    rec.step(1);
    EXPECT_EQ(rec.take(), (Lines{"@30 complete 0 attack 1", "@30 end 0 attack current=attack"}));
    // Inside End the entry was still current; once the tick is over, the track is empty.
    EXPECT_EQ(node->getCurrent(0), nullptr);
    rec.step(60);
    EXPECT_TRUE(rec.take().empty());
    // The track is empty but the last pose stays: arm at setup 90 plus the last key, -90.
    EXPECT_NEAR(node->findBone("arm")->rotation, 0, 1e-4);
}

TEST_F(SkeletonListeners, ReplacingALoopEndsItDuringTheSetCall) {
    node->setAnimation(0, "run", true);
    rec.step(40);
    rec.take();
    // Both lines come from this call, with no advance between: End of the old entry while it is
    // still current, then Start of the new one. A handler thus sees the change before the set call
    // returns.
    node->setAnimation(0, "attack", false);
    EXPECT_EQ(rec.take(), (Lines{"@40 end 0 run current=run", "@40 start 0 attack"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "attack");
    EXPECT_EQ(node->getCurrent(0)->getTrackTime(), 0);
}

TEST_F(SkeletonListeners, ClearTracksCutsAOneShotShortAndFiresEndOnly) {
    node->setAnimation(0, "attack", false);
    rec.step(10);
    rec.take();
    // Cut off at tick 10 of 30, the one-shot gets End without Complete, so code waiting for
    // Complete does not run for it.
    node->clearTracks();
    EXPECT_EQ(rec.take(), (Lines{"@10 end 0 attack current=attack"}));
    EXPECT_EQ(node->getCurrent(0), nullptr);
    float held = node->findBone("arm")->rotation;
    rec.step(60);
    EXPECT_TRUE(rec.take().empty());
    // Compared exactly, because an empty track must not write to the bones at all.
    EXPECT_EQ(node->findBone("arm")->rotation, held);
}

TEST_F(SkeletonListeners, ReplacingAOneShotFiresEnd) {
    node->setAnimation(0, "attack", false);
    rec.step(5);
    rec.take();
    // Setting the same animation again is a real replacement: the old entry ends and a new one
    // starts from time 0. The event therefore comes at 5 + 15 = 20 and completion at 5 + 30 = 35.
    node->setAnimation(0, "attack", false);
    EXPECT_EQ(rec.take(), (Lines{"@5 end 0 attack current=attack", "@5 start 0 attack"}));
    rec.step(30);
    EXPECT_EQ(rec.take(), (Lines{"@20 event 0 attack hit", "@35 complete 0 attack 1",
                                 "@35 end 0 attack current=attack"}));
}

TEST_F(SkeletonListeners, ClearTrackOnAnEmptyTrackFiresNothing) {
    node->clearTrack(0);
    // Track 3 was not used before; clearing it must be as quiet as clearing an empty track 0.
    node->clearTrack(3);
    node->clearTracks();
    EXPECT_TRUE(rec.take().empty());
}

// "run" loops over 0.5 s with "step" events at 0 and 0.25 s.
TEST_F(SkeletonListeners, LoopCompletesEveryPassWithGrowingCount) {
    node->setAnimation(0, "run", true);
    // An advance of zero still raises the key at time 0, which gives the event its own line at
    // tick 0. Without it that event would come with the first real step.
    node->advance(0);
    rec.step(91);
    // At ticks 30, 60 and 90 the event at time 0 of the new pass comes before the Complete of the
    // pass just finished.
    EXPECT_EQ(rec.take(), (Lines{"@0 start 0 run", "@0 event 0 run step", "@15 event 0 run step",
                                 "@30 event 0 run step", "@30 complete 0 run 1", "@45 event 0 run step",
                                 "@60 event 0 run step", "@60 complete 0 run 2", "@75 event 0 run step",
                                 "@90 event 0 run step", "@90 complete 0 run 3"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "run");
}

TEST_F(SkeletonListeners, EventCarriesItsKeyValues) {
    std::vector<std::string> seen;
    // Takes the place of the recorder's event listener, so only the payloads are collected. An
    // advance of 0.3 s passes both step keys, at 0 and 0.25, and then the one hit key.
    node->setEventListener([&](int, const eng::SkeletonEvent& e) {
        seen.push_back(e.name() + ":" + std::to_string(e.intValue) + ":" + e.stringValue);
    });
    node->setAnimation(0, "run", true);
    node->advance(0.3f);
    node->setAnimation(0, "attack", false);
    node->advance(0.3f);
    EXPECT_EQ(seen, (Lines{"step:0:left", "step:0:right", "hit:3:"}));
}

struct BigStep {
    const char* name;
    const char* animation;
    bool loop;
    float step;
    Lines expected;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of a dump of its
// bytes.
void PrintTo(const BigStep& c, std::ostream* os) {
    *os << c.name;
}

class SkeletonBigStep : public SkeletonListeners, public ::testing::WithParamInterface<BigStep> {};

// One advance raises one Complete whose count is the number of passes made;
// a state machine acting on "loop count 1" therefore ignores it.
TEST_P(SkeletonBigStep, OneCompleteWithThePassesMade) {
    const BigStep& c = GetParam();
    node->setAnimation(0, c.animation, c.loop);
    // Throws away the Start line raised by the set call, so the expected lines cover the single
    // advance alone.
    rec.take();
    node->advance(c.step);
    EXPECT_EQ(rec.take(), c.expected);
}

// One second of the 0.5 s loop passes the step keys at 0, 0.25, 0.5, 0.75 and 1.0, hence five
// events but one Complete with count 2. The 0.3 s jump fits three times into 1 s and reports 3. An
// animation of zero length counts as one pass, even when advanced by zero.
INSTANTIATE_TEST_SUITE_P(
    Steps, SkeletonBigStep,
    ::testing::Values(
        BigStep{"LoopOneSecond",
                "run",
                true,
                1.0f,
                {"@0 event 0 run step", "@0 event 0 run step", "@0 event 0 run step", "@0 event 0 run step",
                 "@0 event 0 run step", "@0 complete 0 run 2"}},
        BigStep{"LoopJustShort", "run", true, 0.49f, {"@0 event 0 run step", "@0 event 0 run step"}},
        BigStep{"OneShotThreeTimesLonger",
                "jump",
                false,
                1.0f,
                {"@0 complete 0 jump 3", "@0 end 0 jump current=jump"}},
        BigStep{"OneShotExact", "jump", false, 0.3f, {"@0 complete 0 jump 1", "@0 end 0 jump current=jump"}},
        BigStep{"ZeroLengthOneShot",
                "still",
                false,
                0.0f,
                {"@0 complete 0 still 1", "@0 end 0 still current=still"}},
        BigStep{"ZeroLengthLoop", "still", true, 0.0f, {"@0 complete 0 still 1"}}),
    [](const ::testing::TestParamInfo<BigStep>& i) { return std::string(i.param.name); });

TEST_F(SkeletonListeners, LoopCountKeepsCountingAfterABigFirstStep) {
    node->setAnimation(0, "run", true);
    node->setEventListener(nullptr);
    // Two passes go by in this one call and are reported together. The 30 ticks that follow finish
    // the third, so the count goes on from 2 instead of restarting.
    node->advance(1.0f);
    rec.take();
    rec.step(30);
    EXPECT_EQ(rec.take(), (Lines{"@30 complete 0 run 3"}));
}

// The enemies' pattern: on the first completion, change animation inside the call.
TEST_F(SkeletonListeners, SetInsideCompleteEndsTheFinishedEntryOnce) {
    node->setCompleteListener([&](int track, int count, TrackEntry* e) {
        rec.add("complete " + std::to_string(track) + " " + e->getAnimationName() + " " +
                std::to_string(count));
        // The set call raises End for attack itself. The finish that was under way when Complete
        // was called must then not raise it again. The new idle starts at tick 30 and, being 1 s
        // long, completes at 90.
        if (e->getAnimationName() == "attack" && count == 1) node->setAnimation(0, "idle", true);
    });
    node->setAnimation(0, "attack", false);
    rec.take();
    rec.step(30);
    EXPECT_EQ(rec.take(), (Lines{"@15 event 0 attack hit", "@30 complete 0 attack 1",
                                 "@30 end 0 attack current=attack", "@30 start 0 idle"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "idle");
    rec.step(60);
    EXPECT_EQ(rec.take(), (Lines{"@90 complete 0 idle 1"}));
}

TEST_F(SkeletonListeners, UpdateInsideAListenerIsSafe) {
    node->setCompleteListener([&](int, int, TrackEntry* e) {
        if (e->getAnimationName() != "attack") return;
        // Each call here changes the track that the outer advance is still working on. When the
        // listener returns, that advance must leave the new run entry alone: no second End, and no
        // second event for the key at time 0 that the inner advance has raised. Complete has no
        // line because this listener logs nothing.
        node->clearTracks();
        node->setAnimation(0, "run", true);
        node->setToSetupPose();
        node->advance(0);
    });
    node->setAnimation(0, "attack", false);
    rec.take();
    rec.step(30);
    EXPECT_EQ(rec.take(), (Lines{"@15 event 0 attack hit", "@30 end 0 attack current=attack",
                                 "@30 start 0 run", "@30 event 0 run step"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "run");
}

// The heroes' pattern: every state action starts with clearTracks, and the
// End handler of what is cut short may itself start another state.
TEST_F(SkeletonListeners, ChangesMadeInsideEndGiveWayToTheCallerOfClear) {
    node->setEndListener([&](int track, TrackEntry* e) {
        rec.add("end " + std::to_string(track) + " " + e->getAnimationName() +
                " current=" + rec.current(track));
        if (e->getAnimationName() == "attack") {
            // Attack is already ending, so this nested clear gives it no second End. The add then
            // finds an empty track and starts run at once.
            node->clearTracks();
            node->addAnimation(0, "run", true);
        }
    });
    node->setAnimation(0, "attack", false);
    rec.step(10);
    rec.take();
    // The outer clear carries on after the handler and also ends the run it started, leaving the
    // track empty for jump. The caller's choice wins over the handler's.
    node->clearTracks();
    node->addAnimation(0, "jump", false);
    EXPECT_EQ(rec.take(), (Lines{"@10 end 0 attack current=attack", "@10 start 0 run",
                                 "@10 end 0 run current=run", "@10 start 0 jump"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "jump");
}

TEST_F(SkeletonListeners, RevertInsideEndOfANaturalFinish) {
    node->setEndListener([&](int track, TrackEntry* e) {
        rec.add("end " + std::to_string(track) + " " + e->getAnimationName() +
                " current=" + rec.current(track));
        if (e->getAnimationName() == "attack") {
            node->clearTracks();
            node->addAnimation(0, "run", true);
        }
    });
    node->setAnimation(0, "attack", false);
    rec.take();
    // Here End comes from the animation finishing, not from a clear, so nothing goes on to empty
    // the track and the run started by the handler stays.
    rec.step(30);
    EXPECT_EQ(rec.take(), (Lines{"@15 event 0 attack hit", "@30 complete 0 attack 1",
                                 "@30 end 0 attack current=attack", "@30 start 0 run"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "run");
    rec.step(1);
    // Run was started during tick 30 but not advanced in it, so its key at time 0 is raised one
    // tick later.
    EXPECT_EQ(rec.take(), (Lines{"@31 event 0 run step"}));
}

// Nothing fires for an entry after its End, and no End fires twice.
TEST_F(SkeletonListeners, ClearInsideCompleteDropsWhatWasStillWaiting) {
    node->setCompleteListener([&](int track, int count, TrackEntry* e) {
        rec.add("complete " + std::to_string(track) + " " + e->getAnimationName() + " " +
                std::to_string(count));
        // Both jumps finish in tick 18 (0.3 s), but track 0 reports first and clears everything.
        // Track 1 then gets its End and loses the Complete that was waiting.
        if (track == 0) node->clearTracks();
    });
    node->setAnimation(0, "jump", false);
    node->setAnimation(1, "jump", false);
    rec.take();
    rec.step(18);
    EXPECT_EQ(rec.take(),
              (Lines{"@18 complete 0 jump 1", "@18 end 0 jump current=jump", "@18 end 1 jump current=jump"}));
    EXPECT_EQ(node->getCurrent(0), nullptr);
    EXPECT_EQ(node->getCurrent(1), nullptr);
}

TEST_F(SkeletonListeners, EndlessReplacementInsideEndStops) {
    int ends = 0;
    node->setEndListener([&](int, TrackEntry*) {
        ++ends;
        // Each End puts a new entry on the track being cleared, so the clear would go on without
        // end. It has to give up after a limited number of rounds, leave the track empty and log
        // the reason.
        node->setAnimation(0, "run", true);
    });
    node->setAnimation(0, "run", true);
    node->clearTracks();
    EXPECT_EQ(node->getCurrent(0), nullptr);
    EXPECT_GT(ends, 1);
    EXPECT_TRUE(logged("keep refilling track 0"));
}

TEST_F(SkeletonListeners, QueuedEntryStartsItsDelayAfterTheFirstCompletion) {
    node->setAnimation(0, "attack", false);
    // The delay counts from the first completion: 30 ticks plus 0.25 s, or 15 ticks, puts the
    // start at tick 45.
    TrackEntry* queued = node->addAnimation(0, "run", true, 0.25f);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->getDelay(), 0.25f);
    rec.take();
    rec.step(44);
    // With an entry queued, Complete is not followed by End right away. Attack stays current until
    // run takes over.
    EXPECT_EQ(rec.take(), (Lines{"@15 event 0 attack hit", "@30 complete 0 attack 1"}));
    // Between completion and the queued start the one-shot holds its last pose.
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "attack");
    EXPECT_NEAR(node->findBone("arm")->rotation, 0, 1e-4);
    rec.step(1);
    EXPECT_EQ(rec.take(), (Lines{"@45 end 0 attack current=attack", "@45 start 0 run"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "run");
    rec.step(1);
    EXPECT_EQ(rec.take(), (Lines{"@46 event 0 run step"}));
}

TEST_F(SkeletonListeners, QueueBehindALoopStartsAtItsFirstCompletion) {
    node->setAnimation(0, "idle", true);  // 1 s
    node->addAnimation(0, "jump", false);
    node->addAnimation(0, "run", true);
    rec.take();
    // Idle takes 60 ticks and jump 18. Each queued entry starts in the tick in which the one
    // before it completes, so run begins at 78. A loop gives way after one pass when something is
    // queued behind it.
    rec.step(78);
    EXPECT_EQ(rec.take(), (Lines{"@60 complete 0 idle 1", "@60 end 0 idle current=idle", "@60 start 0 jump",
                                 "@78 complete 0 jump 1", "@78 end 0 jump current=jump", "@78 start 0 run"}));
}

TEST_F(SkeletonListeners, QueueAddedLateToALongLoopStartsAtOnce) {
    node->setAnimation(0, "run", true);
    node->setEventListener(nullptr);
    // After 70 ticks the 30-tick loop has completed twice, so the condition for the queue is
    // already met.
    rec.step(70);
    rec.take();
    node->addAnimation(0, "jump", false);
    // Jump starts on the very next tick instead of waiting for the pass to end at tick 90.
    rec.step(1);
    EXPECT_EQ(rec.take(), (Lines{"@71 end 0 run current=run", "@71 start 0 jump"}));
}

TEST_F(SkeletonListeners, AddOnAnEmptyTrackStartsNowWhateverTheDelay) {
    // The delay is relative to an entry in front of this one. With none there is nothing to count
    // from, so the 5 s are ignored and the entry is current when the call returns.
    TrackEntry* e = node->addAnimation(0, "attack", false, 5.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(node->getCurrent(0), e);
    EXPECT_EQ(rec.take(), (Lines{"@0 start 0 attack"}));
    rec.step(30);
    EXPECT_EQ(rec.take().back(), "@30 end 0 attack current=attack");
}

TEST_F(SkeletonListeners, AddInsideCompleteStartsWhenTheOneShotEnds) {
    node->setCompleteListener([&](int, int, TrackEntry* e) {
        rec.add("complete " + e->getAnimationName());
        // The track still holds jump during Complete, so idle is queued rather than started. It
        // begins in the same tick, once End has been raised for jump.
        if (e->getAnimationName() == "jump") node->addAnimation(0, "idle", true);
    });
    node->setAnimation(0, "jump", false);
    rec.take();
    rec.step(18);
    EXPECT_EQ(rec.take(), (Lines{"@18 complete jump", "@18 end 0 jump current=jump", "@18 start 0 idle"}));
}

TEST_F(SkeletonListeners, SetDropsWhatWasQueued) {
    node->setAnimation(0, "attack", false);
    node->addAnimation(0, "run", true);
    // Replaces attack and also throws away the run queued behind it. That is why the track is
    // empty after jump instead of going on to run.
    node->setAnimation(0, "jump", false);
    rec.take();
    rec.step(18);
    EXPECT_EQ(rec.take(), (Lines{"@18 complete 0 jump 1", "@18 end 0 jump current=jump"}));
    EXPECT_EQ(node->getCurrent(0), nullptr);
}

TEST_F(SkeletonListeners, TracksReportTheirOwnIndex) {
    node->setAnimation(0, "run", true);
    node->setAnimation(1, "wave", false);  // 0.4 s
    node->setEventListener(nullptr);
    rec.take();
    // Wave lasts 24 ticks and one pass of run 30, so each track completes on its own clock and
    // reports its own number.
    rec.step(30);
    EXPECT_EQ(rec.take(),
              (Lines{"@24 complete 1 wave 1", "@24 end 1 wave current=wave", "@30 complete 0 run 1"}));
    EXPECT_EQ(node->getCurrent(1), nullptr);
    // Track 1 has already ended by itself, so the clear raises End for track 0 alone.
    node->clearTracks();
    EXPECT_EQ(rec.take(), (Lines{"@30 end 0 run current=run"}));
}

TEST_F(SkeletonListeners, TimeScaleStretchesTheClock) {
    node->setTimeScale(2);
    node->setAnimation(0, "attack", false);
    rec.take();
    // At double speed a tick is worth 1/30 s. The event at 0.25 s needs 7.5 ticks and so lands on
    // the eighth; the end at 0.5 s needs exactly 15.
    rec.step(15);
    EXPECT_EQ(rec.take(),
              (Lines{"@8 event 0 attack hit", "@15 complete 0 attack 1", "@15 end 0 attack current=attack"}));
    // At half speed both times double: 30 ticks to the event and 60 to the end, counted from tick
    // 15.
    node->setTimeScale(0.5f);
    node->setAnimation(0, "attack", false);
    rec.take();
    rec.step(60);
    EXPECT_EQ(rec.take(), (Lines{"@45 event 0 attack hit", "@75 complete 0 attack 1",
                                 "@75 end 0 attack current=attack"}));
}

TEST_F(SkeletonListeners, UnknownAnimationChangesNothing) {
    node->setAnimation(0, "run", true);
    rec.take();
    // The name and the track number are checked before anything is touched, so a refused call
    // returns null and leaves the current entry without an End.
    EXPECT_EQ(node->setAnimation(0, "nope", false), nullptr);
    EXPECT_EQ(node->addAnimation(0, "nope", false), nullptr);
    EXPECT_EQ(node->setAnimation(-1, "run", false), nullptr);
    EXPECT_TRUE(rec.take().empty());
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "run");
    EXPECT_TRUE(logged("no animation 'nope'"));
}

TEST_F(SkeletonListeners, SettingAListenerReplacesThePreviousOne) {
    int first = 0, second = 0;
    // A listener may also take the track number alone. The second call replaces the first, so one
    // clear reaches one handler.
    node->setEndListener([&](int) { ++first; });
    node->setEndListener([&](int) { ++second; });
    node->setAnimation(0, "run", true);
    node->clearTracks();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(SkeletonListeners, NodeRemovedInsideItsOwnEndStaysAliveForTheCall) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    scene->addChild(node);
    node->setEndListener([&](int) { node->removeFromParent(); });
    node->setAnimation(0, "jump", false);
    // Empties the pool now so that the removal in the End handler drops the scene's reference from
    // inside the node's own call. The node has to keep itself alive until that call returns.
    eng::ReleasePool::instance().drain();  // only the scene holds the node now
    // Jump needs 18 ticks, so 20 are enough to reach its End.
    for (int i = 0; i < 20; ++i) eng::Director::getInstance()->tick();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// The director advances skeletons in a running scene once per tick, and a
// paused node stands still.
TEST_F(SkeletonListeners, DirectorAdvancesOncePerTickAndPauseStops) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    scene->addChild(node);
    node->setAnimation(0, "attack", false);
    for (int i = 0; i < 10; ++i) eng::Director::getInstance()->tick();
    // Ten ticks give ten advances: the first tick puts the scene in place and already counts.
    EXPECT_NEAR(node->getCurrent(0)->getTrackTime(), 10.0 / 60, 1e-6);
    node->pause();
    for (int i = 0; i < 30; ++i) eng::Director::getInstance()->tick();
    EXPECT_NEAR(node->getCurrent(0)->getTrackTime(), 10.0 / 60, 1e-6);
    node->resume();
    rec.take();
    // These 20 ticks and the 10 before the pause add up to the 0.5 s of attack; the 30 paused
    // ticks add nothing.
    for (int i = 0; i < 20; ++i) eng::Director::getInstance()->tick();
    EXPECT_EQ(node->getCurrent(0), nullptr);
    // The lines all say tick 0 because the director did the stepping and the recorder's own count
    // did not move.
    EXPECT_EQ(rec.take(),
              (Lines{"@0 event 0 attack hit", "@0 complete 0 attack 1", "@0 end 0 attack current=attack"}));
}

TEST_F(SkeletonListeners, ANodeOutsideARunningSceneDoesNotAdvance) {
    // No parent holds the node, and ticks empty the release pool, so the test needs a reference of
    // its own until the end.
    node->retain();
    node->setAnimation(0, "attack", false);
    for (int i = 0; i < 10; ++i) eng::Director::getInstance()->tick();
    EXPECT_EQ(node->getCurrent(0)->getTrackTime(), 0);
    node->release();
}

TEST_F(SkeletonListeners, ReenteringAfterRemovalWithCleanupAdvancesAgain) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    // Removal drops the scene's reference, so the test keeps one to be able to add the same node
    // again.
    node->retain();
    scene->addChild(node);
    // Cleanup takes away the node's scheduled work. Entering the scene again must set up the
    // per-tick advance anew, or the track time would stay at 0.
    node->removeFromParentAndCleanup(true);
    scene->addChild(node);
    node->setAnimation(0, "attack", false);
    eng::Director::getInstance()->tick();
    // Exactly one tick's worth: an advance registered twice by the two adds would show 2/60.
    EXPECT_NEAR(node->getCurrent(0)->getTrackTime(), 1.0 / 60, 1e-6);
    node->release();
}

}  // namespace
