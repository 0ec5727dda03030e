/*
 * Builds the display over a run and keeps it in step with the game: health, money, score,
 * progress, attack and skill buttons, the bird button and the timers of running effects. Several
 * positions come from a hidden tile map stretched to the screen, while sizes are mostly shares of
 * the screen height divided by a layout factor. Set-up goes from the boards to the health bar to
 * the buttons, as later parts measure earlier ones. Combat buttons can be absent and be added
 * later by the intro methods, so code that touches them tests for null. Pause and bird presses go
 * on to the gameplay layer.
 */
#include "game/hud/Hud.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/BitmapText.h"
#include "engine/render/RadialProgress.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/tmx/TiledMap.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/hud/HudStage.h"
#include "game/hud/MyButton.h"

namespace game {

namespace {

constexpr const char* kBloodBoard = "UI/UI_info_ingame/blood_board.png";
constexpr const char* kMoneyBoard = "UI/UI_info_ingame/money_board.png";
constexpr const char* kScoreBoard = "UI/UI_info_ingame/score_board.png";
constexpr const char* kDistance = "UI/UI_info_ingame/distance.png";
constexpr const char* kBlood = "UI/UI_info_ingame/blood.png";
constexpr const char* kPause = "UI/btn_pause.png";
constexpr const char* kAttackBase = "UI/Btn_attack/attack_1b.png";
constexpr const char* kCallBird = "UI/Btn_skill/btn_callbird.png";
constexpr const char* kCallBirdOff = "UI/Btn_skill/btn_callbird_off.png";
constexpr const char* kMagnet = "UI/UI_main_menu/ItemBoard/item3_magnet.png";
constexpr const char* kDoubleCoin = "UI/UI_main_menu/ItemBoard/item4_doublecoin.png";
constexpr const char* kGreenDot = "UI/green.png";
constexpr const char* kCoinFont = "fonts/font_coin-export.fnt";
constexpr const char* kDiamondFont = "fonts/font_diamond-export.fnt";
constexpr const char* kDurationKey = "durationKey";
constexpr const char* kMagnetKey = "itemRunner";

// Uniform scale that gives a node the wanted height (or width).
void fitHeight(eng::Node* n, float h) {
    float ch = n->getContentSize().height;
    if (ch > 0) n->setScale(h / ch);
}
void fitWidth(eng::Node* n, float w) {
    float cw = n->getContentSize().width;
    if (cw > 0) n->setScale(w / cw);
}
// The size as drawn; getContentSize() alone ignores the scale set by the fit helpers.
eng::Size scaledSize(const eng::Node* n) {
    return {n->getContentSize().width * n->getScaleX(), n->getContentSize().height * n->getScaleY()};
}

// A picture the layout needs: a missing one is logged by the sprite loader
// and replaced by an empty node of no size, so the layout still holds.
eng::Sprite* picture(const std::string& file) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    return eng::Sprite::create();
}

// Accepts null, so callers can pass buttons and labels that may not exist.
void show(eng::Node* n, bool v) {
    if (n) n->setVisible(v);
}

}  // namespace

// Returns an autoreleased display, so the caller has to add it to a parent or retain it. If either
// set-up step fails the object is deleted and null comes back.
Hud* Hud::create() {
    auto* h = new Hud();
    if (!h->init() || !h->setUp()) {
        delete h;
        return nullptr;
    }
    h->autorelease();
    return h;
}

Hud::~Hud() = default;

MyButton* Hud::skillButton(int k) const {
    return k == 1 ? btnSkill_1 : k == 2 ? btnSkill_2 : k == 3 ? btnSkill_3 : nullptr;
}

// Prefers the object that bears the group's own name, then the group's first one. Without a map,
// group or object the result is (0, 0), so the element lands in the corner. On a map 1600 wide and
// a screen 800 wide, x = 300 becomes 150.
eng::Vec2 Hud::layoutPoint(const std::string& group) const {
    if (!uiConfig) return {};
    const auto* g = uiConfig->getObjectGroup(group);
    if (!g) return {};
    const eng::Props* o = g->getObject(group);
    if (!o && !g->getObjects().empty()) o = &g->getObjects().front();
    if (!o) return {};
    return {o->getFloat("x") * uiScaleX, o->getFloat("y") * uiScaleY};
}

