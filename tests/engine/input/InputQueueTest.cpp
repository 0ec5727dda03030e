// The input queue: delivered at the next tick's event step, after the OS's
// input and before anything else of the tick, in the order queued; and the
// observer that hears every input the router is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

// Logs its updates, so the log shows where in the tick input arrived.
class Ticker : public Node {
public:
    std::vector<std::string>* log = nullptr;
    void update(float) override {
        log->push_back("update " + std::to_string(Director::getInstance()->getTickCount()));
    }
};

struct InputQueueTest : ::testing::Test {
    testkit::Headless h;
    std::vector<std::string> log;
    Ticker* node = nullptr;
    InputRouter* in = nullptr;
    void SetUp() override {
        Scene* scene = h.run();
        node = new Ticker();
        node->autorelease();
        node->log = &log;
        scene->addChild(node);
        in = Director::getInstance()->getInputRouter();
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            note("began", t);
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) { note("moved", t); };
        touches->onTouchEnded = [this](Touch* t, Event*) { note("ended", t); };
        touches->onTouchCancelled = [this](Touch* t, Event*) { note("cancelled", t); };
        in->addListener(touches, node);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { log.push_back("down " + std::to_string(int(k))); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { log.push_back("up " + std::to_string(int(k))); };
        in->addListener(keys, node);
        h.step();
        node->scheduleUpdate();
        log.clear();
    }
    void note(const char* what, Touch* t) {
        log.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                      std::to_string(int(t->getLocation().x)));
    }
};

TEST_F(InputQueueTest, ArrivesAtTheNextTickAfterTheOsInputInTheOrderQueued) {
    in->queueKeyPressed(KeyCode::A);
    in->queueTouchBegan(3, {10, 5});
    in->queueTouchMoved(3, {20, 5});
    h.keyDown(KeyCode::B);  // the OS's, pumped in the same step
    in->queueTouchEnded(3, {30, 5});
    in->queueKeyReleased(KeyCode::A);
    EXPECT_EQ(in->queuedCount(), 5u);
    EXPECT_TRUE(log.empty()) << "nothing before the tick";
    h.step();
    const std::string a = std::to_string(int(KeyCode::A)), b = std::to_string(int(KeyCode::B));
    const std::string tick = std::to_string(Director::getInstance()->getTickCount());
    EXPECT_EQ(log, (std::vector<std::string>{"down " + b, "down " + a, "began 3 10", "moved 3 20",
                                             "ended 3 30", "up " + a, "update " + tick}));
    EXPECT_EQ(in->queuedCount(), 0u);
}

TEST_F(InputQueueTest, InputQueuedDuringATickOrItsDeliveryWaitsForTheNextTick) {
    // A listener queueing in answer, and an update queueing mid-tick.
    auto* answer = EventListenerKeyboard::create();
    answer->onKeyPressed = [this](KeyCode k, Event*) {
        if (k == KeyCode::A) in->queueKeyPressed(KeyCode::C);
    };
    in->addListener(answer, node);
    in->queueKeyPressed(KeyCode::A);
    h.step();
    ASSERT_EQ(in->queuedCount(), 1u);
    in->queueTouchCancelled(4, {1, 1});  // a cancel of a touch never begun reaches nobody
    in->queueTouchBegan(5, {7, 7});
    log.clear();
    h.step();
    EXPECT_EQ(
        log, (std::vector<std::string>{"down " + std::to_string(int(KeyCode::C)), "began 5 7",
                                       "update " + std::to_string(Director::getInstance()->getTickCount())}));
}

TEST_F(InputQueueTest, TheObserverHearsEveryInputGivenWithItsTickButNotTheRoutersOwnFollowUps) {
    std::vector<std::pair<uint64_t, InputEvent>> heard;
    in->setObserver([&](uint64_t tick, const InputEvent& e) { heard.emplace_back(tick, e); });
    const uint64_t next = Director::getInstance()->getTickCount() + 1;
    EXPECT_EQ(Director::getInstance()->getInputTick(), next) << "between ticks: the next one";
    in->touchBegan(1, {2, 2});       // straight in, between ticks
    in->queueTouchBegan(1, {4, 4});  // the same finger again: the router cancels the first itself
    h.keyDown(KeyCode::A);           // the OS's
    h.step();
    in->queueTouchEnded(1, {5, 5});
    in->queueTouchBegan(2, {8, 8});
    h.step();
    // A scene change cancels the touch in progress: the router's doing, not heard.
    Director::getInstance()->replaceScene(Scene::create());
    h.step();
    in->setObserver(nullptr);
    const std::vector<std::pair<uint64_t, InputEvent>> want = {
        {next, InputEvent::touch(InputKind::TouchBegan, 1, {2, 2})},
        {next, InputEvent::keyEvent(InputKind::KeyPressed, KeyCode::A)},
        {next, InputEvent::touch(InputKind::TouchBegan, 1, {4, 4})},
        {next + 1, InputEvent::touch(InputKind::TouchEnded, 1, {5, 5})},
        {next + 1, InputEvent::touch(InputKind::TouchBegan, 2, {8, 8})},
    };
    EXPECT_EQ(heard, want);
    const std::string a = std::to_string(int(KeyCode::A));
    EXPECT_EQ(log, (std::vector<std::string>{"began 1 2", "down " + a, "cancelled 1 4", "began 1 4",
                                             "update " + std::to_string(next), "ended 1 5", "began 2 8",
                                             "update " + std::to_string(next + 1), "cancelled 2 8"}));
}

}  // namespace
