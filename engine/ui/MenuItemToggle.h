#pragma once
// A menu item cycling through sub-items (two for an on/off switch): each
// activation shows the next one, then runs the callback.
#include <vector>

#include "engine/core/RefVector.h"
#include "engine/ui/MenuItem.h"

namespace eng {

class MenuItemToggle : public MenuItem {
public:
    // Null when no sub-item is given.
    static MenuItemToggle* createWithCallback(Callback callback, const std::vector<MenuItem*>& items);
    template <class... Items>
    static MenuItemToggle* createWithCallback(Callback callback, MenuItem* first, Items*... rest) {
        return createWithCallback(std::move(callback), std::vector<MenuItem*>{first, rest...});
    }

    void addSubItem(MenuItem* item);
    const RefVector<MenuItem>& getSubItems() const { return items_; }
    // Out-of-range indices are ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const { return items_.empty() ? nullptr : items_.at(index_); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

private:
    MenuItemToggle() = default;
    void showCurrent();

    RefVector<MenuItem> items_;
    unsigned index_ = 0;
};

}  // namespace eng
