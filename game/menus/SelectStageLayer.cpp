/*
 * Builds a sideways scrolling map screen and turns a tap on an unlocked button into a delayed
 * start of a run. init creates the clouds, the scroll view, the layout and the avatar, and
 * buildButtons comes last because it needs the button positions, the avatar and its height.
 * Positions are in scaled content units, shared by buttons, avatar and scrolling. The profile
 * decides which maps are open and where the avatar stands, and moveAva and gotoPlay write the new
 * last map back to it. A host must be set before a tap can start anything.
 */
#include "game/menus/SelectStageLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/BitmapText.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"
#include "game/data/AudioManager.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/menus/StageMapHost.h"

namespace game {

namespace {

constexpr const char* kDir = "UI/Select_Stage/";
constexpr const char* kLabelFont = "fonts/font_life-export.fnt";
constexpr const char* kNoteFont = "fonts/arial.ttf";
constexpr const char* kClick = "sound/btclick.mp3";
constexpr const char* kMusic = "sound/music/menu.mp3";
constexpr const char* kCloud = "cloud.png";
// The view scrolls to a map only when it lies beyond this share of the map.
constexpr float kScrollFrom = 0.15f;

std::string pic(const char* name) {
    return std::string(kDir) + name;
}

// A button of two sprites of one picture, the pressed one darkened; a blank
// button of `size` when the picture is missing, so the map still answers.
eng::MenuItem* mapItem(const std::string& picture, bool darkenPressed, eng::Size size,
                       eng::MenuItem::Callback cb) {
    eng::Sprite* normal = eng::Sprite::create(picture);
    // The pressed look needs a sprite of its own, since tinting a shared one would darken the
    // resting look too. The second load is skipped once the first has failed.
    eng::Sprite* pressed = normal ? eng::Sprite::create(picture) : nullptr;
    if (normal && pressed) {
        if (darkenPressed) pressed->setColor({128, 128, 128});
        return eng::MenuItemSprite::create(normal, pressed, std::move(cb));
    }
    // cb is still whole here, because the move above happens only on the path that returns.
    eng::MenuItem* item = eng::MenuItem::create(std::move(cb));
    item->setContentSize(size);
    return item;
}

}  // namespace

SelectStageLayer* SelectStageLayer::create(int hero) {
    // The hero id goes in through the constructor because init already needs it to load the
    // avatar.
    auto* l = new SelectStageLayer(hero);
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

int SelectStageLayer::mapsInStage(int stage) {
    // The range test guards the index: stage 3 reads entry 2 and gives 2, stage 5 gives 0.
    // readLayout relies on that 0, since a mapId of 1 or more then exceeds it and the object is
    // refused.
    return stage >= 1 && stage <= kStages ? kMapsInStage[stage - 1] : 0;
}

bool SelectStageLayer::isUnlocked(int stage, int mapId, int stageUnlocked, int mapUnlocked) {
    // The map number counts only within the current stage. With stage 2, map 1 unlocked, stage 1
    // map 3 is open, stage 2 map 1 is open and stage 2 map 2 is locked.
    return stage < stageUnlocked || (stage == stageUnlocked && mapId <= mapUnlocked);
}

eng::Sprite* SelectStageLayer::bossSprite(int order) {
    switch (order) {
        case 1:
            return eng::Sprite::create(pic("boss_TTK_off.png"));
        case 2:
            return eng::Sprite::create(pic("boss_LMS_off.png"));
        case 3:
            return eng::Sprite::create(pic("boss_KLPV_off.png"));
        default:
            return nullptr;
    }
}

void SelectStageLayer::reportLayout(const std::string& problem) {
    eng::logError(problem);
    // Problems pile up one per line, because one load can report several before init shows the
    // text.
    if (!layoutError_.empty()) layoutError_ += "\n";
    layoutError_ += problem;
}

bool SelectStageLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;

    createCloud();

    mScrollView = eng::ScrollView::create();
    mScrollView->setDirection(eng::ScrollView::Direction::Horizontal);
    mScrollView->setContentSize(visibleSize);
    mScrollView->setBounceEnabled(false);
    mScrollView->setScrollBarEnabled(false);
    addChild(mScrollView, 0);

    float scale = 1;
    eng::Size mapSize;
    std::vector<MapButton> found;
    if (readLayout(found, scale, mapSize) && !found.empty()) {
        // The content is at least as wide as the view. A 2000 x 500 map on a view 300 high gets
        // scale 0.6 and so an inner width of 1200, or W when that is larger.
        innerWidth = std::max(W, mapSize.width * scale);
        mScrollView->setInnerContainerSize({innerWidth, H});
        // With the lower left corner as anchor, the scaled map starts at the container's origin,
        // so the MapButton positions fit the picture without an offset.
        map->setAnchorPoint({0, 0});
        map->setScale(scale);
        mScrollView->addChild(map, 0);
    } else {
        found.clear();
        eng::Size inner;
        plainLayout(found, inner);
        innerWidth = inner.width;
        mScrollView->setInnerContainerSize(inner);
        mScrollView->addChild(eng::ColorLayer::create({34, 62, 58, 255}, inner.width, inner.height), -1);
    }
    buttons_ = std::move(found);
    // Checked after both branches, since a layout that is used can still have refused objects or
    // missing maps to report.
    if (!layoutError_.empty())
        if (auto* note = eng::TextLabel::create(layoutError_, kNoteFont, 9, eng::Size(W * 0.9f, 0),
                                                eng::TextHAlign::Center)) {
            // Anchored at its top edge, so a longer list of problems grows downwards from the same
            // height.
            note->setAnchorPoint({0.5f, 1});
            note->setPosition(W / 2, H * 0.86f);
            note->setTextColor({255, 210, 200, 255});
            addChild(note, 5);
        }

    // The avatar: the hero's map pin, bobbing.
    RefManager* profile = RefManager::getInstance();
    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    heroes->readFile(profile->getLanguage(), heroId);
    std::string pin = heroes->getSelectCharacterPoint();
    avatar = pin.empty() ? nullptr : eng::Sprite::create(pin);
    if (avatar && avatar->getContentSize().height > 0) {
        // Anchored at the bottom centre, so its position is where the pin's foot stands. On a view
        // 320 high the scaled pin is 40 high, whatever the size of the picture.
        avatar->setAnchorPoint({0.5f, 0});
        avatar->setScale(0.125f * H / avatar->getContentSize().height);
        avatarHeight = avatar->getContentSize().height * avatar->getScale();
        const float s = avatar->getScale();
        // The two halves undo each other: the moves are +0.04 and -0.04 of the height and the
        // scale ends at s again, so the endless bobbing does not drift.
        auto* up = eng::Spawn::create(
            eng::EaseInOut::create(eng::MoveBy::create(0.3f, {0, 0.04f * avatarHeight}), 2),
            eng::EaseInOut::create(eng::ScaleTo::create(0.3f, 1.04f * s), 2));
        auto* down = eng::Spawn::create(
            eng::EaseInOut::create(eng::MoveBy::create(0.3f, {0, -0.04f * avatarHeight}), 2),
            eng::EaseInOut::create(eng::ScaleTo::create(0.3f, s), 2));
        avatar->runAction(eng::RepeatForever::create(eng::Sequence::create(up, down)));
        mScrollView->addChild(avatar, 3);
    } else {
        eng::logError("stage map: hero " + std::to_string(heroId) + " has no map pin picture ('" + pin +
                      "'); the map shows no avatar");
        avatar = nullptr;
    }

    buildButtons();
    return true;
}

// Fills out with checked buttons in id order and returns true only when there is at least one. On
// every false return map is null and out, passed in empty, is still empty, which lets init turn to
// plainLayout. mapSize is the unscaled size; init applies the scale to it.
bool SelectStageLayer::readLayout(std::vector<MapButton>& out, float& scale, eng::Size& mapSize) {
    std::string error;
    map = eng::TiledMap::create(kLayoutFile, &error);
    if (!map) {
        reportLayout(error.empty() ? std::string(kLayoutFile) + ": cannot be read" : error);
        reportLayout(std::string(kLayoutFile) + ": the maps stand in a plain row");
        return false;
    }
    mapSize = map->getContentSize();
    const eng::TiledObjectGroup* group = map->getObjectGroup("map");
    if (mapSize.height <= 0 || mapSize.width <= 0 || !group) {
        reportLayout(std::string(kLayoutFile) +
                     (group ? ": the map has no size" : ": no object group \"map\"") +
                     "; the maps stand in a plain row");
        map = nullptr;
        return false;
    }
    // The height decides the scale, so the map fills the view from top to bottom and any excess
    // width is left to scrolling.
    scale = visibleSize.height / mapSize.height;
    // One slot more than there are maps, so ids 1 to 12 index it directly and slot 0 stays unused.
    bool seen[kMapCount + 1] = {};
    int index = 0;
    for (const eng::Props& o : group->getObjects()) {
        ++index;
        const int id = o.getInt("id", 0), stage = o.getInt("stage", 0), mapId = o.getInt("mapId", 0);
        std::string what;
        // The order of these tests matters: missing properties come first because getInt would
        // turn them into a plain 0, and the id range is tested before seen[id] is read, which
        // keeps the index inside the array.
        if (!o.has("id") || !o.has("stage") || !o.has("mapId"))
            what = "lacks one of \"id\", \"stage\", \"mapId\"";
        else if (id < 1 || id > kMapCount)
            what = "has id " + std::to_string(id) + " (1 to 12)";
        else if (mapId < 1 || mapId > mapsInStage(stage))
            what = "names stage " + std::to_string(stage) + ", map " + std::to_string(mapId) +
                   ", which does not exist";
        else if (seen[id])
            what = "repeats id " + std::to_string(id);
        if (!what.empty()) {
            reportLayout(std::string(kLayoutFile) + ": object " + std::to_string(index) + " (\"" +
                         o.getString("name") + "\") " + what + "; it is left out");
            continue;
        }
        // Marked only after every test has passed, so a refused object does not use up its id and
        // a later good object may still take it.
        seen[id] = true;
        MapButton b;
        b.id = id;
        b.stage = stage;
        b.mapId = mapId;
        b.bossOrder = o.getInt("boss_order", 0);
        b.position = {o.getFloat("x") * scale, o.getFloat("y") * scale};
        out.push_back(b);
    }
    if (out.empty()) {
        reportLayout(std::string(kLayoutFile) + ": no usable map button; the maps stand in a plain row");
        map = nullptr;
        return false;
    }
    // A gap is reported but does not reject the layout: with 11 good objects the map is shown with
    // 11 buttons.
    for (int id = 1; id <= kMapCount; ++id)
        if (!seen[id]) reportLayout(std::string(kLayoutFile) + ": no button for map " + std::to_string(id));
    // Objects come in file order. getKeyItems and getKeyStart walk the buttons in this sorted
    // order, so the keyboard follows the map numbers.
    std::sort(out.begin(), out.end(), [](const MapButton& a, const MapButton& b) { return a.id < b.id; });
    return true;
}

// Numbers the maps straight through the stages: 1 to 3 are stage 1, 4 to 6 stage 2, 7 and 8 stage
// 3, 9 to 12 stage 4. bossOrder stays 0, so this layout shows no portraits.
void SelectStageLayer::plainLayout(std::vector<MapButton>& out, eng::Size& innerSize) {
    const float W = visibleSize.width, H = visibleSize.height;
    innerSize = visibleSize;
    int id = 0;
    for (int stage = 1; stage <= kStages; ++stage)
        for (int m = 1; m <= mapsInStage(stage); ++m) {
            ++id;
            MapButton b;
            b.id = id;
            b.stage = stage;
            b.mapId = m;
            // Each map gets the middle of one twelfth of the width: map 1 stands at W/24 and map
            // 12 at 23W/24. Odd and even maps alternate in height, which keeps neighbours apart on
            // a narrow view.
            b.position = {(id - 0.5f) * W / kMapCount, H * (id % 2 ? 0.4f : 0.56f)};
            out.push_back(b);
        }
}

void SelectStageLayer::buildButtons() {
    const float H = visibleSize.height;
    RefManager* profile = RefManager::getInstance();
    const int S = profile->getCurrentStageUnlocked(), M = profile->getCurrentMapUnLocked();
    lastMap = profile->getLastMapIdPlay();
    // The map after the last one played, held at 12: lastMap 5 gives 6, lastMap 12 gives 12.
    const int D = lastMap > kMapCount - 1 ? kMapCount : lastMap + 1;
    // Zero when there is no avatar, as avatarHeight then keeps its initial 0.
    const float lift = 0.25f * avatarHeight;

    mMenu = eng::Menu::create();
    mMenu->setPosition(0, 0);
    mMenu->setContentSize({innerWidth, H});
    mScrollView->addChild(mMenu, 1);
    const float side = H / 9;
    // Taken by reference because unlocked and item are written back for the keyboard methods.
    for (MapButton& b : buttons_) {
        const eng::Vec2 p = b.position;
        if (b.id == lastMap && avatar) {
            avatar->setPosition(p + eng::Vec2(0, lift));
            if (p.x > kScrollFrom * innerWidth) scrollToMapPercent(p.x, 1.0f);
        }
        if (b.id == D) destination = p + eng::Vec2(0, lift);

        b.unlocked = isUnlocked(b.stage, b.mapId, S, M);
        eng::MenuItem* item;
        if (b.unlocked) {
            const int id = b.id, stage = b.stage, mapId = b.mapId;
            // The tap handler keeps copies of the values and does not refer to b, so it does not
            // depend on the loop or on buttons_.
            item = mapItem(pic("level_on.png"), true, {side, side},
                           [this, id, stage, mapId, p](eng::Ref*) { gotoPlay(id, stage, mapId, p); });
        } else {
            item = mapItem(pic("level_off.png"), false, {side, side}, [this](eng::Ref*) { doNothing(); });
        }
        // Label and portrait are laid out in the item's own unscaled size; the setScale below then
        // shrinks or grows them with it. A picture 80 wide on a view 360 high has a side of 40 and
        // a scale of 0.5.
        const eng::Size c = item->getContentSize();
        if (auto* label =
                eng::BitmapText::create(kLabelFont, std::to_string(b.id), eng::TextHAlign::Center)) {
            label->setFontSize(c.height / 1.8f);
            label->setAnchorPoint({0.5f, 0.5f});
            label->setPosition(c.width / 2, c.height / 2);
            item->addChild(label, 2);
        }
        if (eng::Sprite* boss = bossSprite(b.bossOrder)) {
            boss->setAnchorPoint({0, 0});
            // The portrait's lower left corner meets the button's lower right corner, so it stands
            // beside the number without covering it.
            boss->setPosition(c.width, 0);
            const float s = 1.5f;
            boss->setScale(s);
            boss->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::EaseInOut::create(eng::ScaleTo::create(0.8f, 1.04f * s), 2),
                                      eng::EaseInOut::create(eng::ScaleTo::create(0.8f, s), 2))));
            item->addChild(boss, 1);
        }
        item->setName("map" + std::to_string(b.id));
        item->setPosition(p);
        if (c.width > 0) item->setScale(side / c.width);
        mMenu->addChild(item);
        b.item = item;
    }
}

