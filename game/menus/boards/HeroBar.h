#pragma once
// The hero board's bottom bar: the five hero icons, the try button and the
// action button (unlock with its price for a locked hero, level up with the
// next level's price for an owned one). Rebuilt from the profile and the
// hero catalogue each time; it leaves the profile pointing at the shown hero.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace eng {
class Menu;
class MenuItem;
class Node;
}  // namespace eng

namespace game {

class HeroBar {
public:
    struct Actions {
        std::function<void(int)> pick;
        std::function<void()> tryHero;
        std::function<void()> unlock;
        std::function<void()> upgrade;
    };

    HeroBar(eng::Node* layer, Actions actions);

    // initBottomHeroMenu: empties the layer and builds the bar for `shownHero`.
    void build(int shownHero, int language);
    // Plays the unlock burst over hero `hero`'s icon.
    void playUnlockBurst(int hero);
    void setEnabled(bool on);

    eng::Menu* getMenu() const { return menu_; }
    eng::MenuItem* getIcon(int hero) const;
    eng::MenuItem* getTryButton() const { return try_; }
    eng::MenuItem* getActionButton() const { return action_; }
    // The price on the action button ("" when it shows none).
    const std::string& getPriceText() const { return price_; }
    // The price is in diamonds rather than gold.
    bool isDiamondPrice() const { return diamondPrice_; }
    // The action button unlocks (the shown hero is locked).
    bool isUnlockButton() const { return unlock_; }

private:
    eng::Node* layer_;
    Actions actions_;
    eng::Menu* menu_ = nullptr;
    eng::MenuItem* icons_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    eng::MenuItem* try_ = nullptr;
    eng::MenuItem* action_ = nullptr;
    std::string price_;
    bool diamondPrice_ = false;
    bool unlock_ = false;
};

}  // namespace game
