/*
 * Checks how lives are spent and come back over time, with a time the tests set themselves. The
 * fixture tests write a stock and an anchor into the profile, move `now` where time must pass, and
 * read the outcome from update(), lives() and the anchor. The anchor is the second the next life
 * is due: downLife() on a stock of five sets it 180 s ahead, and an update() past it gives one
 * life and moves it on by 180 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/LivesClock.h"
#include "tests/game/data/GameDataTestUtil.h"

using game::LivesClock;

namespace {

constexpr int64_t kT = 1800000000;

class LivesClockTest : public game_test::ProfileTest {
protected:
    LivesClock clock() {
        // The lambda reads `now` through the fixture, so moving `now` also moves the time of a
        // clock already built.
        return LivesClock(profile(), [this] { return now; });
    }
    void setLives(int lives, int64_t anchor) {
        profile().setLife(lives);
        profile().setAnchorTime(anchor);
    }
    int64_t anchor() { return profile().getAnchorTime(); }
    int64_t now = kT;
};

TEST_F(LivesClockTest, AStageFromAFullStockStartsTheClockAndTheLifeComesBack) {
    setLives(5, kT - 1000);
    LivesClock c = clock();
    EXPECT_FALSE(c.update().countdownVisible);
    ASSERT_TRUE(c.downLife());
    EXPECT_EQ(c.lives(), 4);
    EXPECT_EQ(anchor(), kT + 180);
    struct Step {
        int64_t at;
        bool visible;
        const char* text;
        bool changed;
        int lives;
    };
    // The due second itself gives nothing: kT + 180 still reads 0:00. One second later the life
    // arrives, the anchor becomes kT + 360 and that frame shows 360 - 181 = 179 s, so 2:59. The
    // countdown hides on the next update.
    const std::vector<Step> steps = {
        {kT, true, "3:00", false, 4},       {kT + 115, true, "1:05", false, 4},
        {kT + 180, true, "0:00", false, 4}, {kT + 181, true, "2:59", true, 5},
        {kT + 182, false, "", false, 5},
    };
    for (const Step& s : steps) {
        now = s.at;
        LivesClock::Frame f = c.update();
        EXPECT_EQ(f.countdownVisible, s.visible) << s.at - kT;
        EXPECT_EQ(f.countdown, s.text) << s.at - kT;
        EXPECT_EQ(f.livesChanged, s.changed) << s.at - kT;
        EXPECT_EQ(c.lives(), s.lives) << s.at - kT;
    }
    EXPECT_STREQ(LivesClock::kInitialText, "5:00");
}

TEST_F(LivesClockTest, LivesEarnedWhileAwayArriveOnePerFrameUpToFive) {
    setLives(3, kT - 400);
    LivesClock c = clock();
    EXPECT_TRUE(c.update().livesChanged);
    EXPECT_EQ(c.lives(), 4);
    EXPECT_EQ(anchor(), kT - 220);
    EXPECT_TRUE(c.update().livesChanged);
    EXPECT_EQ(c.lives(), 5);
    EXPECT_EQ(anchor(), kT - 40);
    // The anchor is 40 s in the past here, yet a stock of five earns nothing more.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(c.update().countdownVisible);
    EXPECT_EQ(c.lives(), 5) << "never above five from the clock";

    // Days away with no life: five frames fill the stock, then it stops.
    setLives(0, kT - 86400);
    for (int i = 0; i < 20; ++i) c.update();
    EXPECT_EQ(c.lives(), 5);
}

TEST_F(LivesClockTest, TheClockRunsWhileTheGameIsClosed) {
    setLives(5, kT);
    ASSERT_TRUE(clock().downLife());
    relaunch();
    now = kT + 200;
    LivesClock later = clock();
    EXPECT_TRUE(later.update().livesChanged);
    EXPECT_EQ(later.lives(), 5);
}

TEST_F(LivesClockTest, DownLifeRules) {
    struct Case {
        int lives;
        bool charged;
        int after;
        bool startsClock;
    };
    // Only the step from 5 to 4 sets the anchor. From 4 a countdown is already running and must
    // keep its due time; from 6 or 7 the stock is still at least five afterwards.
    const std::vector<Case> cases = {
        {0, false, 0, false}, {1, true, 0, false}, {4, true, 3, false},
        {5, true, 4, true},   {6, true, 5, false}, {7, true, 6, false},
    };
    for (const Case& c : cases) {
        setLives(c.lives, kT - 5);
        EXPECT_EQ(clock().downLife(), c.charged) << c.lives;
        EXPECT_EQ(profile().getNumberOfLife(), c.after) << c.lives;
        EXPECT_EQ(anchor(), c.startsClock ? kT + 180 : kT - 5) << c.lives;
    }
}

TEST_F(LivesClockTest, AClockSetBackNeitherGivesNorLocksLives) {
    setLives(2, kT + 180);
    LivesClock c = clock();
    EXPECT_EQ(c.update().countdown, "3:00");
    EXPECT_EQ(anchor(), kT + 180) << "one full interval ahead is normal";
    // A day back: the anchor is now a day and three minutes ahead.
    now = kT - 86400;
    // The anchor is 86580 s ahead, more than one interval, so update() pulls it back to now + 180.
    LivesClock::Frame f = c.update();
    EXPECT_FALSE(f.livesChanged);
    EXPECT_EQ(f.countdown, "3:00");
    EXPECT_EQ(anchor(), now + 180);
    EXPECT_EQ(c.lives(), 2);
    // The wait is one interval from the new time, not a day.
    now += 181;
    EXPECT_TRUE(c.update().livesChanged);
    EXPECT_EQ(c.lives(), 3);
}

TEST(LivesClockText, MinutesAndTwoDigitSeconds) {
    const std::vector<std::pair<int, const char*>> cases = {
        {180, "3:00"}, {65, "1:05"}, {59, "0:59"}, {0, "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(LivesClock::countdownText(seconds), text);
}

TEST_F(LivesClockTest, TheClockKeepsCountingPast2038) {
    now = (int64_t{1} << 31) + 50;  // January 2038, past 32-bit seconds
    setLives(4, now + 100);
    LivesClock c = clock();
    LivesClock::Frame f = c.update();
    EXPECT_EQ(f.countdown, "1:40");
    EXPECT_FALSE(f.livesChanged);
    EXPECT_EQ(anchor(), now + 100);
    now += 101;
    EXPECT_TRUE(c.update().livesChanged);
    EXPECT_EQ(c.lives(), 5);
    ASSERT_TRUE(c.downLife());
    relaunch();
    // The update left the anchor at now + 179, so now + 180 shows that downLife() restarted it and
    // that the profile stores it beyond 32 bits.
    EXPECT_EQ(anchor(), now + 180);
}

}  // namespace
