#pragma once
// Holds menu items and routes touches to them: a touch that begins on an
// enabled, visible item selects it and is claimed (and swallowed); moving
// off the item unselects it (moving onto another selects that one); ending
// on the selected item activates it. One touch at a time.
//
// Placed at (0, 0) with the visible size, anchor (0, 0), so item positions
// are screen positions when the menu sits in a full-screen layer.
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/MenuItem.h"

namespace eng {

class Menu : public Node {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    ~Menu() override;

    // A disabled menu ignores touches (its items keep their looks).
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    void onEnter() override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

private:
    Menu();
    MenuItem* itemAt(Vec2 worldPoint);
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    void dropSelection();
    bool passToScrollView(int phase, Touch* touch);

    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    bool enabled_ = true;
    bool tracking_ = false;
    bool takenOver_ = false;
    int touchId_ = -1;
    MenuItem* selected_ = nullptr;  // a child while set
};

}  // namespace eng
