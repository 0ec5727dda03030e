#pragma once
// Keyboard reach for screens built for touch: the arrow keys move a
// highlight between the menu items of the current set, Enter or Space
// presses the highlighted one as a tap would. The highlight shows only once
// an arrow key has been used; Enter before that presses the default item.
//
// Sets stack: a modal board pushes its own items and pops them when it
// closes, and the arrows never reach the items under it. Items are held
// (retained) but skipped while they are off the scene, hidden, disabled or
// in a disabled menu, so a bar rebuilt under the set needs a new set.
// Escape is left to the screen. Touch controls that are not menu items join
// through a KeyTarget riding on them.
#include <functional>
#include <vector>

#include "engine/core/RefVector.h"
#include "engine/scene/Node.h"

namespace eng {
class ColorLayer;
class MenuItem;
}  // namespace eng

namespace game {

class KeyFocus : public eng::Node {
public:
    enum class Direction { Left, Right, Up, Down };

    static KeyFocus* create();

    // Replaces the top set (or makes the first one); the focus goes to item
    // `focus` of it.
    void setItems(const std::vector<eng::MenuItem*>& items, int focus = 0);
    void pushItems(const std::vector<eng::MenuItem*>& items, int focus = 0);
    // Back to the set below (the bottom set stays).
    void popItems();
    size_t depth() const { return sets_.size(); }
    // The item set `level` (0 the bottom one) points at, usable or not
    // (a set under a modal one); null when the set is empty.
    eng::MenuItem* getFocusedAt(size_t level) const;

    // The item the arrows point at, or null when none of the set can be used.
    eng::MenuItem* getFocused() const;
    void setFocused(eng::MenuItem* item);
    // The usable item nearest to the focus in that direction; false (focus
    // kept) when there is none.
    bool move(Direction d);
    // Presses the focused item; false when there is none.
    bool press();
    bool isHighlightShown() const { return shown_; }

    // Runs whenever the focus moves to another item (a scrolled screen
    // brings it into view).
    void setOnFocus(std::function<void(eng::MenuItem*)> fn) { onFocus_ = std::move(fn); }

    // Whether a touch could press `item` now (in the scene, visible up to
    // the root, enabled, its menu enabled).
    static bool isUsable(const eng::MenuItem* item);

    bool init() override;
    void update(float dt) override;

private:
    struct Set {
        eng::RefVector<eng::MenuItem> items;
        int focus = 0;
    };
    void focusChanged();
    void placeHighlight();
    int firstUsable(const Set& s, int from) const;
    eng::MenuItem* focusedIn(const Set& s) const;

    std::vector<Set> sets_;
    eng::ColorLayer* bars_[4] = {nullptr, nullptr, nullptr, nullptr};
    bool shown_ = false;
    std::function<void(eng::MenuItem*)> onFocus_;
};

}  // namespace game
