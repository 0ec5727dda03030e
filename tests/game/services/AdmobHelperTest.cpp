/*
 * Checks how ad notices from a service kit reach the listener registered with the ad helper, and
 * above all when a reward is paid. A table of scripts registers listeners, shows ads and fires
 * notices, and one parameterised test compares the reward counts of two listeners afterwards. The
 * rows pin one rule: a reward needs a rewarded ad shown while that listener was registered, it is
 * paid once, and a change of listener cancels it. Separate tests cover a destroyed listener, the
 * other notices and the calls passed on to the kit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/services/AdmobHelper.h"
#include "tests/game/services/ServiceTestUtil.h"

using game_test::RecordingListener;
using game_test::ServiceTest;

namespace {

// The expected strings further down spell this name out as "rewarded", so they have to change
// along with it.
constexpr const char* kRewarded = game::AdmobHelper::kRewarded;

// Two screens that may listen: the game (asks for a revive video) and the menu.
struct Screens {
    RecordingListener game, menu;
};

// One row of the table: the script makes its calls on the helper and the kit, and the two counts
// are the rewards each screen must have received once it returns.
struct RewardCase {
    const char* name;
    std::function<void(game::AdmobHelper&, game::TestServiceKit&, Screens&)> script;
    int gameRewards;
    int menuRewards;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RewardCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

// ServiceTest supplies ads() and kit, while WithParamInterface supplies GetParam().
class RewardRouting : public ServiceTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardRouting, OnlyTheListenerThatAskedIsPaidOnce) {
    // Fresh listeners for each row, so the counts start from zero and no row depends on another.
    Screens s;
    GetParam().script(*ads(), *kit, s);
    EXPECT_EQ(s.game.rewards, GetParam().gameRewards);
    EXPECT_EQ(s.menu.rewards, GetParam().menuRewards);
}

// Each row ends with the rewards expected for game, then for menu. The row's name becomes part of
// the test's name, so names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AdmobHelper, RewardRouting,
                         ::testing::Values(RewardCase{"AskedAndWatched",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.game);
                                                          a.show(kRewarded);
                                                          k.fireReward(kRewarded);
                                                      },
                                                      1, 0},
                                           RewardCase{"NeverAsked",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.game);
                                                          // No show() came first, so there is no request for
                                                          // this notice to pay.
                                                          k.fireReward(kRewarded);
                                                      },
                                                      0, 0},
                                           RewardCase{"RepeatedNotice",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.game);
                                                          a.show(kRewarded);
                                                          k.fireReward(kRewarded);
                                                          // The first notice used up the request, so these two
                                                          // add nothing: three notices, one reward.
                                                          k.fireReward(kRewarded);
                                                          k.fireReward(kRewarded);
                                                      },
                                                      1, 0},
                                           RewardCase{"EachShowingPaysOnce",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.menu);
                                                          a.show(kRewarded);
                                                          k.fireReward(kRewarded);
                                                          // A second show() opens a new request. Two showings
                                                          // and three notices give 2, the last notice being a
                                                          // repeat.
                                                          a.show(kRewarded);
                                                          k.fireReward(kRewarded);
                                                          k.fireReward(kRewarded);
                                                      },
                                                      0, 2},
                                           RewardCase{"AskerReplacedByAnotherListener",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.game);
                                                          a.show(kRewarded);
                                                          // The change of listener cancels the request: menu
                                                          // is not paid because it never asked, and game is
                                                          // not paid because it no longer listens.
                                                          a.setListener(&s.menu);
                                                          k.fireReward(kRewarded);
                                                      },
                                                      0, 0},
                                           RewardCase{"AskerStoppedListening",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.game);
                                                          a.show(kRewarded);
                                                          a.removeListener();
                                                          k.fireReward(kRewarded);
                                                          // Registering again does not bring the old request
                                                          // back. The first notice finds no listener, and the
                                                          // second finds game but still pays nothing.
                                                          a.setListener(&s.game);
                                                          k.fireReward(kRewarded);
                                                      },
                                                      0, 0},
                                           RewardCase{"OtherAdName",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.game);
                                                          a.show(kRewarded);
                                                          // The outstanding request is for the rewarded ad, so
                                                          // reward notices under other names must not pay it.
                                                          k.fireReward("gameover");
                                                          k.fireReward("top_banner");
                                                      },
                                                      0, 0},
                                           RewardCase{"InterstitialIsNoRequest",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.game);
                                                          // Showing this ad opens no reward request, so
                                                          // neither the notice under its own name nor the one
                                                          // for the rewarded ad pays.
                                                          a.show("gameover");
                                                          k.fireReward("gameover");
                                                          k.fireReward(kRewarded);
                                                      },
                                                      0, 0},
                                           RewardCase{"ShownWithoutListener",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.show(kRewarded);
                                                          // A request belongs to the listener present at
                                                          // show(). There was none, so menu, arriving later,
                                                          // inherits nothing.
                                                          a.setListener(&s.menu);
                                                          k.fireReward(kRewarded);
                                                      },
                                                      0, 0},
                                           RewardCase{"BothAskedInTurn",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.menu);
                                                          a.show(kRewarded);
                                                          k.fireReward(kRewarded);
                                                          // The menu's request is already paid at this point,
                                                          // so removing it loses nothing. Each screen is then
                                                          // paid for its own showing, 1 and 1.
                                                          a.removeListener();
                                                          a.setListener(&s.game);
                                                          a.show(kRewarded);
                                                          k.fireReward(kRewarded);
                                                      },
                                                      1, 1},
                                           RewardCase{"RewardAfterDismissal",
                                                      [](auto& a, auto& k, Screens& s) {
                                                          a.setListener(&s.game);
                                                          a.show(kRewarded);
                                                          // Dismissal does not end the request: a reward
                                                          // notice may arrive after both dismissal notices and
                                                          // must still be paid.
                                                          k.fireWillDismiss(kRewarded);
                                                          k.fireDidDismiss(kRewarded);
                                                          k.fireReward(kRewarded);
                                                      },
                                                      1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceTest, ANoticeForAListenerThatWasDestroyedReachesNoOne) {
    {
        // Owned by the inner block, so the listener is destroyed while its request is still
        // outstanding.
        auto gone = std::make_unique<RecordingListener>();
        ads()->setListener(gone.get());
        ads()->show(kRewarded);
        EXPECT_TRUE(ads()->isRewardOutstanding(gone.get()));
    }
    // The test never called removeListener(), so the listener's destruction itself must have
    // cleared the helper's pointer. Otherwise the three notices below would be delivered to a dead
    // object.
    EXPECT_EQ(ads()->getListener(), nullptr);
    kit->fireReward(kRewarded);
    kit->fireDidDismiss(kRewarded);
    kit->fireReceived(kRewarded);
}

TEST_F(ServiceTest, TheOtherNoticesGoToTheCurrentListener) {
    RecordingListener l;
    ads()->setListener(&l);
    ads()->show(kRewarded);
    kit->fireWillPresent(kRewarded);
    // The extra arguments do not show up in the recorded text, which is just "reward rewarded".
    kit->fireReward(kRewarded, "coin", 1);
    kit->fireWillDismiss(kRewarded);
    kit->fireDidDismiss(kRewarded);
    // Unlike rewards, these notices need no earlier request: the listener gets them for ads it
    // never showed.
    kit->fireReceived("gameover");
    kit->fireFailed("top_banner", "no fill");
    kit->fireWillLeave("top_banner");
    EXPECT_EQ(l.notices,
              (std::vector<std::string>{"willPresent rewarded", "reward rewarded", "willDismiss rewarded",
                                        "didDismiss rewarded", "received gameover",
                                        "failed top_banner: no fill", "willLeave top_banner"}));
    // The reward notice in the middle of the sequence settled the request, so nothing is
    // outstanding at the end.
    EXPECT_FALSE(ads()->isRewardOutstanding(&l));
}

TEST_F(ServiceTest, AdCallsReachTheKitByName) {
    // Prepares the kit's answer and is not itself recorded, so the expected list starts with the
    // availability query.
    kit->setAvailable(kRewarded, false);
    EXPECT_FALSE(ads()->isAvailable(kRewarded));
    ads()->cache(kRewarded);
    // No listener is registered here; calls to the kit go through without one.
    ads()->show("top_banner");
    ads()->hide("top_banner");
    EXPECT_EQ(kit->calls(), (std::vector<std::string>{"adsIsAvailable rewarded", "adsCache rewarded",
                                                      "adsShow top_banner", "adsHide top_banner"}));
}

}  // namespace
