/*
 * Puts an invisible menu item over a control so that a key press can run the control's action.
 * create() makes the item the control's child and gives it the control's size. isTargetUsable()
 * answers whether a press may go through now, and bringIntoView() shifts the scroll view around
 * the control.
 */
#include "game/hud/KeyTarget.h"

#include <algorithm>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace game {

KeyTarget* KeyTarget::create(eng::Node* on, const std::string& name, std::function<void()> press,
                             std::function<bool()> usable) {
    if (!on) return nullptr;
    auto* t = new KeyTarget();
    if (!t->init()) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    t->setName(name);
    t->on_ = on;
    // Null when the control is not a widget; isTargetUsable() then skips the enabled and touch
    // checks.
    t->widget_ = dynamic_cast<eng::Widget*>(on);
    t->usable_ = std::move(usable);
    t->setCallback([press = std::move(press)](eng::Ref*) {
        if (press) press();
    });
    const eng::Size s = on->getContentSize();
    t->setContentSize(s);
    t->setPosition(s.width / 2, s.height / 2);
    on->addChild(t);
    return t;
}

bool KeyTarget::isTargetUsable() const {
    if (!on_ || !isRunning()) return false;
    if (widget_ && (!widget_->isEnabled() || !widget_->isTouchEnabled())) return false;
    return !usable_ || usable_();
}

void KeyTarget::bringIntoView() const {
    eng::ScrollView* view = nullptr;
    for (eng::Node* n = on_ ? on_->getParent() : nullptr; n && !view; n = n->getParent())
        view = dynamic_cast<eng::ScrollView*>(n);
    if (!view || !on_) return;
    eng::Node* inner = view->getInnerContainer();
    const eng::Size vs = view->getContentSize(), is = view->getInnerContainerSize();
    // The control's box in the container's space.
    const eng::Size cs = getContentSize();
    // Opposite corners go through world space, which takes in the scale of the nodes between; min
    // and max put them in order again.
    const eng::Vec2 a = inner->convertToNodeSpace(convertToWorldSpace({0, 0}));
    const eng::Vec2 b = inner->convertToNodeSpace(convertToWorldSpace({cs.width, cs.height}));
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    eng::Vec2 at = view->getInnerContainerPosition();
    // Only as far as needed: an item already shown leaves the view alone.
    if (is.width > vs.width) {
        // at.x is the container's offset: with a view 300 wide, x1 = 500 and at.x = 0, it becomes
        // -200. For a control wider than the view the second test wins, so its right edge shows.
        if (x0 + at.x < 0) at.x = -x0;
        if (x1 + at.x > vs.width) at.x = vs.width - x1;
    }
    if (is.height > vs.height) {
        if (y0 + at.y < 0) at.y = -y0;
        if (y1 + at.y > vs.height) at.y = vs.height - y1;
    }
    view->setInnerContainerPosition(at);
}

}  // namespace game
