// How a run stops and goes on: pause and resume, a death and its revive
// offers (gold, a rewarded video), the offer lapsing, and the results.
#include <gtest/gtest.h>

#include "engine/platform/Audio.h"
#include "engine/render/BitmapText.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/RunBuilder.h"
#include "game/heroes/Revive.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/DialogOverGame.h"
#include "game/hud/DialogPause.h"
#include "game/hud/DialogRevive.h"
#include "game/hud/DialogStageClear.h"
#include "game/services/DesktopServiceKit.h"
#include "tests/game/stage/OutcomeFixture.h"

using namespace game;
using outcome_test::OutcomeTest;

namespace {

// The frame counter and the hero's x are the two witnesses here: both must hold still while the
// dialog is open and grow again after the resume.
TEST_F(OutcomeTest, PauseFreezesTheRunUnderTheDialogAndResumeLetsItGo) {
    start();
    game->pauseGame();
    auto* d = dialog<DialogPause>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getParent(), scene);
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_TRUE(hero->isPaused());
    EXPECT_TRUE(game->isPaused());
    EXPECT_FALSE(hud->getPauseItem()->isEnabled());
    // Sampled after pauseGame(), so any change over the next 60 steps would mean the run still
    // moves under the dialog.
    const uint64_t frames = game->getFramesRun();
    const float x = hero->getPositionX();
    h.step(60);
    EXPECT_EQ(game->getFramesRun(), frames);
    EXPECT_FLOAT_EQ(hero->getPositionX(), x);
    // A second pause (the pause button, the back key, going to the
    // background) finds the dialog and changes nothing.
    game->pauseGame();
    EXPECT_EQ(dialog<DialogPause>(), d);

    // resumeGame() takes the dialog off the scene. This reference keeps the object alive so that
    // its parent can still be read afterwards.
    eng::RefPtr<DialogPause> keep(d);
    game->resumeGame();
    EXPECT_EQ(game->getPauseDialog(), nullptr);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_FALSE(hero->isPaused());
    EXPECT_TRUE(hud->getPauseItem()->isEnabled());
    h.step(10);
    EXPECT_GT(game->getFramesRun(), frames);
    EXPECT_GT(hero->getPositionX(), x);
}

TEST_F(OutcomeTest, TheResumeButtonAnswersOnlyOnceTheDialogHasSlidIn) {
    start();
    game->pauseGame();
    auto* d = dialog<DialogPause>();
    ASSERT_NE(d, nullptr);
    // Five frames fall inside the slide-in, where the menu must be disabled; the 30 further frames
    // carry the dialog to y = 0.
    h.step(5);
    ASSERT_NE(d->getMenu(), nullptr);
    EXPECT_FALSE(d->getMenu()->isEnabled());
    h.step(30);
    ASSERT_TRUE(d->getMenu()->isEnabled());
    EXPECT_FLOAT_EQ(d->getPositionY(), 0);
    // The resume button is the menu's second item.
    tap(d->getMenu()->getChildren().at(1));
    EXPECT_FALSE(game->isGamePaused());
    EXPECT_EQ(game->getPauseDialog(), nullptr);
}

TEST_F(OutcomeTest, ADeathOnTheGroundOffersARevive) {
    start();
    ASSERT_TRUE(kill());
    auto* d = dialog<DialogRevive>();
    ASSERT_NE(d, nullptr);
    // 300 is the price of the first offer in a run; the second costs 600.
    EXPECT_EQ(d->getCost(), 300);
    EXPECT_NE(d->getVideoButton(), nullptr);
    // The count goes up when the offer opens, not when it is accepted.
    EXPECT_EQ(game->getReviveCount(), 1);
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), game);
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_TRUE(game->isPaused());
    EXPECT_NE(game->summaryLine().find("outcome=died"), std::string::npos) << game->summaryLine();
    // Neither resume (the back key's other half) nor another death closes the offer.
    game->resumeGame();
    // A repeated death must leave the count at 1, or it would use up the second of the run's two
    // offers.
    game->dieGame();
    EXPECT_EQ(dialog<DialogRevive>(), d);
    EXPECT_EQ(game->getReviveCount(), 1);
}

