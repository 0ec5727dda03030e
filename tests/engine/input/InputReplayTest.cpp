// Recording what the router is given and feeding it back: the listeners
// hear the same calls at the same ticks, and while a replay runs nothing
// else gets through.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

// Every call a listener hears, with the tick it came in.
struct Ear {
    std::vector<std::string> heard;
    void attach(Scene* scene) {
        Node* n = Node::create();
        scene->addChild(n);
        auto* t = EventListenerTouchOneByOne::create();
        // The tick goes first, so two runs compare equal only if each call also lands at the same
        // tick. Only x is kept of the position, printed with six decimals: 10.25 becomes
        // "10.250000". The callbacks below copy this lambda because it is local to attach.
        auto say = [this](const char* what, Touch* touch) {
            heard.push_back(std::to_string(Director::getInstance()->getTickCount()) + " " + what + " " +
                            std::to_string(touch->getId()) + " " + std::to_string(touch->getLocation().x));
        };
        // Returning true claims the touch; without the claim the moved and ended calls would not
        // reach this listener.
        t->onTouchBegan = [say](Touch* touch, Event*) {
            say("began", touch);
            return true;
        };
        t->onTouchMoved = [say](Touch* touch, Event*) { say("moved", touch); };
        t->onTouchEnded = [say](Touch* touch, Event*) { say("ended", touch); };
        auto* k = EventListenerKeyboard::create();
        k->onKeyPressed = [this](KeyCode c, Event*) {
            heard.push_back(std::to_string(Director::getInstance()->getTickCount()) + " key " +
                            InputLog::keyName(c));
        };
        InputRouter* in = Director::getInstance()->getInputRouter();
        in->addListener(t, n);
        in->addListener(k, n);
    }
};

std::string readAll(const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(InputReplay, FeedsBackWhatWasRecordedAtTheSameTicksAndNothingElse) {
    testkit::TempDir dir;
    const std::string file = dir / "run.txt";
    std::vector<std::string> recorded;
    {
        // The first run has its own scope, so its engine, ear and recorder are gone before the
        // second Headless is built. Ticks then count from the start again, which the comparison of
        // the two logs relies on.
        testkit::Headless h;
        Ear ear;
        ear.attach(h.run());
        InputRecorder rec;
        std::string err;
        SettingsStore::Entry coins;
        coins.key = "Coins";
        coins.whole = 12;
        ASSERT_TRUE(rec.open(file, {{"scene", "test"}}, {coins}, &err)) << err;
        rec.listenTo(*Director::getInstance()->getInputRouter());
        InputRouter* in = Director::getInstance()->getInputRouter();
        // Queued at tick 0, so it is delivered and recorded at tick 1.
        in->queueKeyPressed(KeyCode::X);  // before the first tick
        h.step();
        // One tick has run, so this touch and the queued move both land at tick 2, the OS's input
        // first. step(3) then runs ticks 2 to 4, the lift lands at tick 5, and the last step(2)
        // ends the run at tick 6.
        h.touchDown({10.25f, 5}, 2);  // the OS's
        in->queueTouchMoved(2, {11.5f, 6});
        h.step(3);
        h.touchUp({12, 7}, 2);
        h.step(2);
        ASSERT_TRUE(rec.finish(Director::getInstance()->getTickCount(), &err)) << err;
        recorded = ear.heard;
    }
    EXPECT_EQ(readAll(file),
              "peakrider-input 1 scene=test\n"
              "setting int Coins 12\n"
              "1 key-pressed X\n"
              "2 touch-began 2 10.25 5\n"
              "2 touch-moved 2 11.5 6\n"
              "5 touch-ended 2 12 7\n"
              "end 6\n");
    // One key and three touch calls. Without this check, two empty logs would also compare equal
    // at the end.
    ASSERT_EQ(recorded.size(), 4u);

    testkit::Headless h;
    Ear ear;
    ear.attach(h.run());
    InputReplay replay;
    std::string err;
    ASSERT_TRUE(replay.load(file, &err)) << err;
    EXPECT_EQ(replay.log().settings.size(), 1u);
    InputRouter* in = Director::getInstance()->getInputRouter();
    // The router is given the replay's address, so it is cleared again below, before the replay
    // leaves scope ahead of the engine.
    in->setReplay(&replay);
    // Nothing else gets in: not the OS, not the queue, not a direct call.
    h.touchDown({300, 300}, 7);
    in->queueKeyPressed(KeyCode::Y);
    in->keyPressed(KeyCode::Z);
    // Four ticks stop short of the recorded touch end at tick 5, so the replay is not finished;
    // two more reach the "end 6" line.
    h.step(4);
    EXPECT_FALSE(replay.finished());
    h.step(2);
    EXPECT_TRUE(replay.finished());
    in->setReplay(nullptr);
    EXPECT_EQ(ear.heard, recorded);
}

// The text has no end line, yet parse accepts it and the inputs it does hold are still fed. The
// background line at tick 3 reaches the handler and adds nothing to what the listeners hear.
TEST(InputReplay, AFileThatEndsEarlyStopsFeedingAndABackgroundLineCallsItsHandler) {
    testkit::Headless h;
    Ear ear;
    ear.attach(h.run());
    std::string err;
    auto log =
        InputLog::parse("peakrider-input 1\n2 key-pressed A\n3 background\n4 key-pressed B\n", "f", &err);
    ASSERT_TRUE(log) << err;
    InputReplay replay;
    replay.use(*log);
    std::vector<uint64_t> sentAway;
    replay.setBackgroundHandler([&] { sentAway.push_back(Director::getInstance()->getTickCount()); });
    Director::getInstance()->getInputRouter()->setReplay(&replay);
    // Running well past tick 4 shows that nothing is repeated once the lines run out.
    h.step(10);
    Director::getInstance()->getInputRouter()->setReplay(nullptr);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"2 key A", "4 key B"}));
    EXPECT_EQ(sentAway, std::vector<uint64_t>{3});
}

TEST(InputReplay, AFileThatCannotBeReadOrParsedIsRefusedNamingIt) {
    testkit::TempDir dir;
    InputReplay replay;
    std::string err;
    EXPECT_FALSE(replay.load(dir / "none.txt", &err));
    EXPECT_NE(err.find(dir / "none.txt"), std::string::npos) << err;
    std::ofstream(dir / "bad.txt") << "peakrider-input 1\n1 key-pressed A\n2 jump\n";
    EXPECT_FALSE(replay.load(dir / "bad.txt", &err));
    EXPECT_EQ(err, dir / "bad.txt" + ":3: unknown input 'jump'");
    InputRecorder rec;
    // The parent folders do not exist, so the file cannot be created, and the error must name the
    // path that was asked for.
    EXPECT_FALSE(rec.open(dir / "no/such/folder/rec.txt", {}, {}, &err));
    EXPECT_NE(err.find("no/such/folder/rec.txt"), std::string::npos) << err;
}

}  // namespace
