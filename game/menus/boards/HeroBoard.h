#pragma once
// The hero board: the hero bar, the information board and the skill upgrade
// board, and what their buttons do (pick, try, unlock, level up, skill up).
// It works on the profile through Purchases (one transaction per purchase)
// and asks its host, the menu, for the rest. After every purchase the three
// panels are rebuilt from the profile, so the button of a purchase that just
// happened is gone before a second tap can reach it.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/ui/Widget.h"
#include "game/menus/boards/HeroBar.h"
#include "game/menus/boards/HeroInfoBoard.h"
#include "game/menus/boards/SkillUpgradeBoard.h"

namespace eng {
class Node;
}

namespace game {

class BoardHost;

class HeroBoard {
public:
    static constexpr const char* kClick = "sound/btclick.mp3";
    static constexpr const char* kUnlockSound = "sound/unlockhero.mp3";
    static constexpr const char* kLevelSound = "sound/upgradelevel.mp3";
    // Texts of the catalogues the board shows.
    static constexpr int kFirstUnlockTip = 11;  // tip 11 + hero: the previous hero is too low
    static constexpr int kUnlockShortNotice = 5;
    static constexpr int kLevelShortNotice = 8;
    static constexpr int kSkillShortNotice = 2;
    static constexpr int kUnlockedText = 10;  // menu text

    HeroBoard(BoardHost& host, eng::Node* heroBar, eng::Node* infoBoard, eng::Node* upgradeBoard);
    ~HeroBoard();

    // The hero's name for analytics ("DuongQua" for an unknown index).
    static const char* heroName(int hero);

    // Rebuild one panel for the host's shown hero.
    void initBottomHeroMenu();
    void initHeroInfoBoard();
    void initUpgradeBoard();
    void rebuildAll();

    void buttonPickHeroHandle(int hero);
    void buttonTryHeroHandle();
    void buttonUnlockHeroHandle();
    void buttonUpgradeHeroHandle();
    // A skill button's touch listener: acts on the end of a tap only.
    void upgradeSkillHero(eng::Ref* sender, eng::Widget::TouchEventType type, int skill, int cost);
    void buttonUpgradeSkillHandle(int skill, int cost);

    // Called before (false) and after (true) every rebuild of the bar: the
    // menu's keys walk its buttons.
    void setOnBarRebuild(std::function<void(bool)> fn) { onBarRebuild_ = std::move(fn); }
    // The bar's buttons and the skill buttons stop (false) or start again.
    void setEnabled(bool on);

    const HeroBar& getBar() const { return bar_; }
    const HeroInfoBoard& getInfo() const { return info_; }
    const SkillUpgradeBoard& getSkills() const { return skills_; }

private:
    void pointAtShown() const;

    BoardHost& host_;
    HeroBar bar_;
    HeroInfoBoard info_;
    SkillUpgradeBoard skills_;
    bool enabled_ = true;
    std::function<void(bool)> onBarRebuild_;
};

}  // namespace game