void SelectStageLayer::scrollToMapPercent(float x, float seconds) {
    if (innerWidth <= 0) return;
    mScrollView->scrollToPercentHorizontal(100 * x / innerWidth, seconds, true);
}

void SelectStageLayer::createCloud() {
    AudioManager::stopSoundandMusic();
    AudioManager::playMusic(kMusic);
    const float W = visibleSize.width, H = visibleSize.height;
    eng::Random& r = eng::Random::instance();
    auto* clouds = eng::Node::create();
    // Added to the layer and not to the scroll view, so the clouds stay with the screen while the
    // map scrolls beneath them.
    addChild(clouds, 4);
    for (int i = 0; i < 5; ++i) {
        eng::Sprite* cloud = eng::Sprite::create(kCloud);
        if (!cloud) return;
        const float h = cloud->getContentSize().height;
        if (h > 0) cloud->setScale(H * (0.1f + 0.05f * r.uniform()) / h);
        cloud->setOpacity(220);
        cloud->setAnchorPoint({0, 0});
        // Starts at or beyond the right edge, for a uniform() of 0 to 1. Each cloud has its own
        // height band, from 0.6 H for the first to 0.76 H for the fifth, plus a small random
        // share.
        cloud->setPosition(W * (1 + 0.5f * r.uniform()), H * (0.6f + 0.04f * i + 0.04f * r.uniform()));
        const float t = 15 + 15 * r.uniform();
        // Drifts two view widths to the left, then jumps back by the same amount in no time. A
        // cloud starting at 1.2 W turns round at -0.8 W, so the jump happens off screen on the
        // left.
        cloud->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(t, {-2 * W, 0}), eng::MoveBy::create(0, {2 * W, 0}))));
        clouds->addChild(cloud);
    }
}

