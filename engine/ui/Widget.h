#pragma once
// Base of the touch controls: one touch listener registered for the node
// (scene-graph priority, front-most first), enable and touch switches, a
// pressed (highlighted) state and a touch-event callback.
//
// A touch begins on a widget only if the widget and all its ancestors are
// visible and the point lies inside every clipping scroll view around it.
// Touches a widget claims are shown to the nearest scroll view around it,
// which may turn them into a drag; the widget then gets Canceled.
#include <functional>

#include "engine/input/Input.h"
#include "engine/scene/Node.h"

namespace eng {

class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    ~Widget() override;

    // A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Off: touches pass through as if the widget were not there.
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default: a touch this widget claims reaches nothing behind it.
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const;
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);

    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
    // Called after Ended when the touch ends on the widget.
    void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }

    // Whether a world point is inside this widget's content rectangle.
    virtual bool hitTest(Vec2 worldPoint) const;
    // Visible up to the root and inside every clipping scroll view around it.
    static bool isTouchable(const Node* node, Vec2 worldPoint);

    void onEnter() override;
    // Drops a press in progress: its end may never come.
    void onExit() override;

protected:
    Widget();

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Look hooks.
    virtual void onPressStateChanged() {}
    virtual void onEnabledChanged() {}
    // The touch ended on the widget (a tap).
    virtual void releaseUpEvent();
    // The touch ended elsewhere or was taken over by a scroll view.
    virtual void cancelUpEvent();
    void fireTouchEvent(TouchEventType type);
    // True once the enclosing scroll view has taken the touch for a drag.
    bool passToScrollView(TouchEventType phase, Touch* touch);

    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    int touchId_ = -1;
    bool takenOver_ = false;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
};

}  // namespace eng
