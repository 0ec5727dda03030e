/*
 * Runs the charges and the cooldown of a touch button. A touch inside the box spends a charge in
 * onTouchBegan(); the last one starts runTimer(), whose ticks fill the radial picture, and
 * schedules checkInterval(), which gives the charges back. The two callbacks run side by side
 * under their own keys, so whoever stops a cooldown has to stop both. The result is left in flags
 * such as isActive and canTouch for others to poll.
 */
#include "game/hud/MyButton.h"

#include <cstdio>

#include "engine/input/InputRouter.h"
#include "engine/render/BitmapText.h"
#include "engine/render/RadialProgress.h"
#include "engine/scene/Director.h"

namespace game {

namespace {

// Drops the fraction: 2.9 reads "2".
std::string whole(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%i", static_cast<int>(v));
    return buf;
}

}  // namespace

MyButton* MyButton::create(const std::string& mainImage, const std::string& baseImage,
                           const eng::Vec2& position) {
    auto* b = new MyButton();
    if (!b->init() || !b->setTexture(baseImage) || !b->setUp(mainImage, position)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

MyButton::~MyButton() = default;

bool MyButton::setUp(const std::string& mainImage, const eng::Vec2& position) {
    eng::Size size = getContentSize();
    eng::Sprite* face = eng::Sprite::create(mainImage);
    if (!face) return false;
    main = eng::RadialProgress::create(face);
    if (!main) return false;
    main->setPercentage(100);
    main->setPosition(size.width / 2, size.height / 2);
    addChild(main);
    setPosition(position);
    numberOfUse = numberOfUseHasNotUsedYet = 1;
    float fontSize = size.height / 2.2f;
    numberCoolDown = eng::BitmapText::create(kCountFont, "0");
    numberUseLb = eng::BitmapText::create(kCountFont, whole(static_cast<float>(numberOfUse)));
    for (eng::BitmapText* l : {numberCoolDown, numberUseLb}) {
        if (!l) continue;
        l->setFontSize(fontSize);
        l->setAnchorPoint({0.5f, 0.15f});
        l->setVisible(false);
        addChild(l, 1);
    }
    if (numberCoolDown) numberCoolDown->setPosition(size.width / 2, size.height / 2);
    if (numberUseLb) numberUseLb->setPosition(0.7f * size.width, 0.3f * size.height);
    isBlocked = false;
    canTouch = true;
    isActive = false;
    return true;
}

void MyButton::showUses(int n) {
    if (!numberUseLb) return;
    numberUseLb->setString(whole(static_cast<float>(n)));
    numberUseLb->setVisible(true);
}

// Sets both the full count and what is left of it. A single charge shows no number.
void MyButton::addNumberOfUse(int n) {
    numberOfUse = numberOfUseHasNotUsedYet = n;
    if (n >= 2) showUses(n);
}

void MyButton::addEvents() {
    if (listener) return;
    listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // getBoundingBox() is in the parent's space, so the touch is brought there before the test.
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
        return onTouchBegan(getParent() ? getParent()->convertToNodeSpace(t->getLocation())
                                        : t->getLocation());
    };
    eng::Director::getInstance()->getInputRouter()->addListener(listener, this);
}

void MyButton::pauseListener() {
    if (main) main->setVisible(false);
    if (numberCoolDown) numberCoolDown->setVisible(false);
    if (listener) eng::Director::getInstance()->getInputRouter()->removeListener(listener);
    listener = nullptr;
}

// With 3 charges the first two presses show 2 and 1 and start no cooldown; the third hides the
// count and starts it.
bool MyButton::onTouchBegan(const eng::Vec2& location) {
    if (!getBoundingBox().containsPoint(location)) return false;
    if (isBlocked || !canTouch) return false;
    --numberOfUseHasNotUsedYet;
    if (numberOfUseHasNotUsedYet <= 0) {
        if (numberOfUse > 1 && numberUseLb) numberUseLb->setVisible(false);
        runTimer();
        scheduleOnce([this](float) { checkInterval(); }, timeCoolDown, kIntervalKey);
    } else {
        showUses(numberOfUseHasNotUsedYet);
    }
    // Shut after a press even with charges left, until checkInterval(), refresh() or setCanTouch()
    // opens it again.
    canTouch = false;
    isActive = true;
    return false;  // never claimed: layers below hear the touch too
}

void MyButton::runTimer() {
    mTimer = timeCoolDown;
    if (timeCoolDown <= 0) {
        // Nothing to count down (a trial can take a cooldown to zero): the
        // button reads full and the end of the cooldown comes at once.
        if (main) main->setPercentage(100);
        if (numberCoolDown) numberCoolDown->setVisible(false);
        return;
    }
    if (numberCoolDown) {
        // Below one second the whole number would read 0, so no counter is shown.
        if (timeCoolDown < 1) {
            numberCoolDown->setVisible(false);
        } else {
            numberCoolDown->setString(whole(mTimer));
            numberCoolDown->setVisible(true);
        }
    }
    if (main) main->setPercentage(0);
    schedule([this](float) { tickTimer(); }, 0.01f, kTimerKey);
}

void MyButton::tickTimer() {
    mTimer -= 0.01f;
    if (main && timeCoolDown > 0) main->setPercentage((timeCoolDown - mTimer) / timeCoolDown * 100);
    if (numberCoolDown) {
        if (mTimer > 1) numberCoolDown->setString(whole(mTimer));
        if (static_cast<int>(mTimer) <= 0) numberCoolDown->setVisible(false);
    }
    if (mTimer <= 0) {
        if (main) main->setPercentage(100);
        unschedule(kTimerKey);
    }
}

// The end of the cooldown: all charges return and the button can be pressed again. The picture is
// not touched here, tickTimer() fills it.
void MyButton::checkInterval() {
    unschedule(kIntervalKey);
    numberOfUseHasNotUsedYet = numberOfUse;
    if (numberOfUse > 1) showUses(numberOfUse);
    canTouch = true;
    isActive = false;
}

// Drops a running cooldown and restores the charges. unscheduleAllCallbacks() also takes off
// callbacks that others scheduled on the button, not just the two cooldown keys.
void MyButton::refresh() {
    canTouch = true;
    isActive = false;
    isBlocked = false;
    if (numberCoolDown) numberCoolDown->setVisible(false);
    if (main) {
        main->setVisible(false);
        main->setPercentage(100);
    }
    numberOfUseHasNotUsedYet = numberOfUse;
    if (numberOfUseHasNotUsedYet > 1) showUses(numberOfUseHasNotUsedYet);
    unscheduleAllCallbacks();
}

// Forces a full cooldown without a press. One already running is unscheduled first so that it
// starts over from timeCoolDown, and a block is lifted.
void MyButton::silence() {
    if (!canTouch) {
        unschedule(kTimerKey);
        unschedule(kIntervalKey);
        isActive = false;
    }
    if (isBlocked) {
        if (main && !main->isVisible()) main->setVisible(true);
        isBlocked = false;
    }
    numberOfUseHasNotUsedYet = 0;
    if (numberOfUse > 1 && numberUseLb) numberUseLb->setVisible(false);
    runTimer();
    scheduleOnce([this](float) { checkInterval(); }, timeCoolDown, kIntervalKey);
    canTouch = false;
}

}  // namespace game
