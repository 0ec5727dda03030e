#pragma once
// Lets the keys reach a touch control that is not a menu item (a widget
// button, a list entry): an invisible item riding on the control, as large
// as it, that the arrows can focus and Enter can press. It is usable while
// the control is (on the scene, visible, and, for a widget, enabled and
// answering touches) and the optional `usable` test agrees. A control
// inside a scroll view is scrolled into view when it gets the focus.
#include <functional>

#include "engine/ui/MenuItem.h"

namespace eng {
class Widget;
}

namespace game {

class KeyTarget : public eng::MenuItem {
public:
    // Rides on `on` (becomes its child); `press` is what a tap on it does.
    static KeyTarget* create(eng::Node* on, const std::string& name, std::function<void()> press,
                             std::function<bool()> usable = nullptr);

    // Whether the control could take a tap now.
    bool isTargetUsable() const;
    // Moves the nearest scroll view around the control so that it shows.
    void bringIntoView() const;

private:
    KeyTarget() = default;
    eng::Node* on_ = nullptr;  // the parent
    eng::Widget* widget_ = nullptr;
    std::function<bool()> usable_;
};

}  // namespace game
