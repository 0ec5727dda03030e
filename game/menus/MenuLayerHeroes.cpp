// The main menu's side of the hero board: opening and leaving it, the
// preview of the shown hero, the pop-up message, and what the boards ask
// of the menu.
#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/sched/Actions.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "game/data/AudioManager.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/RefManager.h"
#include "game/hud/KeyFocus.h"
#include "game/menus/MenuExits.h"
#include "game/menus/MenuLayer.h"
#include "game/menus/SelectStageLayer.h"
#include "game/menus/boards/HeroBoard.h"
#include "game/menus/boards/HeroPanelArt.h"

namespace game {

namespace {

// Where the preview stands while the hero board is up (a share of W).
constexpr float kPreviewOnBoard = 0.2f;
constexpr const char* kPopupBoard = "UI/UI_main_menu/SettingBoard/setting_bg.png";
constexpr const char* kOk = "UI/UI_main_menu/ShopBoard/btn_ok.png";

}  // namespace

// --- the panels, forwarded ----------------------------------------------------------

void MenuLayer::initBottomHeroMenu() {
    // heroBoard may be null, and then this call and the forwards below do nothing. The panels
    // themselves are built and handled in HeroBoard.
    if (heroBoard) heroBoard->initBottomHeroMenu();
}

void MenuLayer::initHeroInfoBoard() {
    if (heroBoard) heroBoard->initHeroInfoBoard();
}

void MenuLayer::initUpgradeBoard() {
    if (heroBoard) heroBoard->initUpgradeBoard();
}

void MenuLayer::buttonPickHeroHandle(int hero) {
    if (heroBoard) heroBoard->buttonPickHeroHandle(hero);
}

void MenuLayer::buttonTryHeroHandle() {
    if (heroBoard) heroBoard->buttonTryHeroHandle();
}

void MenuLayer::buttonUnlockHeroHandle() {
    if (heroBoard) heroBoard->buttonUnlockHeroHandle();
}

void MenuLayer::buttonUpgradeHeroHandle() {
    if (heroBoard) heroBoard->buttonUpgradeHeroHandle();
}

void MenuLayer::buttonUpgradeSkillHandle(int skill, int cost) {
    if (heroBoard) heroBoard->buttonUpgradeSkillHandle(skill, cost);
}

// Called twice around a rebuild: with false while the old buttons still exist, to remember the
// focused one by name, and with true once the new ones stand. A name is kept because the old item
// pointer may not outlive the rebuild.
void MenuLayer::onHeroBarRebuild(bool built) {
    if (!keyFocus) return;
    if (!built) {
        eng::MenuItem* f = keyFocus->getFocused();
        heroKeyName = f ? f->getName() : "";
        return;
    }
    // The new buttons have to be in the key list before one of them can take the focus back.
    refreshKeys();
    if (screen != MenuScreen::Heroes || heroKeyName.empty() || !heroBoard || !heroBoard->getBar().getMenu())
        return;
    // The cast gives null when the new bar has no such button. Then, or when the button is not
    // usable, the focus stays where refreshKeys left it.
    if (auto* item = dynamic_cast<eng::MenuItem*>(heroBoard->getBar().getMenu()->getChildByName(heroKeyName)))
        if (KeyFocus::isUsable(item)) keyFocus->setFocused(item);
}

// --- opening and leaving --------------------------------------------------------------

void MenuLayer::slideTo(eng::Node* layer, eng::Vec2 to) {
    if (!layer) return;
    // This stops every action on the layer, not only a slide, so a layer moved this way should
    // carry no other lasting action.
    layer->stopAllActions();
    layer->runAction(eng::MoveTo::create(kSlideSeconds, to));
}

void MenuLayer::openHeroBoard() {
    if (!heroBoard) return;
    // The board opens on the hero to be played.
    if (shownHero_ != pickedHero_)
        showHero(pickedHero_, false);
    else
        heroBoard->initBottomHeroMenu();
    // Already on the board: its panels are in place, so nothing slides again.
    if (screen == MenuScreen::Heroes) return;
    screen = MenuScreen::Heroes;
    hideMainMenu();
    heroBoard->setEnabled(true);
    const float W = visibleSize.width;
    // Drops the delayed steps of a leave still under way. Left running, they would slide the
    // preview back and bring the main menu up over the board.
    unschedule("heroPreviewBack");
    unschedule("heroMainBack");
    scheduleOnce(
        [this, W](float) {
            if (sceneLayer) slideTo(sceneLayer, {kPreviewOnBoard * W, 0});
        },
        0.2f, "heroPreview");
    // The preview starts at 0.2 s and takes 0.2 s, so it rests at 0.4 s, before the panels come in
    // at 0.6 s.
    scheduleOnce(
        [this, W](float) {
            slideTo(upgradeBoard, {0.6f * W, 0});
            slideTo(heroInfoBoard, {0, 0});
            slideTo(heroBar, {0, 0});
        },
        0.6f, "heroBoards");
    refreshKeys();
}

void MenuLayer::leaveHeroBoard() {
    const float W = visibleSize.width, H = visibleSize.height;
    // Set before showHero below, which would otherwise put the rebuilt preview at its hero board
    // position.
    screen = MenuScreen::Main;
    unschedule("heroPreview");
    unschedule("heroBoards");
    if (shownHero_ != pickedHero_) {
        // A locked hero looked at is put away: the picked one is shown again.
        showHero(pickedHero_, false);
        if (heroBoard) heroBoard->rebuildAll();
    }
    // showHero points the profile at whichever hero is looked at, so leaving points it back at the
    // picked one.
    RefManager::getInstance()->pointToCurrentHero(pickedHero_);
    if (heroBoard) heroBoard->setEnabled(false);
    slideTo(upgradeBoard, {W, 0});
    slideTo(heroInfoBoard, {-0.35f * W, 0});
    slideTo(heroBar, {0, -0.25f * H});
    scheduleOnce(
        [this](float) {
            if (sceneLayer) slideTo(sceneLayer, {0, 0});
        },
        0.2f, "heroPreviewBack");
    scheduleOnce(
        [this](float) {
            showMainMenu();
            // Back on the main bar, the keys start again on the start button.
            keyFocus->setItems({});
            refreshKeys();
        },
        0.6f, "heroMainBack");
    refreshKeys();
}

void MenuLayer::GoToHeroesMenu() {
    RefManager::getInstance()->setupMenuTutorialUpgrate();
    if (exits_) exits_->toMenu(false, true);
}

// --- the pop-up message ------------------------------------------------------------------

void MenuLayer::showPopupInfoDialog(const std::string& text, bool toHeroBoard) {
    // One message at a time, and none over the settings board. The request is dropped, not queued,
    // so a caller that must know looks at popupMenu afterwards.
    if (popupMenu || settingsOpen) return;
    const float W = visibleSize.width, H = visibleSize.height;
    showBlurScreen();
    eng::Node* board = HeroPanelArt::frame(kPopupBoard, {0.6f * W, 0.6f * H});
    const eng::Size bs = board->getContentSize();
    // The smaller ratio keeps the whole board inside 60% of the screen without distortion. With a
    // 1280 x 720 screen and a 1000 x 500 board, the ratios are 0.768 and 0.864, so 0.768 is used.
    // The children are laid out in the unscaled size bs and shrink with the board.
    if (bs.width > 0 && bs.height > 0) board->setScale(std::min(0.6f * W / bs.width, 0.6f * H / bs.height));
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(W / 2, H / 2);
    overlay->addChild(board);
    if (eng::TextLabel* t = eng::TextLabel::create(text, HeroPanelArt::kTextFont, 0.09f * bs.height,
                                                   {0.8f * bs.width, 0}, eng::TextHAlign::Center)) {
        t->setTextColor({0, 0, 0, 255});
        t->setAnchorPoint({0.5f, 0.5f});
        t->setPosition(bs.width / 2, 0.55f * bs.height);
        board->addChild(t);
    }
    eng::MenuItem* ok = imageButton(kOk, "ok", [this, toHeroBoard] {
        AudioManager::playSound(kClick);
        closePopup(toHeroBoard);
    });
    HeroPanelArt::fitInside(ok, 0.3f * bs.width, 0.2f * bs.height);
    ok->setPosition(bs.width / 2, 0.3f * bs.height);
    popupMenu = eng::Menu::create(ok);
    popupMenu->setPosition(0, 0);
    board->addChild(popupMenu);
    // The keys reach only the OK button until closePopup pops this entry, so each push needs its
    // one pop.
    keyFocus->pushItems({ok}, 0);
}

void MenuLayer::closePopup(bool toHeroBoard) {
    if (!popupMenu) return;
    // The menu is disabled before its pointer is dropped, so a second tap on OK gets no answer
    // while the board is still on screen.
    popupMenu->setEnabled(false);
    popupMenu = nullptr;
    keyFocus->popItems();
    // This way out leaves the overlay up and the map untouched, since a new menu replaces this
    // one. GoToHeroesMenu marks the hint itself.
    if (toHeroBoard) {
        GoToHeroesMenu();
        return;
    }
    if (hintShown) {
        // The hint dismissed with the back key was still seen: it is shown
        // once, and the map answers again.
        hintShown = false;
        RefManager::getInstance()->setupMenuTutorialUpgrate();
        setMapTouch(true);
    }
    hideBlurScreen();
}

void MenuLayer::showUpgradeHint() {
    if (popupMenu || !stageMap) return;
    showPopupInfoDialog(JSonMenuManager::getInstance()->readMenuText(language, kUpgradeHintText), true);
    // The message may have been refused, for example over the settings board. Freezing the map
    // then would leave nothing to unfreeze it.
    if (!popupMenu) return;
    hintShown = true;
    setMapTouch(false);
}

// The map's buttons and its scrolling take touches separately, so both are switched together.
void MenuLayer::setMapTouch(bool on) {
    if (!stageMap) return;
    if (eng::Menu* m = stageMap->getmMenu()) m->setEnabled(on);
    if (eng::ScrollView* v = stageMap->getmScrollView()) v->setTouchEnabled(on);
}

// --- what the boards ask ------------------------------------------------------------------

void MenuLayer::showHero(int hero, bool pick) {
    // An index out of range changes nothing. Without `pick` only the preview changes, and
    // pickedHero_ and the stored choice stay, which lets a locked hero be looked at.
    if (hero < 0 || hero >= JSonHeroManager::kHeroCount) return;
    shownHero_ = hero;
    if (pick) {
        pickedHero_ = hero;
        RefManager::getInstance()->setSelectedHero(hero);
    }
    if (backgroundLayer) {
        backgroundLayer->removeFromParentAndCleanup(true);
        backgroundLayer = nullptr;
        initBackgroundLayer();
    }
    if (sceneLayer) {
        initSceneLayer();
        // Keeps the rebuilt preview beside the open board, for example at x = 256 when W is 1280.
        if (screen == MenuScreen::Heroes) sceneLayer->setPosition(kPreviewOnBoard * visibleSize.width, 0);
    }
    RefManager::getInstance()->pointToCurrentHero(hero);
}

void MenuLayer::tryHero(int hero) {
    // The loading screen fades in: nothing of the menu answers meanwhile.
    disableListener();
    if (exits_) exits_->tryHero(hero);
}

}  // namespace game
