/*
 * Builds the main menu and moves the player between its screens and boards. create() runs setUp(),
 * which copies the profile's figures, makes the shared layers and then builds either the stage map
 * alone or the full set of bars and boards; the network date is asked for last. `screen` says
 * which screen is up, and the handlers read it to choose which layers slide and which menus
 * answer. When lives or gold change, the bar is rebuilt rather than edited, and refreshKeys()
 * hands the new buttons to the arrow keys. update() runs the lives clock.
 */
#include "game/menus/MenuLayer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/BitmapText.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "game/data/AudioManager.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/RefManager.h"
#include "game/hud/CustomLayerToToast.h"
#include "game/hud/KeyFocus.h"
#include "game/hud/ProfileNotice.h"
#include "game/hud/Twinkle.h"
#include "game/menus/FreeCoinBonus.h"
#include "game/menus/MenuExits.h"
#include "game/menus/SelectStageLayer.h"
#include "game/menus/boards/DailyRewardBoard.h"
#include "game/menus/boards/HeroBoard.h"
#include "game/menus/boards/ItemBoard.h"
#include "game/menus/boards/QuestBoard.h"
#include "game/menus/boards/ShopBoard.h"
#include "game/services/AdmobHelper.h"
#include "game/services/GAHelper.h"
#include "game/services/LeaderboardHelper.h"
#include "game/services/NetworkDate.h"

namespace game {

namespace {

const std::string kTop = "UI/UI_main_menu/TopMenu/";
const std::string kBottom = "UI/UI_main_menu/BottomMenu/";
const std::string kSettings = "UI/UI_main_menu/SettingBoard/";
constexpr const char* kLabelFont = "fontsKRX/UTM_BRUSHSCI.ttf";
constexpr const char* kNoteFont = "fonts/arial.ttf";
constexpr const char* kLifeFont = "fontsKRX/font_life-export.fnt";
constexpr const char* kCoinFont = "fontsKRX/font_coin-export.fnt";
constexpr const char* kDiamondFont = "fontsKRX/font_diamond-export.fnt";
constexpr const char* kNotiStem = "UI/UI_main_menu/noti/noti";

// Drawing order inside the menu.
enum Z {
    // Between ZTopBar and ZOverlay there is one more place in use: the shop and its shade stand at
    // ZOverlay - 1, which is 7, so they cover the top bar and lie under the overlay.
    ZBackground = 0,
    ZPreview = 1,
    ZBoards = 2,
    ZBottomBar = 3,
    ZStageMap = 5,
    ZTopBar = 6,
    ZOverlay = 8,
    ZConfirm = 9,
    ZToast = 10,
    ZKeys = 20,
};

// The five hero previews, by hero index: file key, effect prefix, height
// (share of H) and the feet's place (shares of W and H).
struct Preview {
    const char* key;
    const char* effect;
    float height, x, y;
};
// The hero number is the index, so the order of the rows matters. A hero number from the profile
// has to be checked against kHeroCount before it is used here.
constexpr Preview kPreviews[JSonHeroManager::kHeroCount] = {
    {"DuongQua", "DQ", 0.7f, 0.28f, 0.25f},   {"CoCo", "CL", 0.6f, 0.3f, 0.25f},
    {"HoangDung", "HD", 0.65f, 0.3f, 0.27f},  {"HoangDuocSu", "HDS", 0.6f, 0.29f, 0.29f},
    {"QuachTinh", "QT", 0.75f, 0.27f, 0.27f},
};

// Null when the picture cannot be made; callers test for it and go on without the picture.
eng::Sprite* optionalSprite(const std::string& picture) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) eng::logError("main menu: picture " + picture + " is missing; it is left out");
    return s;
}

// A node of `size` standing in for a missing frame picture, so what rides
// on it still has a place.
eng::Node* frameOrBlank(const std::string& picture, eng::Size size) {
    if (eng::Sprite* s = optionalSprite(picture)) return s;
    eng::Node* n = eng::Node::create();
    n->setContentSize(size);
    return n;
}

// One factor for both axes, taken from the unscaled height: a picture 200 high asked for 50 gets
// 0.25. A node without height keeps its scale, as there is nothing to divide by.
void fitHeight(eng::Node* n, float height) {
    const float h = n->getContentSize().height;
    if (h > 0) n->setScale(height / h);
}

// A long text (a longer language) is shrunk to its room rather than cut.
void fitWidth(eng::Node* n, float width) {
    // Works from the current scale and never enlarges: 300 wide at scale 1 with room for 240
    // becomes 0.8. A label that gets a new text must go back to scale 1 first, or it keeps the old
    // shrinking.
    const float w = n->getContentSize().width * n->getScaleX();
    if (w > width && w > 0) n->setScale(n->getScaleX() * width / w);
}

// The menu's own texts in both languages (language 0 English, else
// Vietnamese); the boards' texts come from the catalogues.
struct Words {
    const char* en;
    const char* vi;
};
const char* pick(const Words& w, int language) {
    return language == 0 ? w.en : w.vi;
}
constexpr Words kSoon = {": coming soon", ": sắp ra mắt"};
constexpr Words kMoreGames = {"More games", "Trò chơi khác"};
// The language names, for a catalogue that lacks them, and their room on
// the settings board (a share of its width).
constexpr float kLanguageRoom = 0.27f;
constexpr Words kLanguageNames[2] = {{"English", "Tiếng Anh"}, {"Vietnamese", "Tiếng Việt"}};

}  // namespace

MenuLayer::MenuLayer(bool openStageMap, bool openHeroBoard)
    : openStageMapAtStart(openStageMap),
      openHeroBoardAtStart(openHeroBoard),
      clock(*RefManager::getInstance()) {}

// Defined here, where the headers of the boards are included: the unique_ptr members need the
// complete types to delete them.
MenuLayer::~MenuLayer() = default;

MenuLayer* MenuLayer::create(bool openStageMap, bool openHeroBoard) {
    auto* m = new MenuLayer(openStageMap, openHeroBoard);
    if (!m->init() || !m->setUp()) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    // Comes after setUp(), because the answer opens the daily board, which setUp() makes.
    m->createRequestToGoogle();
    return m;
}

// The bars draw from these copies, not from the profile. A change to the profile stays unseen
// until the copies are read again, as refreshBars() does, and the bar is rebuilt.
void MenuLayer::initInputData() {
    RefManager* p = RefManager::getInstance();
    pickedHero_ = shownHero_ = p->getLastPickHero();
    lives = p->getNumberOfLife();
    gold = p->getGoldExplored();
    diamonds = p->getDiamond();
    itemCount[0] = p->getNumberItemHealth();
    itemCount[1] = p->getNumberItemBird();
    itemCount[2] = p->getNumberItemMagnet();
    itemCount[3] = p->getNumberItemDoubleGold();
    itemCount[4] = p->getNumberItemCoolDown();
    language = p->getLanguage();
}

void MenuLayer::preloadPictures() {
    // What a tap opens is decoded now, not in the tick of the tap.
    eng::TextureCache& cache = eng::TextureCache::instance();
    for (const std::string& p :
         {kSettings + "setting_bg.png", kSettings + "btn_close.png", kSettings + "btn_on.png",
          kSettings + "btn_off.png", kTop + "icon_life.png", std::string(CustomLayerToToast::kStrip)})
        cache.get(p);
    for (const char* p : {"stage_map.png", "level_on.png", "level_off.png", "effect_lv.png",
                          "boss_TTK_off.png", "boss_LMS_off.png", "boss_KLPV_off.png"})
        cache.get(std::string("UI/Select_Stage/") + p);
    cache.get("cloud.png");
    // The item, shop and quest boards' pictures (the daily board reads its own).
    for (const char* p : {"board_item.png", "red_circle.png", "icon_money_small.png", "btn_buy_1.png",
                          "btn_buy_2.png", "icon_max.png", "item1_health.png", "item2_bird.png",
                          "item3_magnet.png", "item4_doublecoin.png", "item5_cooldown.png"})
        cache.get(std::string(ItemBoard::kDir) + p);
    for (const char* p :
         {"board_shop.png", "tab_energy_on.png", "tab_energy_off.png", "tab_gold_on.png", "tab_gold_off.png",
          "btn_close_shop.png", "btn_price.png", "icon_diamond.png", "confirm_dialog.png", "btn_ok.png",
          "energy_pack_1.png", "energy_pack_2.png", "energy_pack_3.png", "energy_pack_4.png"})
        cache.get(std::string(ShopBoard::kDir) + p);
    for (const char* p : {"board_quest.png", "btn_claim_1.png", "btn_claim_2.png", "icon_completed.png",
                          "quest_progress_bar.png", "quest_progress_point.png"})
        cache.get(std::string(QuestBoard::kDir) + p);
    cache.get("UI/UI_main_menu/line.png");
    // The settings board's language names are read now, not at its tap.
    JSonMenuManager::getInstance();
    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    // Takes the language and the picked hero, so initInputData() has to run before the preloading.
    // The path of the character's picture asked for next comes from what was read here.
    heroes->readFile(language, pickedHero_);
    if (!heroes->getSelectCharacterPoint().empty()) cache.get(heroes->getSelectCharacterPoint());
}

