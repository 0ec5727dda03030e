#pragma once
// What a board of the main menu (heroes, upgrades, items, shop, daily
// reward, quests) asks of the menu that holds it. The menu implements it;
// the boards never include the menu. Boards change the profile themselves
// (through Purchases, one transaction each) and then ask the menu to show
// the new figures.
#include <string>

namespace eng {
class Node;
}

namespace game {

class BoardHost {
public:
    virtual ~BoardHost() = default;

    // The language of the menu's texts: 0 English, 1 Vietnamese.
    virtual int boardLanguage() const = 0;
    // Re-reads lives, gold, diamonds and item counts from the profile and
    // rebuilds the top bar, the bottom bar and the hero bar.
    virtual void refreshBars() = 0;
    // A toast at (W/2, H/4) above everything, for `seconds`.
    virtual void showBoardToast(const std::string& text, float seconds) = 0;
    // The full-screen dark overlay under a board's dialog, and its removal.
    virtual void showBlurScreen() = 0;
    virtual void hideBlurScreen() = 0;
    // While a modal board (the shop, the daily reward) is open the menu's
    // own buttons, the stage map and the other boards' scrolling stop
    // answering; false to open, true when it closes.
    virtual void setUnderBoardEnabled(bool enabled) = 0;
    // The hero shown in the preview (may be locked) and the hero that will
    // be played (always unlocked).
    virtual int shownHero() const = 0;
    virtual int pickedHero() const = 0;
    // Shows hero `hero` in the preview; when `pick` it also becomes the
    // played hero (stored as the selected one).
    virtual void showHero(int hero, bool pick) = 0;
    // A free run of a locked hero (the loading screen, then the run).
    virtual void tryHero(int hero) = 0;
    // The quest button's badge: a quest reward waits to be claimed.
    virtual void setQuestBadgeVisible(bool visible) = 0;
    // A new calendar day began: the free-coin grant is renewed and its
    // badge shown.
    virtual void onNewRewardDay() = 0;
    // Added for the hero board: a message with an OK button over the dark
    // overlay (an unlocked hero). Without one a toast says it.
    virtual void showBoardMessage(const std::string& text) { showBoardToast(text, 1.5f); }
    // A tap on the purchase button `key` ("item 2", "skill 0", "quest 5"...)
    // goes ahead: false when the same button was accepted moments ago (the
    // second tap of a double tap, which must not pay or charge again).
    virtual bool acceptPurchaseTap(const std::string& key) {
        (void)key;
        return true;
    }
    // A purchase tap was accepted moments ago (a tap now is likely the
    // second of a double tap, landing on what the first one uncovered).
    virtual bool isPurchaseSettling() const { return false; }
    // The board's buttons changed (built, opened, closed): the keys follow.
    virtual void boardKeysChanged() {}
};

}  // namespace game