TEST_F(OutcomeTest, GoldRevivesAtThreeHundredThenSixHundredAndTheThirdDeathEndsTheRun) {
    start();
    // 1000 covers both prices: 1000 - 300 leaves 700, and 700 - 600 leaves 100.
    profile()->setUpGoldExplored(1000);
    ASSERT_TRUE(kill());
    // tap() aims at where the button is at that moment, so the dialog has to finish sliding first.
    settle();
    tap(dialog<DialogRevive>()->getCoinButton());
    EXPECT_EQ(profile()->getGoldExplored(), 700);
    EXPECT_EQ(game->getPauseDialog(), nullptr);
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_EQ(hero->getHealth(), hero->getMaxHealth());
    EXPECT_EQ(hero->getDieHard(), 1);
    EXPECT_EQ(hero->getFSM()->getCurrentState(), Revive::getInstance());
    EXPECT_EQ(hero->getB2Body(), nullptr) << "no body while lifted";
    EXPECT_EQ(countCalls("analyticsLogEvent Button|Revive|By Coin|1"), 1);
    for (auto* heart : hud->getListBlood()) EXPECT_TRUE(heart->isVisible());
    // The revive ends with the hero back on his feet with a body.
    ASSERT_TRUE(h.stepUntil([&] { return hero->getB2Body() != nullptr; }, 600));
    EXPECT_FALSE(hero->getNoActive());
    // Gives the hero a second to run on the ground again, because a death while falling gets no
    // offer.
    h.step(60);

    ASSERT_TRUE(kill());
    settle();
    auto* second = dialog<DialogRevive>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getCost(), 600);
    tap(second->getCoinButton());
    EXPECT_EQ(profile()->getGoldExplored(), 100);
    ASSERT_TRUE(h.stepUntil([&] { return hero->getB2Body() != nullptr; }, 600));
    h.step(60);

    // kill() returns once any dialog is up, so the cast below is what tells game over from a third
    // offer.
    ASSERT_TRUE(kill());
    EXPECT_NE(dialog<DialogOverGame>(), nullptr) << "only two offers in a run";
    EXPECT_TRUE(game->isOver());
}

TEST_F(OutcomeTest, TooLittleGoldLeavesTheOfferOpenWithANotice) {
    start();
    // One gold short of the 300 asked, the closest balance that must be refused.
    profile()->setUpGoldExplored(299);
    ASSERT_TRUE(kill());
    settle();
    auto* d = dialog<DialogRevive>();
    // Counted before the tap, so the notice shows up as exactly one more child of the dialog.
    const size_t children = d->getChildrenCount();
    tap(d->getCoinButton());
    EXPECT_EQ(profile()->getGoldExplored(), 299);
    EXPECT_EQ(dialog<DialogRevive>(), d);
    EXPECT_EQ(d->getChildrenCount(), children + 1) << "the toast";
    // The menu must stay usable after a refusal, so the player can still choose the video or close
    // the offer.
    EXPECT_TRUE(d->getMenu()->isEnabled());
    EXPECT_EQ(hero->getHealth(), 0);
}