// The order counts. The shades and the overlay come first, because the shop and daily boards are
// built on them and initTopMainMenu() reads whether the overlay is visible. The key focus and the
// empty top bar must also exist before the first call of initTopMainMenu(), which clears the bar,
// fills it and ends in refreshKeys().
bool MenuLayer::setUp() {
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;
    initInputData();
    preloadPictures();
    setPosition(eng::Director::getInstance()->getVisibleOrigin());

    shopShade = eng::ColorLayer::create({0, 0, 0, 220});
    shopShade->setVisible(false);
    addChild(shopShade, ZOverlay - 1);
    confirmShade = eng::ColorLayer::create({0, 0, 0, 200});
    confirmShade->setVisible(false);
    addChild(confirmShade, ZConfirm);
    overlay = eng::Node::create();
    overlay->setContentSize(visibleSize);
    overlay->setVisible(false);
    addChild(overlay, ZOverlay);
    // The shop over its backdrop, growing from the middle of the screen.
    shopLayer = eng::Node::create();
    shopLayer->setContentSize(visibleSize);
    shopLayer->setAnchorPoint({0.5f, 0.5f});
    shopLayer->setPosition(W / 2, H / 2);
    addChild(shopLayer, ZOverlay - 1);
    // These three cover the whole screen and would otherwise let touches through to the buttons
    // under them. While hidden they take nothing, see shield().
    for (eng::Node* backdrop : {shopShade, confirmShade, overlay}) shield(backdrop);
    shop = std::make_unique<ShopBoard>(*this, shopShade, shopLayer, confirmShade);
    daily = std::make_unique<DailyRewardBoard>(*this, overlay, confirmShade);
    // A claimed reward may have changed the item counts, so the item board is built again. On a
    // menu opened on the stage map there is no item board and the call does nothing.
    daily->setOnDone([this] { initItemBoard(); });

    keyFocus = KeyFocus::create();
    addChild(keyFocus, ZKeys);
    // Moving the focus with the arrows can reach a stage button that is scrolled out of sight; the
    // map is then asked to show it. Items of other menus need no scrolling here.
    keyFocus->setOnFocus([this](eng::MenuItem* item) {
        if (stageMap && item->getParent() == stageMap->getmMenu()) stageMap->showItem(item);
    });
    backKeys = eng::EventListenerKeyboard::create();
    backKeys->onKeyReleased = [this](eng::KeyCode k, eng::Event*) {
        if (k != eng::KeyCode::BACK) return;
        // Going back can replace the scene and drop the menu while this callback is still running;
        // the reference keeps it alive until the end.
        eng::RefPtr<MenuLayer> keep(this);
        onBackKey();
    };
    eng::Director::getInstance()->getInputRouter()->addListener(backKeys, this);

    bonus =
        std::make_unique<FreeCoinBonus>(*RefManager::getInstance(), [this](const FreeCoinBonus::Outcome& o) {
            // The profile has been paid already, so only the menu's copies are brought up to date:
            // gold by adding the grant, lives by asking the clock. A report without a grant leaves
            // the bar as it is and just shows the toast.
            if (o.grant.gold > 0 || o.grant.lives > 0) {
                gold += o.grant.gold;
                lives = clock.lives();
                initTopMainMenu();
            }
            if (freeCoinBadge) freeCoinBadge->setVisible(o.badgeVisible);
            if (!o.toast.empty()) toast(o.toast, o.toastSeconds, 0.25f);
        });

    // The top bar waits above the screen and slides down.
    topBar = eng::Node::create();
    topBar->setContentSize({W, 0.1f * H});
    topBar->setPosition(0, H);
    addChild(topBar, ZTopBar);

    // Opened on the stage map, the menu has no background, preview, bottom bar or boards: items,
    // quests, heroBoard and bottomMenu stay null, which is why the methods below test them before
    // use. Leaving that map asks for a new menu instead of uncovering this one.
    if (openStageMapAtStart) {
        initTopMainMenu();
        moveLayerViaDirection(topBar, 2);
        openStageMap(MenuScreen::StageMapDirect);
        if (stageMap) stageMap->moveAva();
        refreshKeys();
        RefManager* p = RefManager::getInstance();
        if (p->getCurrentMapUnLocked() > 1 && !p->getMenuTutorialUpgrade()) showUpgradeHint();
    } else {
        initBackgroundLayer();
        initSceneLayer();
        // Makes the bottom bar and the item board off screen; showMainMenu() below slides them in,
        // so it has to come after.
        initControlLayer();
        moveLayerViaDirection(topBar, 2);
        showMainMenu();
        refreshKeys();
        if (openHeroBoardAtStart) openHeroBoard();
        AudioManager::stopSoundandMusic();
        AudioManager::playMusic(kMusic);
    }
    AdmobHelper::getInstance()->hide(AdmobHelper::kBanner);
    scheduleUpdate();
    return true;
}

// --- building ------------------------------------------------------------------------

void MenuLayer::initBackgroundLayer() {
    const float W = visibleSize.width, H = visibleSize.height;
    backgroundLayer = eng::Node::create();
    addChild(backgroundLayer, ZBackground);
    if (eng::Sprite* bg = optionalSprite("UI/UI_main_menu/bg_1.png")) {
        eng::Size s = bg->getContentSize();
        // The larger of the two factors covers the screen and lets the rest hang over. A 1000 x
        // 500 picture on a 1200 x 720 screen gets max(1.2, 1.44) = 1.44 and is drawn 1440 x 720.
        if (s.width > 0 && s.height > 0) bg->setScale(std::max(W / s.width, H / s.height));
        bg->setPosition(W / 2, H / 2);
        backgroundLayer->addChild(bg);
    } else {
        backgroundLayer->addChild(eng::ColorLayer::create({40, 28, 40, 255}));
    }
    // A hero number outside the table leaves the background without effects.
    if (shownHero_ < 0 || shownHero_ >= JSonHeroManager::kHeroCount) return;
    const Preview& p = kPreviews[shownHero_];
    for (int k = 1; k <= 2; ++k) {
        char file[128];
        std::snprintf(file, sizeof file, "UI/UI_main_menu/Preview%s/%s_effect%d.plist", p.key, p.effect, k);
        std::string error;
        // The height is half way up the figure: for the first row 0.25 + 0.7 / 2 = 0.6 of H. An
        // effect that cannot be loaded is logged and left out, the other one is still tried.
        if (eng::Particles* fx = eng::Particles::create(file, &error)) {
            // Around the hero's body rather than the screen's middle, where
            // the item board stands.
            fx->setPosition(p.x * W, (p.y + p.height / 2) * H);
            backgroundLayer->addChild(fx);
        } else {
            eng::logError("main menu: " + error);
        }
    }
}

