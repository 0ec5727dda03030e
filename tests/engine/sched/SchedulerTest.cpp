// Timers: first fire one interval after scheduling, catch-up fires once per
// elapsed interval, re-scheduling a key replaces it, and callbacks may
// remove their own node.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

// Each case gets a node that is already in a running scene, because the first step has applied it.
// Ticks counted afterwards belong to the case alone.
struct SchedulerTest : ::testing::Test {
    testkit::Headless h;
    Node* node = nullptr;
    void SetUp() override {
        Scene* s = h.run();
        node = Node::create();
        s->addChild(node);
        h.step();
    }
    uint64_t now() const { return Director::getInstance()->getTickCount(); }
};

TEST_F(SchedulerTest, IntervalTimerFirstFiresOneIntervalLater) {
    std::vector<uint64_t> at;
    uint64_t t0 = now();
    // 0.1 s is 6 ticks, and later fires keep to multiples of that, with no fire at tick 0.
    node->schedule([&](float) { at.push_back(now() - t0); }, 0.1f, "t");
    h.step(31);
    EXPECT_EQ(at, (std::vector<uint64_t>{6, 12, 18, 24, 30}));
}

TEST_F(SchedulerTest, ShortIntervalCatchesUpOncePerElapsedInterval) {
    int fires = 0;
    // Four intervals fit in one 60 Hz tick, so the callback runs four times per tick and 240 times
    // in 60.
    node->schedule([&](float) { ++fires; }, 1.0f / 240.0f, "fast");
    h.step(60);
    EXPECT_EQ(fires, 240);
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyReplacesIt) {
    int a = 0, b = 0;
    node->schedule([&](float) { ++a; }, 0.5f, "k");
    node->schedule([&](float) { ++b; }, 0.5f, "k");
    h.step(60);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

TEST_F(SchedulerTest, OnceFiresOnceAndRepeatCountIsHonoured) {
    int once = 0, rep = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.25f, "once");
    // The count of 2 is for repeats after the first fire, which makes three fires by tick 18. The
    // remaining ticks show that none follow.
    node->schedule([&](float) { ++rep; }, 0.1f, 2, 0.0f, "rep");  // first fire + 2 repeats
    h.step(120);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(rep, 3);
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, CallbackThatRemovesItsOwnNodeIsSafe) {
    int fires = 0;
    node->schedule(
        [&](float) {
            ++fires;
            node->removeFromParent();  // cleanup drops the timer; the node is still retained here
        },
        0.1f, "suicide");
    // The interval would allow ten fires in this time; the removal leaves one.
    h.step(60);
    EXPECT_EQ(fires, 1);
}

TEST(SchedulerPause, PausedBeforeTheSceneRunsStaysPaused) {
    testkit::Headless fresh;
    Scene* s = Scene::create();
    Node* n = Node::create();
    n->pause();
    int fires = 0;
    n->schedule([&](float) { ++fires; }, 0.1f, "t");
    s->addChild(n);
    fresh.run(s);
    // Unpaused, 30 ticks would give five fires.
    fresh.step(30);
    EXPECT_TRUE(n->isPaused());
    EXPECT_EQ(fires, 0);
    n->resume();
    // The paused time did not count: after resuming, the timer needs one full interval of 6 ticks.
    fresh.step(6);
    EXPECT_EQ(fires, 1);
}

}  // namespace
