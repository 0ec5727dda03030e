/*
 * Builds the revive offer and lets it run out. Set-up prices the offer, lays the buttons on the
 * paper, starts a repeating tick and then the slide-in, so the countdown already runs while the
 * dialog arrives. A press on a button goes to the base class actions, and a countdown that reaches
 * zero takes the same way out as the close button.
 */
#include "game/hud/DialogRevive.h"

#include <cmath>
#include <cstdio>

#include "engine/render/BitmapText.h"
#include "engine/render/LoadingBar.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/ui/MenuItem.h"

namespace game {

// The third offer costs 300 * 2^2 = 1200. Zero and negative numbers get the base price, and the
// result fits a 32-bit int up to n = 23.
int DialogRevive::calGoldRevive(int n) {
    if (n <= 1) return 300;
    return static_cast<int>(300.0 * std::pow(2.0, n - 1));
}

DialogRevive* DialogRevive::create(int reviveCount, bool withoutVideo) {
    auto* d = new DialogRevive();
    if (!d->initWithOffer(reviveCount, withoutVideo)) {
        delete d;
        return nullptr;
    }
    d->autorelease();
    return d;
}

bool DialogRevive::initWithOffer(int reviveCount, bool withoutVideo) {
    if (!DialogPauseGame::init()) return false;
    cost = calGoldRevive(reviveCount);
    const float W = visibleSize.width, H = visibleSize.height;
    eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();

    eng::Sprite* paper = picture(std::string(kDir) + "paper_revive.png", {W / 2, H / 3});
    eng::Size ps = paper->getContentSize();
    // Makes the paper half the screen wide before fitToHeight(). The buttons are placed with the
    // unscaled size `ps`, as they are its descendants and scale with it.
    if (ps.width > 0) paper->setScale(fitToHeight() * W / 2 / ps.width);
    paper->setPosition(origin.x + W / 2, origin.y + 2 * H / 3);
    addChild(paper);

    coinButton = button(std::string(kDir) + "btn_revive.png", [this] { replayGame(cost, false); });
    eng::Size bs = coinButton->getContentSize();
    if (withoutVideo) {
        coinButton->setPosition(ps.width / 2, 0);
    } else {
        coinButton->setAnchorPoint({0, 0.5f});
        coinButton->setPosition(0, 0);
    }
    timeBar = eng::LoadingBar::create(std::string(kDir) + "timeline_revive.png", 100);
    if (timeBar) {
        timeBar->setPosition(bs.width / 2.05f, 0.275f * bs.height);
        coinButton->addChild(timeBar);
    }

    // The offer lapses by itself: every tenth of a second the bar loses 2 %.
    runAction(eng::RepeatForever::create(eng::Sequence::create(eng::DelayTime::create(kTickSeconds),
                                                               eng::CallFunc::create([this] { tick(); }))));

    closeButton = button(std::string(kDir) + "btn_close.png", [this] { overGame(); });
    closeButton->setAnchorPoint({1, 1});
    closeButton->setPosition(ps.width, 0.8f * ps.height);
    if (!withoutVideo) {
        videoButton = button(std::string(kDir) + "btn_video.png", [this] { replayGame(cost, true); });
        videoButton->setTag(kVideoTag);
        videoButton->setAnchorPoint({1, 0.5f});
        videoButton->setPosition(ps.width, 0);
    }
    // Without the video offer videoButton is still null, and addMenu() skips it.
    addMenu(paper, {coinButton, videoButton, closeButton});

    char text[16];
    std::snprintf(text, sizeof text, "%i", cost);
    if (auto* price = eng::BitmapText::create("fonts/font_coin-export.fnt", text)) {
        price->setFontSize(0.75f * closeButton->getContentSize().height);
        price->setAnchorPoint({0, 0});
        price->setPosition(0.43f * bs.width, 0.43f * bs.height);
        coinButton->addChild(price);
    }
    // Has to follow addMenu(), because the entrance enables the menu that exists when it starts.
    effect();
    return true;
}

// The first tick takes 50 to 49 and the bar to 98 %. At zero overGame() removes the dialog and may
// drop the last reference to it, so that call must stay the final statement.
void DialogRevive::tick() {
    if (countdown <= 0) return;  // already lapsed
    countdown -= 1;
    if (timeBar) timeBar->setPercent(static_cast<float>(countdown * 2));
    if (countdown <= 0) overGame();
}

}  // namespace game