void MenuLayer::initSceneLayer() {
    const float W = visibleSize.width, H = visibleSize.height;
    // Called again for another hero, so the old preview goes first. The new layer starts at (0,
    // 0), wherever the old one had been moved.
    if (sceneLayer) sceneLayer->removeFromParentAndCleanup(true);
    sceneLayer = eng::Node::create();
    addChild(sceneLayer, ZPreview);
    if (shownHero_ < 0 || shownHero_ >= JSonHeroManager::kHeroCount) return;
    const Preview& p = kPreviews[shownHero_];
    const std::string stem = std::string("UI/UI_main_menu/Preview") + p.key + "/s_" + p.key;
    eng::SkeletonNode* hero = eng::SkeletonNode::create(stem + ".json", stem + ".atlas", 1.0f);
    if (!hero) return;  // the loader named the file
    const float h = hero->getSkeletonData()->getHeight();
    if (h > 0) hero->setScale(p.height * H / h);
    hero->setPosition(p.x * W, p.y * H);
    // A raised weapon may reach past the figure's height: keep the resting
    // pose under the top bar.
    hero->setAnimation(0, "idle", true);
    // Applies the first frame of "idle" so that the bounding box measures that pose. If it reaches
    // 0.95 H with the feet at 0.25 H, the scale is multiplied by (0.88 - 0.25) / (0.95 - 0.25) =
    // 0.9. Measuring from the feet leaves them where they stand. The second test keeps the divisor
    // above zero.
    hero->update(0);
    const float top = hero->getBoundingBox().getMaxY(), limit = 0.88f * H;
    if (top > limit && top > p.y * H) hero->setScale(hero->getScaleX() * (limit - p.y * H) / (top - p.y * H));
    // Replaces the pose used for measuring: "appear" plays once, then "idle" loops.
    hero->setAnimation(0, "appear", false);
    hero->addAnimation(0, "idle", true);
    sceneLayer->addChild(hero);
}

eng::MenuItem* MenuLayer::imageButton(const std::string& picture, const std::string& name,
                                      std::function<void()> action, eng::Color3B tint) {
    // An action may leave the menu and release it, so the callback holds a reference until the
    // action has returned. An empty action is allowed and does nothing.
    auto cb = [this, action](eng::Ref*) {
        eng::RefPtr<MenuLayer> keep(this);
        if (action) action();
    };
    eng::MenuItem* item = nullptr;
    eng::Sprite* normal = eng::Sprite::create(picture);
    // The pressed look is a second sprite of the same picture, darkened to half; the tint goes to
    // the normal one alone. If either cannot be made, the empty button is used.
    eng::Sprite* pressed = normal ? eng::Sprite::create(picture) : nullptr;
    if (normal && pressed) {
        normal->setColor(tint);
        pressed->setColor({128, 128, 128});
        item = eng::MenuItemSprite::create(normal, pressed, cb);
    } else {
        // Without its picture the button still answers where it would be.
        eng::logError("main menu: button picture " + picture + " is missing; an empty button stands in");
        item = eng::MenuItem::create(cb);
        item->setContentSize({visibleSize.width / 12, visibleSize.width / 12});
    }
    item->setName(name);
    return item;
}

void MenuLayer::initControlLayer() {
    const float W = visibleSize.width, H = visibleSize.height;
    initTopMainMenu();

    bottomBar = eng::Node::create();
    bottomBar->setContentSize({W, 0.25f * H});
    bottomBar->setPosition(0, -0.25f * H);
    addChild(bottomBar, ZBottomBar);
    // The layer must already have its size: the buttons are measured against the height of the
    // bar.
    initBottomMainMenu();

    // The boards' layers, each waiting off screen where it slides in from.
    // Only the item board's frame shows for now.
    auto board = [this](float w, float h, eng::Vec2 at) {
        eng::Node* n = eng::Node::create();
        n->setContentSize({w, h});
        n->setPosition(at);
        addChild(n, ZBoards);
        return n;
    };
    // Each layer starts just outside the screen edge. moveLayerViaDirection() moves a layer by its
    // own size, so the item board, 0.5 W wide and placed at W, comes to rest at 0.5 W. Changing a
    // size here also changes where the slide ends.
    itemBoard = board(0.5f * W, H, {W, 0});
    upgradeBoard = board(0.4f * W, H, {W, 0});
    questBoard = board(0.7f * W, H, {-0.7f * W, 0});
    heroInfoBoard = board(0.35f * W, H, {-0.35f * W, 0});
    heroBar = board(W, 0.25f * H, {0, -0.25f * H});

    items = std::make_unique<ItemBoard>(*this, itemBoard);
    quests = std::make_unique<QuestBoard>(*this, questBoard);
    initItemBoard();
    initQuestBoard(0);
    heroBoard = std::make_unique<HeroBoard>(*this, heroBar, heroInfoBoard, upgradeBoard);
    // Set before rebuildAll(), so that the first build of the hero bar is reported too.
    heroBoard->setOnBarRebuild([this](bool built) { onHeroBarRebuild(built); });
    heroBoard->rebuildAll();
}

void MenuLayer::initItemBoard() {
    if (items) items->initItemBoard();
}

void MenuLayer::initQuestBoard(int scrollTo) {
    if (quests) quests->initQuestBoard(scrollTo);
}

void MenuLayer::initTopMainMenu() {
    const float W = visibleSize.width, H = visibleSize.height;
    // Everything in the bar is destroyed here. The pointers into it are cleared at once, as
    // countdown and extraLives are made again only when their conditions and fonts allow, and
    // update() and getExtraLivesText() test them for null.
    topBar->removeAllChildrenWithCleanup(true);
    countdown = nullptr;
    extraLives = nullptr;
    lifeFrame = nullptr;
    const float barH = 0.1f * H;

    eng::MenuItem* back = imageButton(kTop + "btn_back.png", "back", [this] { buttonBackHandle(); });
    eng::Node* lifeBox = frameOrBlank(kTop + "frame_life.png", {barH * 5.75f, barH});
    eng::MenuItem* addLife =
        imageButton(kTop + "btn_add_life.png", "addLife", [this] { buttonAddLifeHandle(); });
    eng::Node* goldBox = frameOrBlank(kTop + "frame_money.png", {barH * 3.75f, barH});
    eng::MenuItem* addGold =
        imageButton(kTop + "btn_add_money_diamond.png", "addGold", [this] { buttonAddGoldHandle(); });
    eng::Node* diamondBox = frameOrBlank(kTop + "frame_diamond.png", {barH * 3.75f, barH});

    // Heights as shares of the bar, then one factor so that the row fits
    // the width on any screen.
    struct Slot {
        eng::Node* node;
        float height;
    };
    // The order is the order on screen, left to right. Boxes and buttons share one row, though the
    // boxes later go to the bar itself and the buttons to the menu.
    Slot row[] = {{back, 0.95f},    {lifeBox, 0.85f}, {addLife, 0.7f},
                  {goldBox, 0.85f}, {addGold, 0.7f},  {diamondBox, 0.85f}};
    const float gap = 0.012f * W, margin = 0.012f * W;
    float natural = 0;
    for (Slot& s : row) {
        fitHeight(s.node, s.height * barH);
        natural += s.node->getContentSize().width * s.node->getScaleX();
    }
    // Six slots have five gaps, and those are not scaled. If the slots need 1250 and the room is
    // 1000, k is 0.8 and shrinks every slot alike; a row that fits is not stretched.
    const float room = W - 2 * margin - gap * 5;
    const float k = natural > room ? room / natural : 1.0f;
    float x = margin;
    for (Slot& s : row) {
        s.node->setScale(s.node->getScaleX() * k);
        // Anchored at the left edge, so x is where a slot begins and the next one starts after its
        // scaled width and a gap.
        s.node->setAnchorPoint({0, 0.5f});
        s.node->setPosition(x, barH / 2);
        x += s.node->getContentSize().width * s.node->getScaleX() + gap;
    }
    topMenu = eng::Menu::create(back, addLife, addGold);
    topMenu->setPosition(0, 0);
    topBar->addChild(lifeBox);
    topBar->addChild(goldBox);
    topBar->addChild(diamondBox);
    topBar->addChild(topMenu, 1);
    lifeFrame = lifeBox;

    // Lives: up to five hearts in the frame's five hollows, "+N" beyond,
    // then the countdown to the next one.
    const eng::Size lf = lifeBox->getContentSize();
    // Places are shares of the frame's own unscaled size, because the hearts are its children and
    // shrink with it. The first heart sits at 40 / 460 = 0.087 of the width and the fifth at 264 /
    // 460 = 0.574, which leaves the right part to "+N" and the countdown.
    for (int i = 0; i < std::min(lives, 5); ++i)
        if (eng::Sprite* heart = optionalSprite(kTop + "icon_life.png")) {
            fitHeight(heart, 0.56f * lf.height);
            heart->setPosition((40.0f + 56.0f * i) / 460.0f * lf.width, lf.height / 2);
            lifeBox->addChild(heart);
        }
    // Seven lives show as five hearts and "+2".
    if (lives > 5) {
        char text[16];
        std::snprintf(text, sizeof text, "+%i", lives - 5);
        if ((extraLives = eng::BitmapText::create(kLifeFont, text, eng::TextHAlign::Center))) {
            extraLives->setFontSize(0.5f * lf.height);
            extraLives->setAnchorPoint({0.5f, 0.5f});
            extraLives->setPosition(0.69f * lf.width, lf.height / 2);
            lifeBox->addChild(extraLives);
        }
    }
    // Hidden at first: update() decides each frame whether a life is awaited, and writes the text.
    if ((countdown = eng::BitmapText::create(kLifeFont, LivesClock::kInitialText, eng::TextHAlign::Center))) {
        countdown->setFontSize(0.5f * lf.height);
        countdown->setAnchorPoint({0.5f, 0.5f});
        countdown->setPosition(0.86f * lf.width, lf.height / 2);
        countdown->setVisible(false);
        lifeBox->addChild(countdown);
    }

    // Gold and diamonds, each with a sparkle on its icon.
    auto figure = [](eng::Node* box, const char* font, int value) {
        const eng::Size s = box->getContentSize();
        if (Twinkle* t = Twinkle::create()) {
            fitHeight(t, 0.45f * s.height);
            t->setPosition(0.09f * s.width, 0.62f * s.height);
            box->addChild(t, 2);
        }
        char text[24];
        std::snprintf(text, sizeof text, "%i", value);
        if (auto* label = eng::BitmapText::create(font, text)) {
            label->setFontSize(0.5f * s.height);
            label->setAnchorPoint({0, 0.5f});
            label->setPosition(0.33f * s.width, s.height / 2);
            box->addChild(label, 1);
        }
    };
    figure(goldBox, kCoinFont, gold);
    figure(diamondBox, kDiamondFont, diamonds);

    // The menu was just made anew and has lost the disabled state of the old one. Without this, a
    // life coming back while the settings are open would give the top bar its touches back under
    // the overlay.
    if (settingsOpen || overlay->isVisible()) topMenu->setEnabled(false);
    // After a pack is bought the bar waits for the shop to close.
    if (shop && shop->isOpen()) topMenu->setEnabled(false);
    refreshKeys();
}

