/*
 * Turns taps on the hero board into hero changes, trials and purchases, and redraws the panels
 * afterwards. The bar, the info panel and the skill panel are built for the host's shown hero, and
 * the handlers share one profile and one catalogue with them. A purchase handler therefore points
 * both at the shown hero, buys, points them again, and then shows a notice or rebuilds according
 * to the result. enabled_ outlives the panels and is applied again whenever the bar or the skills
 * are rebuilt.
 */
#include "game/menus/boards/HeroBoard.h"

#include "game/data/AudioManager.h"
#include "game/data/Economy.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/Purchases.h"
#include "game/data/RefManager.h"
#include "game/menus/boards/BoardHost.h"
#include "game/menus/boards/HeroPanelArt.h"
#include "game/services/GAHelper.h"

namespace game {

namespace {

// Indexed by hero number and used in the logged events. If kHeroCount grows, a name has to be
// added here, or the new entry would be a null pointer.
constexpr const char* kNames[JSonHeroManager::kHeroCount] = {"DuongQua", "CoLong", "HoangDung", "HoangDuocSu",
                                                             "QuachTinh"};

// Anything but 0 and 1 reads the third skill, so the caller has to check the range first.
int skillLevel(const RefManager& p, int skill) {
    switch (skill) {
        case 0:
            return p.getLevelSkill_1();
        case 1:
            return p.getLevelSkill_2();
        default:
            return p.getLevelSkill_3();
    }
}

}  // namespace

HeroBoard::HeroBoard(BoardHost& host, eng::Node* heroBar, eng::Node* infoBoard, eng::Node* upgradeBoard)
    : host_(host),
      // The bar is rebuilt at once after a purchase, with the next
      // purchase's button in the same place: a double tap must not buy twice.
      bar_(heroBar,
           HeroBar::Actions{[this](int h) { buttonPickHeroHandle(h); }, [this] { buttonTryHeroHandle(); },
                            [this] {
                                // A refused tap ends here, before the handler plays its sound or
                                // touches the profile.
                                if (host_.acceptPurchaseTap("unlock")) buttonUnlockHeroHandle();
                            },
                            [this] {
                                if (host_.acceptPurchaseTap("level")) buttonUpgradeHeroHandle();
                            }}),
      info_(infoBoard),
      skills_(upgradeBoard, [this](eng::Ref* sender, eng::Widget::TouchEventType type, int skill, int cost) {
          upgradeSkillHero(sender, type, skill, cost);
      }) {}

HeroBoard::~HeroBoard() = default;

// A number out of range gets the first hero's name, so the result can be used without a null
// check.
const char* HeroBoard::heroName(int hero) {
    return hero >= 0 && hero < JSonHeroManager::kHeroCount ? kNames[hero] : kNames[0];
}

// The profile and the catalogue each describe one hero at a time. This sets both to the shown one,
// and has to run before their levels, prices or texts are read for it.
void HeroBoard::pointAtShown() const {
    RefManager::getInstance()->pointToCurrentHero(host_.shownHero());
    JSonHeroManager::getInstance()->readFile(host_.boardLanguage(), host_.shownHero());
}

// The listener is told twice: with false while the old bar still stands, and with true once the
// new one is in place and has its enabled state.
void HeroBoard::initBottomHeroMenu() {
    if (onBarRebuild_) onBarRebuild_(false);
    bar_.build(host_.shownHero(), host_.boardLanguage());
    // build() made a new menu that knows nothing of enabled_; without this a rebuild could bring a
    // disabled board back to life.
    bar_.setEnabled(enabled_);
    if (onBarRebuild_) onBarRebuild_(true);
}

void HeroBoard::initHeroInfoBoard() {
    info_.build(host_.shownHero(), host_.boardLanguage());
}

void HeroBoard::initUpgradeBoard() {
    skills_.build(host_.shownHero(), host_.boardLanguage());
    skills_.setEnabled(enabled_);
    // Comes after the build, as the skill buttons have just been replaced.
    host_.boardKeysChanged();
}

void HeroBoard::rebuildAll() {
    initBottomHeroMenu();
    initHeroInfoBoard();
    initUpgradeBoard();
}

void HeroBoard::setEnabled(bool on) {
    // Remembered as well as applied, for the panels built later.
    enabled_ = on;
    bar_.setEnabled(on);
    skills_.setEnabled(on);
}

void HeroBoard::buttonPickHeroHandle(int hero) {
    AudioManager::playSound(kClick);
    if (hero == host_.shownHero() || hero < 0 || hero >= JSonHeroManager::kHeroCount) return;
    GAHelper::getInstance()->logEvent("Hero", "Click", heroName(hero), 1);
    RefManager* profile = RefManager::getInstance();
    // Needed before the lock state is read below, which would otherwise be that of the hero
    // pointed at before.
    profile->pointToCurrentHero(hero);
    // Only an owned hero becomes the one to play; a locked one is only shown.
    host_.showHero(hero, !profile->getIsLockedHero());
    // Has to follow showHero(), as the panels ask the host which hero is shown.
    rebuildAll();
}

void HeroBoard::buttonTryHeroHandle() {
    AudioManager::playSound(kClick);
    const int hero = host_.shownHero();
    GAHelper::getInstance()->logEvent("Hero", "Try", heroName(hero), 1);
    // The profile points at the tried hero, so the run knows it is a trial.
    pointAtShown();
    // Nothing else answers while the loading screen fades in.
    setEnabled(false);
    host_.tryHero(hero);
}

void HeroBoard::buttonUnlockHeroHandle() {
    AudioManager::playSound(kClick);
    const int hero = host_.shownHero();
    const int language = host_.boardLanguage();
    pointAtShown();
    const PurchaseResult r = Purchases().unlockHero(hero);
    // The purchase may have moved the profile or the catalogue, so both are set again before any
    // text is read.
    pointAtShown();
    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    switch (r) {
        case PurchaseResult::Done:
            break;
        case PurchaseResult::PreviousHeroTooLow:
            // There is one tip per hero, in hero order: hero 2 reads entry kFirstUnlockTip + 2.
            host_.showBoardToast(heroes->getTipAtX(kFirstUnlockTip + hero, language), 1.5f);
            return;
        case PurchaseResult::NotEnoughGold:
        case PurchaseResult::NotEnoughDiamonds:
            host_.showBoardToast(heroes->getNotifyAtX(kUnlockShortNotice, language), 1.5f);
            return;
        default:
            // Already owned (a stale board): show what the profile holds.
            rebuildAll();
            return;
    }
    AudioManager::playSound(kUnlockSound);
    GAHelper::getInstance()->logEvent("Hero", "Unlock", heroName(hero), 1);
    // The hero is owned now, so it also becomes the one to play.
    host_.showHero(hero, true);
    // The bar comes back with the level-up button in place of the unlock one.
    host_.refreshBars();
    initUpgradeBoard();
    initHeroInfoBoard();
    // Must come after the bar is rebuilt: build() empties the layer, which would take the burst
    // with it, and the icon is looked up in the new bar.
    bar_.playUnlockBurst(hero);
    host_.showBoardMessage(JSonMenuManager::getInstance()->readMenuText(language, kUnlockedText));
}

void HeroBoard::buttonUpgradeHeroHandle() {
    AudioManager::playSound(kClick);
    AudioManager::playSound(kLevelSound);
    const int hero = host_.shownHero();
    pointAtShown();
    // Read before the purchase, so the event adds one: buying from level 4 logs level 5.
    const int level = RefManager::getInstance()->getCurrentLevel();
    const PurchaseResult r = Purchases().buyHeroLevel(hero);
    pointAtShown();
    if (r == PurchaseResult::NotEnoughGold) {
        host_.showBoardToast(
            JSonHeroManager::getInstance()->getNotifyAtX(kLevelShortNotice, host_.boardLanguage()), 3.0f);
        return;
    }
    if (r == PurchaseResult::Done)
        GAHelper::getInstance()->logEvent("Hero", "Upgrade level: " + HeroPanelArt::number(level + 1),
                                          heroName(hero), 1);
    // Reached by every result except a lack of gold, so a tap on an outdated bar still brings it
    // up to date.
    host_.refreshBars();
    initHeroInfoBoard();
}

void HeroBoard::upgradeSkillHero(eng::Ref*, eng::Widget::TouchEventType type, int skill, int cost) {
    // A touch reports more than one phase; only its end counts, or a single tap could ask to buy
    // more than once.
    if (type != eng::Widget::TouchEventType::Ended) return;
    if (host_.acceptPurchaseTap("skill " + HeroPanelArt::number(skill)))
        buttonUpgradeSkillHandle(skill, cost);
}

void HeroBoard::buttonUpgradeSkillHandle(int skill, int cost) {
    AudioManager::playSound(kClick);
    if (skill < 0 || skill > 2) return;
    const int hero = host_.shownHero();
    pointAtShown();
    RefManager* profile = RefManager::getInstance();
    // A button of an older board (its price no longer the level's) buys
    // nothing: the board is only brought up to date.
    if (cost != Economy::skillLevelPrice(skillLevel(*profile, skill))) {
        initUpgradeBoard();
        return;
    }
    // The purchase is not given the cost from the button; that figure serves only for the
    // comparison above.
    const PurchaseResult r = Purchases().buySkillLevel(hero, skill);
    pointAtShown();
    if (r == PurchaseResult::NotEnoughGold) {
        host_.showBoardToast(
            JSonHeroManager::getInstance()->getNotifyAtX(kSkillShortNotice, host_.boardLanguage()), 1.5f);
        return;
    }
    // Here the level is read after the purchase, with the profile pointed back at the hero, so it
    // is already the new one and nothing is added.
    if (r == PurchaseResult::Done)
        GAHelper::getInstance()->logEvent(
            "UpgradeSkill", std::string(heroName(hero)) + " skill " + HeroPanelArt::number(skill),
            "level " + HeroPanelArt::number(skillLevel(*profile, skill)), 1);
    host_.refreshBars();
    initUpgradeBoard();
}

}  // namespace game
