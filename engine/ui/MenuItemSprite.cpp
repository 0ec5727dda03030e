/*
 * Keeps up to three child nodes as the looks of one item and shows exactly one of them. Each
 * change of a look or of the pressed or enabled state ends in updateLook(), which works out the
 * visible node afresh from the current state.
 */
#include "engine/ui/MenuItemSprite.h"

#include "engine/core/Log.h"

namespace eng {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithImages(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) {
        logError("menu item: no normal image");
        return false;
    }
    callback_ = std::move(callback);
    // A new item needs its normal look first, as it sets the content size and is the fallback for
    // the others.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    if (image) {
        // The new look is pinned to the item's lower left corner, so looks of different sizes line
        // up there and not at their centres.
        addChild(image);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
    }
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    // Null is ignored here, while the other two setters take it to remove their look.
    if (!image) return;
    replaceImage(normal_, image);
    setContentSize(image->getContentSize());
    updateLook();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateLook();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateLook();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateLook();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateLook();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateLook();
}

void MenuItemSprite::updateLook() {
    Node* shown = normal_;
    // Being disabled wins over being pressed: a disabled, selected item without a disabled look
    // shows the normal one.
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n) n->setVisible(n == shown);
}

}  // namespace eng
