// The dialogs over a run, each on a real stage: prices, layouts, the
// slide-in, the countdown bar, the result figures, restart and its lives,
// leaving the run, the interstitial rhythm, the banner and the switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/BitmapText.h"
#include "engine/render/LoadingBar.h"
#include "engine/render/Particles.h"
#include "engine/scene/Director.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/MenuItemImage.h"
#include "game/hud/DialogOverGame.h"
#include "game/hud/DialogPause.h"
#include "game/hud/DialogRevive.h"
#include "game/hud/DialogStageClear.h"
#include "game/services/FacebookHelper.h"
#include "tests/game/stage/OutcomeFixture.h"

using namespace game;
using outcome_test::OutcomeTest;

namespace {

// --- prices and bonuses -------------------------------------------------------------

struct PriceCase {
    int offer, gold;
};
class DialogRevivePrice : public ::testing::TestWithParam<PriceCase> {};

// Offers 0 and 1 cost the same; from there each step doubles, so offer 3 is 300 * 2 * 2 = 1200.
TEST_P(DialogRevivePrice, DoublesFromThreeHundred) {
    EXPECT_EQ(DialogRevive::calGoldRevive(GetParam().offer), GetParam().gold);
}

INSTANTIATE_TEST_SUITE_P(Offers, DialogRevivePrice,
                         ::testing::Values(PriceCase{0, 300}, PriceCase{1, 300}, PriceCase{2, 600},
                                           PriceCase{3, 1200}, PriceCase{4, 2400}),
                         [](const auto& info) { return "offer" + std::to_string(info.param.offer); });

struct BonusCase {
    const char* name;
    int percent, amount, bonus;
};
class DialogResultBonus : public ::testing::TestWithParam<BonusCase> {};

// The bonus is a whole number cut off, not rounded: 10 percent of 57 is 5.7 and gives 5, 15
// percent of 7 is 1.05 and gives 1.
TEST_P(DialogResultBonus, IsTheTruncatedShare) {
    EXPECT_EQ(DialogStageClear::bonusOf(GetParam().percent, GetParam().amount), GetParam().bonus);
}

// The name field becomes the suffix of the test's name, so it has to be unique within the list and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shares, DialogResultBonus,
                         ::testing::Values(BonusCase{"tenPercentOf57", 10, 57, 5},
                                           BonusCase{"noBonus", 0, 57, 0},
                                           BonusCase{"fifteenPercentOf7", 15, 7, 1},
                                           BonusCase{"wholeAmount", 100, 3, 3},
                                           BonusCase{"nothingWon", 25, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the revive offer -----------------------------------------------------------------

using DialogTest = OutcomeTest;

// Finds the price by type, as the first BitmapText among the button's direct children, and gives
// null when there is none. A caller that reads the string has to be sure the label exists.
eng::BitmapText* priceOn(eng::Node* button) {
    for (eng::Node* c : button->getChildren())
        if (auto* t = dynamic_cast<eng::BitmapText*>(c)) return t;
    return nullptr;
}

TEST_F(DialogTest, TheFirstOfferHasAVideoBesideTheCoinButton) {
    start();
    ASSERT_TRUE(kill());
    auto* d = dialog<DialogRevive>();
    ASSERT_NE(d, nullptr);
    // The width the two buttons are spread across belongs to the node two levels above the coin
    // button. Coin sits at its left edge with a left anchor, video at its right edge with a right
    // anchor, so neither sticks out.
    eng::Size ps = d->getCoinButton()->getParent()->getParent()->getContentSize();
    EXPECT_EQ(d->getCoinButton()->getAnchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(d->getCoinButton()->getPosition(), eng::Vec2(0, 0));
    ASSERT_NE(d->getVideoButton(), nullptr);
    EXPECT_EQ(d->getVideoButton()->getTag(), DialogRevive::kVideoTag);
    EXPECT_EQ(d->getVideoButton()->getAnchorPoint(), eng::Vec2(1, 0.5f));
    EXPECT_FLOAT_EQ(d->getVideoButton()->getPositionX(), ps.width);
    ASSERT_NE(priceOn(d->getCoinButton()), nullptr);
    EXPECT_EQ(priceOn(d->getCoinButton())->getString(), "300");
}

TEST_F(DialogTest, AnOfferAfterAWatchedVideoHasACentredCoinButtonOnly) {
    start();
    // Has to be set before the kill, because the kill is what builds the dialog, and the dialog
    // picks its layout from this flag.
    game->setRewardWatched(true);
    ASSERT_TRUE(kill());
    auto* d = dialog<DialogRevive>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getVideoButton(), nullptr);
    eng::Size ps = d->getCoinButton()->getParent()->getParent()->getContentSize();
    EXPECT_EQ(d->getCoinButton()->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(d->getCoinButton()->getPositionX(), ps.width / 2);
    // With the video gone the menu holds just two items, one of them the coin button.
    EXPECT_EQ(d->getMenu()->getChildrenCount(), 2u);
}

TEST_F(DialogTest, TheSecondOfferCostsSixHundred) {
    start();
    // One revive already used makes this the second offer, which the price table puts at 600.
    game->setReviveCount(1);
    ASSERT_TRUE(kill());
    auto* d = dialog<DialogRevive>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(priceOn(d->getCoinButton())->getString(), "600");
}

TEST_F(DialogTest, TheBarEmptiesTwoPercentEveryTenthOfASecond) {
    start();
    ASSERT_TRUE(kill());
    auto* d = dialog<DialogRevive>();
    ASSERT_NE(d->getTimeBar(), nullptr);
    EXPECT_FLOAT_EQ(d->getTimeBar()->getPercent(), 100);
    // The count goes down by one each tenth of a second. Ten ticks in the first second take it
    // from 50 to 40, and at two percent a tick the bar stands at 40 * 2 = 80.
    h.step(61);  // one second and a frame
    EXPECT_EQ(d->getCountdown(), 40);
    EXPECT_FLOAT_EQ(d->getTimeBar()->getPercent(), 80);
    // Paying does not stop the clock; reviving does, by closing the dialog.
    EXPECT_EQ(d->getTimeBar()->getParent(), d->getCoinButton());
}

TEST_F(DialogTest, TheOfferLapsesIntoTheGameOverAfterFiveSeconds) {
    start();
    ASSERT_TRUE(kill());
    // The reference keeps the dialog alive after it leaves the stage; without it the countdown and
    // parent read below would come from a freed object.
    eng::RefPtr<DialogRevive> offer(dialog<DialogRevive>());
    ASSERT_NE(offer.get(), nullptr);
    // Five seconds are 300 frames, so the limit of 400 leaves some slack but still ends the test
    // if the countdown stalls.
    ASSERT_TRUE(h.stepUntil([&] { return offer->getCountdown() == 1; }, 400));
    EXPECT_EQ(dialog<DialogRevive>(), offer.get()) << "still on offer at a tenth of a second left";
    ASSERT_TRUE(h.stepUntil([&] { return offer->getCountdown() == 0; }, 10));
    // Reaching zero does both things in the same step: the offer leaves its parent and the game
    // over dialog takes its place.
    EXPECT_EQ(offer->getParent(), nullptr);
    EXPECT_NE(dialog<DialogOverGame>(), nullptr);
}

TEST_F(DialogTest, ButtonsWaitForTheSlideInButTheSwitchesDoNot) {
    start();
    // Stored before the pause so that the switch starts out selected and the tap below has to turn
    // it off.
    eng::SettingsStore::instance().setBool("isSound", true);
    game->pauseGame();
    auto* d = dialog<DialogPause>();
    ASSERT_NE(d, nullptr);
    const float H = eng::Director::getInstance()->getVisibleSize().height;
    // The dialog starts a little more than one screen height up, fully out of view, and slides
    // down to zero.
    EXPECT_FLOAT_EQ(d->getPositionY(), 1.1f * H);
    // Six frames are enough to be moving but not to arrive, which is the moment when taps on the
    // menu must be ignored.
    h.step(6);
    EXPECT_GT(d->getPositionY(), 0);
    // The home button is first; a tap while sliding does nothing.
    tap(d->getMenu()->getChildren().at(0));
    EXPECT_EQ(dialog<DialogPause>(), d);
    // The switch answers during the same slide in which the home button did not, and both the
    // stored setting and its own look change.
    tap(d->getSoundSwitch());
    EXPECT_FALSE(eng::SettingsStore::instance().getBool("isSound", true));
    EXPECT_FALSE(d->getSoundSwitch()->isSelected());
    // After 36 frames in all the dialog rests at zero, and only then is the menu expected to be
    // enabled.
    h.step(30);
    EXPECT_FLOAT_EQ(d->getPositionY(), 0);
    EXPECT_TRUE(d->getMenu()->isEnabled());
}

// One event sent to one switch. Event 0 stores true, event 1 stores false, and other values such
// as 7 or -1 leave the setting as it was, so stored equals start in those rows.
struct SwitchCase {
    const char* name;
    bool music;  // else sound
    int event;
    bool start, stored;
};
// WithParamInterface adds GetParam() to a fixture that already has its own base class.
class DialogPauseSwitch : public outcome_test::OutcomeRun<false>,
                          public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DialogPauseSwitch, StoresTheSettingAndIgnoresOtherEvents) {
    const SwitchCase& c = GetParam();
    const char* key = c.music ? "isMusic" : "isSound";
    // Written before the dialog exists, since the switch takes its first position from the store;
    // the isSelected check below relies on that.
    eng::SettingsStore::instance().setBool(key, c.start);
    start();
    game->pauseGame();
    auto* d = dialog<DialogPause>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ((c.music ? d->getMusicSwitch() : d->getSoundSwitch())->isSelected(), c.start);
    if (c.music)
        d->selectedEventMusic(d->getMusicSwitch(), c.event);
    else
        d->selectedEventSound(d->getSoundSwitch(), c.event);
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check instead of passing by luck.
    EXPECT_EQ(eng::SettingsStore::instance().getBool(key, !c.stored), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Events, DialogPauseSwitch,
                         ::testing::Values(SwitchCase{"musicOn", true, 0, false, true},
                                           SwitchCase{"musicOff", true, 1, true, false},
                                           SwitchCase{"musicOtherEvent", true, 7, true, true},
                                           SwitchCase{"soundOn", false, 0, false, true},
                                           SwitchCase{"soundOff", false, 1, true, false},
                                           SwitchCase{"soundOtherEvent", false, -1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pausing shows no banner, yet resuming still sends one hide. The revive offer that follows the
// kill is the first dialog here to show it.
TEST_F(DialogTest, ThePauseDialogHasNoBannerButEveryDialogHidesItOnLeaving) {
    start();
    game->pauseGame();
    EXPECT_EQ(countCalls("adsShow top_banner"), 0);
    game->resumeGame();
    EXPECT_EQ(countCalls("adsHide top_banner"), 1);
    ASSERT_TRUE(kill());
    EXPECT_EQ(countCalls("adsShow top_banner"), 1);
}

TEST_F(DialogTest, ClosingTheOfferEndsTheRunAtOnce) {
    start();
    ASSERT_TRUE(kill());
    // The close button belongs to the part that waits for the slide-in, so the dialog has to come
    // to rest before the tap.
    settle();
    auto* revive = dialog<DialogRevive>();
    // Closing removes the dialog from the stage; this reference lets the test look at its parent
    // and its actions afterwards.
    eng::RefPtr<DialogRevive> keep(revive);
    tap(revive->getCloseButton());
    EXPECT_EQ(revive->getParent(), nullptr);
    // The countdown runs as an action on the dialog. If it survived the close, it could end the
    // run a second time.
    EXPECT_EQ(revive->getNumberOfRunningActions(), 0u) << "the countdown ended with it";
    ASSERT_NE(dialog<DialogOverGame>(), nullptr);
    EXPECT_EQ(countCalls("adsHide top_banner"), 1);
}

// --- results ----------------------------------------------------------------------------

TEST_F(DialogTest, EverySecondResultBringsTheInterstitial) {
    start();
    eng::SettingsStore& s = eng::SettingsStore::instance();
    s.setBool(DialogStageClear::kInterstitialKey, false);
    auto* first = DialogOverGame::create(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(countCalls("adsShow gameover"), 0);
    auto* second = DialogStageClear::create(0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(countCalls("adsShow gameover"), 1);
    // The fallback is true, so this passes only if false was really stored.
    EXPECT_FALSE(s.getBool(DialogStageClear::kInterstitialKey, true));
}

TEST_F(DialogTest, TheFiguresSitOnThePaperInTheirFonts) {
    start();
    // The profile is changed by an increase, so adding the difference lands on exactly 10 and 50
    // percent whatever it held before.
    profile()->increaseBonusGold(10 - profile()->getBonusGold());
    profile()->increaseBonusScore(50 - profile()->getBonusScore());
    hero->setCoinExplored(57);
    hero->setScore(301);
    game->winGame();
    auto* d = dialog<DialogStageClear>();
    ASSERT_NE(d, nullptr);
    // In order: coins, score, bonus coins, bonus score. Ten percent of 57 is 5.7, cut to 5, and
    // fifty percent of 301 is 150.5, cut to 150.
    const char* texts[4] = {"57", "301", "5", "150"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(d->getFigure(i), nullptr) << i;
        EXPECT_EQ(d->getFigure(i)->getString(), texts[i]);
        EXPECT_EQ(d->getFigure(i)->getParent(), d->getPaper());
        EXPECT_EQ(d->getFigure(i)->getAnchorPoint(), eng::Vec2(0, 0));
    }
    EXPECT_EQ(d->getBonusGoldLabel(), d->getFigure(2));
    EXPECT_FLOAT_EQ(d->getFigure(2)->getFontSize(), 0.75f * d->getFigure(0)->getFontSize());
    EXPECT_EQ(d->getPaper(), d->getChildByName("bg"));
    EXPECT_NE(d->getStarGlow(), nullptr);
}

TEST_F(DialogTest, StageClearFireworksBurnOutInsteadOfPilingUp) {
    start();
    game->winGame();
    auto* d = dialog<DialogStageClear>();
    ASSERT_NE(d, nullptr);
    // 25 frames stay just short of the half second, which is 30 frames.
    h.step(25);
    EXPECT_EQ(d->getFireworks(), 0) << "they start half a second after the dialog";
    h.step(60 * 20);
    // Over 20 seconds with at most 1.75 seconds between bursts, at least ten must have been
    // launched.
    EXPECT_GE(d->getFireworks(), 10);
    int bursts = 0;
    // Each burst is a particle node on the paper. With ten or more launched and at most eight
    // still there, some must have removed themselves.
    for (eng::Node* c : d->getPaper()->getChildren()) bursts += dynamic_cast<eng::Particles*>(c) != nullptr;
    EXPECT_LE(bursts, 8) << "finished bursts leave the paper";
}

TEST_F(DialogTest, StageClearFireworksKeepOneBeatOfThreeQuartersToOneAndThreeQuarterSeconds) {
    start();
    game->winGame();
    auto* d = dialog<DialogStageClear>();
    ASSERT_NE(d, nullptr);
    // The measuring starts right after the first burst, so the gaps do not include the opening
    // delay.
    ASSERT_TRUE(h.stepUntil([&] { return d->getFireworks() == 1; }, 40));
    std::vector<int> gaps;
    for (int k = 0; k < 4; ++k) {
        const int before = d->getFireworks();
        int frames = 0;
        // The limit of 200 frames keeps the loop from running forever if the bursts stop; such a
        // gap then fails the upper bound below.
        while (d->getFireworks() == before && frames < 200) {
            h.step();
            ++frames;
        }
        gaps.push_back(frames);
    }
    for (int g : gaps) {
        // At 60 frames a second, 0.75 seconds are 45 frames and 1.75 seconds are 105, with one
        // frame added for rounding.
        EXPECT_GE(g, 45);
        EXPECT_LE(g, 106);
        // The beat may differ from dialog to dialog but not within one. It need not be a whole
        // number of frames, so neighbouring gaps can differ by one.
        EXPECT_NEAR(g, gaps[0], 1) << "one beat for the whole dialog";
    }
}

TEST_F(DialogTest, AGameOverHasNoFireworks) {
    start();
    game->overGame();
    auto* d = dialog<DialogOverGame>();
    ASSERT_NE(d, nullptr);
    h.step(180);
    EXPECT_EQ(d->getFireworks(), 0);
}

TEST_F(DialogTest, AFailedCaptureLeavesNothingToShare) {
    start();
    // Plants the path of an earlier picture, so that the test can tell whether the failed capture
    // clears it or leaves it to be shared.
    FacebookHelper::getInstance()->afterCaptureScreen(true, "/nonexistent/old.png");
    // Static, so the lambda can reach it without capturing. It also outlives the test body, hence
    // the clear before use.
    static std::vector<std::string> errors;
    errors.clear();
    eng::setLogSink([](eng::LogLevel level, const std::string& m) {
        if (level == eng::LogLevel::Error) errors.push_back(m);
    });
    game->winGame();
    h.step(2);  // the null renderer cannot capture: no picture offered, and no error
    // The sink is taken off before the checks, so a check that fails cannot leave it installed for
    // later tests.
    eng::setLogSink(nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_TRUE(FacebookHelper::getInstance()->getCapturePath().empty());
    // With no picture held, sharing must not reach the photo call, though the banner has been
    // hidden once by the time it returns.
    dialog<DialogStageClear>()->shareFB();
    EXPECT_EQ(countCalls("facebookSharePhoto"), 0);
    EXPECT_EQ(countCalls("adsHide top_banner"), 1);
}

// --- restart and leaving -----------------------------------------------------------------

struct RestartCase {
    const char* name;
    bool trial;
    int lives;
    int livesAfter;
    bool restarts;
};
class DialogRestart : public outcome_test::OutcomeRun<false>,
                      public ::testing::WithParamInterface<RestartCase> {};

TEST_P(DialogRestart, SpendsALifeUnlessATrial) {
    const RestartCase& c = GetParam();
    // A fixed clock makes the anchor time checked at the end an exact number.
    eng::Clock::setFixed(1000000);
    start(1, 1, c.trial);
    profile()->setLife(c.lives);
    // An arbitrary mark: if it still reads 5 afterwards, the restart did not touch the anchor.
    profile()->setAnchorTime(5);
    game->overGame();
    auto* d = dialog<DialogOverGame>();
    ASSERT_NE(d, nullptr);
    settle();
    // Holding the old scene keeps its address from being reused, so comparing pointers after the
    // restart is a sound test for a new scene.
    eng::RefPtr<eng::Scene> run(scene);
    const size_t children = d->getChildrenCount();
    d->restartGame();
    EXPECT_EQ(profile()->getNumberOfLife(), c.livesAfter);
    h.step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene() != run.get(), c.restarts);
    if (!c.restarts) {
        // The refusal adds exactly one child to the dialog, and the dialog stays open on the same
        // scene.
        EXPECT_EQ(d->getChildrenCount(), children + 1) << "the no-life notice";
        EXPECT_TRUE(d->getMenu()->isEnabled()) << "the buttons stay usable";
    }
    // A life spent from a full stock starts the clock of the next one.
    EXPECT_EQ(profile()->getAnchorTime(), c.livesAfter == 4 && !c.trial ? 1000000 + 180 : 5);
    eng::Clock::reset();
}

INSTANTIATE_TEST_SUITE_P(Lives, DialogRestart,
                         ::testing::Values(RestartCase{"noLifeLeft", false, 0, 0, false},
                                           RestartCase{"lastLife", false, 1, 0, true},
                                           RestartCase{"threeLives", false, 3, 2, true},
                                           RestartCase{"fullStock", false, 5, 4, true},
                                           RestartCase{"trialSpendsNothing", true, 3, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, ARestartedRunIsTheSameMapAndItsPauseButtonWorks) {
    start();
    profile()->setLife(3);
    game->overGame();
    settle();
    // Kept alive so that the pointer comparison in the wait below cannot match a new scene at the
    // same address.
    eng::RefPtr<eng::Scene> run(scene);
    // Item 1 of the game over menu is the restart button; item 0 in the pause menu is home.
    tap(dialog<DialogOverGame>()->getMenu()->getChildren().at(1));
    // Through the loading screen, which builds the run at 40 % and fades it in.
    eng::Scene* now = nullptr;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            now = eng::Director::getInstance()->getRunningScene();
            // A changed scene is not enough, because the loading screen comes first. The wait ends
            // when the running scene also has a game layer.
            return now != run.get() && now->getChildByName("gameLayer") != nullptr;
        },
        300));
    auto* again = dynamic_cast<GameScene*>(now->getChildByName("gameLayer"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getStageId(), 1);
    EXPECT_EQ(again->getMapId(), 1);
    EXPECT_EQ(again->getHeroId(), 0);
    ASSERT_NE(again->getHud(), nullptr);
    // Gives the new run time to fade in before its pause button is tapped.
    h.step(40);
    tap(again->getHud()->getPauseItem());
    EXPECT_NE(dynamic_cast<DialogPause*>(again->getPauseDialog()), nullptr);
}

TEST_F(DialogTest, HomeLeavesTheRunAtOnce) {
    start();
    game->pauseGame();
    settle();
    // The test looks into the old scene after the director has moved on, so it needs its own
    // reference.
    eng::RefPtr<eng::Scene> run(scene);
    tap(dialog<DialogPause>()->getMenu()->getChildren().at(0));
    // Unlike the fade to the menu after a win, this happens within the tap, with no frame stepped
    // in between.
    EXPECT_EQ(run->getChildrenCount(), 0u) << "the run is taken down with the dialog";
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), run.get());
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getChildByName("gameLayer"), nullptr);
}

TEST_F(DialogTest, NextFadesToTheMenu) {
    start();
    game->winGame();
    settle();
    auto* d = dialog<DialogStageClear>();
    eng::RefPtr<eng::Scene> run(scene);
    d->nextStage();
    // Disabled at once, so a second tap during the fade cannot start another change of scene.
    EXPECT_FALSE(d->getMenu()->isEnabled());
    eng::Director* director = eng::Director::getInstance();
    h.step();
    EXPECT_TRUE(director->isInTransition());
    // The run shows until the screen is dark; the menu is built after it has gone.
    h.step(28);
    EXPECT_EQ(director->getRunningScene(), run.get());
    EXPECT_TRUE(run->isRunning());
    h.step(2);
    // One, 28 and two frames make 31. The old run still shows at frame 29 and has stopped by frame
    // 31, so the swap falls at about half a second.
    EXPECT_FALSE(run->isRunning());
    EXPECT_NE(director->getRunningScene(), run.get());
    EXPECT_NE(director->getRunningScene(), nullptr);
}

}  // namespace

namespace {

// --- stars and the screen's edges -----------------------------------------------------

struct StarsCase {
    const char* name;
    int score;
    bool won;
    int stars;
};
class DialogResultStars : public ::testing::TestWithParam<StarsCase> {};

// Three stars need both a win and a score above zero; in the other rows there are none, and
// nothing in between is tested.
TEST_P(DialogResultStars, FollowTheResult) {
    EXPECT_EQ(DialogStageClear::starsOf(GetParam().score, GetParam().won), GetParam().stars);
}

INSTANTIATE_TEST_SUITE_P(Results, DialogResultStars,
                         ::testing::Values(StarsCase{"clearWithScore", 120, true, 3},
                                           StarsCase{"clearWithNothing", 0, true, 0},
                                           StarsCase{"gameOverWithScore", 120, false, 0},
                                           StarsCase{"gameOverWithNothing", 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, AGameOverShowsItsStarsUnlit) {
    start();
    // A score well above zero shows that it is the lost run, not an empty result, that keeps the
    // stars dark.
    hero->setScore(500);
    game->overGame();
    auto* d = dialog<DialogOverGame>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getLitStars(), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(d->getStar(i), nullptr) << i;
        // The stars are still there, but tinted: any colour other than white counts as unlit.
        EXPECT_NE(d->getStar(i)->getColor(), eng::Color3B::WHITE) << i;
    }
}

struct ScreenCase {
    int width, height;
};
class DialogOnScreen : public OutcomeTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(DialogOnScreen, EveryButtonLiesInsideTheScreen) {
    start();
    eng::Director* dir = eng::Director::getInstance();
    // Set before any dialog is created, so that each one is laid out for this screen size.
    dir->setFrameSize(GetParam().width, GetParam().height);
    const eng::Size vs = dir->getVisibleSize();
    struct Made {
        const char* name;
        // Returning the common base lets one loop handle all five dialogs, whatever their create
        // functions take.
        std::function<DialogPauseGame*()> make;
    };
    const Made dialogs[] = {
        {"pause", [] { return DialogPause::create(); }},
        {"revive with video", [] { return DialogRevive::create(1, false); }},
        {"revive without video", [] { return DialogRevive::create(2, true); }},
        {"stage clear", [] { return DialogStageClear::create(120, 30); }},
        {"game over", [] { return DialogOverGame::create(120, 30); }},
    };
    for (const Made& m : dialogs) {
        SCOPED_TRACE(m.name);
        DialogPauseGame* d = m.make();
        ASSERT_NE(d, nullptr);
        scene->addChild(d, 100);
        // A dialog starts above the screen, so measuring before the slide has ended would fail
        // every button.
        h.step(30);  // slid in
        ASSERT_NE(d->getMenu(), nullptr);
        int buttons = 0;
        for (eng::Node* item : d->getMenu()->getChildren()) {
            // The box is in the parent's coordinates. Both corners are converted to world space
            // before they are compared with the visible size, with half a unit allowed for
            // rounding.
            const eng::Rect r = item->getBoundingBox();
            const eng::Vec2 lo = item->getParent()->convertToWorldSpace({r.getMinX(), r.getMinY()});
            const eng::Vec2 hi = item->getParent()->convertToWorldSpace({r.getMaxX(), r.getMaxY()});
            EXPECT_GE(lo.x, -0.5f) << "button " << buttons;
            EXPECT_GE(lo.y, -0.5f) << "button " << buttons;
            EXPECT_LE(hi.x, vs.width + 0.5f) << "button " << buttons;
            EXPECT_LE(hi.y, vs.height + 0.5f) << "button " << buttons;
            ++buttons;
        }
        // Without this a dialog with an empty menu would pass, since the loop would have nothing
        // to check.
        EXPECT_GE(buttons, 2);
        // Taken off before the next one is made, so the dialogs do not pile up on the scene.
        d->removeFromParent();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogOnScreen,
                         ::testing::Values(ScreenCase{1280, 720}, ScreenCase{1024, 768},
                                           ScreenCase{2340, 1080}),
                         [](const auto& info) {
                             // Gives names such as 1280x720, so a failure tells the screen size at
                             // once.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
