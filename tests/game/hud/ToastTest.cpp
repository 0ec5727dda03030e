/*
 * Runs two HUD widgets in a headless scene and reads their size, opacity, turn and scale after a
 * fixed number of ticks. Placeholder pictures are written before the widgets are created, and time
 * moves only through h.step.
 */
#include <gtest/gtest.h>

#include "game/hud/CustomLayerToToast.h"
#include "game/hud/Twinkle.h"
#include "tests/game/hud/HudFixture.h"

using namespace game;

namespace {

TEST(Toast, WrapsAtNineTenthsOfTheScreenGrowsItsStripAndRemovesItself) {
    testkit::Headless h;
    hud_test::WidgetAssets assets;
    assets.picture("UI/toast.png", 100, 20, {0, 0, 0, 255});
    eng::Scene* s = h.run();
    auto* shortOne = CustomLayerToToast::create("Boss is coming", 1.0f);
    std::string text;
    // Thirty copies of 14 characters make 420, far too wide for one line, so the text has to wrap.
    for (int i = 0; i < 30; ++i) text += "a long notice ";
    auto* longOne = CustomLayerToToast::create(text, 1.0f);
    ASSERT_NE(shortOne, nullptr);
    ASSERT_NE(longOne, nullptr);
    s->addChild(shortOne);
    s->addChild(longOne);
    float W = eng::Director::getInstance()->getVisibleSize().width;
    EXPECT_LE(longOne->getContentSize().width, 0.9f * W + 0.5f);
    EXPECT_GT(longOne->getContentSize().height, 2 * shortOne->getContentSize().height);
    ASSERT_NE(longOne->getBackground(), nullptr);
    EXPECT_GT(longOne->getBackground()->getBoundingBox().size.height,
              longOne->getContentSize().height * 1.3f);
    EXPECT_EQ(longOne->getBackground()->getOpacity(), 170);
    // Two ticks more than the one second both toasts were given.
    h.step(62);
    EXPECT_EQ(s->getChildrenCount(), 0u);
}

TEST(Twinkle, TurnsAndPulses) {
    testkit::Headless h;
    hud_test::WidgetAssets assets;
    assets.picture("UI/twinkle.png", 16, 16);
    eng::Scene* s = h.run();
    Twinkle* t = Twinkle::create();
    ASSERT_NE(t, nullptr);
    s->addChild(t);
    h.step(30);
    // Half a second gives half a turn; fmod drops whole turns, and 7 degrees of slack allow for a
    // tick or so.
    EXPECT_NEAR(std::fmod(t->getRotation(), 360.0f), 180.0f, 7.0f);
    EXPECT_LT(t->getScale(), 1.0f);
}

}  // namespace
