/*
 * Puts a dialog over a run and turns its button presses into calls on the gameplay layer, which is
 * looked up by name among the dialog's siblings at the moment of the press. The menu starts
 * disabled, the entrance enables it, and an action that goes through disables it again, so one
 * press acts once. Refusals, such as too little gold, leave the menu live. Actions that remove the
 * dialog from its scene hold references to it and to the layer while they call out.
 */
#include "game/hud/DialogPauseGame.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/LifeRules.h"
#include "game/data/RefManager.h"
#include "game/hud/CustomLayerToToast.h"
#include "game/hud/HudStage.h"
#include "game/services/AdmobHelper.h"
#include "game/services/GAHelper.h"

namespace game {

namespace {
// Must equal DialogRevive::kVideoTag: replayGame() finds the video button in the menu by this
// number.
constexpr int kVideoTag = 777;
}  // namespace

DialogPauseGame::DialogPauseGame() {
    visibleSize = eng::Director::getInstance()->getVisibleSize();
}

bool DialogPauseGame::init() {
    if (!eng::Layer::init()) return false;
    AdmobHelper::getInstance()->show(AdmobHelper::kBanner);
    return true;
}

void DialogPauseGame::onExit() {
    eng::Layer::onExit();
    AdmobHelper::getInstance()->hide(AdmobHelper::kBanner);
}

// The menu pointer is copied here, so addMenu() has to run first; with no menu at this point the
// slide still plays but enables nothing.
void DialogPauseGame::effect() {
    setPosition(0, 1.1f * visibleSize.height);
    eng::Menu* m = menu;
    runAction(
        eng::Sequence::create(eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, eng::Vec2(0, 0))),
                              eng::CallFunc::create([m] {
                                  if (m) m->setEnabled(true);
                              })));
}

eng::Node* DialogPauseGame::gameLayerNode() const {
    eng::Node* scene = getParent();
    return scene ? scene->getChildByName("gameLayer") : nullptr;
}

HudStage* DialogPauseGame::gameLayer() const {
    return dynamic_cast<HudStage*>(gameLayerNode());
}

// A 2000 x 1000 screen gives 0.5 / 0.5626, about 0.89; a 4:3 screen gives 1.33, which is capped to
// 1, so dialogs shrink but do not grow.
float DialogPauseGame::fitToHeight() const {
    constexpr float kLaidOutAspect = 400.0f / 711.0f;  // height over width
    if (visibleSize.width <= 0) return 1;
    return std::min(1.0f, visibleSize.height / visibleSize.width / kLaidOutAspect);
}

eng::Sprite* DialogPauseGame::picture(const std::string& name, eng::Size fallback) const {
    if (eng::Sprite* s = eng::Sprite::create(name)) return s;
    eng::logError("dialog picture " + name + " is missing; a blank area stands in");
    eng::Sprite* blank = eng::Sprite::create();
    blank->setContentSize(fallback);
    return blank;
}

eng::MenuItem* DialogPauseGame::button(const std::string& name, std::function<void()> action) const {
    auto callback = [action](eng::Ref*) {
        if (action) action();
    };
    eng::Sprite* normal = eng::Sprite::create(name);
    eng::Sprite* pressed = normal ? eng::Sprite::create(name) : nullptr;
    if (normal && pressed) {
        // Half brightness marks the pressed state, so one picture file serves both sprites.
        pressed->setColor({128, 128, 128});
        return eng::MenuItemSprite::create(normal, pressed, callback);
    }
    // Without its picture the button still answers where it would be.
    eng::logError("dialog button " + name + " is missing; an empty button stands in");
    eng::MenuItem* item = eng::MenuItem::create(callback);
    // An item without a picture has no size of its own; a tenth of the screen width gives it an
    // area to press.
    item->setContentSize({visibleSize.width / 10, visibleSize.width / 10});
    return item;
}

void DialogPauseGame::toast(const std::string& text, float yFraction) {
    if (auto* t = CustomLayerToToast::create(text, 1.5f)) {
        t->setAnchorPoint({0.5f, 0.5f});
        t->setPosition(visibleSize.width / 2, visibleSize.height * yFraction);
        addChild(t, 10);
    }
}

