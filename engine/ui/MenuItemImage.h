#pragma once
// A sprite menu item made from picture names (a sheet frame of that name,
// else a file).
#include <string>

#include "engine/ui/MenuItemSprite.h"

namespace eng {

class MenuItemImage : public MenuItemSprite {
public:
    // Null, with one error line naming the picture, when a named picture
    // cannot be loaded. Empty names mean "no such look".
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback = nullptr);

private:
    MenuItemImage() = default;
};

}  // namespace eng
