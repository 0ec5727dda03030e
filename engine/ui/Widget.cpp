/*
 * Follows one touch at a time from claim to release. onTouchBegan claims it, and the later phases
 * ignore touches whose id differs from touchId_. Each phase of a claimed touch is also shown to
 * the enclosing scroll view; once a move turns into a drag, the widget sends Canceled and from
 * then on only forwards. A press that stays with the widget ends in releaseUpEvent or
 * cancelUpEvent, which subclasses may override.
 */
#include "engine/ui/Widget.h"

#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"

namespace eng {

Widget::Widget() {
    anchor_ = Vec2(0.5f, 0.5f);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    // The lambdas hold a bare this and call virtual methods, so subclass overrides receive the
    // touches.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
}

Widget::~Widget() {
    // The router must not keep calling into a dead node.
    if (Director* d = Director::existing())
        if (InputRouter* in = d->getInputRouter()) in->removeListener(listener_);
    // Another holder of a reference may keep the listener alive past this point, so the callbacks
    // that capture this are emptied before the release.
    listener_->onTouchBegan = nullptr;
    listener_->onTouchMoved = nullptr;
    listener_->onTouchEnded = nullptr;
    listener_->onTouchCancelled = nullptr;
    listener_->release();
}

void Widget::onEnter() {
    Node::onEnter();
    // Registered on first entry, and again after a cleanup dropped it.
    if (!listener_->getNode())
        if (InputRouter* in = Director::getInstance()->getInputRouter()) {
            in->addListener(listener_, this);
            if (isPaused()) in->suspendListenersFor(this, true);
        }
}

void Widget::onExit() {
    // A press dropped here sends no Canceled event; only the look hook runs, even if nothing was
    // pressed.
    tracking_ = false;
    takenOver_ = false;
    highlighted_ = false;
    onPressStateChanged();
    Node::onExit();
}

void Widget::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Written directly, so onPressStateChanged does not run; onEnabledChanged has to refresh the
    // pressed look too. A press in progress stays tracked and ends as cancelled, because
    // onTouchEnded checks enabled_.
    if (!on) highlighted_ = false;
    onEnabledChanged();
}

void Widget::setTouchEnabled(bool on) {
    touchEnabled_ = on;
}
void Widget::setSwallowTouches(bool on) {
    listener_->setSwallowTouches(on);
}
bool Widget::isSwallowTouches() const {
    return listener_->isSwallowTouches();
}

void Widget::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    onPressStateChanged();
}

bool Widget::hitTest(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

bool Widget::isTouchable(const Node* node, Vec2 worldPoint) {
    if (!node || !node->isRunning()) return false;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        // A scroll view is not tested against its own clip here, only against those of its
        // ancestors.
        if (n != node)
            if (auto* sv = dynamic_cast<const ScrollView*>(n))
                if (sv->isClippingEnabled() && !sv->getViewRectInWorld().containsPoint(worldPoint))
                    return false;
    }
    return true;
}

void Widget::fireTouchEvent(TouchEventType type) {
    // A callback may drop the last other reference to this widget. Each callback is also copied
    // before the call, so it can replace itself while running.
    RefPtr<Widget> keep(this);
    if (touchCallback_) {
        TouchCallback cb = touchCallback_;
        cb(this, type);
    }
    if (type == TouchEventType::Ended && clickCallback_) {
        ClickCallback cb = clickCallback_;
        cb(this);
    }
}

bool Widget::passToScrollView(TouchEventType phase, Touch* touch) {
    ScrollView* sv = ScrollView::enclosing(this);
    return sv && sv->interceptTouch(phase, touch, this);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while the first is still tracked.
    if (tracking_ || !enabled_ || !touchEnabled_) return false;
    const Vec2 p = touch->getLocation();
    if (!hitTest(p) || !isTouchable(this, p)) return false;
    RefPtr<Widget> keep(this);
    tracking_ = true;
    touchId_ = touch->getId();
    takenOver_ = false;
    setHighlighted(true);
    fireTouchEvent(TouchEventType::Began);
    passToScrollView(TouchEventType::Began, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != touchId_) return;
    RefPtr<Widget> keep(this);
    if (takenOver_) {
        // The view still needs the moves after taking over, to keep dragging.
        passToScrollView(TouchEventType::Moved, touch);
        return;
    }
    if (passToScrollView(TouchEventType::Moved, touch)) {
        takenOver_ = true;
        setHighlighted(false);
        cancelUpEvent();
        return;
    }
    // Sliding off clears the highlight and sliding back restores it.
    setHighlighted(enabled_ && hitTest(touch->getLocation()));
    fireTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != touchId_) return;
    RefPtr<Widget> keep(this);
    tracking_ = false;
    // The call comes first so that takenOver_ cannot short-circuit it: the view must see the end
    // of its drag.
    const bool dragged = passToScrollView(TouchEventType::Ended, touch) || takenOver_;
    if (dragged) {
        takenOver_ = false;
        return;
    }
    // With a 100 x 40 content size, a release at local (120, 20) is outside and cancels.
    const bool inside = enabled_ && hitTest(touch->getLocation());
    setHighlighted(false);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != touchId_) return;
    RefPtr<Widget> keep(this);
    tracking_ = false;
    passToScrollView(TouchEventType::Canceled, touch);
    setHighlighted(false);
    // A takeover already sent Canceled, so it is not sent twice.
    if (!takenOver_) cancelUpEvent();
    takenOver_ = false;
}

void Widget::releaseUpEvent() {
    // Ended also triggers the click callback, so an override that skips this call suppresses both.
    fireTouchEvent(TouchEventType::Ended);
}
void Widget::cancelUpEvent() {
    fireTouchEvent(TouchEventType::Canceled);
}

}  // namespace eng