bool Hud::setUp() {
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    callBirdDots.clear();
    isMagnetRunning = false;
    // 4:3 (1.33) counts as narrow, 16:9 (1.78) does not, and exactly 3:2 does not either.
    isNarrowScreen = visibleSize.width / visibleSize.height < 1.5f;

    std::string err;
    uiConfig = eng::TiledMap::create(kConfig, &err);
    if (uiConfig) {
        uiConfig->setPosition(0, 0);
        eng::Size ms = uiConfig->getContentSize();
        // Width and height scale separately, so the map fills the screen whatever its shape; an
        // empty map falls back to 1.
        uiScaleX = ms.width > 0 ? visibleSize.width / ms.width : 1;
        uiScaleY = ms.height > 0 ? visibleSize.height / ms.height : 1;
        uiConfig->setScale(uiScaleX, uiScaleY);
        // The map serves as a source of points and is not drawn. It stays a child because
        // addButton() and addBird() still read it.
        uiConfig->setVisible(false);
        addChild(uiConfig);
    } else {
        // A missing map is no failure: set-up goes on and layoutPoint() answers (0, 0).
        eng::logError("heads-up display layout missing: " + err);
    }
    // The order matters: createBloodBar() measures the blood board and addButton() the score
    // board, and both are made here.
    addProfile();
    createBloodBar();
    // At depth 1 the dark layer covers what lies at depth 0 and stays under the combat buttons at
    // depth 2; the intro methods rely on this to pick out a button.
    blurLayer = eng::ColorLayer::create({0, 0, 0, 170});
    blurLayer->setVisible(false);
    addChild(blurLayer, 1);
    addButton();
    btnCallingHintDone = false;
    return true;
}

// Places elements from one another: the blood board hangs on the portrait, and the coin and score
// boards take its height with an x from the map. Changing the portrait's size or position
// therefore shifts the whole row.
void Hud::addProfile() {
    const float W = visibleSize.width, H = visibleSize.height, a = layoutFactor();
    JSonHeroManager* heroes = JSonHeroManager::getInstance();

    portrait = picture(heroes->getavatarPath());
    fitHeight(portrait, H / (4.7f * a));
    portrait->setPosition(layoutPoint("avatar"));
    addChild(portrait, 2);
    eng::Size ps = scaledSize(portrait);

    bloodBoard = picture(kBloodBoard);
    bloodBoard->setAnchorPoint({0, 0});
    fitWidth(bloodBoard, 0.25f * W);
    bloodBoard->setPosition(portrait->getPositionX() + 0.2f * ps.width,
                            portrait->getPositionY() - 0.1f * ps.height);
    addChild(bloodBoard, 0);

    auto* coinFrame = picture(kMoneyBoard);
    coinFrame->setAnchorPoint({0, 0});
    fitHeight(coinFrame, H / (10 * a));
    coinFrame->setPosition(layoutPoint("money_board").x, bloodBoard->getPositionY());
    addChild(coinFrame, 0);
    eng::Size cs = scaledSize(coinFrame);

    // With a factor of 1 the text is 0.6 / 0.85, about 0.71 of the frame's height. The factor has
    // to stay above 0.15.
    float fontSize = cs.height * 0.6f / (a - 0.15f);
    lbMoney = eng::BitmapText::create(kCoinFont, "0");
    if (lbMoney) {
        lbMoney->setAnchorPoint({0, 0});
        lbMoney->setFontSize(fontSize);
        lbMoney->setPosition(coinFrame->getPositionX() + 1.35f * cs.width,
                             coinFrame->getPositionY() + 0.25f * cs.height);
        addChild(lbMoney, 0);
    }

    scoreBoard = picture(kScoreBoard);
    scoreBoard->setAnchorPoint({0, 0});
    fitHeight(scoreBoard, H / (9 * a));
    scoreBoard->setPosition(layoutPoint("score_board").x, bloodBoard->getPositionY());
    addChild(scoreBoard, 0);

    lbScore = eng::BitmapText::create(kDiamondFont, "0");
    if (lbScore) {
        lbScore->setAnchorPoint({0, 0});
        lbScore->setFontSize(fontSize);
        // Lines the score up with the money text, or with its own board when the money font could
        // not be loaded.
        lbScore->setPosition(scoreBoard->getPositionX() + 1.15f * scaledSize(scoreBoard).width,
                             lbMoney ? lbMoney->getPositionY() : scoreBoard->getPositionY());
        addChild(lbScore, 0);
    }

    distanceBar = picture(kDistance);
    fitWidth(distanceBar, 0.5f * W);
    distanceBar->setPosition(0.4f * W, layoutPoint("distance_bar").y);
    addChild(distanceBar, 0);

    characterPoint = picture(heroes->getCharacterPointPath());
    fitWidth(characterPoint, H / (8 * a));
    // The marker starts 0.41 of the bar's drawn width to the left of the bar's position.
    characterPoint->setPosition(distanceBar->getPositionX() - 0.41f * scaledSize(distanceBar).width,
                                distanceBar->getPositionY());
    addChild(characterPoint, 0);
}

