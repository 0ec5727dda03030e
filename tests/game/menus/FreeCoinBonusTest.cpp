/*
 * Checks what the free coin button pays and when. The choice of the grant is tested first as a
 * plain table of lives and two random draws. The fixture then runs the real sequence: a press
 * registers the bonus as the ad listener and starts a video, the reward notice makes the draws,
 * and the outcome is collected through a callback. The last, parameterised part sends notices that
 * are repeated, unasked for or meant for others, and counts how many grants come out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/menus/FreeCoinBonus.h"
#include "game/services/AdmobHelper.h"
#include "tests/game/data/GameDataTestUtil.h"

using game::AdmobHelper;
using game::FreeCoinBonus;

namespace {

constexpr const char* kRewarded = AdmobHelper::kRewarded;

TEST(FreeCoinBonusTable, GrantsByTheTwoDraws) {
    struct Case {
        int lives;
        double d, e;
        int gold, grantLives;
        const char* toast;
    };
    // With no life left, both draws are ignored and 5 lives are given. Otherwise d below 0.5 gives
    // 300 gold and d up to 0.85 gives 400; above that e picks 3, 4 or 5 lives, with steps at 0.5
    // and 0.85. The edges differ: d = 0.85 still belongs to the lower band, but e = 0.85 already
    // to the upper.
    const std::vector<Case> cases = {
        {0, 0.1, 0.1, 0, 5, "Bonus 5 energies"},    {0, 0.99, 0.2, 0, 5, "Bonus 5 energies"},
        {-1, 0.4, 0.9, 0, 5, "Bonus 5 energies"},   {3, 0.0, 0.9, 300, 0, "Bonus 300 gold"},
        {3, 0.4999, 0.9, 300, 0, "Bonus 300 gold"}, {3, 0.5, 0.9, 400, 0, "Bonus 400 gold"},
        {9, 0.85, 0.9, 400, 0, "Bonus 400 gold"},   {1, 0.8501, 0.0, 0, 3, "Bonus 3 energies"},
        {1, 0.9, 0.4999, 0, 3, "Bonus 3 energies"}, {1, 0.9, 0.5, 0, 4, "Bonus 4 energies"},
        {1, 0.9, 0.8499, 0, 4, "Bonus 4 energies"}, {1, 0.9, 0.85, 0, 5, "Bonus 5 energies"},
        {1, 0.99, 0.99, 0, 5, "Bonus 5 energies"},
    };
    for (const Case& c : cases) {
        FreeCoinBonus::Grant g = FreeCoinBonus::choose(c.lives, c.d, c.e);
        EXPECT_EQ(g.gold, c.gold) << c.lives << " " << c.d << " " << c.e;
        EXPECT_EQ(g.lives, c.grantLives) << c.lives << " " << c.d << " " << c.e;
        EXPECT_STREQ(g.toast, c.toast);
    }
}

// Each outcome the bonus reports is kept in order, so a test can check both what was paid and how
// often.
class FreeCoinBonusTest : public game_test::ProfileTest {
protected:
    void SetUp() override {
        // The base goes first, because the bonus is built on the profile it prepares.
        ProfileTest::SetUp();
        bonus = std::make_unique<FreeCoinBonus>(
            profile(), [this](const FreeCoinBonus::Outcome& o) { outcomes.push_back(o); });
    }
    void TearDown() override {
        // The bonus works on the profile and may be registered as listener, so it goes before both
        // are cleaned up. After a test that has already destroyed it, the reset does nothing.
        bonus.reset();
        AdmobHelper::getInstance()->removeListener();
        ProfileTest::TearDown();
    }
    // Counts the recorded calls that equal the line in full; a line that merely begins the same
    // doesn't count.
    int count(const std::string& line) {
        int n = 0;
        for (const std::string& c : kit->calls()) n += c == line;
        return n;
    }
    // Held by pointer so that a test can destroy the bonus while its video is still running.
    std::unique_ptr<FreeCoinBonus> bonus;
    std::vector<FreeCoinBonus::Outcome> outcomes;
};

TEST_F(FreeCoinBonusTest, AWatchedVideoGrantsByTheCLibraryGenerator) {
    for (long seed : {1L, 7L, 12345L, 99L}) {
        outcomes.clear();
        profile().resetFreeCoin();
        // With two lives left the draws decide; at zero the grant would be fixed and the seeds
        // would prove nothing.
        profile().setLife(2);
        // Read anew for each seed, since gold from the earlier grants stays in the profile.
        const int gold = profile().getGoldExplored();
        eng::Rand48::instance().seed(seed);
        // A second generator with the same seed foretells the draws without touching the shared
        // one.
        eng::Rand48 expected;
        expected.seed(seed);
        // Dividing by 2 to the power 31 turns the draw into a fraction. The order matters: the
        // first number is d and the second is e, and swapping them would predict another grant.
        const double d = static_cast<double>(expected.next()) / 2147483648.0;
        const double e = static_cast<double>(expected.next()) / 2147483648.0;
        const FreeCoinBonus::Grant want = FreeCoinBonus::choose(2, d, e);

        bonus->buttonFreeCoinHandle();
        EXPECT_EQ(AdmobHelper::getInstance()->getListener(), bonus.get());
        EXPECT_TRUE(bonus->isVideoOutstanding());
        kit->fireReward(kRewarded);
        ASSERT_EQ(outcomes.size(), 1u) << seed;
        EXPECT_EQ(outcomes[0].toast, want.toast);
        EXPECT_FLOAT_EQ(outcomes[0].toastSeconds, 1.5f);
        EXPECT_FALSE(outcomes[0].badgeVisible);
        EXPECT_EQ(profile().getFreeCoin(), 0);
        EXPECT_EQ(profile().getGoldExplored(), gold + want.gold);
        EXPECT_EQ(profile().getNumberOfLife(), 2 + want.lives);
        // The states agree only if the bonus drew exactly as often as the prediction, even where a
        // gold grant has no use for the second number.
        EXPECT_EQ(eng::Rand48::instance().state(), expected.state()) << "exactly two draws";
    }
    // One video and one counted click for each of the four seeds.
    EXPECT_EQ(count("adsShow rewarded"), 4);
    EXPECT_EQ(count("analyticsLogEvent Button|Click|Free coin|1"), 4);
}

// Twenty seeds give twenty different pairs of draws, and the result must be 0 + 5 lives each time.
TEST_F(FreeCoinBonusTest, NoLifeLeftAlwaysGivesFive) {
    for (long seed = 1; seed <= 20; ++seed) {
        profile().resetFreeCoin();
        profile().setLife(0);
        eng::Rand48::instance().seed(seed);
        bonus->buttonFreeCoinHandle();
        kit->fireReward(kRewarded);
        EXPECT_EQ(profile().getNumberOfLife(), 5) << seed;
    }
}

TEST_F(FreeCoinBonusTest, WithoutAllowanceTheNoticeShowsAndNoVideo) {
    // The rest depends on a fresh profile having no allowance, so this is made sure of first.
    ASSERT_EQ(profile().getFreeCoin(), 0);
    bonus->buttonFreeCoinHandle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].toast, "note 11");
    EXPECT_FLOAT_EQ(outcomes[0].toastSeconds, 3.0f);
    // The refusal is reported through the same callback as a grant, but with neither gold nor
    // lives in it.
    EXPECT_EQ(outcomes[0].grant.gold + outcomes[0].grant.lives, 0);
    EXPECT_EQ(count("adsShow rewarded"), 0);
    // The click is counted even though the press was refused.
    EXPECT_EQ(count("analyticsLogEvent Button|Click|Free coin|1"), 1);
    kit->fireReward(kRewarded);
    EXPECT_EQ(outcomes.size(), 1u) << "a reward nobody asked for";
}

// The script gets the owning pointer by reference, so it can destroy the bonus as well as press
// it; grants is the number of paying outcomes expected afterwards.
struct StrayCase {
    const char* name;
    std::function<void(FreeCoinBonusTest&, std::unique_ptr<FreeCoinBonus>&, game::TestServiceKit&)> script;
    int grants;
};
// GoogleTest finds this function by its name and argument type and prints the case name in place
// of the raw bytes.
void PrintTo(const StrayCase& c, std::ostream* os) {
    *os << c.name;
}

class FreeCoinStray : public FreeCoinBonusTest, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(FreeCoinStray, OnlyItsOwnVideoPaysOnce) {
    profile().resetFreeCoin();
    profile().setLife(3);
    GetParam().script(*this, bonus, *kit);
    int grants = 0;
    // Gold and lives are added up before the comparison, so an outcome counts once if it pays
    // anything and a refusal counts as zero.
    for (const auto& o : outcomes) grants += o.grant.gold + o.grant.lives > 0;
    EXPECT_EQ(grants, GetParam().grants);
    EXPECT_GE(profile().getFreeCoin(), 0);
}

// Overrides nothing: it is there to hold the listener's place and take the notice in the bonus's
// stead.
class OtherScreen : public game::AdmobListener {};

// The scripts are generic lambdas, so they needn't repeat the long parameter types. The last
// argument makes the case name the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(FreeCoin, FreeCoinStray,
                         ::testing::Values(StrayCase{"Watched",
                                                     [](auto&, auto& b, auto& k) {
                                                         b->buttonFreeCoinHandle();
                                                         k.fireReward(kRewarded);
                                                     },
                                                     1},
                                           StrayCase{"RepeatedNotice",
                                                     [](auto&, auto& b, auto& k) {
                                                         b->buttonFreeCoinHandle();
                                                         k.fireReward(kRewarded);
                                                         // The first notice has settled the video, so this
                                                         // one finds nothing outstanding.
                                                         k.fireReward(kRewarded);
                                                     },
                                                     1},
                                           StrayCase{"NeverAsked",
                                                     [](auto&, auto& b, auto& k) {
                                                         // Registered by hand, without a press: the notice
                                                         // does reach the bonus, by way of the helper and
                                                         // then directly, but no video was asked for.
                                                         AdmobHelper::getInstance()->setListener(b.get());
                                                         k.fireReward(kRewarded);
                                                         b->reward(kRewarded, "coin", 1);
                                                     },
                                                     0},
                                           StrayCase{"AnotherAd",
                                                     [](auto&, auto& b, auto& k) {
                                                         b->buttonFreeCoinHandle();
                                                         // A video is outstanding here, but the notice names
                                                         // another placement and must not pay for it.
                                                         b->reward("gameover", "coin", 1);
                                                     },
                                                     0},
                                           StrayCase{"AnotherScreenTookOver",
                                                     [](auto&, auto& b, auto& k) {
                                                         b->buttonFreeCoinHandle();
                                                         OtherScreen other;
                                                         // The helper holds one listener, so registering
                                                         // another takes the notice away from the bonus.
                                                         AdmobHelper::getInstance()->setListener(&other);
                                                         k.fireReward(kRewarded);
                                                     },
                                                     0},
                                           StrayCase{"DestroyedBeforeTheVideoEnded",
                                                     [](auto&, auto& b, auto& k) {
                                                         b->buttonFreeCoinHandle();
                                                         // The notice arrives after the listener is gone; it
                                                         // must pay nothing and must not reach the destroyed
                                                         // object.
                                                         b.reset();
                                                         k.fireReward(kRewarded);
                                                     },
                                                     0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
