#pragma once
// The main menu: the shown hero's preview on a background, a top bar with
// lives, gold and diamonds, a bottom bar of buttons, the settings board and
// the stage map, which opens over the menu from the start button (or at
// once, after a won map). The boards that slide in beside the preview
// (items, heroes, upgrades, quests, shop, daily reward) have their layers
// here and live in boards/.
//
// The menu keeps copies of lives, gold and diamonds while it is shown and
// changes copy and profile together, rebuilding the top bar after a change.
// Keys: the arrows move between the buttons of the screen or of the open
// board, Enter presses, Escape closes the board or is the back button
// (twice within 2.5 s on the main screen quits).
//
// Each visit asks once for the network date (networkDay, for the daily
// reward). The menu owns the request: leaving the screen cancels it, and an
// answer reaching a menu that is no longer the running scene's is ignored.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "game/menus/LivesClock.h"
#include "game/menus/StageMapHost.h"
#include "game/menus/boards/BoardHost.h"
#include "game/services/NetworkDate.h"

namespace eng {
class BitmapText;
class EventListenerKeyboard;
class Menu;
class MenuItem;
class MenuItemToggle;
class TextLabel;
}  // namespace eng

namespace game {

class DailyRewardBoard;
class FreeCoinBonus;
class ItemBoard;
class HeroBoard;
class KeyFocus;
class QuestBoard;
class ShopBoard;
class MenuExits;
class SelectStageLayer;

enum class MenuScreen { Main, Quests, Heroes, StageMapFromStart, StageMapDirect };

class MenuLayer : public eng::Layer, public StageMapHost, public BoardHost {
public:
    // The menu's tag in its scene, so late callbacks can tell it is still shown.
    static constexpr int kTag = 500;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kExitSeconds = 2.5f;
    static constexpr float kTitleFade = 1.0f;
    static constexpr const char* kMusic = "sound/music/menu.mp3";
    static constexpr const char* kClick = "sound/btclick.mp3";
    static constexpr const char* kLeaderboard = "Leaderboard";
    // Notices of the hero catalogue the menu shows.
    static constexpr int kNoLifeNotice = 1;
    static constexpr int kPressAgainNotice = 12;
    // The menu text pointing to the hero board once a second map is open.
    static constexpr int kUpgradeHintText = 11;
    // A second tap on the same purchase button within this many ticks
    // (0.3 s) is the rest of a double tap and buys nothing.
    static constexpr uint64_t kPurchaseSettleTicks = 18;

    static MenuLayer* create(bool openStageMap, bool openHeroBoard);
    ~MenuLayer() override;

    // Where the menu leads (the flow); without it the ways out do nothing.
    void setExits(MenuExits* exits) { exits_ = exits; }

    // --- what the stage map asks ------------------------------------------------
    bool downLife() override;
    void disableListener() override;
    void startRun(int stage, int map, int hero) override;

    // --- bars, boards and screens ------------------------------------------------
    void initTopMainMenu();
    void initBottomMainMenu();
    void initItemBoard();
    void showMainMenu();
    void hideMainMenu();
    void showBlurScreen() override;
    void hideBlurScreen() override;
    // Slides a layer by its own size over 0.2 s: 2 down, 4 left, 6 right,
    // 8 up (the keypad's arrows); other values do nothing.
    void moveLayerViaDirection(eng::Node* layer, int direction);

    // --- the item, shop, daily reward and quest boards -----------------------
    // (the boards hold their handlers; these open them)
    void initQuestBoard(int scrollTo);
    void initDailyRewardBoard();
    void buttonAddLifeHandle();
    void buttonAddGoldHandle();
    // Opens the menu straight on a board: "items", "shop", "quests", or
    // "daily" (the daily board as on a new network day, for looking at it).
    void openBoard(const std::string& board);
    ItemBoard* getItemBoard() const { return items.get(); }
    ShopBoard* getShopBoard() const { return shop.get(); }
    QuestBoard* getQuestBoard() const { return quests.get(); }
    DailyRewardBoard* getDailyRewardBoard() const { return daily.get(); }
    eng::Node* getQuestBadge() const { return questBadge; }
    eng::Node* getFreeCoinBadge() const { return freeCoinBadge; }