void MenuLayer::initBottomMainMenu() {
    const float W = visibleSize.width;
    // Drops the old menu and its badges. A caller that had the menu disabled must disable the new
    // one, as refreshBars() does.
    bottomBar->removeAllChildrenWithCleanup(true);
    const float barH = bottomBar->getContentSize().height;

    struct B {
        const char* picture;
        const char* name;
        std::function<void()> action;
    };
    // The badges below are hung by position: 0 is quests, 1 heroes and 4 the free coin. Putting a
    // button in between or changing the order means changing those numbers as well.
    const B small[] = {
        {"btn_quest.png", "quest", [this] { buttonQuestHandle(); }},
        {"btn_heroes.png", "heroes", [this] { buttonHeroesHandle(); }},
        {"btn_shop.png", "shop", [this] { buttonShopHandle(); }},
        {"btn_leaderboard.png", "leaderboard", [this] { buttonLeaderboardHandle(); }},
        {"btn_free_coin.png", "freeCoin", [this] { buttonFreeCoinHandle(); }},
        {"btn_setting.png", "settings", [this] { buttonSettingHandle(); }},
        {"btn_more_games.png", "moreGames", [this] { buttonMoreGameHandle(); }},
    };
    // A local list that hides the member `items`, the item board, until the end of this method.
    std::vector<eng::MenuItem*> items;
    for (const B& b : small) items.push_back(imageButton(kBottom + b.picture, b.name, b.action));
    eng::MenuItem* start = imageButton(kBottom + "btn_start.png", "start", [this] { buttonStartHandle(); });

    const float gap = 0.01f * W, margin = 0.02f * W;
    for (eng::MenuItem* i : items) fitHeight(i, 0.56f * barH);
    fitHeight(start, 0.74f * barH);
    // One gap follows each small button and one is extra, so the start button keeps clear of the
    // last. As in the top bar, a factor k shrinks the buttons when the sum is wider than the
    // screen less its margins.
    float natural = start->getContentSize().width * start->getScaleX() + gap * (items.size() + 1);
    for (eng::MenuItem* i : items) natural += i->getContentSize().width * i->getScaleX();
    const float k = natural > W - 2 * margin ? (W - 2 * margin) / natural : 1.0f;
    float x = margin;
    for (eng::MenuItem* i : items) {
        i->setScale(i->getScaleX() * k);
        const float w = i->getContentSize().width * i->getScaleX();
        i->setPosition(x + w / 2, 0.45f * barH);
        x += w + gap;
    }
    start->setScale(start->getScaleX() * k);
    // Set from the right edge: half its scaled width inside the margin, since the small buttons
    // are laid out from the left.
    start->setPosition(W - margin - start->getContentSize().width * start->getScaleX() / 2, 0.48f * barH);
    // The start button breathes, as the title's play button does.
    const float s = start->getScaleX();
    start->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::EaseInOut::create(eng::ScaleTo::create(0.8f, 1.05f * s), 2),
                              eng::EaseInOut::create(eng::ScaleTo::create(0.8f, s), 2))));
    items.push_back(start);

    bottomMenu = eng::Menu::createWithArray(items);
    bottomMenu->setPosition(0, 0);
    bottomBar->addChild(bottomMenu);

    // Badges: quests (shown by the quest board once something can be
    // claimed), heroes, and the free coin while today's grant is left.
    auto badge = [this](eng::MenuItem* on, const char* animation, bool visible) -> eng::Node* {
        eng::SkeletonNode* b = eng::SkeletonNode::create(std::string(kNotiStem) + ".json",
                                                         std::string(kNotiStem) + ".atlas", 1.0f);
        if (!b) return nullptr;
        // The badge is a child of the button, so its place and height are shares of the button's
        // unscaled size; the button's own scale is applied on top.
        const eng::Size c = on->getContentSize();
        const float h = b->getSkeletonData()->getHeight();
        if (h > 0) b->setScale(0.32f * c.height / h);
        b->setPosition(0.86f * c.width, 0.8f * c.height);
        b->setAnimation(0, animation, true);
        b->setVisible(visible);
        on->addChild(b, 5);
        return b;
    };
    // The visibility comes from questBadgeOn, not from the old node, so what the quest board last
    // asked for outlives a rebuild of the bar.
    questBadge = badge(items[0], "idle", questBadgeOn);
    badge(items[1], "idle2", true);
    freeCoinBadge = badge(items[4], "idle", RefManager::getInstance()->getFreeCoin() >= 1);
    refreshKeys();
}

// --- moving layers and screens -----------------------------------------------------

void MenuLayer::moveLayerViaDirection(eng::Node* layer, int direction) {
    // Directions are 2 down, 4 left, 6 right and 8 up; another number moves nothing. The move is
    // relative and as long as the layer's own side, so a slide is undone by the opposite
    // direction. Running the same one twice carries the layer two sizes away.
    if (!layer) return;
    const eng::Size s = layer->getContentSize();
    eng::Vec2 by;
    switch (direction) {
        case 2:
            by = {0, -s.height};
            break;
        case 4:
            by = {-s.width, 0};
            break;
        case 6:
            by = {s.width, 0};
            break;
        case 8:
            by = {0, s.height};
            break;
        default:
            return;
    }
    layer->runAction(eng::MoveBy::create(kSlideSeconds, by));
}

