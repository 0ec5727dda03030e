#pragma once
// Something a Menu can press: selected while a touch is on it, activated
// when the touch ends on it. The callback gets the item.
#include <functional>

#include "engine/scene/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    static MenuItem* create(Callback callback = nullptr);

    // Runs the callback when enabled; the item stays alive through it even
    // if the callback removes it (or replaces the scene).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // The touch area: the bounding box in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() { anchor_ = Vec2(0.5f, 0.5f); }
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace eng
