/*
 * Checks that the service helpers pass their calls on to the installed kit, by comparing the kit's
 * recorded text with an exact list. Because whole lists are compared, an extra, missing or
 * reordered call fails the test.
 */
#include <gtest/gtest.h>

#include "game/services/FacebookHelper.h"
#include "game/services/GAHelper.h"
#include "game/services/LeaderboardHelper.h"
#include "tests/engine/platform/PlatformTestUtil.h"
#include "tests/game/services/ServiceTestUtil.h"

using game_test::ServiceTest;

namespace {

TEST_F(ServiceTest, PluginsStartInTheirOrder) {
    game::ServiceKit::initPlugins();
    EXPECT_EQ(kit->calls(), (std::vector<std::string>{"facebookInit", "leaderboardInit", "analyticsInit",
                                                      "adsInit", "ratingInit"}));
}

TEST_F(ServiceTest, AnalyticsAndLeaderboardCallsReachTheKit) {
    game::GAHelper::getInstance()->logScreen("Stage: 2, Map: 3");
    game::GAHelper::getInstance()->logEvent("Button", "Revive", "By Coin", 1);
    game::GAHelper::getInstance()->dispatchHits();
    game::LeaderboardHelper::getInstance()->signin();
    game::LeaderboardHelper::getInstance()->submitScore("Leaderboard", 1200);
    game::LeaderboardHelper::getInstance()->showLeaderboard("Leaderboard");
    // The kit joins arguments with a bar, so the event with value 1 ends in "|1".
    EXPECT_EQ(kit->calls(),
              (std::vector<std::string>{"analyticsLogScreen Stage: 2, Map: 3",
                                        "analyticsLogEvent Button|Revive|By Coin|1", "analyticsDispatchHits",
                                        "leaderboardSignin", "leaderboardSubmitScore Leaderboard|1200",
                                        "leaderboardShow Leaderboard"}));
}

// A photo is shared when a capture was reported as successful and its file exists at the moment of
// sharing.
TEST_F(ServiceTest, SharingNeedsACaptureFileThatExists) {
    auto* fb = game::FacebookHelper::getInstance();
    platform_test::TempDir dir;
    const std::string capture = dir / "screen.png";

    fb->afterCaptureScreen(false, "");
    fb->dialogPhoto("Peakrider");
    fb->afterCaptureScreen(true, capture);  // reported, but the file is not there
    fb->dialogPhoto("Peakrider");
    EXPECT_TRUE(kit->calls().empty());

    platform_test::writeBytes(capture, "png");
    // No new capture is reported here: the path from before is still remembered, and the file is
    // looked for again on this call. Permission is requested before the photo is shared.
    fb->dialogPhoto("Peakrider");
    EXPECT_EQ(kit->calls(), (std::vector<std::string>{"facebookRequestPostPermission",
                                                      "facebookSharePhoto " + capture + "|Peakrider"}));

    kit->clearCalls();
    // The file still exists, so what stops the share now is that a failed capture drops the
    // remembered path.
    fb->afterCaptureScreen(false, capture);
    EXPECT_EQ(fb->getCapturePath(), "");
    fb->dialogPhoto("Peakrider");
    EXPECT_TRUE(kit->calls().empty());
}

}  // namespace
