/*
 * Draws the bottom bar for one hero and passes its taps on through the callbacks in actions_.
 * build() empties the layer and makes everything anew, walking the shared profile and catalogue
 * over all the heroes for their icons and then setting them back on the shown hero, whose lock
 * state picks the unlock or the upgrade button. The pointers, price text and flags describe the
 * last build only. playUnlockBurst() takes its place and size from the icons, so it needs a built
 * bar.
 */
#include "game/menus/boards/HeroBar.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/sched/Actions.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/data/Economy.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/menus/boards/HeroPanelArt.h"

namespace game {

namespace {

const std::string kDir = "UI/UI_main_menu/HeroMenu/";
constexpr const char* kBurst = "bum";
const eng::Color3B kGrey = {128, 128, 128};

// A button of one picture: plain, pressed tinted grey, disabled tinted grey.
eng::MenuItemSprite* pictureButton(const std::string& picture, eng::MenuItem::Callback cb, float fallback) {
    eng::Sprite* normal = HeroPanelArt::sprite(picture);
    if (!normal) {
        // Without its picture the button still answers where it would be.
        auto* blank = eng::MenuItemSprite::create(eng::Node::create(), nullptr, std::move(cb));
        // An empty node has no size of its own; this square gives it an area to tap and something
        // for fitInside to measure.
        blank->setContentSize({fallback, fallback});
        return blank;
    }
    // Each state needs its own sprite, as the grey is set on the sprite and would otherwise show
    // in the plain state too.
    eng::Sprite* pressed = eng::Sprite::create(picture);
    eng::Sprite* disabled = eng::Sprite::create(picture);
    if (pressed) pressed->setColor(kGrey);
    if (disabled) disabled->setColor(kGrey);
    return eng::MenuItemSprite::create(normal, pressed, disabled, std::move(cb));
}

// Builds the two-frame burst on first use and shares it through the cache. Returns null when
// neither picture loads; nothing is cached then, so the next call tries again. With one picture
// missing it still plays the other.
eng::Animation* burstAnimation() {
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    if (eng::Animation* a = cache.getAnimation(kBurst)) return a;
    eng::Animation* a = eng::Animation::create();
    for (const char* f : {"effect_unlock_2.png", "effect_unlock_1.png"})
        if (!a->addSpriteFrameWithFile(kDir + f))
            eng::logError("hero board: picture " + kDir + f + " is missing");
    if (a->getFrameCount() == 0) return nullptr;
    a->setDelayPerUnit(0.1f);
    cache.addAnimation(a, kBurst);
    return a;
}

}  // namespace

HeroBar::HeroBar(eng::Node* layer, Actions actions) : layer_(layer), actions_(std::move(actions)) {}

eng::MenuItem* HeroBar::getIcon(int hero) const {
    return hero >= 0 && hero < JSonHeroManager::kHeroCount ? icons_[hero] : nullptr;
}

// Acts on the current menu only. build() creates a new one, so a caller that wants the bar off has
// to say so again after each build.
void HeroBar::setEnabled(bool on) {
    if (menu_) menu_->setEnabled(on);
}

void HeroBar::build(int shownHero, int language) {
    if (!layer_) return;
    layer_->removeAllChildrenWithCleanup(true);
    // The nodes behind these pointers have just been removed, so they are cleared before anything
    // can ask for them.
    menu_ = nullptr;
    std::fill(std::begin(icons_), std::end(icons_), nullptr);
    try_ = action_ = nullptr;
    price_.clear();
    diamondPrice_ = unlock_ = false;

    const eng::Size bar = layer_->getContentSize();
    const float W = bar.width, H = bar.height;
    if (eng::Sprite* bg = HeroPanelArt::sprite(kDir + "bottom_bar.png")) {
        const eng::Size s = bg->getContentSize();
        bg->setAnchorPoint({0, 0});
        if (s.width > 0 && s.height > 0) {
            // Width and height are scaled separately, so the picture fills the bar exactly
            // whatever its proportions.
            bg->setScaleX(W / s.width);
            bg->setScaleY(H / s.height);
        }
        layer_->addChild(bg);
    }

    RefManager* profile = RefManager::getInstance();
    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < JSonHeroManager::kHeroCount; ++i) {
        // Both calls move shared state to hero i, and the lock state and icon names below are read
        // from there; they must stay ahead of those reads.
        profile->pointToCurrentHero(i);
        heroes->readFile(language, i);
        const bool locked = profile->getIsLockedHero();
        const std::string picture =
            i == shownHero ? (locked ? heroes->getIconLockedSelected() : heroes->getIconUnlockedSelected())
                           : (locked ? heroes->getIconLocked() : heroes->getIconUnlocked());
        eng::MenuItemSprite* icon = pictureButton(
            picture,
            [this, i](eng::Ref*) {
                if (actions_.pick) actions_.pick(i);
            },
            0.09f * W);
        icon->setName("hero" + std::to_string(i));
        HeroPanelArt::fitInside(icon, 0.094f * W, 0.86f * H);
        // Centres run from 0.07 to 0.47 of the width in steps of 0.1. The icons are fitted into
        // 0.094, which leaves a narrow gap between neighbours.
        icon->setPosition((0.07f + 0.1f * static_cast<float>(i)) * W, 0.48f * H);
        icons_[i] = icon;
        items.push_back(icon);
    }

