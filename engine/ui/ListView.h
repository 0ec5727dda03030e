#pragma once
// A scroll view laying out its items in one row (horizontal) or column
// (vertical, from the top), centred across, with a margin between them.
// A press on an item reports OnSelectedItemStart with that item's index; the
// release reports OnSelectedItemEnd unless the touch became a drag.
#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {

class ListView : public ScrollView {
public:
    enum class EventType { OnSelectedItemStart, OnSelectedItemEnd };
    using ItemCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();

    void pushBackCustomItem(Node* item);
    void insertCustomItem(Node* item, size_t index);
    void removeItem(size_t index);
    void removeAllItems();
    Node* getItem(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    const std::vector<Node*>& getItems() const { return items_; }
    // -1 when the node is not an item.
    long getIndex(const Node* item) const;
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    // Item press and release; scroll events go to addEventListener.
    void addItemEventListener(ItemCallback cb) { itemCallback_ = std::move(cb); }
    // The item last pressed, -1 before any.
    long getCurSelectedIndex() const { return selected_; }
    // Places the items again (after an item changed its size).
    void doLayout();

    void setDirection(Direction d);
    // The items are placed again for the new view size.
    void setContentSize(const Size& s) override;

protected:
    ListView();
    void onPressBegan(Vec2 worldPoint, Node* sender) override;
    void onPressEnded(Vec2 worldPoint, bool dragged) override;
    void fireItemEvent(EventType type);

    std::vector<Node*> items_;  // children of the inner container
    float margin_ = 0;
    long selected_ = -1;
    long pressed_ = -1;
    ItemCallback itemCallback_;
};

}  // namespace eng
