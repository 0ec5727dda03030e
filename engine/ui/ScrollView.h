#pragma once
// A clipped window (the content size) onto a larger inner container that
// touches drag vertically, horizontally or both. Children added to the view
// go into the container. Origin bottom-left, anchor (0, 0).
//
// Container positions: x runs from 0 (left edge shown) down to
// viewWidth - innerWidth (right edge shown); y from viewHeight - innerHeight
// (top shown, where a new view starts) up to 0 (bottom shown).
// Percentages: horizontal 0 = left, 100 = right; vertical 0 = top, 100 = bottom.
#include <functional>
#include <vector>

#include "engine/ui/Widget.h"

namespace eng {

class ScrollView : public Widget {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop,  // the container reached an edge
        ScrollToBottom,
        ScrollToLeft,
        ScrollToRight,
        Scrolling,  // the container moved (drag, fling, bounce or auto-scroll)
        BounceTop,  // released past an edge: springing back
        BounceBottom,
        BounceLeft,
        BounceRight,
        ScrollingBegan,   // a drag started
        ScrollingEnded,   // the drag was released
        AutoscrollEnded,  // a timed scroll, fling or bounce came to rest
    };
    using Callback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();
    ~ScrollView() override;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    // The view size; the inner container is never smaller.
    void setContentSize(const Size& s) override;
    void setInnerContainerSize(const Size& s);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return container_; }
    // Clamped to the scroll range.
    void setInnerContainerPosition(Vec2 p);
    Vec2 getInnerContainerPosition() const;

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Drags may go past the edges and spring back.
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    // A released drag keeps going and slows down.
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    // Kept for callers; no scroll bar is drawn.
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    // Content (and touches) outside the view are cut off.
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

    void addEventListener(Callback cb) { scrollCallback_ = std::move(cb); }

    // Timed scrolls; seconds <= 0 jumps at once. `attenuated` eases out.
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void scrollToPercentBothDirection(Vec2 percent, float seconds, bool attenuated);
    void scrollToTop(float seconds, bool attenuated) { scrollToPercentVertical(0, seconds, attenuated); }
    void scrollToBottom(float seconds, bool attenuated) { scrollToPercentVertical(100, seconds, attenuated); }
    void scrollToLeft(float seconds, bool attenuated) { scrollToPercentHorizontal(0, seconds, attenuated); }
    void scrollToRight(float seconds, bool attenuated) {
        scrollToPercentHorizontal(100, seconds, attenuated);
    }
    void jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
    void jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }
    void jumpToTop() { jumpToPercentVertical(0); }
    void jumpToBottom() { jumpToPercentVertical(100); }
    void jumpToLeft() { jumpToPercentHorizontal(0); }
    void jumpToRight() { jumpToPercentHorizontal(100); }
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    bool isScrolling() const { return dragging_; }
    bool isAutoScrolling() const { return autoScrolling_ || flinging_; }
    void stopAutoScroll();

    // The view's rectangle in world space (the clip).
    Rect getViewRectInWorld() const;
    // The nearest scroll view around a node, or null.
    static ScrollView* enclosing(const Node* node);
    // Controls inside show their claimed touches here. Returns true once the
    // touch has become a drag of this view (the control drops its press).
    bool interceptTouch(TouchEventType phase, Touch* touch, Node* sender);

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void update(float dt) override;

    // Distance a touch travels before it counts as a drag, in points.
    static constexpr float kDragThreshold = 8.0f;

protected:
    ScrollView();
    bool init() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // A press began (on the view or a control inside) and ended; `dragged`
    // tells whether it became a drag. List views pick their items here.
    virtual void onPressBegan(Vec2 worldPoint, Node* sender) {}
    virtual void onPressEnded(Vec2 worldPoint, bool dragged) {}

    void fireEvent(EventType type);
    // Scroll range of the container position.
    Vec2 minPosition() const;
    Vec2 maxPosition() const { return {0, 0}; }
    Vec2 clampToRange(Vec2 p) const;
    Vec2 allowedAxes() const;
    // Moves the container, firing Scrolling and edge events.
    void moveContainerTo(Vec2 p);
    void startAutoScroll(Vec2 target, float seconds, bool attenuated);

    void pressBegan(Touch* touch, Node* sender);
    bool pressMoved(Touch* touch);
    bool pressEnded(Touch* touch, bool cancelled);

    Node* container_ = nullptr;  // child of this node
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false, inertia_ = true, scrollBar_ = true, clipping_ = true;
    Callback scrollCallback_;

    // Touch in progress (from the view itself or a control inside).
    bool pressing_ = false;
    int pressId_ = -1;
    bool dragging_ = false;
    Vec2 pressStart_;
    Vec2 lastMove_;
    struct Sample {
        uint64_t tick;
        Vec2 delta;
    };
    std::vector<Sample> samples_;

    bool autoScrolling_ = false;
    bool autoIsBounce_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoTime_ = 0, autoElapsed_ = 0;
    bool autoEase_ = false;

    bool flinging_ = false;
    Vec2 velocity_;

    // Which edges the container is at, to fire edge events on arrival.
    bool atTop_ = true, atBottom_ = true, atLeft_ = true, atRight_ = true;
};

}  // namespace eng