// Gives the largest x for the marker that keeps it clear of the bar's end piece. A bar 640 wide
// ending at x = 900 with a marker 40 wide gives 900 - 48 - 20 = 832. Without bar or marker there
// is no limit.
float Hud::getMarkerLimitX() const {
    constexpr float kFlagShare = 48.0f / 640.0f;  // of the bar picture's width
    if (!distanceBar || !characterPoint) return std::numeric_limits<float>::max();
    const eng::Rect bar = distanceBar->getBoundingBox();
    return bar.getMaxX() - kFlagShare * bar.size.width - 0.5f * scaledSize(characterPoint).width;
}

// Has a lasting effect: an owned hero with a health item in stock uses one up for an extra
// segment, so calling this twice would spend two. A trial of a locked hero gets the extra segment
// free.
void Hud::createBloodBar() {
    RefManager* profile = RefManager::getInstance();
    int n = profile->getCurrentHealth();
    if (!profile->getIsLockedHero() && profile->getNumberItemHealth() >= 1) {
        profile->decreaseNumberItemHealth();
        profile->setUpNumberQuest(1, 1);
        n += 1;
    } else if (profile->getIsLockedHero()) {
        n += 1;
    }
    eng::Size bs = scaledSize(bloodBoard);
    for (int i = 0; i < n; ++i) {
        eng::Sprite* seg = picture(kBlood);
        seg->setAnchorPoint({0, 0});
        eng::Size c = seg->getContentSize();
        // The segments share about 70 % of the board's width, so four of them take 17.5 % each.
        // With no health the loop does not run, and the division by n is not reached.
        float w = bs.width * 0.701754f / static_cast<float>(n), h = bs.height * 0.33f;
        if (c.width > 0 && c.height > 0) seg->setScale(w / c.width, h / c.height);
        seg->setPosition(bloodBoard->getPositionX() + bs.width / 11 + static_cast<float>(i) * w,
                         bloodBoard->getPositionY() + 0.295f * bs.height);
        addChild(seg, 1);
        // Kept from left to right, so the last entry is the rightmost segment.
        listBlood.pushBack(seg);
    }
}

