/*
 * Shows a timed overlay whose clock counts update calls rather than elapsed time. Creation builds
 * the panel, bar and touch listener and starts the updates; each update moves the bar and the
 * optional countdown until the tick total is reached. It ends through either finish or skip, and
 * the shared finished_ flag lets only the first of them act. Both take the overlay out of the
 * scene before running their callback, so that callback can put up something new.
 */
#include "game/services/DesktopOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputRouter.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Director.h"

namespace game {

DesktopOverlay* DesktopOverlay::create(const eng::Color4B& panel, const std::string& title, float seconds,
                                       bool tapToClose, bool countdown, std::function<void()> done) {
    auto* o = new DesktopOverlay();
    if (!o->initOverlay(panel, title, seconds, tapToClose, countdown, std::move(done))) {
        // Not yet autoreleased at this point, so a failed overlay has to be deleted by hand.
        delete o;
        return nullptr;
    }
    o->autorelease();
    return o;
}

bool DesktopOverlay::initOverlay(const eng::Color4B& panel, const std::string& title, float seconds,
                                 bool tapToClose, bool countdown, std::function<void()> done) {
    eng::Director* d = eng::Director::getInstance();
    const eng::Size vs = d->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 190), vs.width, vs.height)) return false;
    done_ = std::move(done);
    // At least one tick, so zero seconds still ends on the first update and getProgress has no
    // zero divisor.
    ticksTotal_ = std::max(1, static_cast<int>(std::lround(seconds / eng::Director::kTickSeconds)));

    panel_ = eng::ColorLayer::create(panel, vs.width * 0.6f, vs.height * 0.6f);
    panel_->setPosition(vs.width * 0.2f, vs.height * 0.25f);
    addChild(panel_);
    auto* track = eng::ColorLayer::create(eng::Color4B(40, 40, 40, 255), vs.width * 0.6f, vs.height * 0.04f);
    track->setPosition(vs.width * 0.2f, vs.height * 0.15f);
    addChild(track);
    bar_ = eng::ColorLayer::create(eng::Color4B(250, 210, 60, 255), vs.width * 0.6f, vs.height * 0.04f);
    // Scaling works about the anchor, so the left edge stays put and the bar grows to the right.
    bar_->setAnchorPoint(eng::Vec2(0, 0));
    bar_->setScaleX(0);
    track->addChild(bar_);

    // Text is a nicety: without the font the placeholder still works.
    const eng::Size ps = panel_->getContentSize();
    if (auto* t = eng::TextLabel::create(title, kFont, 22, eng::Size(ps.width, 0), eng::TextHAlign::Center)) {
        t->setAnchorPoint(eng::Vec2(0.5f, 1));
        t->setPosition(ps.width / 2, ps.height - 8);
        panel_->addChild(t);
    }
    if (countdown) {
        // Rounded up to match update: 4.2 seconds starts at 5.
        countdown_ = eng::TextLabel::create(std::to_string(static_cast<int>(std::ceil(seconds))), kFont, 48);
        if (countdown_) {
            countdown_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            countdown_->setPosition(ps.width / 2, ps.height * 0.4f);
            panel_->addChild(countdown_);
        }
    }

    // Nothing behind the overlay sees a touch while it is up.
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // Claiming the touch is what makes it swallowed and brings its end to the handler below.
    touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    touch->onTouchEnded = [this, tapToClose](eng::Touch* t, eng::Event*) {
        // The button is tested first, so a tap on it counts as a skip even when any tap may close
        // the overlay.
        if (onSkipButton(t->getLocation()))
            skip();
        else if (tapToClose)
            finish();
    };
    d->getInputRouter()->addListener(touch, this);

    scheduleUpdate();
    return true;
}

void DesktopOverlay::allowSkip(std::function<void()> skipped) {
    skipped_ = std::move(skipped);
    // A later call only replaces the callback; the button and key listener are made once.
    if (skip_) return;
    const eng::Size ps = panel_->getContentSize();
    skip_ = eng::ColorLayer::create(eng::Color4B(250, 250, 250, 235), ps.width * 0.24f, ps.height * 0.16f);
    // Offset 0.74 plus width 0.24 ends at 0.98, leaving a margin of 2% of the panel's width.
    skip_->setPosition(ps.width * 0.74f, ps.height * 0.04f);
    panel_->addChild(skip_);
    if (auto* t = eng::TextLabel::create("Skip", kFont, 18)) {
        t->setColor(eng::Color3B(20, 20, 20));
        t->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        t->setPosition(skip_->getContentSize().width / 2, skip_->getContentSize().height / 2);
        skip_->addChild(t);
    }
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event* e) {
        if (k != eng::KeyCode::BACK) return;
        e->stopPropagation();  // the game behind must not pause or leave on it
        skip();
    };
    // The press of that key is the overlay's too.
    keys->onKeyPressed = [](eng::KeyCode k, eng::Event* e) {
        if (k == eng::KeyCode::BACK) e->stopPropagation();
    };
    eng::Director::getInstance()->getInputRouter()->addListener(keys, this);
}

bool DesktopOverlay::onSkipButton(eng::Vec2 worldPoint) const {
    if (!skip_) return false;
    // In the button's own space its box runs from (0, 0) to its size, wherever the panel stands.
    // The edges count as hits.
    const eng::Vec2 p = skip_->convertToNodeSpace(worldPoint);
    const eng::Size s = skip_->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

// Does nothing until allowSkip has supplied a callback, or once the overlay has ended.
void DesktopOverlay::skip() {
    if (finished_ || !skipped_) return;
    finished_ = true;
    // Removal from the parent may drop the last other reference, and members are still used after
    // it.
    eng::RefPtr<DesktopOverlay> keep(this);
    unscheduleUpdate();
    removeFromParent();
    // Dropped without being run, which also frees whatever it captured.
    done_ = nullptr;
    auto skipped = std::move(skipped_);
    skipped();
}

float DesktopOverlay::getProgress() const {
    return static_cast<float>(ticksDone_) / static_cast<float>(ticksTotal_);
}

// The time step is ignored, so the length depends on the number of updates. 150 of 300 ticks puts
// the bar at half.
void DesktopOverlay::update(float) {
    if (finished_) return;
    ++ticksDone_;
    bar_->setScaleX(getProgress());
    if (countdown_) {
        const int ticksLeft = ticksTotal_ - ticksDone_;
        // Rounds up at 60 ticks to the second: 61 ticks left shows 2, 60 shows 1, and 0 appears
        // only at the very end.
        const int secondsLeft = (ticksLeft + 59) / 60;
        countdown_->setString(std::to_string(secondsLeft));
    }
    if (ticksDone_ >= ticksTotal_) finish();
}

void DesktopOverlay::finish() {
    if (finished_) return;
    // Set before anything else, so a nested call to finish or skip returns at once.
    finished_ = true;
    eng::RefPtr<DesktopOverlay> keep(this);
    unscheduleUpdate();
    removeFromParent();
    // Moved into a local first, so the member no longer holds the callback while it runs. An empty
    // one is allowed.
    auto done = std::move(done_);
    if (done) done();
}

}  // namespace game