void SelectStageLayer::moveAva() {
    RefManager* profile = RefManager::getInstance();
    // After map 12 there is nowhere to walk, so only the new-map flag is cleared. lastMap and
    // destination come from buildButtons, so init must have run before.
    if (lastMap > kMapCount - 1) {
        profile->setReachNewMap(false);
        return;
    }
    const float W = visibleSize.width;
    if (profile->getIsGetNewMap()) {
        if (eng::Sprite* glow = eng::Sprite::create(pic("effect_lv.png"))) {
            if (glow->getContentSize().width > 0) glow->setScale(W / 5 / glow->getContentSize().width);
            // Takes off the lift that destination carries for the avatar, which centres the glow
            // on the button itself.
            glow->setPosition(destination - eng::Vec2(0, 0.25f * avatarHeight));
            const float s = glow->getScale();
            glow->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.2f * s), eng::ScaleTo::create(0.5f, s))));
            mScrollView->addChild(glow, 0);
        }
        profile->setReachNewMap(false);
    }
    const eng::Vec2 to = destination;
    // The walk and the scroll start together after half a second. The avatar arrives in 1.2 s
    // while the view takes 4.3 s to follow.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create([this, to] {
                                        if (avatar) avatar->runAction(eng::MoveTo::create(1.2f, to));
                                        if (to.x > kScrollFrom * innerWidth)
                                            mScrollView->scrollToPercentHorizontal(100 * to.x / innerWidth,
                                                                                   4.3f, true);
                                    })));
    // Stored at once, without waiting for the walk to end. The lastMap member keeps its old value.
    profile->setLastMapId(lastMap + 1);
}