void Hud::addButton() {
    const float W = visibleSize.width, H = visibleSize.height, a = layoutFactor();
    RefManager* profile = RefManager::getInstance();
    menu = eng::Menu::create();
    menu->setPosition(0, 0);
    // A first play and a trial start without combat buttons; introAttack(), introSkills(),
    // introBird() or tryHud() can add them later.
    if (!profile->getIsFirstPlay() && !profile->getIsLockedHero()) {
        addAttack();
        addSkills();
        if (profile->getNumberItemBird() > 0) {
            addBird();
            // The bird is an item of the menu, while attack and skill buttons are direct children
            // of the display with their own depth.
            if (btnCalling) menu->addChild(btnCalling);
        }
    }
    eng::Sprite* disabledPause = picture(kPause);
    disabledPause->setColor({128, 128, 128});
    pauseItem = eng::MenuItemImage::create(kPause, kPause, [this](eng::Ref*) { doPause(); });
    if (pauseItem) {
        pauseItem->setDisabledImage(disabledPause);
        pauseItem->setAnchorPoint({0, 0});
        fitHeight(pauseItem, scaledSize(scoreBoard).height / a);
        float y = scoreBoard->getPositionY();
        // Sets the button as far from the right edge as the score board is from the top: with W =
        // 1280, H = 720 and y = 650 it stands at x = 1210.
        pauseItem->setPosition(W - (H - y), y);
        menu->addChild(pauseItem);
    }
    addChild(menu);

    std::string err;
    // Can be null when the effect does not load; updateMultiKills() then does nothing.
    multiKills = eng::SkeletonNode::create("Effect/textkill.json", "Effect/textkill.atlas", 0.8f);
    if (multiKills) {
        multiKills->setSkin("default");
        multiKills->setAnimation(0, "textkill", false);
        multiKills->setPosition(0.5f * W, 0.8f * H);
        addChild(multiKills, 1);
    }

    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    coverSkill = picture(heroes->getPathMainImageSkill1());
    // The faint picture is the background, and the radial icon added to it later shows the time
    // left at full strength.
    coverSkill->setOpacity(50);
    fitHeight(coverSkill, H / (12.5f * a));
    if (eng::Sprite* face = eng::Sprite::create(heroes->getPathMainImageSkill1())) {
        icon_Skill = eng::RadialProgress::create(face);
    }
    coverItemMagNet = picture(kMagnet);
    coverItemMagNet->setOpacity(50);
    fitHeight(coverItemMagNet, H / (12 * a));
    if (eng::Sprite* face = eng::Sprite::create(kMagnet))
        icon_Item_Magnet = eng::RadialProgress::create(face);
    coverItemDC = picture(kDoubleCoin);
    fitHeight(coverItemDC, H / (12 * a));
    // The double-coin cover has no radial icon, so it is not in this list. An icon that could not
    // be made is skipped and its cover works without it.
    for (auto [cover, icon] :
         {std::pair{coverSkill, icon_Skill}, std::pair{coverItemMagNet, icon_Item_Magnet}}) {
        if (!icon) continue;
        icon->setPercentage(100);
        icon->setReverseDirection(true);
        eng::Size c = cover->getContentSize();
        // The icon is a child of its cover, so its centre is in the cover's unscaled coordinates.
        icon->setPosition(c.width / 2, c.height / 2);
        cover->addChild(icon);
    }
    // The icon slots of the layout map, by their "order".
    if (uiConfig) {
        if (const auto* g = uiConfig->getObjectGroup("icon")) {
            for (const auto& o : g->getObjects()) {
                eng::Vec2 p(o.getFloat("x") * uiScaleX, o.getFloat("y") * uiScaleY);
                // An object without an "order" gets 0, which matches no cover and is passed over.
                int order = o.getInt("order", 0);
                eng::Sprite* target = order == 1   ? coverSkill
                                      : order == 2 ? coverItemMagNet
                                      : order == 3 ? coverItemDC
                                                   : nullptr;
                if (target) target->setPosition(p);
            }
        }
    }
    for (eng::Sprite* s : {coverSkill, coverItemMagNet, coverItemDC}) {
        // Covers start hidden, and for the skill and the magnet being visible doubles as the sign
        // that a timer runs: pausing, resuming and refreshControl() all test it.
        s->setVisible(false);
        addChild(s, 0);
    }
}

void Hud::addAttack() {
    // Makes repeated calls harmless: set-up, tryHud() and introAttack() can all come here.
    if (btnAttack) return;
    const float W = visibleSize.width, H = visibleSize.height, a = layoutFactor();
    std::string face = JSonHeroManager::getInstance()->getPathButtonAttack();
    btnAttack = MyButton::create(face, kAttackBase, {W - 0.165f * H / a, 0.165f * H / a});
    if (!btnAttack) {
        eng::logError("cannot build the attack button from " + face + " and " + kAttackBase);
        return;
    }
    fitHeight(btnAttack, H / (3.7f * a));
    if (eng::RadialProgress* m = btnAttack->getMain()) {
        float bh = btnAttack->getContentSize().height;
        float fh = m->getContentSize().height;
        // The face fills 92.5 % of the base picture's height, leaving a rim around it.
        if (fh > 0) m->setScale(0.925f * bh / fh);
    }
    btnAttack->setTimeCoolDown(0.33f);
    addChild(btnAttack, 2);
}