// Slides the bottom bar up and the item board in from the right, and lets both answer touches. The
// exact reverse of hideMainMenu(); the two have to be called in turn.
void MenuLayer::showMainMenu() {
    if (bottomMenu) bottomMenu->setEnabled(true);
    if (items) items->setTouchEnabled(true);
    moveLayerViaDirection(bottomBar, 8);
    moveLayerViaDirection(itemBoard, 4);
}

// Touches are turned off before the slide, so a button on its way out cannot be pressed.
void MenuLayer::hideMainMenu() {
    if (bottomMenu) bottomMenu->setEnabled(false);
    if (items) items->setTouchEnabled(false);
    moveLayerViaDirection(bottomBar, 2);
    moveLayerViaDirection(itemBoard, 6);
}

// Turns what lies under the stage map or the overlay on and off. It reads `screen`, so the screen
// must be set before calling it with true.
void MenuLayer::setUnderMapEnabled(bool on) {
    // The main bar is down while the hero board is up.
    if (bottomMenu) bottomMenu->setEnabled(on && screen != MenuScreen::Heroes);
    if (heroBoard) heroBoard->setEnabled(on);
}

void MenuLayer::openStageMap(MenuScreen as) {
    // One map at a time: a second tap on start finds the first map and stops.
    if (stageMap) return;
    stageMap = SelectStageLayer::create(pickedHero_);
    if (!stageMap) return;
    stageMap->setHost(this);
    addChild(stageMap, ZStageMap);
    screen = as;
    // Opened from the start button, the picked hero becomes the profile's last pick and the main
    // screen below is switched off. Opened directly there is nothing below to switch.
    if (as == MenuScreen::StageMapFromStart) {
        RefManager::getInstance()->setLastPickHero(pickedHero_);
        setUnderMapEnabled(false);
    }
    refreshKeys();
}

void MenuLayer::closeStageMap() {
    if (!stageMap) return;
    stageMap->removeFromParentAndCleanup(true);
    stageMap = nullptr;
    // Set before setUnderMapEnabled(), which looks at it to decide whether the bottom bar may
    // answer.
    screen = MenuScreen::Main;
    setUnderMapEnabled(true);
    AudioManager::playMusic(kMusic);
    refreshKeys();
}

void MenuLayer::showBlurScreen() {
    // Stops the touches of the menu below and darkens the overlay. What is put on the overlay
    // afterwards, such as the settings board, lies over the dark layer. hideBlurScreen() is the
    // way back.
    if (topMenu) topMenu->setEnabled(false);
    if (screen != MenuScreen::StageMapDirect) {
        setUnderMapEnabled(false);
        if (items) items->setTouchEnabled(false);
        if (quests) quests->setTouchEnabled(false);
    }
    overlay->setVisible(true);
    overlay->addChild(eng::ColorLayer::create({0, 0, 0, 220}));
}

void MenuLayer::hideBlurScreen() {
    // The nodes stay for another 0.2 s, but their use ends now: the menu is disabled and the
    // language pointers are cleared, which showLanguageChoice() tests before it writes to them.
    if (settingsMenu) settingsMenu->setEnabled(false);
    languageButtons[0] = languageButtons[1] = nullptr;
    languageLabels[0] = languageLabels[1] = nullptr;
    // The settings board pushed a key set when it opened. The flag tells whether there is one to
    // pop, so a set that was never pushed is not missed.
    if (settingsOpen) {
        settingsOpen = false;
        keyFocus->popItems();
    }
    eng::Node* o = overlay;
    // Clearing waits, because the call usually comes from the close button, which sits in the
    // overlay: removed at once, it would go while its own tap is still being handled.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([this, o] {
                                        settingsMenu = nullptr;
                                        o->removeAllChildrenWithCleanup(true);
                                        o->setVisible(false);
                                    })));
    // Runs 0.1 s after the clearing, when the overlay is empty and hidden, and gives the touches
    // back according to the screen that is up.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFunc::create([this] {
                                        if (topMenu) topMenu->setEnabled(true);
                                        if (overlay->isVisible()) return;  // opened again meanwhile
                                        if (screen == MenuScreen::Main || screen == MenuScreen::Heroes) {
                                            setUnderMapEnabled(true);
                                            if (items) items->setTouchEnabled(true);
                                        }
                                        if (quests && screen != MenuScreen::StageMapDirect)
                                            quests->setTouchEnabled(true);
                                        refreshKeys();
                                    })));
}

// --- buttons ------------------------------------------------------------------------

void MenuLayer::comingSoon(const std::string& what) {
    toast(what + pick(kSoon, language), 1.5f, 0.3f);
}

void MenuLayer::toast(const std::string& text, float seconds, float yFraction) {
    if (auto* t = CustomLayerToToast::create(text, seconds)) {
        t->setAnchorPoint({0.5f, 0.5f});
        t->setPosition(visibleSize.width / 2, visibleSize.height * yFraction);
        addChild(t, ZToast);
    }
}

void MenuLayer::buttonBackHandle() {
    // The shop lies over the screens, so back closes it first and the screen below stays as it is.
    if (shop && shop->isOpen()) {
        shop->buttonCloseShopHandle();
        return;
    }
    switch (screen) {
        case MenuScreen::Main:
            // Both menus are disabled before leaving, so no further tap starts a second change of
            // screen.
            if (topMenu) topMenu->setEnabled(false);
            if (bottomMenu) bottomMenu->setEnabled(false);
            if (exits_) exits_->toTitle();
            break;
        case MenuScreen::Quests: {
            screen = MenuScreen::Main;
            moveLayerViaDirection(questBoard, 4);
            eng::Node* preview = sceneLayer;
            runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([preview] {
                                                if (preview)
                                                    preview->runAction(eng::MoveTo::create(0.2f, {0, 0}));
                                            })));
            runAction(eng::Sequence::create(eng::DelayTime::create(0.6f), eng::CallFunc::create([this] {
                                                if (screen == MenuScreen::Main) showMainMenu();
                                            })));
            refreshKeys();
            break;
        }
        case MenuScreen::Heroes:
            leaveHeroBoard();
            break;
        case MenuScreen::StageMapFromStart:
            closeStageMap();
            break;
        case MenuScreen::StageMapDirect:
            // This menu was built with the map alone and has no main screen to show, so a fresh
            // menu is asked for, opened on neither the map nor the hero board.
            if (topMenu) topMenu->setEnabled(false);
            if (exits_) exits_->toMenu(false, false);
            break;
    }
}

void MenuLayer::buttonStartHandle() {
    openStageMap(MenuScreen::StageMapFromStart);
}

void MenuLayer::buttonQuestHandle() {
    AudioManager::playSound(kClick);
    GAHelper::getInstance()->logEvent("Button", "Click", "Quest", 1);
    // A tap while the quests are up ends after the click and the log. The slides are relative, and
    // a second run would push the bar and the item board further out.
    if (screen == MenuScreen::Quests || !questBoard) return;
    screen = MenuScreen::Quests;
    hideMainMenu();
    const float W = visibleSize.width, H = visibleSize.height;
    eng::Node* preview = sceneLayer;
    // The steps follow each other: the main bar leaves at once, the hero moves right and down
    // after 0.2 s, and the quest board comes in after 0.6 s, provided the quests are still the
    // screen.
    runAction(
        eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([preview, W, H] {
                                  if (preview)
                                      preview->runAction(eng::MoveTo::create(0.2f, {0.55f * W, -0.15f * H}));
                              })));
    runAction(eng::Sequence::create(eng::DelayTime::create(0.6f), eng::CallFunc::create([this] {
                                        if (screen == MenuScreen::Quests)
                                            moveLayerViaDirection(questBoard, 6);
                                    })));
    // The keys walk the claims (and the top bar's back).
    refreshKeys();
}

void MenuLayer::buttonHeroesHandle() {
    AudioManager::playSound(kClick);
    GAHelper::getInstance()->logEvent("Button", "Click", "Hero", 1);
    openHeroBoard();
}

void MenuLayer::buttonShopHandle() {
    AudioManager::playSound(kClick);
    GAHelper::getInstance()->logEvent("Button", "Click", "Shop", 1);
    if (shop) shop->initShopBoard(shop->getShopTab());
}

