/*
 * Arranges items in one row or column inside the scroll container and reports which one is pressed
 * or tapped. items_ holds the display order; changes to the items, margin, direction or size end
 * in doLayout, which places everything afresh. A press is matched to an item in onPressBegan and
 * held in pressed_ until onPressEnded decides whether it was a tap.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace eng {

ListView* ListView::create() {
    auto* v = new ListView();
    if (!v->init()) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

ListView::ListView() = default;

void ListView::setDirection(Direction d) {
    ScrollView::setDirection(d);
    doLayout();
}

void ListView::setContentSize(const Size& s) {
    ScrollView::setContentSize(s);
    doLayout();
}

void ListView::pushBackCustomItem(Node* item) {
    insertCustomItem(item, items_.size());
}

// Null and items already in the list are ignored. An index past the end appends: with 3 items,
// index 10 becomes 3.
void ListView::insertCustomItem(Node* item, size_t index) {
    if (!item || getIndex(item) >= 0) return;
    addChild(item);
    items_.insert(items_.begin() + static_cast<long>(std::min(index, items_.size())), item);
    doLayout();
}

// The entry must leave items_ before doLayout runs, because that measures everything still listed;
// later items then close the gap.
void ListView::removeItem(size_t index) {
    if (index >= items_.size()) return;
    Node* item = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    container_->removeChild(item, true);
    doLayout();
}

void ListView::removeAllItems() {
    items_.clear();
    container_->removeAllChildren();
    selected_ = pressed_ = -1;
    doLayout();
}

long ListView::getIndex(const Node* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

// For three items 40 high with a margin of 10, total is 40 + 50 + 50 = 140. With an inner height
// of 140 the vertical cursor starts at the top, and the items' lower edges land at 100, 50 and 0.
void ListView::doLayout() {
    if (!container_) return;
    const bool horizontal = direction_ == Direction::Horizontal;
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Size s = items_[i]->getBoundingBox().size;
        total += (horizontal ? s.width : s.height) + (i ? margin_ : 0);
    }
    setInnerContainerSize(horizontal ? Size(total, contentSize_.height) : Size(contentSize_.width, total));
    // Read back after the resize, so placement uses the size the scroll view reports rather than
    // the one requested.
    const Size inner = getInnerContainerSize();
    float cursor = horizontal ? 0 : inner.height;
    for (Node* item : items_) {
        const Rect box = item->getBoundingBox();
        // Offset of the item's position from its box's lower-left corner.
        const Vec2 off = item->getPosition() - box.origin;
        if (horizontal) {
            item->setPosition(cursor + off.x, (inner.height - box.size.height) * 0.5f + off.y);
            cursor += box.size.width + margin_;
        } else {
            cursor -= box.size.height;
            item->setPosition((inner.width - box.size.width) * 0.5f + off.x, cursor + off.y);
            cursor -= margin_;
        }
    }
}

void ListView::fireItemEvent(EventType type) {
    if (!itemCallback_) return;
    RefPtr<ListView> keep(this);
    ItemCallback cb = itemCallback_;
    cb(this, type);
}

void ListView::onPressBegan(Vec2 worldPoint, Node* sender) {
    // Climbs from the sender to the ancestor directly under container_. A null sender, or one
    // outside the container, leaves -1 and the touch point decides instead.
    pressed_ = -1;
    // The item holding the control that was pressed, else the one under the touch.
    for (const Node* n = sender; n && n != container_; n = n->getParent())
        if (n->getParent() == container_) pressed_ = getIndex(n);
    if (pressed_ < 0) {
        const Vec2 p = container_->convertToNodeSpace(worldPoint);
        // There is no early exit, so where visible items overlap the highest index wins.
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i]->isVisible() && items_[i]->getBoundingBox().containsPoint(p))
                pressed_ = static_cast<long>(i);
    }
    if (pressed_ < 0) return;
    selected_ = pressed_;
    fireItemEvent(EventType::OnSelectedItemStart);
}

void ListView::onPressEnded(Vec2, bool dragged) {
    // pressed_ is cleared before the callback runs, so the local copy carries the index. After a
    // drag no end event is sent, though onPressBegan has already set selected_.
    const long pressed = pressed_;
    pressed_ = -1;
    // A drag scrolls the list; only a tap picks the item.
    if (pressed < 0 || dragged) return;
    selected_ = pressed;
    fireItemEvent(EventType::OnSelectedItemEnd);
}

}  // namespace eng
