// Touch routing: front-most listener first, claims and swallowing, paused
// nodes deaf, transitions ignore input, ends reach whoever claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

// Each test starts with a running scene that has had one step, and hangs listeners on its nodes.
// They all write to one log, so the order between listeners can be checked as well as who heard
// what.
struct InputTest : ::testing::Test {
    testkit::Headless h;
    Scene* scene = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        scene = h.run();
        h.step();
    }
    // The id and the claim are captured by value because the callbacks run long after this call
    // has returned. The claim is simply what onTouchBegan returns.
    EventListenerTouchOneByOne* listen(Node* n, const std::string& id, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, id, claim](Touch*, Event*) {
            log.push_back(id + ".began");
            return claim;
        };
        l->onTouchEnded = [this, id](Touch*, Event*) { log.push_back(id + ".ended"); };
        Director::getInstance()->getInputRouter()->addListener(l, n);
        return l;
    }
    Node* child(int z) {
        Node* n = Node::create();
        scene->addChild(n, z);
        return n;
    }
};

// The back listener would claim as well, but it never hears the start, so it gets no end either.
TEST_F(InputTest, FrontMostHearsFirstAndASwallowingClaimStopsTheRest) {
    Node* back = child(0);
    Node* front = child(5);
    listen(back, "back", true, false);
    listen(front, "front", true, true);
    h.tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.ended"}));
}

TEST_F(InputTest, NonSwallowingClaimLetsOthersClaimToo) {
    Node* back = child(0);
    Node* front = child(1);
    listen(back, "back", true, false);
    listen(front, "front", true, false);
    h.tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "front.ended", "back.ended"}));
}

// The front listener has swallowing switched on but does not claim, and swallowing takes effect
// only with a claim. The touch therefore still reaches the back one.
TEST_F(InputTest, UnclaimedTouchGetsNoEndAndPassesOn) {
    Node* back = child(0);
    Node* front = child(1);
    listen(back, "back", true, true);
    listen(front, "front", false, true);
    h.tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "back.ended"}));
}

// Both entries, a start and an end, come from the second tap; the first leaves nothing behind.
TEST_F(InputTest, PausedNodeIsDeafUntilResumed) {
    Node* n = child(0);
    listen(n, "n", true, true);
    n->pause();
    h.tap({10, 10});
    EXPECT_TRUE(log.empty());
    n->resume();
    h.tap({10, 10});
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(InputTest, ClaimerStillGetsTheEndAfterItsNodeIsPaused) {
    Node* n = child(0);
    listen(n, "n", true, true);
    h.touchDown({10, 10});
    // The start has to be delivered before the pause, or the node would be deaf to it and there
    // would be no claim to honour.
    h.step();
    n->pause();
    h.touchUp({10, 10});
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"n.began", "n.ended"}));
}

TEST_F(InputTest, InputDuringATransitionIsIgnored) {
    Scene* next = Scene::create();
    Node* n = Node::create();
    next->addChild(n);
    Director::getInstance()->replaceScene(next, 0.5f);
    // This step gets the half-second transition under way, so the tap falls inside it although the
    // listener's node belongs to the incoming scene. The 30 steps further down outlast it, and the
    // same listener then hears a whole tap.
    h.step();
    listen(n, "n", true, true);
    h.tap({10, 10});
    EXPECT_TRUE(log.empty());
    h.step(30);
    h.tap({10, 10});
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(InputTest, KeysGoToKeyboardListeners) {
    Node* n = child(0);
    auto* k = EventListenerKeyboard::create();
    std::vector<KeyCode> keys;
    k->onKeyPressed = [&](KeyCode c, Event*) { keys.push_back(c); };
    Director::getInstance()->getInputRouter()->addListener(k, n);
    // BACK arrives like any other key, in the order pressed.
    h.press(KeyCode::SPACE);
    h.press(KeyCode::BACK);
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::SPACE, KeyCode::BACK}));
}

}  // namespace
