/*
 * Turns one touch at a time into a press on a menu item. touchBegan() picks the front-most item
 * under the finger, touchMoved() carries the selection along, and touchEnded() activates the item
 * still selected. Each phase also goes to the nearest scroll view around the menu, which may take
 * the touch over as a drag; the selection is then dropped and nothing is activated. tracking_ and
 * touchId_ say which touch is followed, and selected_ is a bare pointer that has to be dropped
 * before its child leaves.
 */
#include "engine/ui/Menu.h"

#include <algorithm>

#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace eng {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    for (MenuItem* i : items)
        if (i) m->addChild(i);
    m->autorelease();
    return m;
}

Menu::Menu() {
    anchor_ = Vec2(0, 0);
    contentSize_ = Director::getInstance()->getVisibleSize();
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
}

Menu::~Menu() {
    if (Director* d = Director::existing())
        if (InputRouter* in = d->getInputRouter()) in->removeListener(listener_);
    // The handlers capture this, so they are emptied in case something else still retains the
    // listener.
    listener_->onTouchBegan = nullptr;
    listener_->onTouchMoved = nullptr;
    listener_->onTouchEnded = nullptr;
    listener_->onTouchCancelled = nullptr;
    listener_->release();
}

void Menu::onEnter() {
    Node::onEnter();
    // A listener that already has a node is registered, so entering again does not add it twice.
    if (!listener_->getNode())
        if (InputRouter* in = Director::getInstance()->getInputRouter()) {
            in->addListener(listener_, this);
            // A menu paused before its listener was registered must not start receiving touches.
            if (isPaused()) in->suspendListenersFor(this, true);
        }
}

void Menu::onExit() {
    dropSelection();
    // The later end of a touch in progress is then ignored.
    tracking_ = false;
    Node::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (child && child == selected_) dropSelection();
    Node::removeChild(child, cleanup);
}

void Menu::setEnabled(bool on) {
    enabled_ = on;
}

void Menu::dropSelection() {
    if (selected_) selected_->unselected();
    selected_ = nullptr;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) {
    // rect() is in the menu's space, so the world point is converted once for all items.
    const Vec2 p = convertToNodeSpace(worldPoint);
    // Front-most first.
    const auto& kids = sortedChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::passToScrollView(int phase, Touch* touch) {
    // The sender is the selected item, or the menu itself while the finger is off every item.
    ScrollView* sv = ScrollView::enclosing(this);
    return sv && sv->interceptTouch(static_cast<Widget::TouchEventType>(phase), touch,
                                    selected_ ? static_cast<Node*>(selected_) : this);
}

bool Menu::touchBegan(Touch* touch) {
    if (tracking_ || !enabled_) return false;
    const Vec2 p = touch->getLocation();
    if (!Widget::isTouchable(this, p)) return false;
    MenuItem* item = itemAt(p);
    if (!item) return false;
    // Selecting and the scroll view's press handler may run code that lets go of the menu.
    RefPtr<Menu> keep(this);
    tracking_ = true;
    takenOver_ = false;
    touchId_ = touch->getId();
    selected_ = item;
    item->selected();
    passToScrollView(static_cast<int>(Widget::TouchEventType::Began), touch);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_ || touch->getId() != touchId_) return;
    RefPtr<Menu> keep(this);
    // After a takeover the moves only feed the scroll view; no item is selected again during this
    // touch.
    if (takenOver_) {
        passToScrollView(static_cast<int>(Widget::TouchEventType::Moved), touch);
        return;
    }
    if (passToScrollView(static_cast<int>(Widget::TouchEventType::Moved), touch)) {
        // The touch became a drag of the view around the menu.
        takenOver_ = true;
        dropSelection();
        return;
    }
    // A menu disabled during the touch finds no item, so its selection is dropped.
    MenuItem* item = enabled_ ? itemAt(touch->getLocation()) : nullptr;
    if (item == selected_) return;
    dropSelection();
    selected_ = item;
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!tracking_ || touch->getId() != touchId_) return;
    RefPtr<Menu> keep(this);
    tracking_ = false;
    // The call stands first so that the scroll view gets the end even when takenOver_ is already
    // true.
    const bool dragged =
        passToScrollView(static_cast<int>(Widget::TouchEventType::Ended), touch) || takenOver_;
    takenOver_ = false;
    if (!selected_) return;
    // The item (and the menu) stay alive through the callback, even if it
    // removes them or replaces the scene.
    RefPtr<MenuItem> item(selected_);
    dropSelection();
    // The events fired above may have disabled the menu or the item, or moved the item elsewhere,
    // so all this is checked again.
    if (dragged || !enabled_ || !item->isEnabled() || item->getParent() != this) return;
    if (!item->rect().containsPoint(convertToNodeSpace(touch->getLocation()))) return;
    item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    if (!tracking_ || touch->getId() != touchId_) return;
    RefPtr<Menu> keep(this);
    tracking_ = false;
    takenOver_ = false;
    passToScrollView(static_cast<int>(Widget::TouchEventType::Canceled), touch);
    dropSelection();
}

// Stacks the items downwards in child order, centred on the menu's origin. Two items 40 high with
// padding 5 give a height of 85, so y starts at 42.5; with middle anchors they land at 22.5 and
// -22.5.
void Menu::alignItemsVertically(float padding) {
    std::vector<MenuItem*> items;
    float height = -padding;
    for (Node* c : getChildren())
        if (auto* i = dynamic_cast<MenuItem*>(c)) {
            items.push_back(i);
            height += i->getBoundingBox().size.height + padding;
        }
    float y = height / 2;
    for (MenuItem* i : items) {
        const float h = i->getBoundingBox().size.height;
        i->setPosition(0, y - h * (1 - i->getAnchorPoint().y));
        y -= h + padding;
    }
}

// The same from left to right. Starting at -padding cancels the gap counted after the last item.
void Menu::alignItemsHorizontally(float padding) {
    std::vector<MenuItem*> items;
    float width = -padding;
    for (Node* c : getChildren())
        if (auto* i = dynamic_cast<MenuItem*>(c)) {
            items.push_back(i);
            width += i->getBoundingBox().size.width + padding;
        }
    float x = -width / 2;
    for (MenuItem* i : items) {
        const float w = i->getBoundingBox().size.width;
        i->setPosition(x + w * i->getAnchorPoint().x, 0);
        x += w + padding;
    }
}

}  // namespace eng