void SelectStageLayer::gotoPlay(int id, int stage, int mapId, eng::Vec2 p) {
    AudioManager::playSound(kClick);
    // Charging comes before any change of state: without a host or a life only the click is heard
    // and the map stays usable.
    if (!host_ || !host_->downLife()) return;
    if (avatar) {
        // Ends the bobbing and a walk still under way, which would otherwise go on moving the
        // avatar away from the chosen map.
        avatar->stopAllActions();
        avatar->setPosition(p + eng::Vec2(0, 0.25f * avatarHeight));
    }
    // Buttons, scrolling and the host's controls are shut off for the whole delay, so a second tap
    // cannot charge another life or change the run.
    mMenu->setEnabled(false);
    mScrollView->setTouchEnabled(false);
    host_->disableListener();
    chosen = p;
    stageToLoad = stage;
    mapToLoad = mapId;
    RefManager::getInstance()->setLastMapId(id);
    AudioManager::stopMusic();
    runAction(eng::Sequence::create(eng::DelayTime::create(kStartDelay), eng::CallFunc::create([this] {
                                        // The host is tested again because setHost may have
                                        // replaced it with null during the delay.
                                        if (host_) host_->startRun(stageToLoad, mapToLoad, heroId);
                                    })));
}

std::vector<eng::MenuItem*> SelectStageLayer::getKeyItems() const {
    std::vector<eng::MenuItem*> items;
    for (const MapButton& b : buttons_)
        if (b.unlocked && b.item) items.push_back(b.item);
    return items;
}

