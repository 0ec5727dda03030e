// The cooldown button: charges, cooldown counter, radial fill, blocking,
// silence and refresh, tick by tick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/BitmapText.h"
#include "engine/render/RadialProgress.h"
#include "game/hud/MyButton.h"
#include "tests/game/hud/HudFixture.h"

using namespace game;

namespace {

// Puts one button made from generated pictures into a headless scene and follows its state through
// taps and single ticks, 60 to the second. A press uses a charge and closes the button to touches;
// the cooldown's end opens it and restores the charges. While charges remain, the test plays the
// part of the owning scene by calling setCanTouch(true) between presses. `assets` is declared
// after `h`, so its asset root is set once the engine is up.
struct MyButtonTest : ::testing::Test {
    testkit::Headless h;
    hud_test::WidgetAssets assets;
    MyButton* button = nullptr;
    eng::Vec2 centre{100, 100};

    void SetUp() override {
        // The pictures have to exist before create() is given their paths.
        assets.picture("b/main.png", 60, 60);
        assets.picture("b/base.png", 60, 60, {40, 40, 40, 255});
        eng::Scene* s = h.run();
        button = MyButton::create("b/main.png", "b/base.png", centre);
        ASSERT_NE(button, nullptr);
        s->addChild(button);
        // The button is in the scene before its events are added, and one step runs before the
        // first tap.
        button->addEvents();
        h.step();
    }
    void press() { h.tap(centre); }
    bool counterShows() const { return button->getNumberCoolDown()->isVisible(); }
    std::string counter() const { return button->getNumberCoolDown()->getString(); }
    bool usesShow() const { return button->getNumberUseLb()->isVisible(); }
    std::string uses() const { return button->getNumberUseLb()->getString(); }
};

TEST_F(MyButtonTest, OneChargeCoolsDownAtOnceAndNeverShowsTheUses) {
    button->setTimeCoolDown(2);
    EXPECT_FALSE(usesShow());
    press();
    EXPECT_TRUE(button->getIsActive());
    // With a single charge there is nothing left to use, so the press closes the button and starts
    // the 2 s counter together.
    EXPECT_FALSE(button->getCanTouch());
    EXPECT_FALSE(usesShow());
    EXPECT_TRUE(counterShows());
    // 2 s from the press plus the tick it arrived in.
    h.step(120);
    EXPECT_TRUE(button->getCanTouch());
    EXPECT_FALSE(button->getIsActive());
    EXPECT_FALSE(usesShow());
}

TEST_F(MyButtonTest, ThreeChargesCountDownAndComeBackAfterTheCooldown) {
    button->setTimeCoolDown(1.5f);
    button->addNumberOfUse(3);
    ASSERT_TRUE(usesShow());
    EXPECT_EQ(uses(), "3");
    press();
    EXPECT_EQ(uses(), "2");
    EXPECT_FALSE(button->getCanTouch());
    press();  // refused until the scene re-enables the button
    EXPECT_EQ(uses(), "2");
    // Stands in for the scene, which reopens the button between charges. Without it the next press
    // would be refused like the one above.
    button->setCanTouch(true);
    press();
    EXPECT_EQ(uses(), "1");
    button->setCanTouch(true);
    press();
    EXPECT_FALSE(usesShow());
    EXPECT_EQ(button->getNumberOfUseHasNotUsedYet(), 0);
    // 95 ticks cover the 1.5 s cooldown, 90 ticks, with a few to spare; then all three charges are
    // back.
    h.step(95);
    EXPECT_TRUE(usesShow());
    EXPECT_EQ(uses(), "3");
    EXPECT_TRUE(button->getCanTouch());
}

TEST_F(MyButtonTest, CounterShowsWholeSecondsAndHidesUnderOne) {
    button->setTimeCoolDown(3);
    press();
    EXPECT_EQ(counter(), "2");  // a tick has passed since the press: 2.98 s left
    std::vector<std::string> seen;
    // The limit of 200 ticks is a little over the 180 of a 3 s cooldown, so a timer that stuck
    // could not hang the test.
    for (int i = 0; i < 200 && button->getmTimer() > 0; ++i) {
        // Records a text only when it changes, so many ticks of "2" leave one entry.
        if (counterShows() && (seen.empty() || seen.back() != counter())) seen.push_back(counter());
        h.step();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "1"}));
    EXPECT_FALSE(counterShows());
}

TEST_F(MyButtonTest, TheCounterShowsFromOneSecondUpAndHidesForTheLastSecond) {
    button->setTimeCoolDown(1.5f);
    press();
    EXPECT_TRUE(counterShows());
    EXPECT_EQ(counter(), "1");
    // 0.9 s is below the one second limit but well before the end, so the counter is hidden while
    // the cooldown still runs.
    ASSERT_TRUE(h.stepUntil([&] { return button->getmTimer() < 0.9f; }, 120));
    EXPECT_GT(button->getmTimer(), 0);
    EXPECT_FALSE(counterShows());
}