// Any k other than 1 or 2 is built as the third skill. Returns null, logged, when the button
// cannot be made; otherwise it is already a child of the display.
MyButton* Hud::makeSkillButton(int k, float cooldown, int uses) {
    const float W = visibleSize.width, H = visibleSize.height, a = layoutFactor();
    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    std::string mainImg = k == 1   ? heroes->getPathMainImageSkill1()
                          : k == 2 ? heroes->getPathMainImageSkill2()
                                   : heroes->getPathMainImageSkill3();
    std::string subImg = k == 1   ? heroes->getPathSubImageSkill1()
                         : k == 2 ? heroes->getPathSubImageSkill2()
                                  : heroes->getPathSubImageSkill3();
    // Without an attack button the skills are arranged around the place it would take, so the
    // order of creation does not change the layout.
    float attackX = btnAttack ? btnAttack->getPositionX() : W - 0.165f * H / a;
    float attackY = btnAttack ? btnAttack->getPositionY() : 0.165f * H / a;
    // With a factor of 1 and H = 720 the attack button is 118.8 from the right edge, and the first
    // skill stands 180 further left at y = 97.2.
    eng::Vec2 pos = k == 1   ? eng::Vec2(attackX - H / (4 * a), 0.135f * H / a)
                    : k == 2 ? eng::Vec2(W - 0.35f * H / a, 0.35f * H / a)
                             : eng::Vec2(W - 0.135f * H / a, attackY + H / (4 * a));
    MyButton* b = MyButton::create(mainImg, subImg, pos);
    if (!b) {
        eng::logError("cannot build skill button " + std::to_string(k) + " from " + mainImg + " and " +
                      subImg);
        return nullptr;
    }
    b->setTimeCoolDown(cooldown);
    b->addNumberOfUse(uses);
    fitHeight(b, H / (6 * a));
    addChild(b, 2);
    return b;
}

void Hud::addSkills() {
    // A repeat call must stop here, as the code below can spend a cooldown item from the profile.
    if (btnSkill_1) return;
    RefManager* profile = RefManager::getInstance();
    float c[3] = {profile->getCoolDownSkill_1(), profile->getCoolDownSkill_2(),
                  profile->getCoolDownSkill_3()};
    int u[3] = {profile->getNumberUseSkill_1(), profile->getNumberUseSkill_2(),
                profile->getNumberUseSkill_3()};
    bool locked = profile->getIsLockedHero();
    if (!locked && profile->getNumberItemCoolDown() >= 1) {
        profile->decreaseNumberItemCoolDown();
        profile->setUpNumberQuest(2, 1);
        // The item takes 15 % off: a cooldown of 20 becomes 17.
        for (float& v : c) v -= 0.15f * v;
    } else if (locked) {
        // A trial takes a flat 10 off instead: 20 becomes 10.
        for (float& v : c) v -= 10;
    }
    // In a trial a skill with several uses gets three more, so 2 becomes 5, while a single-use
    // skill stays at 1.
    for (int k = 0; k < 3; ++k)
        if (u[k] > 1 && locked) u[k] += 3;
    btnSkill_1 = makeSkillButton(1, c[0], u[0]);
    btnSkill_2 = makeSkillButton(2, c[1], u[1]);
    btnSkill_3 = makeSkillButton(3, c[2], u[2]);
}

