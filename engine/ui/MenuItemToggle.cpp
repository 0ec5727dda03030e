/*
 * Holds several sub-items but keeps only the one at index_ in the tree. items_ retains the rest
 * while they are detached, and showCurrent() swaps the children and copies the toggle's size,
 * enabled and selected state. The list is never empty once creation succeeds, which the indexing
 * below relies on.
 */
#include "engine/ui/MenuItemToggle.h"

#include "engine/core/Log.h"

namespace eng {

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
    auto* t = new MenuItemToggle();
    for (MenuItem* i : items)
        if (i) t->items_.pushBack(i);
    if (t->items_.empty()) {
        logError("menu toggle: no sub-items");
        delete t;
        return nullptr;
    }
    t->callback_ = std::move(callback);
    t->showCurrent();
    t->autorelease();
    return t;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.pushBack(item);
    showCurrent();
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size() || index == index_) return;
    index_ = index;
    showCurrent();
}

void MenuItemToggle::showCurrent() {
    MenuItem* cur = items_.at(index_);
    // Removed without cleanup, because a hidden sub-item may be shown again later.
    for (MenuItem* i : items_)
        if (i != cur && i->getParent() == this) removeChild(i, false);
    if (cur->getParent() != this) {
        if (cur->getParent()) cur->removeFromParentAndCleanup(false);
        addChild(cur);
    }
    setContentSize(cur->getBoundingBox().size);
    // Puts the sub-item's box at the toggle's corner whatever its anchor: at width 100, anchor 0
    // gives x = 50 - 50 = 0 and anchor 0.5 gives x = 50.
    cur->setPosition(
        getContentSize().width * 0.5f + (cur->getAnchorPoint().x - 0.5f) * cur->getBoundingBox().size.width,
        getContentSize().height * 0.5f +
            (cur->getAnchorPoint().y - 0.5f) * cur->getBoundingBox().size.height);
    cur->setEnabled(enabled_);
    if (selected_)
        cur->selected();
    else
        cur->unselected();
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    RefPtr<MenuItemToggle> keep(this);
    // Steps before the callback, so the callback reads the new index. With two sub-items, index 1
    // goes to 2 % 2 = 0.
    setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    items_.at(index_)->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    items_.at(index_)->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    for (MenuItem* i : items_) i->setEnabled(on);
}

}  // namespace eng