TEST_F(MyButtonTest, ShortCooldownNeverShowsTheCounterAndTheRadialFillsUp) {
    button->setTimeCoolDown(0.5f);
    // Calls the handler directly instead of tapping, so no tick passes and the fill is still
    // exactly 0.
    button->onTouchBegan(centre);
    EXPECT_FALSE(counterShows());
    EXPECT_FLOAT_EQ(button->getMain()->getPercentage(), 0);
    h.step(15);
    // 15 ticks are 0.25 s, half of the 0.5 s cooldown, so the fill should be near 50.
    float mid = button->getMain()->getPercentage();
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 60);
    h.step(20);
    EXPECT_FLOAT_EQ(button->getMain()->getPercentage(), 100);
    EXPECT_TRUE(button->getCanTouch());
}

TEST_F(MyButtonTest, TouchesOutsideOrWhileBlockedChangeNothing) {
    button->setTimeCoolDown(1);
    h.tap({300, 300});
    EXPECT_FALSE(button->getIsActive());
    // Blocking is a flag of its own: presses are ignored while getCanTouch() still says true.
    button->setIsBlocked(true);
    press();
    EXPECT_FALSE(button->getIsActive());
    EXPECT_TRUE(button->getCanTouch());
    EXPECT_FALSE(button->onTouchBegan(centre));  // never claims a touch
}

TEST_F(MyButtonTest, SilenceStartsOrRestartsAFullCooldown) {
    button->setTimeCoolDown(2);
    button->silence();
    EXPECT_FALSE(button->getCanTouch());
    EXPECT_FLOAT_EQ(button->getmTimer(), 2);
    h.step(60);
    EXPECT_NEAR(button->getmTimer(), 1, 0.05);
    button->silence();
    EXPECT_FLOAT_EQ(button->getmTimer(), 2);  // from the full length again
    // The first cooldown would have ended 60 ticks into these 90. The button is still closed, so
    // that earlier end was dropped; 40 more ticks pass the full 120.
    h.step(90);
    EXPECT_FALSE(button->getCanTouch());
    h.step(40);
    EXPECT_TRUE(button->getCanTouch());
}

TEST_F(MyButtonTest, ACooldownOfZeroOrLessReadsFullAndEndsAtOnce) {
    for (float cd : {0.0f, -4.0f}) {
        // Brings the button back to ready, so the second value does not start from the state left
        // by the first.
        button->refresh();
        button->setTimeCoolDown(cd);
        button->onTouchBegan(centre);
        EXPECT_FLOAT_EQ(button->getMain()->getPercentage(), 100) << cd;
        EXPECT_FALSE(counterShows()) << cd;
        h.step(2);
        EXPECT_TRUE(button->getCanTouch()) << cd;
        // Elapsed time divided by a zero cooldown would be 0/0, which is NaN, so the fill is
        // checked for it after the end as well.
        EXPECT_FALSE(std::isnan(button->getMain()->getPercentage())) << cd;
    }
}

TEST_F(MyButtonTest, RefreshReturnsToReadyWithFullCharges) {
    button->setTimeCoolDown(5);
    button->addNumberOfUse(2);
    press();
    button->setCanTouch(true);
    press();
    ASSERT_FALSE(button->getCanTouch());
    // Refreshing in mid cooldown restores both charges at once and cancels the pending end. The
    // 400 ticks below outlast the old 5 s, or 300 ticks.
    button->refresh();
    EXPECT_TRUE(button->getCanTouch());
    EXPECT_FALSE(button->getIsActive());
    EXPECT_EQ(button->getNumberOfUseHasNotUsedYet(), 2);
    EXPECT_EQ(uses(), "2");
    h.step(400);  // the old cooldown's end was dropped
    EXPECT_TRUE(button->getCanTouch());
    EXPECT_EQ(button->getNumberOfUseHasNotUsedYet(), 2);
}

// Charges: shown from two up, before the first press and again after the cooldown.
struct ChargesCase {
    int uses;
    bool shown;
};
// Adds a parameter to the existing fixture, so each case gets the same SetUp and a new button.
struct MyButtonCharges : MyButtonTest, ::testing::WithParamInterface<ChargesCase> {};

TEST_P(MyButtonCharges, ShowFromTwoUpAndComeBackAfterTheCooldown) {
    const ChargesCase& c = GetParam();
    button->setTimeCoolDown(1);
    button->addNumberOfUse(c.uses);
    EXPECT_EQ(usesShow(), c.shown);
    if (c.shown) {
        EXPECT_EQ(uses(), std::to_string(c.uses));
    }
    for (int i = 0; i < c.uses; ++i) {
        // Each press closes the button, so it is reopened before the next; on the first pass it is
        // already open.
        button->setCanTouch(true);
        press();
    }
    EXPECT_EQ(button->getNumberOfUseHasNotUsedYet(), 0);
    EXPECT_FALSE(usesShow());
    h.step(65);
    EXPECT_TRUE(button->getCanTouch());
    // One charge stays without a label even after the cooldown, while four go down to a hidden 0
    // and return as "4".
    EXPECT_EQ(usesShow(), c.shown);
    if (c.shown) {
        EXPECT_EQ(uses(), std::to_string(c.uses));
    }
}

// The last argument names the cases uses1, uses2 and uses4; gtest needs these names to be unique
// and without spaces.
INSTANTIATE_TEST_SUITE_P(Uses, MyButtonCharges,
                         ::testing::Values(ChargesCase{1, false}, ChargesCase{2, true}, ChargesCase{4, true}),
                         [](const auto& info) { return "uses" + std::to_string(info.param.uses); });

}  // namespace