    try_ = pictureButton(
        kDir + "btn_try.png",
        [this](eng::Ref*) {
            if (actions_.tryHero) actions_.tryHero();
        },
        0.1f * W);
    try_->setName("try");
    HeroPanelArt::fitInside(try_, 0.16f * W, 0.5f * H);
    try_->setPosition(0.64f * W, 0.46f * H);
    items.push_back(try_);

    // The profile and the catalogue describe the shown hero again.
    profile->pointToCurrentHero(shownHero);
    heroes->readFile(language, shownHero);
    const float tagH = 0.2f * H;
    if (profile->getIsLockedHero()) {
        unlock_ = true;
        action_ = pictureButton(
            kDir + "btn_unlock.png",
            [this](eng::Ref*) {
                if (actions_.unlock) actions_.unlock();
            },
            0.1f * W);
        HeroPanelArt::fitInside(action_, 0.2f * W, 0.56f * H);
        int price = 0;
        // Gold goes first: a hero with both prices shows the gold one. With gold 0 and diamonds 50
        // the price is 50 and diamondPrice_ is set; with neither there is no tag and price_ stays
        // empty.
        if (heroes->getGoldPrice() >= 1) {
            price = heroes->getGoldPrice();
        } else if (heroes->getDiamondPrice() >= 1) {
            price = heroes->getDiamondPrice();
            diamondPrice_ = true;
        }
        if (price >= 1) {
            price_ = HeroPanelArt::number(price);
            // The tag is a child of the button, so it is laid out in the button's own coordinates
            // and scales along with it.
            const eng::Size c = action_->getContentSize();
            eng::Node* tag = HeroPanelArt::priceTag(price, diamondPrice_, 0.45f * c.height);
            // Right of the padlock drawn on the button.
            tag->setPosition(0.58f * c.width, c.height / 2);
            action_->addChild(tag, 1);
        }
    } else {
        // An owned hero needs no trial. The button stays in the menu, hidden, and the price tag
        // below takes its place.
        try_->setVisible(false);
        action_ = pictureButton(
            "UI/UI_main_menu/UpgradeBoard/btn_upgrade.png",
            [this](eng::Ref*) {
                if (actions_.upgrade) actions_.upgrade();
            },
            0.1f * W);
        HeroPanelArt::fitInside(action_, 0.2f * W, 0.5f * H);
        const int level = profile->getCurrentLevel();
        // At the top level there is nothing left to buy: the button is disabled, no tag is drawn
        // and price_ stays empty.
        if (level >= heroes->getMaxLevel()) {
            action_->setEnabled(false);
        } else {
            const int price = Economy::heroLevelPrice(heroes->getGoldUpgradeLevelX(shownHero), level);
            price_ = HeroPanelArt::number(price);
            // The button's picture carries its own words: the price stands
            // where the try button of a locked hero would.
            eng::Node* tag = HeroPanelArt::priceTag(price, false, 1.3f * tagH);
            tag->setPosition(0.64f * W, 0.46f * H);
            // Added to the layer rather than to the button, and cleared with the rest of the layer
            // by the next build.
            layer_->addChild(tag, 2);
        }
    }
    action_->setName("action");
    action_->setPosition(0.85f * W, 0.46f * H);
    items.push_back(action_);

    menu_ = eng::Menu::createWithArray(items);
    // With the menu at the origin, item positions are also layer positions; playUnlockBurst relies
    // on this when it copies an icon's position to a sprite on the layer.
    menu_->setPosition(0, 0);
    layer_->addChild(menu_, 1);
}

void HeroBar::playUnlockBurst(int hero) {
    eng::MenuItem* icon = getIcon(hero);
    eng::Animation* animation = burstAnimation();
    if (!icon || !animation || !layer_) return;
    eng::Sprite* burst = eng::Sprite::create();
    burst->setPosition(icon->getPosition());
    layer_->addChild(burst, 3);
    const eng::Size s = icon->getContentSize();
    // The first frame is sure to exist, as burstAnimation() returns null rather than an animation
    // without frames.
    const eng::Size f = animation->getFrames().at(0)->getOriginalSize();
    // Makes the burst 1.4 times as wide as the icon looks on screen: an icon 120 wide at scale 0.8
    // and a frame 192 wide give 1.4 * 96 / 192 = 0.7.
    if (f.width > 0) burst->setScale(1.4f * s.width * icon->getScaleX() / f.width);
    burst->runAction(eng::Sequence::create(eng::Animate::create(animation), eng::RemoveSelf::create(true)));
}

}  // namespace game
