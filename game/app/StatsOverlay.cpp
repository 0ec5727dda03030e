/*
 * Shows the draw calls and the time between refreshes in a label that follows the running scene.
 * Installing creates one shared overlay and a separate driver node whose repeating timer calls
 * refresh(), which updates the text, scale, position and parent. Uninstalling stops the timer
 * before letting go of the overlay, after which it can be installed afresh.
 */
#include "game/app/StatsOverlay.h"

#include <cstdio>

#include "engine/core/Ref.h"
#include "engine/render/BitmapText.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Scheduler.h"

namespace game {

namespace {

constexpr const char* kKey = "statsOverlay";
// This reference owns the overlay between install() and uninstall(), so it outlives the scenes it
// is attached to.
eng::RefPtr<StatsOverlay>& installed() {
    static eng::RefPtr<StatsOverlay> overlay;
    return overlay;
}
// Carries the per-frame timer: it runs outside every scene, so no scene
// change stops it.
eng::RefPtr<eng::Node>& driver() {
    static eng::RefPtr<eng::Node> node;
    return node;
}

}  // namespace

StatsOverlay* StatsOverlay::install() {
    // A repeated call returns the existing overlay and adds no second timer.
    if (installed()) return installed().get();
    auto* o = new StatsOverlay();
    o->autorelease();
    if (!o->initOverlay()) return nullptr;
    installed() = o;
    driver() = eng::Node::create();
    driver()->onEnter();
    // The callback holds a bare pointer, valid only while installed() keeps the overlay;
    // uninstall() must therefore unschedule before it resets that reference.
    eng::Director::getInstance()->getScheduler()->schedule(
        driver().get(), [o](float) { o->refresh(); }, 0, eng::Scheduler::kRepeatForever, 0, kKey);
    o->refresh();
    return o;
}

void StatsOverlay::uninstall() {
    StatsOverlay* o = installed().get();
    if (!o) return;
    if (driver()) {
        eng::Director::getInstance()->getScheduler()->unschedule(driver().get(), kKey);
        driver()->onExit();
        driver().reset();
    }
    o->removeFromParent();
    installed().reset();
}

StatsOverlay* StatsOverlay::current() {
    return installed().get();
}

bool StatsOverlay::initOverlay() {
    if (!init()) return false;
    label = eng::BitmapText::create(kFont, textFor(0, 0));
    if (!label) return false;
    // Pins the label's top-left corner to the node's position, which refresh() puts in the
    // screen's corner.
    label->setAnchorPoint({0, 1});
    addChild(label);
    return true;
}

std::string StatsOverlay::textFor(int draws, double ms) {
    char buf[64];
    // For 12 draws and 16.67 ms this gives "draws 12  16.7 ms"; snprintf cuts anything that would
    // overrun the buffer.
    std::snprintf(buf, sizeof buf, "draws %d  %.1f ms", draws, ms);
    return buf;
}

const std::string& StatsOverlay::getText() const {
    // Needs no null check: install() drops an overlay whose label could not be made.
    return label->getString();
}

void StatsOverlay::refresh() {
    eng::Director* d = eng::Director::getInstance();
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to measure from and shows 0.0.
    const double ms = started ? std::chrono::duration<double, std::milli>(now - last).count() : 0.0;
    last = now;
    started = true;
    const eng::Renderer* r = d->getRenderer();
    label->setString(textFor(r ? r->lastFrameStats().drawCalls : 0, ms));

    // Small at any screen size: a line about 1/30 of the screen high.
    const eng::Size visible = d->getVisibleSize();
    const float h = label->getContentSize().height;
    // The scale goes on this node while the height is the label's own, so repeated calls do not
    // compound: 720 high with a 48-high label gives 24 / 48 = 0.5.
    if (h > 0) setScale(visible.height / 30 / h);
    const eng::Vec2 origin = d->getVisibleOrigin();
    setPosition(origin.x + 4, origin.y + visible.height - 4);
    eng::Scene* scene = d->getRunningScene();
    // Reattaches only when the running scene has changed; with none running it stays where it is.
    if (scene && getParent() != scene) {
        // Keep this node alive while it changes parents.
        eng::RefPtr<StatsOverlay> hold(this);
        removeFromParent();
        scene->addChild(this, kZOrder);
    }
}

}  // namespace game