void MenuLayer::buttonAddLifeHandle() {
    AudioManager::playSound(kClick);
    if (shop) shop->initShopBoard(ShopBoard::kEnergyTab);
}

void MenuLayer::buttonAddGoldHandle() {
    AudioManager::playSound(kClick);
    if (shop) shop->initShopBoard(ShopBoard::kGoldTab);
}

void MenuLayer::initDailyRewardBoard() {
    if (daily) daily->initDailyRewardBoard(networkDay);
}

void MenuLayer::openBoard(const std::string& board) {
    if (board == "shop") {
        if (shop) shop->initShopBoard(shop->getShopTab());
    } else if (board == "quests") {
        buttonQuestHandle();
    } else if (board == "daily" && daily) {
        // As if the server had just named a new day: today's date, or the
        // first moment after the last reward's day when that was today.
        const int64_t today = NetworkDate::dayOf(static_cast<int64_t>(std::time(nullptr)));
        daily->initDailyRewardBoard(
            std::max<int64_t>(today, RefManager::getInstance()->getLastDailyRewardTime() + 1));
    }
}

// --- what the boards ask ------------------------------------------------------------------

void MenuLayer::refreshBars() {
    // Reads the profile again and rebuilds the bars from it. Boards call it after they have
    // changed the profile, so the profile must be written before.
    RefManager* p = RefManager::getInstance();
    lives = p->getNumberOfLife();
    gold = p->getGoldExplored();
    diamonds = p->getDiamond();
    itemCount[0] = p->getNumberItemHealth();
    itemCount[1] = p->getNumberItemBird();
    itemCount[2] = p->getNumberItemMagnet();
    itemCount[3] = p->getNumberItemDoubleGold();
    itemCount[4] = p->getNumberItemCoolDown();
    initTopMainMenu();
    if (bottomBar) {
        initBottomMainMenu();
        // The bottom menu comes out of the rebuild enabled. It may answer only when the main
        // screen is up with neither the overlay nor the shop over it.
        const bool under = screen == MenuScreen::Main && !overlay->isVisible() && !(shop && shop->isOpen());
        if (bottomMenu) bottomMenu->setEnabled(under);
    }
    initBottomHeroMenu();
    // Every purchase ends here: one the profile could not keep is said on
    // screen (once while the notice shows).
    if (!getChildByName(ProfileNotice::kName)) ProfileNotice::showIfUnsaved(this, *p);
}

// Refuses a second tap on the same purchase that follows too soon; other keys are not affected. If
// kPurchaseSettleTicks were 30, a tap at tick 100 would block one at 120 and let one at 130
// through.
bool MenuLayer::acceptPurchaseTap(const std::string& key) {
    const uint64_t now = eng::Director::getInstance()->getTickCount();
    auto it = purchaseTaps.find(key);
    if (it != purchaseTaps.end() && now - it->second < kPurchaseSettleTicks) return false;
    // Written for accepted taps alone: a refused tap does not prolong the wait, so steady tapping
    // gets through again.
    purchaseTaps[key] = now;
    return true;
}

// True while at least one purchase, whatever its key, is within its waiting time.
bool MenuLayer::isPurchaseSettling() const {
    const uint64_t now = eng::Director::getInstance()->getTickCount();
    for (const auto& [key, tick] : purchaseTaps)
        if (now - tick < kPurchaseSettleTicks) return true;
    return false;
}

