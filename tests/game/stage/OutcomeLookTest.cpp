// What the player sees when a run stops: the game and its HUD dimmed under
// the dialog, and the result dialog on screen with its buttons.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "game/hud/DialogPause.h"
#include "game/hud/DialogRevive.h"
#include "game/hud/DialogStageClear.h"
#include "tests/game/stage/OutcomeFixture.h"

using namespace game;

namespace {

using OutcomeLookTest = outcome_test::OutcomeRun<true>;

int brightness(eng::Color4B c) {
    return c.r + c.g + c.b;
}

TEST_F(OutcomeLookTest, APauseDimsTheGameAndTheHud) {
    start();
    const float W = eng::Director::getInstance()->getVisibleSize().width;
    const float H = eng::Director::getInstance()->getVisibleSize().height;
    // The portrait (top left) and the ground (bottom middle), away from the paper.
    const eng::Vec2 portrait(75 / 1.8f, H - 70 / 1.8f);
    const eng::Vec2 ground(0.5f * W, 0.05f * H);
    h.step();
    const int portraitBefore = brightness(h.pixelAt(portrait)), groundBefore = brightness(h.pixelAt(ground));
    game->pauseGame();
    h.step(30);
    EXPECT_LT(brightness(h.pixelAt(portrait)), portraitBefore / 2) << "the HUD is under the overlay";
    EXPECT_LT(brightness(h.pixelAt(ground)), groundBefore / 2);
}

TEST_F(OutcomeLookTest, TheReviveOfferStandsWhollyOnScreen) {
    start();
    ASSERT_TRUE(kill());
    settle();
    h.step();
    auto* d = dynamic_cast<DialogRevive*>(game->getPauseDialog());
    ASSERT_NE(d, nullptr);
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    for (eng::Node* item : d->getMenu()->getChildren()) {
        eng::Rect r = item->getBoundingBox();
        eng::Vec2 lo = item->getParent()->convertToWorldSpace(r.origin);
        eng::Vec2 hi = item->getParent()->convertToWorldSpace({r.getMaxX(), r.getMaxY()});
        EXPECT_GE(lo.x, 0);
        EXPECT_GE(lo.y, 0);
        EXPECT_LE(hi.x, vs.width);
        EXPECT_LE(hi.y, vs.height);
    }
    // A blank spot of the paper is lit: the dialog is above the overlay.
    eng::Node* paper = d->getMenu()->getParent();
    eng::Size ps = paper->getContentSize();
    EXPECT_GT(brightness(h.pixelAt(paper->convertToWorldSpace({0.12f * ps.width, 0.55f * ps.height}))), 550);
}

}  // namespace
