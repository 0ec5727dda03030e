/*
 * Loads up to three sprites by name and hands them to MenuItemSprite's initWithImages() as the
 * looks of a new item. Every picture is loaded before the item is created, so a failed load
 * returns null without a half-built item to delete.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace eng {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    // The empty name leaves the item without a disabled look.
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    Node* looks[3] = {nullptr, nullptr, nullptr};
    const std::string* names[3] = {&normal, &selected, &disabled};
    for (int i = 0; i < 3; ++i) {
        if (names[i]->empty()) {
            // Only the normal picture is required; the other two may stay null.
            if (i == 0) {
                logError("menu item: no normal picture given");
                return nullptr;
            }
            continue;
        }
        looks[i] = Sprite::create(*names[i]);
        if (!looks[i]) {
            logError("menu item: cannot load the picture " + *names[i]);
            return nullptr;
        }
    }
    auto* item = new MenuItemImage();
    if (!item->initWithImages(looks[0], looks[1], looks[2], std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

}  // namespace eng