// Creates the button disabled and leaves it out of the menu; the caller adds it. Callers that can
// come twice check getParent() first, so it is not added a second time.
void Hud::addBird() {
    if (btnCalling) return;
    const float H = visibleSize.height, a = layoutFactor();
    btnCalling =
        eng::MenuItemImage::create(kCallBird, kCallBirdOff, kCallBirdOff, [this](eng::Ref*) { doCalling(); });
    if (!btnCalling) return;
    fitHeight(btnCalling, H / (7 * a));
    btnCalling->setPosition(layoutPoint("btn_special"));
    btnCalling->setEnabled(false);
}

// Completes the set of buttons whatever is already there, since each step returns early for a
// button that exists. It does not call addEvents() itself.
void Hud::tryHud() {
    addAttack();
    addSkills();
    addBird();
    if (btnCalling && !btnCalling->getParent()) menu->addChild(btnCalling);
}

void Hud::addEvents() {
    for (MyButton* b : {btnAttack, btnSkill_1, btnSkill_2, btnSkill_3})
        if (b) b->addEvents();
}

// Darkens the screen and leaves the attack button, at depth 2, standing out. Running effect timers
// are paused so that they lose no time; resumeIfVisible() starts them again.
void Hud::introAttack() {
    blurLayer->setVisible(true);
    for (eng::Sprite* c : {coverSkill, coverItemMagNet})
        if (c->isVisible()) c->pause();
    addAttack();
    if (btnAttack) btnAttack->addEvents();
}

void Hud::introSkills() {
    // Drops the attack button below the dark layer, so the new skill buttons are the ones that
    // stand out.
    if (btnAttack) btnAttack->setLocalZOrder(0);
    blurLayer->setVisible(true);
    for (eng::Sprite* c : {coverSkill, coverItemMagNet})
        if (c->isVisible()) c->pause();
    addSkills();
    for (MyButton* b : {btnSkill_1, btnSkill_2, btnSkill_3})
        if (b) b->addEvents();
}

void Hud::introBird() {
    for (MyButton* b : {btnSkill_1, btnSkill_2, btnSkill_3})
        if (b) b->setLocalZOrder(0);
    // Lifts the whole menu over the dark layer, which brings the pause button up along with the
    // bird.
    menu->setLocalZOrder(2);
    blurLayer->setVisible(true);
    // Runs before the bird is added and stops the effect timers, the attack and skill listeners
    // and the skill cooldowns.
    pauseIfVisible();
    addBird();
    if (btnCalling && !btnCalling->getParent()) menu->addChild(btnCalling);
}

void Hud::disableBlur() {
    blurLayer->setVisible(false);
}

// Stops the listeners as well as hiding the buttons, and also blocks the attack button.
// showButton() reverses these steps, so the two belong together.
void Hud::hideButton() {
    for (MyButton* b : {btnAttack, btnSkill_1, btnSkill_2, btnSkill_3})
        if (b) b->pauseListener();
    if (btnAttack) {
        btnAttack->setVisible(false);
        btnAttack->setIsBlocked(true);
    }
    for (MyButton* b : {btnSkill_1, btnSkill_2, btnSkill_3}) show(b, false);
}

void Hud::showButton() {
    addEvents();
    if (btnAttack) {
        btnAttack->setVisible(true);
        show(btnAttack->getMain(), true);
        btnAttack->setIsBlocked(false);
    }
    for (MyButton* b : {btnSkill_1, btnSkill_2, btnSkill_3}) {
        if (!b) continue;
        b->setVisible(true);
        show(b->getMain(), true);
        // The cooldown number returns for a skill that has no uses left and cannot be touched yet;
        // otherwise it stays as it is.
        if (b->getNumberOfUseHasNotUsedYet() == 0 && !b->getCanTouch()) show(b->getNumberCoolDown(), true);
    }
}

void Hud::pauseIfVisible() {
    for (eng::Sprite* c : {coverSkill, coverItemMagNet})
        if (c->isVisible()) c->pause();
    if (btnAttack && btnAttack->isVisible()) btnAttack->pauseListener();
    // The first skill stands for all three, as they are shown and hidden together.
    if (btnSkill_1 && btnSkill_1->isVisible()) {
        for (MyButton* b : {btnSkill_1, btnSkill_2, btnSkill_3}) {
            if (!b) continue;
            b->pauseListener();
            b->pause();
        }
    }
}

