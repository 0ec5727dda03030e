/*
 * Creates autoreleased menu items and runs their callback from a local copy, doing nothing when
 * disabled or without a callback.
 */
#include "engine/ui/MenuItem.h"

namespace eng {

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    item->callback_ = std::move(callback);
    item->autorelease();
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);
    Callback cb = callback_;  // the callback may replace itself
    cb(this);
}

}  // namespace eng