TEST_F(OutcomeTest, AWatchedVideoRevivesOnceAndTheNextOfferHasNoVideo) {
    start();
    ASSERT_TRUE(kill());
    settle();
    auto* d = dialog<DialogRevive>();
    tap(d->getVideoButton());
    EXPECT_FALSE(d->getVideoButton()->isEnabled());
    EXPECT_TRUE(d->getCoinButton()->isEnabled()) << "only the video button goes";
    EXPECT_EQ(countCalls("adsShow rewarded"), 1);
    // Height before the lift starts; the check half way up measures from here.
    const float y = hero->getPositionY();
    // The notices come in three steps. The reward only marks the video as watched, the
    // will-dismiss notice performs the revive, and by the did-dismiss notice nothing is pending.
    kit->fireReward(AdmobHelper::kRewarded);
    EXPECT_TRUE(game->getRewardWatched());
    EXPECT_EQ(dialog<DialogRevive>(), d) << "the revive waits for the video to close";
    kit->fireWillDismiss(AdmobHelper::kRewarded);
    EXPECT_EQ(game->getPauseDialog(), nullptr);
    EXPECT_EQ(hero->getFSM()->getCurrentState(), Revive::getInstance());
    kit->fireDidDismiss(AdmobHelper::kRewarded);
    EXPECT_FALSE(game->getRewardPending());
    EXPECT_EQ(countCalls("analyticsLogEvent Button|Revive|By Vungle|1"), 1);
    // One lift of three radii over 1.43 s, not two: half way up after half the time.
    h.step(43);
    // 43 frames at 60 a second are about 0.72 s, half of 1.43 s, so half of three radii is
    // expected: 1.5. Two lifts running together would have reached about 3 radii by now.
    EXPECT_NEAR(hero->getPositionY() - y, 1.5f * hero->getTrueRadiusOfHero(), 1.0f);

    ASSERT_TRUE(h.stepUntil([&] { return hero->getB2Body() != nullptr; }, 600));
    h.step(60);
    ASSERT_TRUE(kill());
    auto* second = dialog<DialogRevive>();
    ASSERT_NE(second, nullptr);
    // The button is absent, not just disabled, so code that handles a later offer has to expect
    // null here.
    EXPECT_EQ(second->getVideoButton(), nullptr);
}

TEST_F(OutcomeTest, OnADesktopTheVideoIsAThreeSecondOverlayThatRevives) {
    // Replaces the recording kit before the run is built. The fixture's kit pointer no longer
    // refers to the installed kit, so this test uses neither its fire calls nor countCalls().
    ServiceKit::install(std::make_unique<DesktopServiceKit>(h.dataDir()));
    start();
    ASSERT_TRUE(kill());
    settle();
    tap(dialog<DialogRevive>()->getVideoButton());
    // The limit is 240 frames. A three-second video needs about 180, and the offer would lapse
    // about 300 frames after opening, some 30 of which settle() has used.
    ASSERT_TRUE(h.stepUntil([&] { return game->getPauseDialog() == nullptr; }, 60 * 4))
        << "revived when the video closed, before the offer lapsed";
    EXPECT_TRUE(game->getRewardWatched());
    EXPECT_FALSE(game->getRewardPending());
    EXPECT_EQ(hero->getFSM()->getCurrentState(), Revive::getInstance());
}

TEST_F(OutcomeTest, TheSelfPlayingRunTakesTheVideoThenGoldWhenItHasEnough) {
    ServiceKit::install(std::make_unique<DesktopServiceKit>(h.dataDir()));
    // Plays itself for this test only.
    struct Autoplay {
        // The setting outlives a run, so it is tied to an object: the destructor clears it even
        // when an ASSERT leaves the test early, and later tests do not play themselves.
        Autoplay() { RunBuilder::setAutoplay(true); }
        ~Autoplay() { RunBuilder::setAutoplay(false); }
    } autoplay;
    start();
    ASSERT_TRUE(kill());
    // A lapsed offer is replaced by the game over dialog, so the pointer turning null within these
    // 300 frames means a revive.
    const bool revived = h.stepUntil([&] { return game->getPauseDialog() == nullptr; }, 60 * 5);
    EXPECT_TRUE(revived && game->getRewardWatched()) << "the video, before the offer lapsed";
    ASSERT_TRUE(h.stepUntil([&] { return hero->getB2Body() != nullptr; }, 600));
    h.step(60);
    // Exactly the second offer's price, so a payment in gold leaves 0.
    profile()->setUpGoldExplored(600);
    ASSERT_TRUE(kill());
    EXPECT_TRUE(h.stepUntil([&] { return game->getPauseDialog() == nullptr; }, 60 * 5));
    EXPECT_EQ(profile()->getGoldExplored(), 0) << "the second offer paid in gold";
}

TEST_F(OutcomeTest, ARewardNobodyAskedForRevivesNobody) {
    start();
    ASSERT_TRUE(kill());
    // The video button was not tapped, so the same three notices that revive in the video test
    // must have no effect here.
    kit->fireReward(AdmobHelper::kRewarded);
    kit->fireWillDismiss(AdmobHelper::kRewarded);
    kit->fireDidDismiss(AdmobHelper::kRewarded);
    EXPECT_NE(dialog<DialogRevive>(), nullptr);
    EXPECT_FALSE(game->getRewardWatched());
    EXPECT_EQ(hero->getHealth(), 0);
}