// The counterpart of pauseIfVisible(). It tests visibility again, so buttons hidden by
// hideButton() in the meantime do not start listening.
void Hud::resumeIfVisible() {
    for (eng::Sprite* c : {coverSkill, coverItemMagNet})
        if (c->isVisible()) c->resume();
    if (btnAttack && btnAttack->isVisible()) {
        btnAttack->addEvents();
        show(btnAttack->getMain(), true);
    }
    if (btnSkill_1 && btnSkill_1->isVisible()) {
        for (MyButton* b : {btnSkill_1, btnSkill_2, btnSkill_3}) {
            if (!b) continue;
            b->addEvents();
            show(b->getMain(), true);
            // Node timers are resumed just for skills that are cooling down, the ones with no uses
            // left that cannot be touched.
            if (!b->getCanTouch() && b->getNumberOfUseHasNotUsedYet() == 0) {
                show(b->getNumberCoolDown(), true);
                b->resume();
            }
        }
    }
}

// Ends the skill and magnet effects at once and refreshes the skill buttons. The double-coin cover
// is left as it is.
void Hud::refreshControl() {
    for (MyButton* b : {btnSkill_1, btnSkill_2, btnSkill_3})
        if (b) b->refresh();
    if (coverSkill->isVisible()) {
        coverSkill->setVisible(false);
        coverSkill->unscheduleAllCallbacks();
    }
    if (coverItemMagNet->isVisible()) {
        // Without this reset the next magnet would be taken for an extension of a running one, and
        // its cover would stay hidden.
        isMagnetRunning = false;
        coverItemMagNet->setVisible(false);
        coverItemMagNet->unscheduleAllCallbacks();
    }
}

void Hud::silence() {
    for (MyButton* b : {btnSkill_1, btnSkill_2, btnSkill_3})
        if (b) b->silence();
}

// Shows the skill's picture and runs its ring down in steps of 0.1: an effect of 3 seconds stands
// at 50 % after 15 steps. A skill number outside 1 to 3 is ignored.
void Hud::runnerSkillDuration(int skill, float seconds) {
    if (skill < 1 || skill > 3) return;
    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    std::string img = skill == 1   ? heroes->getPathMainImageSkill1()
                      : skill == 2 ? heroes->getPathMainImageSkill2()
                                   : heroes->getPathMainImageSkill3();
    coverSkill->setTexture(img);
    if (icon_Skill) {
        if (eng::Sprite* face = eng::Sprite::create(img)) icon_Skill->setSprite(face);
        eng::Size c = coverSkill->getContentSize();
        // The new picture may differ in size, so the ring is centred again.
        icon_Skill->setPosition(c.width / 2, c.height / 2);
    }
    // A new call overwrites both times, so the ring starts again from the full duration of the
    // latest skill.
    skillTimeTotal = skillTimeLeft = seconds;
    coverSkill->setVisible(true);
    coverSkill->schedule(
        [this](float) {
            skillTimeLeft -= 0.1f;
            if (icon_Skill && skillTimeTotal > 0)
                icon_Skill->setPercentage(skillTimeLeft / skillTimeTotal * 100);
            // Tests for zero or below, because repeated subtraction of 0.1 in floating point need
            // not hit zero exactly.
            if (skillTimeLeft <= 0) {
                coverSkill->setVisible(false);
                coverSkill->unschedule(kDurationKey);
            }
        },
        0.1f, kDurationKey);
}

void Hud::runnerItemMagnet(int frames) {
    // Counts 60 frames to the second, so 300 frames last 5 seconds.
    magnetTimeTotal = static_cast<float>(frames) / 60.0f;
    if (isMagnetRunning)
        coverItemMagNet->unschedule(kMagnetKey);
    else
        coverItemMagNet->setVisible(true);
    isMagnetRunning = true;
    magnetTimeLeft = magnetTimeTotal;
    coverItemMagNet->schedule(
        [this](float) {
            magnetTimeLeft -= 0.1f;
            if (icon_Item_Magnet && magnetTimeTotal > 0)
                icon_Item_Magnet->setPercentage(magnetTimeLeft / magnetTimeTotal * 100);
            if (magnetTimeLeft <= 0) {
                isMagnetRunning = false;
                coverItemMagNet->setVisible(false);
                coverItemMagNet->unschedule(kMagnetKey);
            }
        },
        0.1f, kMagnetKey);
}

