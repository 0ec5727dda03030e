#pragma once
// The item board beside the main screen: the five consumables for gold, one
// at a time. A row shows the buy button and price while none is owned, and
// the owned count with the max mark once one is; a run that uses the item up
// puts it back on sale.
#include <array>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace eng {
class BitmapText;
class Button;
class MenuItem;
class Node;
}  // namespace eng

namespace game {

class BoardHost;

class ItemBoard {
public:
    static constexpr int kItems = 5;
    static constexpr int kNotEnoughGoldNotice = 8;
    static constexpr float kToastSeconds = 3.0f;
    static constexpr const char* kDir = "UI/UI_main_menu/ItemBoard/";
    // Analytics names, in item order.
    static constexpr const char* kAnalyticsNames[kItems] = {"health", "bird", "magnet", "X2Gold", "CoolDown"};

    // `layer` is the menu's item-board layer (0.5 W x H); the board draws into it.
    ItemBoard(BoardHost& host, eng::Node* layer);

    // Builds (or rebuilds) the board from the catalogue and the profile.
    void initItemBoard();
    // The buy button's touch listener: a touch ending on it buys.
    void buyItemHandle(eng::Ref* sender, eng::Widget::TouchEventType type, int item);
    void buttonBuyItemHandle(int item);
    void scrollSlideHandle(eng::Ref* sender, eng::ScrollView::EventType type);
    // The buy buttons and the scrolling, off while something lies over the board.
    void setTouchEnabled(bool on);

    // How many of item `item` the profile holds (0 for an unknown index).
    static int owned(int item);

    struct Row {
        eng::Node* badge = nullptr;
        eng::BitmapText* count = nullptr;
        eng::Button* buy = nullptr;
        eng::Node* price = nullptr;
        eng::Node* maxMark = nullptr;
    };
    const Row& row(int item) const { return rows_.at(static_cast<size_t>(item)); }
    eng::ScrollView* getScroll() const { return scroll_; }
    // What the keys reach: the buy buttons, top row first.
    std::vector<eng::MenuItem*> keyItems() const { return keys_; }

private:
    void showOwned(int item, int count);

    BoardHost& host_;
    eng::Node* layer_;
    eng::ScrollView* scroll_ = nullptr;
    std::array<Row, kItems> rows_{};
    std::vector<eng::MenuItem*> keys_;
    bool touchOn_ = true;
};

}  // namespace game