TEST_F(OutcomeTest, AVideoEndingAfterTheOfferLapsedDoesNotUndoThePaidResult) {
    start();
    ASSERT_TRUE(kill());
    settle();
    tap(dialog<DialogRevive>()->getVideoButton());
    // Asking for the video disables only its own button, so the offer can still be closed while
    // the video is pending.
    tap(dialog<DialogRevive>()->getCloseButton());
    ASSERT_NE(dialog<DialogOverGame>(), nullptr);
    // Read after game over has paid the run, so the late notices are checked against the final
    // balance.
    const int gold = profile()->getGoldExplored();
    kit->fireReward(AdmobHelper::kRewarded);
    kit->fireWillDismiss(AdmobHelper::kRewarded);
    kit->fireDidDismiss(AdmobHelper::kRewarded);
    EXPECT_NE(dialog<DialogOverGame>(), nullptr);
    EXPECT_TRUE(game->isOver());
    // The late notices must still clear the pending request, even though they revive nobody.
    EXPECT_FALSE(game->getRewardPending());
    EXPECT_EQ(hero->getHealth(), 0);
    EXPECT_EQ(profile()->getGoldExplored(), gold);
    // Nor does a revive asked for straight, with no offer open.
    game->reviveHero();
    EXPECT_TRUE(game->isOver());
    EXPECT_EQ(hero->getHealth(), 0);
}

TEST_F(OutcomeTest, AnUntouchedOfferLapsesIntoGameOverAfterFiveSeconds) {
    start();
    ASSERT_TRUE(kill());
    int ticks = 0;
    // The cap of 400 keeps the loop from running forever if the offer never lapses.
    while (dialog<DialogRevive>() && ticks < 400) {
        h.step();
        ++ticks;
    }
    // Five seconds at 60 frames a second are 300 ticks, with 8 allowed either way.
    EXPECT_NEAR(ticks, 300, 8);
    ASSERT_NE(dialog<DialogOverGame>(), nullptr);
    EXPECT_EQ(countCalls("analyticsLogEvent"), 0);
    // The run stays over: exactly one result.
    h.step(120);
    int results = 0;
    // The game over dialog is also a DialogStageClear, so this cast counts both kinds of result;
    // each match adds 1.
    for (eng::Node* c : scene->getChildren()) results += dynamic_cast<DialogStageClear*>(c) != nullptr;
    EXPECT_EQ(results, 1);
    EXPECT_NE(game->summaryLine().find("outcome=over"), std::string::npos);
}

TEST_F(OutcomeTest, ADeathWhileFallingGoesStraightToGameOver) {
    start();
    // No frame runs between setting the downward speed and dieGame(), so the hero is still falling
    // when the death is judged.
    hero->getB2Body()->SetLinearVelocity(b2Vec2(0, -5));
    game->dieGame();
    EXPECT_NE(dialog<DialogOverGame>(), nullptr);
    EXPECT_EQ(game->getReviveCount(), 0);
}

TEST_F(OutcomeTest, ATrialNeverOffersARevive) {
    start(1, 1, true);
    ASSERT_TRUE(kill());
    EXPECT_NE(dialog<DialogOverGame>(), nullptr);
}