// Returns an index into the list from getKeyItems, so k counts with the same filter. With maps 1
// to 5 open, last map 4 gives 3, and last map 9, which is locked, falls back to the last open one,
// 4. It is also 0 when nothing is open, so the list must be checked for being empty.
int SelectStageLayer::getKeyStart() const {
    const int at = RefManager::getInstance()->getLastMapIdPlay();
    int index = -1, k = 0;
    for (const MapButton& b : buttons_) {
        if (!b.unlocked || !b.item) continue;
        if (b.id == at) return k;
        index = k++;
    }
    return std::max(0, index);
}

void SelectStageLayer::showItem(eng::MenuItem* item) {
    // Content no wider than the view has nothing to scroll, and the return also keeps the division
    // below from being by zero.
    if (!item || innerWidth <= visibleSize.width) return;
    const float W = visibleSize.width;
    const float onScreen = item->getPositionX() + mScrollView->getInnerContainerPosition().x;
    if (onScreen > 0.12f * W && onScreen < 0.88f * W) return;
    // Centres the item but stops at the ends of the content. With W 480 and innerWidth 1200, an
    // item at 900 gives 660 of the 720 that can be scrolled, about 92 percent; an item at 100
    // gives 0.
    const float target = std::clamp(item->getPositionX() - W / 2, 0.0f, innerWidth - W);
    mScrollView->scrollToPercentHorizontal(100 * target / (innerWidth - W), 0.3f, true);
}

}  // namespace game
