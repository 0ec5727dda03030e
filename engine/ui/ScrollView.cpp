/*
 * Moves an inner container behind a fixed view by touch, by fling or over a set time. Added
 * children go to container_, whose position runs from minPosition(), where the content's top and
 * right edge show, up to 0, where its bottom and left edge show. Touches come from the view's own
 * touch handlers or from a control inside through interceptTouch(), and both lead to the same
 * press methods. A release may start a spring back or a fling, which update() carries on.
 * moveContainerTo() reports events, while setInnerContainerPosition() moves silently; init() has
 * to create the container first.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
// Slack for rounding when a position is compared with an edge.
constexpr float kEdgeEps = 0.01f;
constexpr float kBounceSeconds = 0.3f;
// Fraction of a fling's speed left after one second.
constexpr float kFlingKeep = 0.02f;
// Slower releases start no fling, and a running fling ends below this speed.
constexpr float kFlingMinSpeed = 20.0f;  // points per second
// Only the drag steps of this many last ticks count towards the release speed.
constexpr int kVelocityTicks = 6;
}  // namespace

ScrollView* ScrollView::create() {
    auto* v = new ScrollView();
    if (!v->init()) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

ScrollView::ScrollView() {
    anchor_ = Vec2(0, 0);
    touchEnabled_ = true;
}

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    container_ = Node::create();
    container_->setAnchorPoint({0, 0});
    Node::addChild(container_, 0);  // qualified: the virtual overloads lead into the container
    scheduleUpdate();
    return true;
}

void ScrollView::setContentSize(const Size& s) {
    const Size old = contentSize_;
    Node::setContentSize(s);
    // There is no container until init() has run.
    if (!container_) return;
    Size inner = container_->getContentSize();
    inner = Size(std::max(inner.width, s.width), std::max(inner.height, s.height));
    // Keep the content's top where it was relative to the view's top.
    Vec2 p = container_->getPosition();
    // A view growing from 100 to 150 with content 300 high at y = -200 moves it to -150: the top
    // was at 100 and is now at 150, still level with the view's top.
    p.y += s.height - old.height;
    container_->setContentSize(inner);
    setInnerContainerPosition(p);
}

void ScrollView::setInnerContainerSize(const Size& s) {
    const Size old = container_->getContentSize();
    // The container is never smaller than the view, so content that does not fill it has no room
    // to scroll.
    const Size inner(std::max(s.width, contentSize_.width), std::max(s.height, contentSize_.height));
    Vec2 p = container_->getPosition();
    p.y += old.height - inner.height;  // the top of the content stays in place
    container_->setContentSize(inner);
    setInnerContainerPosition(p);
}

Size ScrollView::getInnerContainerSize() const {
    return container_->getContentSize();
}
Vec2 ScrollView::getInnerContainerPosition() const {
    return container_->getPosition();
}

// Clamps and refreshes the edge flags without firing events, so that moveContainerTo() later
// reports only edges newly reached.
void ScrollView::setInnerContainerPosition(Vec2 p) {
    container_->setPosition(clampToRange(p));
    const Vec2 q = container_->getPosition(), lo = minPosition();
    atTop_ = q.y <= lo.y + kEdgeEps;
    atBottom_ = q.y >= -kEdgeEps;
    atLeft_ = q.x >= -kEdgeEps;
    atRight_ = q.x <= lo.x + kEdgeEps;
}

// Children go into the container, so that they move with the content.
void ScrollView::addChild(Node* child) {
    container_->addChild(child);
}
void ScrollView::addChild(Node* child, int z) {
    container_->addChild(child, z);
}
void ScrollView::addChild(Node* child, int z, int tag) {
    container_->addChild(child, z, tag);
}
void ScrollView::addChild(Node* child, int z, const std::string& name) {
    container_->addChild(child, z, name);
}
void ScrollView::removeAllChildren() {
    container_->removeAllChildren();
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    container_->removeAllChildrenWithCleanup(cleanup);
}

// The lowest position allowed on each axis; the highest is 0. A view 100 high with content 300
// high gives -200, and content that fits gives 0.
Vec2 ScrollView::minPosition() const {
    const Size inner = container_->getContentSize();
    return {std::min(0.0f, contentSize_.width - inner.width),
            std::min(0.0f, contentSize_.height - inner.height)};
}

Vec2 ScrollView::clampToRange(Vec2 p) const {
    const Vec2 lo = minPosition();
    return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

Vec2 ScrollView::allowedAxes() const {
    switch (direction_) {
        case Direction::Vertical:
            return {0, 1};
        case Direction::Horizontal:
            return {1, 0};
        case Direction::Both:
            return {1, 1};
        case Direction::None:
            break;
    }
    return {0, 0};
}

void ScrollView::fireEvent(EventType type) {
    if (!scrollCallback_) return;
    RefPtr<ScrollView> keep(this);
    // A copy is called, so the callback may replace itself.
    Callback cb = scrollCallback_;
    cb(this, type);
}

void ScrollView::moveContainerTo(Vec2 p) {
    const Vec2 old = container_->getPosition();
    // Tiny moves are dropped, so content at rest sends no stream of Scrolling events.
    if (std::abs(p.x - old.x) < 1e-4f && std::abs(p.y - old.y) < 1e-4f) return;
    RefPtr<ScrollView> keep(this);
    container_->setPosition(p);
    fireEvent(EventType::Scrolling);
    const Vec2 lo = minPosition();
    const bool scrollsX = lo.x < -kEdgeEps, scrollsY = lo.y < -kEdgeEps;
    // An edge is reported once on arrival and only on an axis that can scroll. With the lowest y
    // at -200, going from -150 to -200 fires ScrollToTop; being pulled on to -220 does not fire it
    // again.
    auto edge = [&](bool& flag, bool now, bool scrolls, EventType type) {
        if (now && !flag && scrolls) fireEvent(type);
        flag = now;
    };
    edge(atTop_, p.y <= lo.y + kEdgeEps, scrollsY, EventType::ScrollToTop);
    edge(atBottom_, p.y >= -kEdgeEps, scrollsY, EventType::ScrollToBottom);
    edge(atLeft_, p.x >= -kEdgeEps, scrollsX, EventType::ScrollToLeft);
    edge(atRight_, p.x <= lo.x + kEdgeEps, scrollsX, EventType::ScrollToRight);
}

void ScrollView::startAutoScroll(Vec2 target, float seconds, bool attenuated) {
    flinging_ = false;
    target = clampToRange(target);
    autoIsBounce_ = false;
    // Without a duration the content jumps there at once and no AutoscrollEnded follows. It also
    // keeps autoTime_ above zero for the division in update().
    if (seconds <= 0) {
        autoScrolling_ = false;
        moveContainerTo(target);
        return;
    }
    autoFrom_ = container_->getPosition();
    autoTo_ = target;
    autoTime_ = seconds;
    autoElapsed_ = 0;
    autoEase_ = attenuated;
    autoScrolling_ = true;
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    const float k = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // 0 percent is the top, which is the lowest y. With a minimum of -200, 25 percent gives -200 *
    // 0.75 = -150.
    startAutoScroll({container_->getPositionX(), minPosition().y * (1 - k)}, seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    const float k = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    startAutoScroll({minPosition().x * k, container_->getPositionY()}, seconds, attenuated);
}

void ScrollView::scrollToPercentBothDirection(Vec2 percent, float seconds, bool attenuated) {
    const float kx = std::clamp(percent.x, 0.0f, 100.0f) / 100.0f;
    const float ky = std::clamp(percent.y, 0.0f, 100.0f) / 100.0f;
    const Vec2 lo = minPosition();
    startAutoScroll({lo.x * kx, lo.y * (1 - ky)}, seconds, attenuated);
}

float ScrollView::getScrolledPercentVertical() const {
    const float lo = minPosition().y;
    // Content that fits has no range to divide by and counts as 0. During a pull past an edge the
    // result leaves 0 to 100: y = -220 with a minimum of -200 gives -10.
    return lo == 0 ? 0 : (1 - container_->getPositionY() / lo) * 100;
}

float ScrollView::getScrolledPercentHorizontal() const {
    const float lo = minPosition().x;
    return lo == 0 ? 0 : container_->getPositionX() / lo * 100;
}

// Stops without an AutoscrollEnded event.
void ScrollView::stopAutoScroll() {
    autoScrolling_ = false;
    flinging_ = false;
}

Rect ScrollView::getViewRectInWorld() const {
    return getNodeToWorldTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

ScrollView* ScrollView::enclosing(const Node* node) {
    // The search starts at the parent, so a scroll view does not find itself.
    for (Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* sv = dynamic_cast<ScrollView*>(n)) return sv;
    return nullptr;
}

// --- touches ---------------------------------------------------------------

void ScrollView::pressBegan(Touch* touch, Node* sender) {
    // One press at a time; a second finger is ignored until the first is released.
    if (pressing_ || !enabled_ || !touchEnabled_) return;
    pressing_ = true;
    pressId_ = touch->getId();
    dragging_ = false;
    pressStart_ = touch->getLocation();
    lastMove_ = touch->getLocation();
    samples_.clear();
    // A touch stops a running scroll where it is; a bounce resumes on release.
    stopAutoScroll();
    onPressBegan(touch->getLocation(), sender);
}

bool ScrollView::pressMoved(Touch* touch) {
    if (!pressing_ || touch->getId() != pressId_) return false;
    // The same move may arrive twice (from a control inside and directly).
    if (touch->getLocation() == lastMove_) return dragging_;
    lastMove_ = touch->getLocation();
    const Vec2 axes = allowedAxes();
    if (!touchEnabled_ || (axes.x == 0 && axes.y == 0)) return dragging_;
    if (!dragging_) {
        const Vec2 d = touch->getLocation() - pressStart_;
        // Only movement along the allowed axes counts, so a sideways swipe never starts a drag in
        // a vertical view.
        if (Vec2(d.x * axes.x, d.y * axes.y).length() < kDragThreshold) return false;
        dragging_ = true;
        fireEvent(EventType::ScrollingBegan);
    }
    // Just this touch's own delta is applied, not the whole distance from pressStart_, so the
    // content does not catch up on the threshold.
    Vec2 delta = touch->getDelta();
    delta = Vec2(delta.x * axes.x, delta.y * axes.y);
    const Vec2 cur = container_->getPosition();
    Vec2 next = cur + delta;
    if (bounce_) {
        // Past an edge the content follows at half speed, up to half the view.
        const Vec2 lo = minPosition();
        // With a range of -200 to 0 and a view of 100, a move from -10 to 20 crosses the edge and
        // lands at 10; a further move to 30 lands at 10 + 10 = 20. The result stays between -250
        // and 50.
        auto resist = [](float c, float n, float lo, float hi, float limit) {
            if (n >= lo && n <= hi) return n;
            const float edge = n > hi ? hi : lo;
            const bool outside = c > hi || c < lo;
            const float res = outside ? c + (n - c) * 0.5f : edge + (n - edge) * 0.5f;
            return std::clamp(res, lo - limit, hi + limit);
        };
        next.x = resist(cur.x, next.x, lo.x, 0, contentSize_.width * 0.5f);
        next.y = resist(cur.y, next.y, lo.y, 0, contentSize_.height * 0.5f);
    } else {
        next = clampToRange(next);
    }
    // Records the step after resistance or clamping, so pushing against a hard edge builds up no
    // speed.
    samples_.push_back({Director::getInstance()->getTickCount(), next - cur});
    moveContainerTo(next);
    return true;
}

bool ScrollView::pressEnded(Touch* touch, bool cancelled) {
    if (!pressing_ || touch->getId() != pressId_) return false;
    RefPtr<ScrollView> keep(this);
    const bool dragged = dragging_;
    pressing_ = false;
    dragging_ = false;
    if (dragged) fireEvent(EventType::ScrollingEnded);
    const Vec2 p = container_->getPosition();
    const Vec2 in = clampToRange(p);
    // Also true after a plain tap that stopped a bounce halfway, so the content never stays
    // outside its range. A y below the range means past the top, above it past the bottom.
    if (p != in) {
        // Released past an edge: spring back.
        if (p.y < in.y) fireEvent(EventType::BounceTop);
        if (p.y > in.y) fireEvent(EventType::BounceBottom);
        if (p.x > in.x) fireEvent(EventType::BounceLeft);
        if (p.x < in.x) fireEvent(EventType::BounceRight);
        startAutoScroll(in, kBounceSeconds, true);
        // Set after the call, because startAutoScroll() clears it.
        autoIsBounce_ = true;
    } else if (dragged && inertia_ && !samples_.empty()) {
        const uint64_t now = Director::getInstance()->getTickCount();
        Vec2 sum;
        uint64_t first = now;
        // At tick 100 the steps from tick 95 on count, which makes 100 - 95 + 1 = 6 ticks. If the
        // finger rested before the release, no step counts, the sum stays zero and no fling
        // starts; the + 1 keeps the divisor above zero.
        for (const Sample& s : samples_)
            if (s.tick + kVelocityTicks > now) {
                sum += s.delta;
                first = std::min(first, s.tick);
            }
        const float seconds = static_cast<float>(now - first + 1) * Director::kTickSeconds;
        velocity_ = sum / seconds;
        flinging_ = velocity_.length() > kFlingMinSpeed;
    }
    samples_.clear();
    // A cancelled press is passed on as a drag, so that it does not count as a tap.
    onPressEnded(touch->getLocation(), dragged || cancelled);
    return dragged;
}

// Called by controls inside the view with each phase of their touch. True for a move means that
// the view is dragging and the control should give up its press; a beginning never takes the touch
// away.
bool ScrollView::interceptTouch(TouchEventType phase, Touch* touch, Node* sender) {
    switch (phase) {
        case TouchEventType::Began:
            if (isTouchable(this, touch->getLocation())) pressBegan(touch, sender);
            return false;
        case TouchEventType::Moved:
            return pressMoved(touch);
        case TouchEventType::Ended:
            return pressEnded(touch, false);
        case TouchEventType::Canceled:
            return pressEnded(touch, true);
    }
    return false;
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (pressing_ || !enabled_ || !touchEnabled_) return false;
    const Vec2 p = touch->getLocation();
    if (!hitTest(p) || !isTouchable(this, p)) return false;
    pressBegan(touch, nullptr);
    return pressing_;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    pressMoved(touch);
}
void ScrollView::onTouchEnded(Touch* touch, Event*) {
    pressEnded(touch, false);
}
void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    pressEnded(touch, true);
}

// --- time and drawing ----------------------------------------------------------

void ScrollView::onEnter() {
    Widget::onEnter();
    scheduleUpdate();  // again after a cleanup
}

void ScrollView::onExit() {
    // Ends the press silently; its later moves and release no longer match and are ignored.
    pressing_ = false;
    dragging_ = false;
    samples_.clear();
    Widget::onExit();
}

void ScrollView::update(float dt) {
    // Nothing moves by itself while a finger holds the content.
    if (pressing_) return;
    if (autoScrolling_) {
        autoElapsed_ += dt;
        const float t = std::min(1.0f, autoElapsed_ / autoTime_);
        // The eased form starts fast and slows down: at half the time it has covered 1 - 0.125 =
        // 0.875 of the way.
        const float k = autoEase_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
        moveContainerTo(autoFrom_ + (autoTo_ - autoFrom_) * k);
        if (t >= 1) {
            // Cleared before the event, so a callback may start the next scroll.
            autoScrolling_ = false;
            fireEvent(EventType::AutoscrollEnded);
        }
    } else if (flinging_) {
        const Vec2 cur = container_->getPosition();
        Vec2 next = cur + velocity_ * dt;
        const Vec2 in = clampToRange(next);
        // An axis that hits its edge stops there, while the other one glides on; a fling does not
        // go past the edge.
        if (in.x != next.x) velocity_.x = 0;
        if (in.y != next.y) velocity_.y = 0;
        // Raising to the power of dt makes the slowdown independent of the tick length: 1000
        // points per second fall to about 141 after half a second and to 20 after one.
        velocity_ *= std::pow(kFlingKeep, dt);
        moveContainerTo(in);
        if (velocity_.length() < kFlingMinSpeed) {
            flinging_ = false;
            fireEvent(EventType::AutoscrollEnded);
        }
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    if (!clipping_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // Needed only for the clip rectangle; Node::visit() gets the parent's transform, as in the
    // unclipped case. Each pushed clip has to be popped again, or it would cut off what is drawn
    // later.
    const AffineTransform world = getNodeToParentTransform().then(parentToWorld);
    renderer.pushClip(world.applyRect(Rect(0, 0, contentSize_.width, contentSize_.height)));
    Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

}  // namespace eng