    // --- buttons ------------------------------------------------------------------------
    void buttonBackHandle();
    void buttonStartHandle();
    void buttonQuestHandle();
    void buttonHeroesHandle();
    void buttonShopHandle();
    void buttonLeaderboardHandle();
    void buttonFreeCoinHandle();
    void buttonSettingHandle();
    void buttonMoreGameHandle();
    // The settings board's switches.
    void selectedSound(bool on);
    void selectedMusic(bool on);
    // The language radio buttons: stores `language` (0 English, 1
    // Vietnamese) in the profile and redraws the menu's texts in it.
    void onChangedLanguage(int language);
    // The back key (Escape, the Android back key).
    void onBackKey();
    void singlePress() { exitArmed = false; }

    // --- the network date --------------------------------------------------------------
    // Sends this visit's date request (create() does, once).
    void createRequestToGoogle();
    // The request's answer: networkDay is the day it names, or stays 0 when
    // the server gave none (no daily reward is offered in this visit then).
    void onHttpRequestCompleted(const NetworkDate& answer);
    // Local midnight beginning the network date; 0 until a server named it.
    int64_t getNetworkDay() const { return networkDay; }
    bool isDatePending() const { return date.isPending(); }
    // Where the day came from (the daily reward reads it through this).
    const DateSource& getDateSource() const { return date; }
    // Whether this menu is the running scene's menu (tag 500): the daily
    // logic runs only then.
    bool isShownMenu() const;

    // --- what is on screen ------------------------------------------------------------
    MenuScreen getScreen() const { return screen; }
    bool isExitArmed() const { return exitArmed; }
    bool isSettingsOpen() const { return settingsOpen; }
    int getPickedHero() const { return pickedHero_; }
    int getLives() const { return lives; }
    int getGold() const { return gold; }
    int getDiamonds() const { return diamonds; }
    int getLanguage() const { return language; }
    SelectStageLayer* getStageMap() const { return stageMap; }
    KeyFocus* getKeyFocus() const { return keyFocus; }
    eng::BitmapText* getCountdown() const { return countdown; }
    // The "+N" of lives beyond five ("" when none).
    std::string getExtraLivesText() const;
    // A button of the bars or the settings board by name: "back", "addLife",
    // "addGold", "quest", "heroes", "shop", "leaderboard", "freeCoin",
    // "settings", "moreGames", "start", "english", "vietnamese", "sound",
    // "music", "close".
    eng::MenuItem* findButton(const std::string& name) const;

    void update(float dt) override;
    void onExit() override;

    // --- the hero board (MenuLayerHeroes.cpp) --------------------------------------
    HeroBoard* getHeroBoard() const { return heroBoard.get(); }
    int getShownHero() const { return shownHero_; }
    void initBottomHeroMenu();
    void initHeroInfoBoard();
    void initUpgradeBoard();
    void buttonPickHeroHandle(int hero);
    void buttonTryHeroHandle();
    void buttonUnlockHeroHandle();
    void buttonUpgradeHeroHandle();
    void buttonUpgradeSkillHandle(int skill, int cost);
    // A message with an OK button over the overlay; OK closes it, or opens
    // a new menu on the hero board when `toHeroBoard`.
    void showPopupInfoDialog(const std::string& text, bool toHeroBoard);
    bool isPopupOpen() const { return popupMenu != nullptr; }
    void GoToHeroesMenu();

