#pragma once
// The hero board's right panel: the shown hero's three skills, each with its
// picture, name, level points, uses or duration, cooldown and the button
// that buys the next level (or the max mark at level 10).
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace eng {
class Button;
class MenuItem;
class Node;
}  // namespace eng

namespace game {

class SkillUpgradeBoard {
public:
    // The touch listener of a row's button: (sender, event, skill 0..2, price).
    using Touch = std::function<void(eng::Ref*, eng::Widget::TouchEventType, int, int)>;

    struct Row {
        eng::Button* button = nullptr;  // null at the highest level
        std::string price;              // "" at the highest level
        bool max = false;
        int points = 0;         // level points drawn in the bar
        std::string stepLabel;  // the uses' or the duration's label
        std::string stepValue;  // uses, or whole seconds of duration
        std::string cooldown;   // whole seconds
    };

    SkillUpgradeBoard(eng::Node* layer, Touch touch);

    // initUpgradeBoard: empties the layer and draws hero `hero`'s skills.
    void build(int hero, int language);
    // The buttons stop (false) or start again answering.
    void setEnabled(bool on);

    const Row& getRow(int skill) const { return rows_[skill]; }
    // What the keys reach: the buy buttons, skill 1 first.
    std::vector<eng::MenuItem*> keyItems() const { return keys_; }

private:
    eng::Node* layer_;
    Touch touch_;
    Row rows_[3];
    std::vector<eng::MenuItem*> keys_;
    bool locked_ = false;
};

}  // namespace game
