// Action timing at the fixed 60 Hz tick: end values are exact, callbacks
// land on the tick their time is reached, and repeats carry over the
// remainder so long loops do not drift.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sched/ActionManager.h"
#include "engine/sched/Actions.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

struct ActionsTest : ::testing::Test {
    testkit::Headless h;
    Node* node = nullptr;
    void SetUp() override {
        Scene* s = h.run();
        node = Node::create();
        s->addChild(node);
        h.step();  // the scene is applied and entered
    }
};

TEST_F(ActionsTest, MoveEndsExactlyOnItsLastTickAndNotBefore) {
    node->setPosition(10, 20);
    Action* a = node->runAction(MoveBy::create(1.0f, Vec2(100, -40)));
    a->retain();
    h.step(59);
    EXPECT_FALSE(a->isDone());
    EXPECT_LT(node->getPositionX(), 110.0f);
    h.step(1);
    EXPECT_TRUE(a->isDone());
    EXPECT_FLOAT_EQ(node->getPositionX(), 110.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), -20.0f);
    a->release();
}

TEST_F(ActionsTest, SequenceCallbackFiresOnTheTickItsTimeIsReached) {
    std::vector<uint64_t> fired;
    node->runAction(Sequence::create(
        DelayTime::create(0.5f),
        CallFunc::create([&] { fired.push_back(Director::getInstance()->getTickCount()); }),
        MoveTo::create(0.25f, Vec2(30, 0)),
        CallFunc::create([&] { fired.push_back(Director::getInstance()->getTickCount()); })));
    uint64_t start = Director::getInstance()->getTickCount();
    h.step(60);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0] - start, 30u);
    EXPECT_EQ(fired[1] - start, 45u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(ActionsTest, RepeatForeverCarriesTheRemainderSoTheCadenceDoesNotDrift) {
    // 0.11 s is 6.6 ticks: a loop that restarted from zero would fire every
    // 7 ticks (85 times in 10 s) instead of 90.
    int fires = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.11f), CallFunc::create([&] { ++fires; }))));
    h.step(600);
    EXPECT_EQ(fires, 90);
}

TEST_F(ActionsTest, RepeatRunsItsCountAndLandsOnTheExactEndValue) {
    int fires = 0;
    node->runAction(Repeat::create(
        Spawn::create(MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create([&] { ++fires; })), 7));
    h.step(120);
    EXPECT_EQ(fires, 7);
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.0f);
}

TEST_F(ActionsTest, EasesStartAndEndExactlyAndBendTheMiddle) {
    // Built per case: autoreleased actions do not outlive a tick unowned.
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        bool aheadAtHalf;  // ahead of linear at half time
    };
    std::vector<Case> cases = {
        {"in", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, false},
        {"out", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, true},
        {"in-out", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); }, false},
        {"back-out", [](ActionInterval* a) { return EaseBackOut::create(a); }, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(0, 0);
        node->runAction(c.wrap(MoveTo::create(1.0f, Vec2(100, 0))));
        h.step(15);
        // A quarter of the way in: linear would be at 25.
        if (c.aheadAtHalf)
            EXPECT_GT(node->getPositionX(), 25.5f);
        else
            EXPECT_LT(node->getPositionX(), 24.5f);
        h.step(45);
        EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    }
}

TEST_F(ActionsTest, ReversedSequenceUndoesTheMoveInReverseOrder) {
    node->setPosition(0, 0);
    auto* seq = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 20)));
    node->runAction(Sequence::create(seq, seq->reverse()));
    h.step(90);
    // Half way through the reverse: the vertical leg is undone first.
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-4);
    h.step(30);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-4);
}

TEST_F(ActionsTest, PausedNodeHoldsItsActionsUntilResumed) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    h.step(30);
    node->pause();
    h.step(30);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3);
    node->resume();
    h.step(30);
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3);  // MoveBy is additive: float steps
}

TEST_F(ActionsTest, RemoveSelfInsideASequenceLeavesTheNodeAliveForTheRestOfTheTick) {
    bool after = false;
    RefPtr<Node> keep(node);  // only to look at it afterwards
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; })));
    h.step(10);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(after);
}

// A finished action's callback may hold the last reference to a node that
// has actions of its own further down the list; that node is gone before
// the manager reaches it.
TEST_F(ActionsTest, ANodeFreedWhenAnotherNodesActionEndsIsNotLookedAtAgain) {
    Node* other = Node::create();
    RefPtr<Node> last(other);
    int calls = 0;
    node->runAction(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([last, &calls]() mutable { ++calls; })));
    other->runAction(RepeatForever::create(DelayTime::create(1.0f)));
    last.reset();
    h.step();  // the pool lets go: the callback holds the only reference
    h.step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Director::getInstance()->getActionManager()->targetCount(), 0u);
    // A new node (perhaps at the same address) runs its actions normally.
    Node* fresh = Node::create();
    node->addChild(fresh);
    bool ran = false;
    fresh->runAction(CallFunc::create([&] { ran = true; }));
    h.step(2);
    EXPECT_TRUE(ran);
}

}  // namespace