    // --- what the boards ask (BoardHost) ------------------------------------------
    int boardLanguage() const override { return language; }
    void refreshBars() override;
    void showBoardToast(const std::string& text, float seconds) override;
    void setUnderBoardEnabled(bool enabled) override;
    int shownHero() const override { return shownHero_; }
    int pickedHero() const override { return pickedHero_; }
    void showHero(int hero, bool pick) override;
    void tryHero(int hero) override;
    void setQuestBadgeVisible(bool visible) override;
    void onNewRewardDay() override;
    void showBoardMessage(const std::string& text) override { showPopupInfoDialog(text, false); }
    bool acceptPurchaseTap(const std::string& key) override;
    bool isPurchaseSettling() const override;
    void boardKeysChanged() override { refreshKeys(); }

private:
    MenuLayer(bool openStageMap, bool openHeroBoard);
    bool setUp();
    void initInputData();
    void preloadPictures();
    void initBackgroundLayer();
    void initSceneLayer();
    void initControlLayer();
    void openStageMap(MenuScreen as);
    void closeStageMap();
    void setUnderMapEnabled(bool on);
    void comingSoon(const std::string& what);
    void showLanguageChoice();
    void toast(const std::string& text, float seconds, float yFraction);
    void flyLifeIcon();
    void refreshKeys();
    // The keys stay on the same button of the hero bar across a rebuild.
    void onHeroBarRebuild(bool built);
    void openHeroBoard();
    void leaveHeroBoard();
    void closePopup(bool toHeroBoard);
    // The upgrade hint over a stage map opened after a won map.
    void showUpgradeHint();
    void setMapTouch(bool on);
    // Makes `layer` take every touch while it shows, so nothing under a
    // backdrop answers.
    void shield(eng::Node* layer);
    // Moves a board's layer to `to` over the slide time, dropping a slide
    // still under way (a quick open and close must not leave it astray).
    void slideTo(eng::Node* layer, eng::Vec2 to);
    eng::MenuItem* imageButton(const std::string& picture, const std::string& name,
                               std::function<void()> action, eng::Color3B tint = {255, 255, 255});

    bool openStageMapAtStart = false;
    bool openHeroBoardAtStart = false;

    MenuScreen screen = MenuScreen::Main;
    bool exitArmed = false;
    // Named apart from the BoardHost getters of the same meaning.
    int pickedHero_ = 0;
    int shownHero_ = 0;
    int lives = 0;
    int gold = 0;
    int diamonds = 0;
    int itemCount[5] = {0, 0, 0, 0, 0};
    int language = 0;
    int64_t networkDay = 0;
    eng::Size visibleSize;
    bool settingsOpen = false;
    bool keysOnMap = false;

    eng::Node* backgroundLayer = nullptr;
    eng::Node* sceneLayer = nullptr;
    eng::Node* topBar = nullptr;
    eng::Node* bottomBar = nullptr;
    eng::Node* itemBoard = nullptr;
    eng::Node* upgradeBoard = nullptr;
    eng::Node* questBoard = nullptr;
    eng::Node* heroInfoBoard = nullptr;
    eng::Node* heroBar = nullptr;
    eng::Node* overlay = nullptr;
    eng::Node* shopShade = nullptr;
    eng::Node* confirmShade = nullptr;
    eng::Menu* topMenu = nullptr;
    eng::Menu* bottomMenu = nullptr;
    eng::Menu* settingsMenu = nullptr;
    eng::MenuItemToggle* languageButtons[2] = {nullptr, nullptr};
    eng::TextLabel* languageLabels[2] = {nullptr, nullptr};
    eng::BitmapText* countdown = nullptr;
    eng::BitmapText* extraLives = nullptr;
    eng::Node* freeCoinBadge = nullptr;
    eng::Node* questBadge = nullptr;
    bool questBadgeOn = false;
    eng::Node* shopLayer = nullptr;
    eng::Node* lifeFrame = nullptr;
    SelectStageLayer* stageMap = nullptr;
    KeyFocus* keyFocus = nullptr;
    eng::EventListenerKeyboard* backKeys = nullptr;

    std::unique_ptr<HeroBoard> heroBoard;
    eng::Menu* popupMenu = nullptr;
    bool hintShown = false;
    // The tick each purchase button's last tap was accepted on.
    std::map<std::string, uint64_t> purchaseTaps;
    std::string heroKeyName;

    MenuExits* exits_ = nullptr;
    LivesClock clock;
    std::unique_ptr<FreeCoinBonus> bonus;
    std::unique_ptr<ItemBoard> items;
    std::unique_ptr<ShopBoard> shop;
    std::unique_ptr<DailyRewardBoard> daily;
    std::unique_ptr<QuestBoard> quests;
    NetworkDate date;
};

}  // namespace game