TEST_F(OutcomeTest, GameOverPaysTheRunWithTheHerosBonusAndFeedsTheQuest) {
    start();
    // The call adds to the bonus, so passing the difference brings it to exactly 10, whatever it
    // was; the score bonus is brought to 20 the same way.
    profile()->increaseBonusGold(10 - profile()->getBonusGold());
    profile()->increaseBonusScore(20 - profile()->getBonusScore());
    const int gold = profile()->getGoldExplored(), score = profile()->getCurrentScore();
    // getNumberQuest() reports what readDataQuest() last loaded, so the quest is read again after
    // the run to see its progress.
    profile()->readDataQuest(3);
    const int quest = profile()->getNumberQuest();
    hero->setCoinExplored(57);
    hero->setScore(215);
    game->overGame();
    auto* d = dialog<DialogOverGame>();
    ASSERT_NE(d, nullptr);
    // The bonuses are percentages: 10% of 57 is 5.7, paid as 5, and 20% of 215 is 43.
    EXPECT_EQ(profile()->getGoldExplored(), gold + 57 + 5);
    EXPECT_EQ(profile()->getCurrentScore(), score + 215 + 43);
    profile()->readDataQuest(3);
    // The quest advances by the plain score of 215, without the 43 of bonus.
    EXPECT_EQ(profile()->getNumberQuest(), quest + 215);
    EXPECT_EQ(d->getFigure(2)->getString(), "5");
    EXPECT_EQ(d->getFigure(3)->getString(), "43");
    EXPECT_EQ(countCalls("adsShow top_banner"), 1);
    // Nothing ends the run twice.
    game->winGame();
    game->overGame();
    game->dieGame();
    EXPECT_EQ(profile()->getGoldExplored(), gold + 57 + 5);
    EXPECT_FALSE(game->isWon());
}

TEST_F(OutcomeTest, AWinAndAFallInOneFrameOpenOnlyTheStageClear) {
    start();
    hero->setCoinExplored(10);
    const int gold = profile()->getGoldExplored();
    game->winGame();
    // No step separates the two calls, so they fall in one frame; the first outcome stands and the
    // coins are paid once.
    game->overGame();
    EXPECT_NE(dialog<DialogStageClear>(), nullptr);
    EXPECT_EQ(dynamic_cast<DialogOverGame*>(game->getPauseDialog()), nullptr);
    EXPECT_EQ(profile()->getGoldExplored(), gold + 10);
    EXPECT_NE(game->summaryLine().find("outcome=won"), std::string::npos);
}

TEST_F(OutcomeTest, ATrialShowsItsFiguresButPaysAndUnlocksNothing) {
    start(1, 1, true);
    const int gold = profile()->getGoldExplored(), score = profile()->getCurrentScore();
    profile()->readDataQuest(3);
    const int quest = profile()->getNumberQuest();
    hero->setCoinExplored(30);
    hero->setScore(100);
    game->winGame();
    auto* d = dialog<DialogStageClear>();
    ASSERT_NE(d, nullptr);
    // The dialog still shows the hero's coins and score, while the profile checks below must match
    // the values read before the win.
    EXPECT_EQ(d->getFigure(0)->getString(), "30");
    EXPECT_EQ(d->getFigure(1)->getString(), "100");
    EXPECT_EQ(profile()->getGoldExplored(), gold);
    EXPECT_EQ(profile()->getCurrentScore(), score);
    EXPECT_EQ(profile()->getCurrentMapUnLocked(), 1);
    EXPECT_FALSE(profile()->getIsGetNewMap());
    profile()->readDataQuest(3);
    EXPECT_EQ(profile()->getNumberQuest(), quest);
}

TEST_F(OutcomeTest, RunningPastTheEndWinsAndThePictureIsCaptured) {
    start();
    // Carry the hero to the last screen; the camera stops and he runs out.
    const float W = eng::Director::getInstance()->getVisibleSize().width;
    b2Body* b = hero->getB2Body();
    // Box2D positions are pixels divided by 32. The body keeps its height and is placed half a
    // screen before the map's end.
    b->SetTransform(b2Vec2((game->getMapWidth() - W / 2) / 32, b->GetPosition().y), 0);
    ASSERT_TRUE(h.stepUntil([&] { return game->isWon(); }, 600)) << game->summaryLine();
    ASSERT_NE(dialog<DialogStageClear>(), nullptr);
    EXPECT_EQ(profile()->getCurrentMapUnLocked(), 2);
    EXPECT_TRUE(profile()->getIsGetNewMap());
    EXPECT_EQ(countCalls("adsShow top_banner"), 1);
    // Two seconds for the fireworks to begin.
    h.step(120);
    auto* d = dialog<DialogStageClear>();
    EXPECT_GT(d->getFireworks(), 0);
}

}  // namespace