// Ignores its argument and starts no timer, so the cover stays up after this call.
void Hud::runnerItemDC(int) {
    coverItemDC->setVisible(true);
}

// Picks the label by the size of the streak: 2 gives "doublekill", 6 gives "ultrakill", and 7 or
// more stay at "rampage". Below 2 the skin is unchanged, yet the animation still plays.
void Hud::updateMultiKills(int count) {
    if (!multiKills) return;
    static const char* const skins[] = {"doublekill", "triplekill", "quadrakill",
                                        "pentakill",  "ultrakill",  "rampage"};
    if (count >= 2) {
        int i = count >= 7 ? 5 : count - 2;
        multiKills->setSkin(skins[i]);
        // Each call with 7 or more counts towards the quest, except in a trial.
        if (count >= 7 && !RefManager::getInstance()->getIsLockedHero())
            RefManager::getInstance()->setUpNumberQuest(6, 1);
    }
    // Returns the slots to their starting state, so the restarted animation does not begin from
    // where the last one stopped.
    multiKills->setSlotsToSetupPose();
    multiKills->setAnimation(0, "textkill", false);
}

// The ring of dots is added at once and travels with the button as its children. The hint counts
// as done on arrival, and the button then grows to double size.
void Hud::moveCallBirdToCenterScreen(const eng::Vec2& target) {
    if (!btnCalling) return;
    btnCalling->runAction(
        eng::Sequence::create(eng::MoveTo::create(0.3f, target), eng::CallFunc::create([this] {
                                  btnCallingHintDone = true;
                                  btnCalling->runAction(eng::ScaleBy::create(0.3f, 2));
                              })));
    cooldownCallBird();
}

// Lays 180 dots on a circle, clockwise from the top: 0 degrees is at (r, 2r), 90 degrees at (2r,
// r). It uses btnCalling without a check, so the button must exist.
void Hud::cooldownCallBird() {
    float r = btnCalling->getContentSize().height / 2;
    for (int deg = 0; deg < 360; deg += 2) {
        eng::Sprite* dot = picture(kGreenDot);
        fitHeight(dot, 0.2f * r);
        float th = static_cast<float>(deg) * 3.14159265f / 180.0f;
        dot->setPosition(r + r * std::sin(th), r + r * std::cos(th));
        btnCalling->addChild(dot, -1);
        callBirdDots.push_back(dot);
    }
}

// Takes away one dot per call in the order they were laid, so the ring empties clockwise. A full
// ring lasts 180 calls; after that the answer is false, which tells the caller the ring is gone.
bool Hud::callBirdCooldown() {
    if (callBirdDots.empty()) return false;
    eng::Sprite* first = callBirdDots.front();
    callBirdDots.erase(callBirdDots.begin());
    first->removeFromParent();
    return true;
}

void Hud::doPause() {
    if (gameLayer) gameLayer->pauseGame();
}

// Uses up a bird item unless this is a trial, and takes the button away so it cannot be pressed
// again. The combat buttons are hidden before the gameplay layer is told.
void Hud::doCalling() {
    RefManager* profile = RefManager::getInstance();
    if (!profile->getIsLockedHero()) profile->decreaseNumberItemBird();
    if (btnCalling) {
        btnCalling->setVisible(false);
        btnCalling->setEnabled(false);
    }
    if (btnSkill_1 && btnSkill_1->isVisible()) hideButton();
    if (gameLayer) gameLayer->callingBird();
}

void Hud::onExit() {
    eng::Layer::onExit();
    // Stops the timers of covers still showing. The null test covers a display whose set-up did
    // not get as far as making them.
    for (eng::Sprite* c : {coverSkill, coverItemDC, coverItemMagNet})
        if (c && c->isVisible()) c->unscheduleAllCallbacks();
}

}  // namespace game