void DialogPauseGame::addMenu(eng::Node* paper, const std::vector<eng::MenuItem*>& items) {
    menu = eng::Menu::create();
    // Items must already be positioned in the paper's own coordinates, since the menu sits at its
    // origin and scales with it.
    for (eng::MenuItem* i : items)
        if (i) menu->addChild(i);
    menu->setEnabled(false);
    menu->setPosition(0, 0);
    paper->addChild(menu);
}

void DialogPauseGame::disable() {
    if (menu) menu->setEnabled(false);
}

// --- button actions -------------------------------------------------------------

void DialogPauseGame::resumeGame() {
    disable();
    if (HudStage* g = gameLayer()) g->resumeGame();
}

void DialogPauseGame::backHome() {
    disable();
    eng::RefPtr<DialogPauseGame> keep(this);
    // Holds the layer's node, because the plain pointer from gameLayer() would not keep it alive
    // once the scene drops its children. Both lookups need the parent, so they come before the
    // removal.
    eng::RefPtr<eng::Node> run(gameLayerNode());
    HudStage* game = gameLayer();
    // The whole run goes at once; nothing of this dialog is used after it.
    if (eng::Node* scene = getParent()) scene->removeAllChildrenWithCleanup(true);
    if (game) game->leaveRun(0, 0, false);
}

void DialogPauseGame::overGame() {
    disable();
    stopAllActions();
    // Found before this dialog leaves its scene, and kept alive through the call.
    eng::RefPtr<eng::Node> run(gameLayerNode());
    HudStage* game = gameLayer();
    eng::RefPtr<DialogPauseGame> keep(this);
    removeFromParentAndCleanup(true);
    if (game) game->overGame();
}

void DialogPauseGame::nextStage() {
    disable();
    // Playing an owned hero passes 1 as the first argument, a trial of a locked hero passes 0.
    bool stageMap = !RefManager::getInstance()->getIsLockedHero();
    if (HudStage* g = gameLayer()) g->leaveRun(stageMap ? 1 : 0, 0, true);
}

void DialogPauseGame::restartGame() {
    RefManager* profile = RefManager::getInstance();
    HudStage* game = gameLayer();
    if (profile->getIsLockedHero()) {
        // A trial of a locked hero costs no life.
        disable();
        if (game) game->restartGame();
        return;
    }
    // Checked before disable(), so after the notice the player can still choose another button.
    if (profile->getNumberOfLife() < 1) {
        toast(JSonHeroManager::getInstance()->getNotifyAtX(1), 0.25f);
        return;
    }
    disable();
    // The same rule as a stage start from the menu: 5 -> 4 starts the clock.
    LifeRules::spendLife(*profile, eng::Clock::now());
    if (game) game->restartGame();
}

// The video path ignores the cost and returns early without disabling the menu. The gold path
// takes the payment first and revives after it; a refused payment shows a notice and changes
// nothing else.
void DialogPauseGame::replayGame(int cost, bool byVideo) {
    if (byVideo) {
        // Only the video button goes; the offer and its countdown stay.
        if (menu)
            if (auto* video = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(kVideoTag)))
                video->setEnabled(false);
        AdmobHelper* ads = AdmobHelper::getInstance();
        ads->isAvailable(AdmobHelper::kRewarded);
        ads->show(AdmobHelper::kRewarded);
        return;
    }
    if (!RefManager::getInstance()->setDownGold(cost)) {
        toast(JSonHeroManager::getInstance()->getNotifyAtX(2), 1.0f / 7);
        return;
    }
    disable();
    // Keeps the dialog alive even if reviveHero() takes it out of the scene.
    eng::RefPtr<DialogPauseGame> keep(this);
    if (HudStage* g = gameLayer()) g->reviveHero();
    GAHelper::getInstance()->logEvent("Button", "Revive", "By Coin", 1);
}

}  // namespace game
