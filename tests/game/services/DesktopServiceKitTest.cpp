/*
 * Drives the desktop service kit inside a running scene and checks what the player sees and what
 * lands in the data directory. The fixture starts the director with a bare scene, installs a kit
 * that writes to a temporary directory and moves time forward by ticking. Ad calls go in through
 * AdmobHelper, and the answers come back to a RecordingListener, often only on a later tick. Other
 * tests read back the analytics, leaderboard and photo files. The last test runs in a headless
 * host with pixels instead, because it samples colours on screen.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/MainThreadQueue.h"
#include "engine/input/Input.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/services/DesktopOverlay.h"
#include "game/services/DesktopServiceKit.h"
#include "game/services/GAHelper.h"
#include "game/services/LeaderboardHelper.h"
#include "tests/engine/platform/PlatformTestUtil.h"
#include "tests/game/services/ServiceTestUtil.h"
#include "tests/support/Headless.h"

using game::DesktopServiceKit;
using game_test::RecordingListener;

namespace {

// The tests measure time in ticks: a three-second clip lasts 3 * 60 = 180 of them.
constexpr int kTicksPerSecond = 60;

class DesktopKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(PEAKRIDER_TEST_ASSETS);
        eng::Director::reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->tick();
        install(std::string::npos);
    }
    // The installed kit and the asset root are process-wide, so both are put back before the next
    // test.
    void TearDown() override {
        game::AdmobHelper::getInstance()->removeListener();
        game::ServiceKit::install(nullptr);
        eng::Director::reset();
        eng::Files::instance().setAssetRoot(savedRoot);
    }
    // Passing npos picks the constructor without a limit, so the kit's own default applies. A
    // second call works on the same directory, which is how tests imitate a new launch; pointers
    // to the earlier kit must not be used afterwards.
    void install(size_t analyticsLimit) {
        auto k = analyticsLimit == std::string::npos
                     ? std::make_unique<DesktopServiceKit>(tmp.path())
                     : std::make_unique<DesktopServiceKit>(tmp.path(), analyticsLimit);
        // Taken before the move, which leaves k empty. The installed kit is owned elsewhere and
        // only borrowed through this pointer.
        kit = k.get();
        game::ServiceKit::install(std::move(k));
        game::ServiceKit::initPlugins();
    }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->tick();
    }
    // Searches the scene running now rather than the fixture's own, so it still works after
    // replaceScene(). Gives null when no scene is running.
    eng::Node* child(const std::string& name) const {
        eng::Scene* s = eng::Director::getInstance()->getRunningScene();
        return s ? s->getChildByName(name) : nullptr;
    }
    static game::AdmobHelper* ads() { return game::AdmobHelper::getInstance(); }

    platform_test::TempDir tmp;
    std::string savedRoot;
    eng::Scene* scene = nullptr;
    DesktopServiceKit* kit = nullptr;
};

TEST_F(DesktopKitTest, ARewardedVideoIsAThreeSecondOverlayThatThenPaysAndCloses) {
    RecordingListener l;
    ads()->setListener(&l);
    ads()->show(game::AdmobHelper::kRewarded);
    eng::Node* overlay = child("ad:rewarded");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());

    // 179 ticks: one short of the end, so the overlay is still up and nothing has been paid. The
    // next tick completes the three seconds.
    ticks(3 * kTicksPerSecond - 1);
    EXPECT_EQ(l.rewards, 0);
    EXPECT_NE(child("ad:rewarded"), nullptr);
    ticks(1);
    EXPECT_EQ(l.rewards, 1);
    EXPECT_EQ(child("ad:rewarded"), nullptr);
    EXPECT_EQ(l.notices, (std::vector<std::string>{"willPresent rewarded", "reward rewarded",
                                                   "willDismiss rewarded", "didDismiss rewarded"}));
    // Runs well past the end to show that the finished clip does not pay a second time.
    ticks(5 * kTicksPerSecond);
    EXPECT_EQ(l.rewards, 1);
}

// The player may skip the clip, with its button or Escape (a pad's B): it
// closes at once, as a platform closes an unfinished video, with no reward;
// the key does not reach the screen behind.
TEST_F(DesktopKitTest, ARewardedVideoCanBeSkippedAndThenPaysNothing) {
    int backBehind = 0;
    auto* keys = eng::EventListenerKeyboard::create();
    // The comparison adds 1 for a BACK release and 0 for other keys.
    keys->onKeyReleased = [&](eng::KeyCode k, eng::Event*) { backBehind += k == eng::KeyCode::BACK; };
    eng::Director::getInstance()->getInputRouter()->addListener(keys, scene);
    struct Case {
        const char* how;
        bool byKey;
    };
    for (Case c : {Case{"the Skip button", false}, Case{"Escape", true}}) {
        SCOPED_TRACE(c.how);
        RecordingListener l;
        ads()->setListener(&l);
        ads()->show(game::AdmobHelper::kRewarded);
        auto* overlay = dynamic_cast<game::DesktopOverlay*>(child("ad:rewarded"));
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(overlay->getSkipButton(), nullptr);
        // One second in, 60 of 180 ticks, so the clip is clearly unfinished when it is skipped.
        ticks(kTicksPerSecond);
        eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
        if (c.byKey) {
            in->keyPressed(eng::KeyCode::BACK);
            in->keyReleased(eng::KeyCode::BACK);
        } else {
            eng::ColorLayer* b = overlay->getSkipButton();
            const eng::Size bs = b->getContentSize();
            // The centre of the button, converted from its own coordinates to world coordinates
            // for the touch.
            const eng::Vec2 p = b->convertToWorldSpace({bs.width / 2, bs.height / 2});
            in->touchBegan(1, p);
            in->touchEnded(1, p);
        }
        // Checked before another tick runs, because skipping has to close the overlay at once.
        EXPECT_EQ(child("ad:rewarded"), nullptr);
        // Five seconds is more than the two that were left, so a clip still counting in secret
        // would have paid by now.
        ticks(5 * kTicksPerSecond);
        EXPECT_EQ(l.rewards, 0);
        EXPECT_EQ(l.notices, (std::vector<std::string>{"willPresent rewarded", "willDismiss rewarded",
                                                       "didDismiss rewarded"}));
        // The listener dies at the end of this pass, so it is taken off first.
        ads()->removeListener();
    }
    EXPECT_EQ(backBehind, 0);
    // A tap elsewhere on the clip does not end it.
    ads()->show(game::AdmobHelper::kRewarded);
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    in->touchBegan(3, eng::Vec2(5, 5));
    in->touchEnded(3, eng::Vec2(5, 5));
    EXPECT_NE(child("ad:rewarded"), nullptr);
}

TEST_F(DesktopKitTest, TheOverlaySwallowsTouchesMeantForTheScreenBehind) {
    int behind = 0;
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++behind;
        return true;
    };
    eng::Director::getInstance()->getInputRouter()->addListener(touch, scene);
    ads()->show(game::AdmobHelper::kRewarded);
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    in->touchBegan(1, eng::Vec2(100, 100));
    in->touchEnded(1, eng::Vec2(100, 100));
    EXPECT_EQ(behind, 0);
    // Once the overlay is gone the same touch must get through. That shows the earlier zero came
    // from the overlay and not from a listener that never worked.
    ticks(3 * kTicksPerSecond);
    in->touchBegan(2, eng::Vec2(100, 100));
    in->touchEnded(2, eng::Vec2(100, 100));
    EXPECT_EQ(behind, 1);
}

TEST_F(DesktopKitTest, AnInterstitialDrawsNothingAndIsAnsweredAsShownAndClosed) {
    RecordingListener l;
    ads()->setListener(&l);
    const size_t before = scene->getChildrenCount();
    ads()->show(game::AdmobHelper::kInterstitial);
    EXPECT_EQ(scene->getChildrenCount(), before);
    EXPECT_EQ(child("ad:gameover"), nullptr);
    EXPECT_TRUE(l.notices.empty()) << "answers come between frames";
    // A single tick delivers all the queued answers: the same sequence as a video, but without the
    // reward.
    ticks(1);
    EXPECT_EQ(l.rewards, 0);
    EXPECT_EQ(l.notices, (std::vector<std::string>{"willPresent gameover", "willDismiss gameover",
                                                   "didDismiss gameover"}));
}

TEST_F(DesktopKitTest, AVideoWhoseSceneLeftDoesNotBlockTheNextOne) {
    ads()->show(game::AdmobHelper::kRewarded);
    // Replaces the scene while the clip is still showing, so its overlay leaves without finishing.
    // The kit must not go on treating that clip as active, or the second show() would be refused.
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    ticks(1);
    RecordingListener l;
    ads()->setListener(&l);
    ads()->show(game::AdmobHelper::kRewarded);
    ASSERT_NE(child("ad:rewarded"), nullptr);
    ticks(3 * kTicksPerSecond);
    EXPECT_EQ(l.rewards, 1);
}

TEST_F(DesktopKitTest, WithNoScreenAVideoFailsInsteadOfPaying) {
    eng::Director::reset();
    RecordingListener l;
    ads()->setListener(&l);
    ads()->show(game::AdmobHelper::kRewarded);
    // The failure is queued rather than reported inside show(). With no scene to run, the test
    // drains the queue itself.
    eng::MainThreadQueue::instance().drain();
    EXPECT_EQ(l.rewards, 0);
    ASSERT_EQ(l.notices.size(), 1u);
    // rfind() with position 0 matches only at the start, so this is a prefix test and the reason
    // that follows may vary.
    EXPECT_EQ(l.notices[0].rfind("failed rewarded", 0), 0u);
}

TEST_F(DesktopKitTest, TheBannerIsRecordedButNeverDrawn) {
    const size_t before = scene->getChildrenCount();
    ads()->show(game::AdmobHelper::kBanner);
    EXPECT_TRUE(kit->isBannerShown());
    EXPECT_EQ(scene->getChildrenCount(), before);
    ticks(1);
    EXPECT_EQ(scene->getChildrenCount(), before);
    ads()->hide(game::AdmobHelper::kBanner);
    EXPECT_FALSE(kit->isBannerShown());
}

// Splits a file into lines without their newlines; an empty file gives an empty list.
std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(platform_test::readBytes(path));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST_F(DesktopKitTest, AnalyticsAreJsonLinesInTwoBoundedFiles) {
    const size_t limit = 2000;
    // A small limit forces old entries out. The 300 upgrade texts alone take at least 16
    // characters each, 4800 in all, while two files of 2000 bytes hold 4000.
    install(limit);
    auto* ga = game::GAHelper::getInstance();
    ga->logScreen("Stage: 1, Map: 2");
    for (int i = 0; i < 300; ++i) ga->logEvent("Hero", "Upgrade level: " + std::to_string(i), "CoLong", 1);
    ga->logEvent("Item", "buy", "say \"hi\"\nnew line", 1);
    ga->dispatchHits();

    const std::string current = kit->pathOf(DesktopServiceKit::kAnalyticsFile);
    const std::string older = current + ".1";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(current), limit);
    EXPECT_LE(std::filesystem::file_size(older), limit);

    // The older file goes first, so the combined list runs from oldest to newest and its last
    // element is the latest entry.
    std::vector<std::string> all = lines(older);
    for (const auto& l : lines(current)) all.push_back(l);
    ASSERT_FALSE(all.empty());
    for (const auto& l : all) {
        rapidjson::Document d;
        ASSERT_FALSE(d.Parse(l.c_str()).HasParseError()) << l;
        ASSERT_TRUE(d.IsObject());
        // The screen entry was written first, so it must be among those already dropped, leaving
        // only events.
        EXPECT_STREQ(d["type"].GetString(), "event");
        EXPECT_TRUE(d["time"].IsInt64());
    }
    rapidjson::Document last;
    last.Parse(all.back().c_str());
    EXPECT_STREQ(last["category"].GetString(), "Item");
    // A raw newline in the label would have split this entry over two lines. It has to be escaped
    // in the file and come back unchanged.
    EXPECT_STREQ(last["label"].GetString(), "say \"hi\"\nnew line");
    EXPECT_EQ(last["value"].GetInt(), 1);
    rapidjson::Document before;
    // The entry before the last comes from the final pass of the loop, i = 299, which shows that
    // the newest entries survive when old ones are dropped.
    before.Parse(all[all.size() - 2].c_str());
    EXPECT_STREQ(before["action"].GetString(), "Upgrade level: 299");
}

TEST_F(DesktopKitTest, TheLeaderboardKeepsTheBestScoresAcrossLaunches) {
    auto* lb = game::LeaderboardHelper::getInstance();
    // Twelve scores go in and ten stay, highest first: 7 and 5 fall off the end, and the repeated
    // 300 is kept twice.
    for (int s : {50, 900, 10, 300, 300, 7, 1000, 20, 60, 70, 80, 5}) lb->submitScore("Leaderboard", s);
    const std::vector<int> best = {1000, 900, 300, 300, 80, 70, 60, 50, 20, 10};
    EXPECT_EQ(kit->localScores("Leaderboard"), best);
    // A new kit on the same directory has to get these scores from disk.
    install(std::string::npos);
    EXPECT_EQ(kit->localScores("Leaderboard"), best);
    EXPECT_TRUE(kit->localScores("Other").empty());
    lb->showLeaderboard("Leaderboard");
    EXPECT_NE(eng::Director::getInstance()->getRunningScene()->getChildrenCount(), 0u);
}

TEST_F(DesktopKitTest, ADamagedLeaderboardFileIsReportedAndStartsEmpty) {
    platform_test::writeBytes(kit->pathOf(DesktopServiceKit::kLeaderboardFile), "{ not json");
    // Capturing starts before the new kit is installed, so a complaint made while it starts up is
    // caught as well.
    platform_test::LogCapture log;
    install(std::string::npos);
    EXPECT_TRUE(kit->localScores("Leaderboard").empty());
    auto lines = log.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(DesktopServiceKit::kLeaderboardFile), std::string::npos);
    // The damaged file must not stop new scores from being accepted.
    game::LeaderboardHelper::getInstance()->submitScore("Leaderboard", 42);
    EXPECT_EQ(kit->localScores("Leaderboard"), std::vector<int>{42});
}

TEST_F(DesktopKitTest, ASharedPhotoIsCopiedIntoTheDataDir) {
    // A separate directory, so the picture really has to be copied into the kit's own.
    platform_test::TempDir captures;
    const std::string capture = captures / "screen.png";
    platform_test::writeBytes(capture, "picture bytes");
    kit->facebookSharePhoto(capture, "Peakrider");
    EXPECT_EQ(platform_test::readBytes(kit->pathOf(DesktopServiceKit::kSharedPhoto)), "picture bytes");
}

TEST(DesktopKitScreen, TheRewardedVideoCanBeSeenWhileItPlays) {
    testkit::Headless h({.pixels = true});
    h.run();
    game::ServiceKit::install(std::make_unique<DesktopServiceKit>(h.dataDir()));
    game::ServiceKit::initPlugins();
    RecordingListener l;
    game::AdmobHelper::getInstance()->setListener(&l);
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    // A point 6 units in from 20% of the width and 25% of the height, which falls on the overlay's
    // panel while the clip plays.
    const eng::Vec2 onPanel(vs.width * 0.2f + 6, vs.height * 0.25f + 6);

    // Draws one frame first, so the colour sampled next is that of the screen without the overlay.
    h.step(1);
    const eng::Color4B before = h.pixelAt(onPanel);
    game::AdmobHelper::getInstance()->show(game::AdmobHelper::kRewarded);
    h.step(kTicksPerSecond);
    EXPECT_EQ(h.pixelAt(onPanel), eng::Color4B(20, 120, 60, 255));
    // Saves a picture only when the environment variable names a directory; a normal run writes
    // none.
    if (const char* dir = std::getenv("PEAKRIDER_SHOTS")) h.savePng(std::string(dir) + "/rewarded-video.png");
    // Two more seconds complete the three, so the clip pays, closes and uncovers the original
    // colour.
    h.step(2 * kTicksPerSecond);
    EXPECT_EQ(l.rewards, 1);
    EXPECT_EQ(h.pixelAt(onPanel), before);
    // There is no fixture to clean up here. The listener and the host are locals, so the helper
    // and the kit must let go of them before the test returns.
    game::AdmobHelper::getInstance()->removeListener();
    game::ServiceKit::install(nullptr);
}

}  // namespace