// Gives a layer a listener that swallows touches, so they do not go on to what is behind it. The
// listener belongs to the layer and stays registered while the layer is hidden.
void MenuLayer::shield(eng::Node* layer) {
    if (!layer) return;
    auto* guard = eng::EventListenerTouchOneByOne::create();
    guard->setSwallowTouches(true);
    guard->onTouchBegan = [layer](eng::Touch*, eng::Event*) {
        // Visibility is asked up to the root: a shade whose parent is hidden counts as hidden and
        // lets the touch pass.
        for (const eng::Node* n = layer; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    };
    eng::Director::getInstance()->getInputRouter()->addListener(guard, layer);
}

void MenuLayer::showBoardToast(const std::string& text, float seconds) {
    toast(text, seconds, 0.25f);
}

// Switches off whatever is under a modal board and on again after it. The stage map, the bottom
// bar with the item board, and the hero board get their touches back by the screen that is up, so
// closing a board never wakes a bar that had slid away.
void MenuLayer::setUnderBoardEnabled(bool on) {
    if (stageMap) {
        if (eng::Menu* m = stageMap->getmMenu()) m->setEnabled(on);
        if (eng::ScrollView* s = stageMap->getmScrollView()) s->setTouchEnabled(on);
    }
    if (screen != MenuScreen::StageMapDirect) {
        if (bottomMenu) bottomMenu->setEnabled(on && screen == MenuScreen::Main);
        if (items) items->setTouchEnabled(on && screen == MenuScreen::Main);
        if (quests) quests->setTouchEnabled(on);
    }
    if (heroBoard) heroBoard->setEnabled(on && screen == MenuScreen::Heroes);
    // The overlay may still be up when a board closes; the top bar then stays off.
    if (topMenu) topMenu->setEnabled(on && !overlay->isVisible());
}

void MenuLayer::setQuestBadgeVisible(bool visible) {
    // Remembered even when the badge does not exist, so the next build of the bottom bar starts
    // with it.
    questBadgeOn = visible;
    if (questBadge) questBadge->setVisible(visible);
}

void MenuLayer::onNewRewardDay() {
    if (freeCoinBadge) freeCoinBadge->setVisible(true);
}

void MenuLayer::buttonLeaderboardHandle() {
    LeaderboardHelper::getInstance()->showLeaderboard(kLeaderboard);
}

void MenuLayer::buttonFreeCoinHandle() {
    if (bonus) bonus->buttonFreeCoinHandle();
}

void MenuLayer::buttonMoreGameHandle() {
    AudioManager::playSound(kClick);
    GAHelper::getInstance()->logEvent("Button", "Click", "MoreGame", 1);
    comingSoon(pick(kMoreGames, language));
}

void MenuLayer::buttonSettingHandle() {
    // A second call would put another board on the overlay and push a second key set that a single
    // close does not take off again.
    if (settingsOpen) return;
    const float W = visibleSize.width, H = visibleSize.height;
    AudioManager::playSound(kClick);
    showBlurScreen();
    settingsOpen = true;

    eng::Node* board = frameOrBlank(kSettings + "setting_bg.png", {0.6f * W, 0.6f * H});
    // Taken before scaling: everything on the board is placed and sized in these units and shrinks
    // with it. A 1000 x 500 board on a 1200 x 600 screen gets min(0.72, 0.72) = 0.72.
    const eng::Size bs = board->getContentSize();
    if (bs.width > 0 && bs.height > 0) board->setScale(std::min(0.6f * W / bs.width, 0.6f * H / bs.height));
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(W / 2, H / 2);
    overlay->addChild(board);

    eng::MenuItem* close = imageButton(kSettings + "btn_close.png", "close",
                                       [this] {
                                           AudioManager::playSound(kClick);
                                           hideBlurScreen();
                                       },
                                       {240, 0, 0});
    fitHeight(close, 0.2f * bs.height);
    close->setAnchorPoint({1, 1});
    close->setPosition(0.98f * bs.width, 0.97f * bs.height);

    eng::SettingsStore& settings = eng::SettingsStore::instance();
    // Draws one state of a switch: the empty box, with the mark on it when checked. Without the
    // box an empty item keeps the switch's place, so it can still be tapped.
    auto look = [&](bool checked) -> eng::MenuItem* {
        eng::Sprite* box = eng::Sprite::create(kSettings + "btn_off.png");
        if (!box) {
            eng::logError("settings board: picture " + kSettings + "btn_off.png is missing");
            eng::MenuItem* blank = eng::MenuItem::create();
            blank->setContentSize({0.14f * bs.height, 0.14f * bs.height});
            return blank;
        }
        if (checked)
            if (eng::Sprite* mark = optionalSprite(kSettings + "btn_on.png")) {
                mark->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
                box->addChild(mark);
            }
        return eng::MenuItemSprite::create(box, nullptr);
    };
    // A switch at (x, y) of the board with its caption right-aligned before
    // it, the caption no wider than `room`.
    auto makeToggle = [&](const std::string& name, const std::string& caption, float x, float y,
                          float room) -> std::pair<eng::MenuItemToggle*, eng::TextLabel*> {
        // Index 0 is the unchecked look and index 1 the checked one; the handlers and
        // setSelectedIndex() below rely on that order. The callback is set later, because it needs
        // the finished toggle.
        eng::MenuItemToggle* toggle =
            eng::MenuItemToggle::createWithCallback(nullptr, look(false), look(true));
        toggle->setName(name);
        fitHeight(toggle, 0.17f * bs.height);
        toggle->setPosition(x * bs.width, y * bs.height);
        eng::TextLabel* label = eng::TextLabel::create(caption, kLabelFont, 0.1f * bs.height);
        if (label) {
            label->setAnchorPoint({1, 0.5f});
            label->setTextColor({70, 36, 12, 255});
            // The caption ends 0.1 of the board's width before the middle of the switch. A switch
            // at 0.66 with room 0.5 has its caption between 0.06 and 0.56.
            label->setPosition((x - 0.1f) * bs.width, y * bs.height);
            fitWidth(label, room * bs.width);
            board->addChild(label);
        }
        return {toggle, label};
    };
    auto makeSwitch = [&](const std::string& name, const std::string& caption, bool on, float y,
                          void (MenuLayer::*handler)(bool)) -> eng::MenuItem* {
        eng::MenuItemToggle* toggle = makeToggle(name, caption, 0.66f, y, 0.5f).first;
        // Passes the state the switch shows, on for index 1, to the handler. The reference keeps
        // the menu alive until the handler is done.
        toggle->setCallback([this, toggle, handler](eng::Ref*) {
            eng::RefPtr<MenuLayer> keep(this);
            (this->*handler)(toggle->getSelectedIndex() == 1);
        });
        toggle->setSelectedIndex(on ? 1 : 0);
        return toggle;
    };
    // Language: two radio buttons, English then Vietnamese, each named in
    // the language shown.
    for (int k = 0; k < 2; ++k) {
        // Made without a caption; showLanguageChoice() writes it. The captions end at 0.32 and
        // 0.76 of the width and may take 0.27, so the second begins at 0.49, clear of the first
        // switch at 0.42.
        auto [toggle, label] =
            makeToggle(k == 0 ? "english" : "vietnamese", "", k == 0 ? 0.42f : 0.86f, 0.68f, kLanguageRoom);
        toggle->setCallback([this, k](eng::Ref*) {
            eng::RefPtr<MenuLayer> keep(this);
            onChangedLanguage(k);
        });
        languageButtons[k] = toggle;
        languageLabels[k] = label;
    }
    // Has to follow the loop: it marks the current language and fills in both names.
    showLanguageChoice();
    eng::MenuItem* sound =
        makeSwitch("sound", " Sound", settings.getBool("isSound", true), 0.46f, &MenuLayer::selectedSound);
    eng::MenuItem* music =
        makeSwitch("music", " Music", settings.getBool("isMusic", true), 0.24f, &MenuLayer::selectedMusic);
    settingsMenu = eng::Menu::create(languageButtons[0], languageButtons[1], sound, music, close);
    settingsMenu->setPosition(0, 0);
    board->addChild(settingsMenu);
    // The keys see the board's controls alone until hideBlurScreen() pops them. The focus starts
    // on index 2, the sound switch.
    keyFocus->pushItems({languageButtons[0], languageButtons[1], sound, music, close}, 2);
}

// Puts the two language buttons and their names in step with `language`. A tap flips a toggle by
// itself, so both are set here every time, which makes them act as one choice.
void MenuLayer::showLanguageChoice() {
    const int chosen = language == 0 ? 0 : 1;
    for (int k = 0; k < 2; ++k) {
        // A radio button stays chosen when tapped again.
        if (languageButtons[k]) languageButtons[k]->setSelectedIndex(k == chosen ? 1 : 0);
        eng::TextLabel* label = languageLabels[k];
        if (!label) continue;
        std::string name =
            JSonMenuManager::getInstance()->readMenuText(language, JSonMenuManager::kTextEnglish + k);
        if (name.empty()) name = pick(kLanguageNames[k], language);
        // Undoes the shrinking for the previous name. fitWidth() only makes things smaller, so a
        // short name after a long one would otherwise stay small.
        label->setScale(1);
        label->setString(name);
        if (label->getParent()) fitWidth(label, kLanguageRoom * label->getParent()->getContentSize().width);
    }
}

void MenuLayer::onChangedLanguage(int chosen) {
    chosen = chosen == 0 ? 0 : 1;
    // Language 0 is English and any other number counts as Vietnamese, on both sides of the
    // comparison: a stored 2 and a tap on 1 are the same language and nothing is rebuilt.
    if (chosen != (language == 0 ? 0 : 1)) {
        RefManager::getInstance()->setLanguage(chosen);
        language = chosen;
        // Every text the menu shows is drawn again in the new language (the
        // hero, upgrade and quest boards join here as they are built).
        JSonHeroManager::getInstance()->readFile(language, shownHero_);
        initItemBoard();
        initQuestBoard(0);
        initHeroInfoBoard();
        initUpgradeBoard();
    }
    // Also when the language stays the same: the tap has already unchecked the chosen button and
    // this checks it again.
    showLanguageChoice();
}

void MenuLayer::selectedSound(bool on) {
    eng::SettingsStore::instance().setBool("isSound", on);
    // Heard only when switching on.
    AudioManager::playSound(kClick);
}

void MenuLayer::selectedMusic(bool on) {
    // Stored at once, and the music follows at once too. Switched on, it starts the menu's own
    // music.
    eng::SettingsStore::instance().setBool("isMusic", on);
    if (on)
        AudioManager::playMusic(kMusic);
    else
        AudioManager::stopMusic();
    AudioManager::playSound(kClick);
}

// Works from the top layer down, and the first one that is open takes the key: a popup, the
// settings, the shop's question, the daily board, then the shop or a screen other than the main
// one. Only the bare main screen comes to the exit. A new modal layer needs its place in this
// order.
void MenuLayer::onBackKey() {
    if (popupMenu) {
        closePopup(false);
        return;
    }
    if (settingsOpen) {
        hideBlurScreen();
        return;
    }
    if (shop && shop->isConfirmOpen()) {
        shop->buttonConfirmHandle(false, 0);
        return;
    }
    if (daily && daily->isShown()) {
        // Closing the board unclaimed would lose the day's tile (it is
        // taken when shown): the key waits for the claim, then dismisses
        // the receipt.
        if (daily->getReceiptButton()) daily->buttonConfirmDailyRewardHandle();
        return;
    }
    if (screen != MenuScreen::Main || (shop && shop->isOpen())) {
        // Leaving a screen disarms the exit, so a first press made earlier does not count when the
        // main screen is back.
        exitArmed = false;
        buttonBackHandle();
        return;
    }
    if (exitArmed) {
        eng::Director::getInstance()->end();
        return;
    }
    // The first press arms the exit and says so; a press while it is armed ends the game.
    // singlePress() is due after kExitSeconds.
    exitArmed = true;
    scheduleOnce([this](float) { singlePress(); }, kExitSeconds, "singlePress");
    toast(JSonHeroManager::getInstance()->getNotifyAtX(kPressAgainNotice, language), 1.5f, 0.3f);
}

// --- lives ------------------------------------------------------------------------------

bool MenuLayer::downLife() {
    if (!clock.downLife()) {
        toast(JSonHeroManager::getInstance()->getNotifyAtX(kNoLifeNotice, language), 3.0f, 0.25f);
        return false;
    }
    lives = clock.lives();
    initTopMainMenu();
    flyLifeIcon();
    return true;
}

// Lets a heart rise from the place of the first one in the frame. It needs the frame of the bar
// just rebuilt, so it comes after initTopMainMenu().
void MenuLayer::flyLifeIcon() {
    if (!lifeFrame) return;
    eng::Sprite* heart = optionalSprite(kTop + "icon_life.png");
    if (!heart) return;
    const eng::Size lf = lifeFrame->getContentSize();
    eng::Vec2 at =
        convertToNodeSpace(lifeFrame->convertToWorldSpace({40.0f / 460.0f * lf.width, lf.height / 2}));
    // The heart is a child of the menu and not of the frame, so the frame's scale has to be
    // multiplied in for it to match the hearts in the bar.
    fitHeight(heart, 0.56f * lf.height * lifeFrame->getScaleY());
    heart->setPosition(at);
    addChild(heart, ZToast);
    heart->runAction(eng::Sequence::create(eng::MoveBy::create(0.75f, {0, 0.3f * visibleSize.height}),
                                           eng::RemoveSelf::create(true)));
    // One step of opacity per 0.003 s: from 255 down to 10 are 245 steps or 0.735 s, just within
    // the 0.75 s of the rise. The callback is scheduled on the heart itself and ends with it.
    heart->schedule(
        [heart](float) {
            if (heart->getOpacity() > 10) heart->setOpacity(static_cast<uint8_t>(heart->getOpacity() - 1));
        },
        0.003f, "fade");
}

std::string MenuLayer::getExtraLivesText() const {
    return extraLives ? extraLives->getString() : "";
}

// Stops the top bar and the back key, for a menu that is about to be left. The pointer is cleared,
// so a second call does not remove the listener again.
void MenuLayer::disableListener() {
    if (topMenu) topMenu->setEnabled(false);
    if (backKeys) {
        eng::Director::getInstance()->getInputRouter()->removeListener(backKeys);
        backKeys = nullptr;
    }
}

void MenuLayer::startRun(int stage, int map, int hero) {
    if (exits_) exits_->playMap(stage, map, hero);
}

// One clock step per frame. At most one life comes back in it, so after a long absence the hearts
// arrive frame by frame, with a rebuild of the bar for each.
void MenuLayer::update(float) {
    LivesClock::Frame f = clock.update();
    if (f.livesChanged) {
        lives = clock.lives();
        initTopMainMenu();
    }
    // Tested after the rebuild above, which has replaced the label: the text goes to the new one.
    if (countdown) {
        countdown->setVisible(f.countdownVisible);
        if (f.countdownVisible) countdown->setString(f.countdown);
    }
}

void MenuLayer::onExit() {
    eng::Layer::onExit();
    // An answer after the menu has left must find nothing to change.
    date.cancel();
    AdmobHelper* ads = AdmobHelper::getInstance();
    // Removed only if it is still this menu's bonus, which is destroyed with the menu; a listener
    // that someone else has set since is left alone.
    if (bonus && ads->getListener() == bonus.get()) ads->removeListener();
}

// --- the network date -------------------------------------------------------------------

void MenuLayer::createRequestToGoogle() {
    date.request([this](const NetworkDate& answer) { onHttpRequestCompleted(answer); });
}

void MenuLayer::onHttpRequestCompleted(const NetworkDate& answer) {
    // A menu on its way out (another one is shown, or a fade is taking it
    // away) takes nothing from a late answer.
    if (!isShownMenu()) return;
    // The device's clock can be set by hand, so only a server's date counts
    // as the day here; the daily reward opens from it.
    networkDay = answer.source() == DateSource::Source::Network ? answer.today() : 0;
    initDailyRewardBoard();
}

// True while this very menu is the one tagged in the running scene. existing() gives null when
// there is no director, and the answer is then false.
bool MenuLayer::isShownMenu() const {
    eng::Director* d = eng::Director::existing();
    eng::Scene* running = d ? d->getRunningScene() : nullptr;
    return running && isRunning() && running->getChildByTag(kTag) == this;
}

// --- keys ---------------------------------------------------------------------------------

eng::MenuItem* MenuLayer::findButton(const std::string& name) const {
    for (eng::Menu* m : {topMenu, bottomMenu, settingsMenu, popupMenu})
        if (m)
            if (auto* item = dynamic_cast<eng::MenuItem*>(m->getChildByName(name))) return item;
    return nullptr;
}

void MenuLayer::refreshKeys() {
    // The settings board has its own key set on top of the stack. Rebuilding the sets now would
    // drop it, so the refresh waits; closing the settings calls this again.
    if (!keyFocus || settingsOpen || popupMenu) return;
    // The focus stays on the same button of each set when a bar or board is
    // rebuilt, not when the stage map opens or closes.
    std::vector<std::string> was;
    for (size_t level = 0; level < keyFocus->depth(); ++level) {
        // (Not one of a bar still being built off the scene.)
        eng::MenuItem* f = keyFocus->getFocusedAt(level);
        // Names are kept rather than pointers, because a rebuilt bar has new items under the old
        // names. An empty name means that the level starts at its default.
        was.push_back(f && f->isRunning() ? f->getName() : "");
    }
    const bool onMap = stageMap != nullptr;
    // Just the bottom set forgets its focus when the map opens or closes; the sets of boards above
    // it keep theirs.
    if (onMap != keysOnMap && !was.empty()) was[0].clear();
    keysOnMap = onMap;

    std::vector<eng::MenuItem*> keys;
    int focus = 0;
    auto add = [&](eng::Menu* m) {
        if (!m) return;
        for (eng::Node* n : m->getChildren())
            if (auto* i = dynamic_cast<eng::MenuItem*>(n)) keys.push_back(i);
    };
    auto addAll = [&](const std::vector<eng::MenuItem*>& more) {
        keys.insert(keys.end(), more.begin(), more.end());
    };
    if (stageMap) {
        // The screen's own items go in first, because getKeyStart() counts from the start of their
        // list; the top bar follows.
        for (eng::MenuItem* i : stageMap->getKeyItems()) keys.push_back(i);
        focus = stageMap->getKeyStart();
        add(topMenu);
    } else if (screen == MenuScreen::Heroes && heroBoard) {
        add(heroBoard->getBar().getMenu());
        addAll(heroBoard->getSkills().keyItems());
        add(topMenu);
        // The hero bar's items are first in the list, so the hero's number is also the index in
        // it. A negative number, for no hero, becomes 0.
        focus = std::max(0, shownHero_);
    } else if (screen == MenuScreen::Quests && quests) {
        addAll(quests->keyItems());
        add(topMenu);
    } else {
        add(bottomMenu);
        add(topMenu);
        // The start button is looked up by name, since its index depends on how many buttons the
        // bar has. The search runs before the item board's keys are added.
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i]->getName() == "start") focus = static_cast<int>(i);
        if (items) addAll(items->keyItems());
    }
    // Gives the index of the item with that name, or `otherwise` when the name is empty or gone,
    // for example a claim button that is no longer there.
    auto named = [](const std::vector<eng::MenuItem*>& set, const std::string& name, int otherwise) {
        for (size_t i = 0; i < set.size() && !name.empty(); ++i)
            if (set[i]->getName() == name) return static_cast<int>(i);
        return otherwise;
    };

    // The modal boards stack over the screen's own buttons.
    std::vector<std::vector<eng::MenuItem*>> over;
    // From the bottom up: the shop, its question over it, then the daily board. The last set
    // pushed is the one the arrows reach.
    if (shop && shop->isOpen()) {
        over.push_back(shop->keyItems());
        if (shop->isConfirmOpen()) over.push_back(shop->confirmKeyItems());
    }
    if (daily && daily->isShown()) over.push_back(daily->keyItems());

    while (keyFocus->depth() > 1) keyFocus->popItems();
    // One set is left after the popping, and this replaces it, or makes the first one when the
    // menu is new.
    keyFocus->setItems(keys, named(keys, was.empty() ? "" : was[0], focus));
    for (size_t k = 0; k < over.size(); ++k) {
        // Level 0 is the screen's own set, so the board at place k was at level k + 1. With the
        // shop open before and its question new, `was` has two names: the shop gets its old focus
        // back and the question starts at 0.
        const std::string name = k + 1 < was.size() ? was[k + 1] : "";
        keyFocus->pushItems(over[k], named(over[k], name, 0));
    }
}

}  // namespace game
