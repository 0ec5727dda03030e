#include "game/app/LoadingLayer.h"

#include <algorithm>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/LoadingBar.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "game/app/RunBuilder.h"
#include "game/app/RunPreload.h"
#include "game/app/SceneFlow.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/services/AdmobHelper.h"
#include "game/stage/GameScene.h"

namespace game {

namespace {

const std::string kDir = "UI/Loading/";
// The screen's own pictures, let go as it leaves.
const std::string kDoor = kDir + "door.png", kDoorText = kDir + "text_loading.png",
                  kTimeBoard = kDir + "board_time.png", kTimeBar = kDir + "time.png";
constexpr const char* kStepKey = "loadingStep";

eng::Sprite* picture(const std::string& name) {
    eng::Sprite* s = eng::Sprite::create(name);
    if (!s) eng::logError("loading screen: picture " + name + " is missing; it is left out");
    return s;
}

}  // namespace

eng::Scene* LoadingLayer::createScene(int stage, int map, int hero) {
    eng::Scene* scene = eng::Scene::create();
    if (LoadingLayer* l = create(stage, map, hero)) scene->addChild(l, 0, "loading");
    return scene;
}

LoadingLayer* LoadingLayer::create(int stage, int map, int hero) {
    auto* l = new LoadingLayer(stage, map, hero);
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

// A run built but never shown (the screen left early) goes with the screen.
LoadingLayer::~LoadingLayer() = default;

Hud* LoadingLayer::getHUD() const {
    GameScene* game = RunBuilder::gameOf(mainScene.get());
    return game ? game->getHud() : nullptr;
}

bool LoadingLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;
    setPosition(eng::Director::getInstance()->getVisibleOrigin());
    AdmobHelper::getInstance()->show(AdmobHelper::kBanner);

    addChild(eng::ColorLayer::create({20, 8, 4, 255}), -1);
    // The doors: one picture, the right half mirrored.
    eng::Sprite* leftDoor = nullptr;
    for (int side = 0; side < 2; ++side) {
        eng::Sprite* door = picture(kDoor);
        if (!door) break;
        const eng::Size c = door->getContentSize();
        if (c.width > 0 && c.height > 0) door->setScale(0.5f * W / c.width, H / c.height);
        door->setPosition((side ? 0.75f : 0.25f) * W, 0.5f * H);
        door->setFlippedX(side == 1);
        addChild(door, 0);
        if (side == 0) leftDoor = door;
    }
    if (leftDoor)
        if (eng::Sprite* text = picture(kDoorText)) {
            const eng::Size d = leftDoor->getContentSize();
            text->setAnchorPoint({0, 0});
            text->setPosition(0.1f * d.width, 0.25f * d.height);
            // Its own proportions, not the door's stretch.
            text->setScale(leftDoor->getScaleY() / leftDoor->getScaleX(), 1);
            leftDoor->addChild(text);
        }

    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    heroes->readFile(RefManager::getInstance()->getLanguage(), getHero());
    const std::string figure = heroes->getAvatarLoadingPath();
    figurePath = figure;
    if (eng::Sprite* hero = figure.empty() ? nullptr : picture(figure)) {
        const float h = hero->getContentSize().height;
        if (h > 0) hero->setScale(0.98f * H / h);
        hero->setAnchorPoint({1, 0});
        hero->setPosition(W, 0);
        addChild(hero, 1);
    }

    // The time board with its bar, and the tip under it.
    if (eng::Sprite* board = picture(kTimeBoard)) {
        const eng::Size b = board->getContentSize();
        if (b.width > 0) board->setScale(0.55f * W / b.width);
        board->setAnchorPoint({0, 0});
        board->setPosition(0.04f * W, 0.14f * H);
        addChild(board, 2);
        loading = eng::LoadingBar::create(kTimeBar, 0);
        if (loading) {
            const eng::Size t = loading->getContentSize();
            loading->setAnchorPoint({0, 0});
            if (t.width > 0 && t.height > 0)
                loading->setScale(0.96f * b.width / t.width, 0.6f * b.height / t.height);
            loading->setPosition(0.02f * b.width, 0.2f * b.height);
            board->addChild(loading);
        }
    }
    tipNumber = static_cast<int>(eng::Rand48::instance().next() % 10) + 1;
    // Long tips wrap onto a second line, in the room between the board and
    // the bottom edge, left of the hero.
    const float room = 0.14f * H - 0.02f * H;
    if (auto* tip = eng::TextLabel::create(heroes->getTipAtX(tipNumber), kTipFont, room / 2.6f)) {
        tip->setMaxLineWidth(0.58f * W);
        tip->setTextColor({255, 240, 210, 255});
        const eng::Size t = tip->getContentSize();
        if (t.height > room) tip->setScale(room / t.height);
        tip->setAnchorPoint({0, 1});
        tip->setPosition(0.04f * W, 0.14f * H - 0.01f * H);
        addChild(tip, 2);
        // A dark strip keeps it readable on the doors.
        const float pad = 0.01f * H, s = tip->getScaleY();
        auto* strip = eng::ColorLayer::create({0, 0, 0, 120}, t.width * s + 2 * pad, t.height * s + pad);
        strip->setPosition(0.04f * W - pad, 0.13f * H - t.height * s - pad / 2);
        addChild(strip, 1);
    }

    preload = std::make_unique<RunPreload>(stage, map, getHero());
    schedule([this](float) { advance(); }, 0, kStepKey);
    return true;
}

void LoadingLayer::onExit() {
    eng::Layer::onExit();
    // Nothing of this screen draws again; without this its doors and the
    // hero's picture would stay in memory for the whole run.
    removeAllChildrenWithCleanup(true);
    loading = nullptr;
    eng::TextureCache& cache = eng::TextureCache::instance();
    for (const std::string& p : {kDoor, kDoorText, kTimeBoard, kTimeBar, figurePath})
        if (!p.empty()) cache.removeIfUnused(p);
}

size_t LoadingLayer::picturesPerFrame() {
    return std::max<size_t>(4, std::thread::hardware_concurrency());
}

void LoadingLayer::advance() {
    // The screens before let go of their fonts, skeletons and pictures
    // before the run's come in (the menu's hold about 70 MB on GL); a menu
    // later loads its own.
    if (preload->done() == 0) SceneFlow::releaseUnused();
    if (!preload->finished()) {
        preload->step(picturesPerFrame());
        progress = static_cast<float>(kBuildAt) * static_cast<float>(preload->done()) /
                   static_cast<float>(preload->total());
        if (loading) loading->setPercent(progress);
        return;
    }
    if (!mainScene) {
        buildRun();
        return;
    }
    if (progress < 100) {
        progress = 100;
        if (loading) loading->setPercent(progress);
        return;
    }
    // The full bar has been on screen for a frame.
    unschedule(kStepKey);
    AdmobHelper::getInstance()->hide(AdmobHelper::kBanner);
    // The director holds the run from here; this screen lets go of it.
    eng::RefPtr<eng::Scene> run = mainScene;
    mainScene.reset();
    SceneFlow::loadingDone(run.get());
}

void LoadingLayer::buildRun() {
    std::string why;
    eng::Scene* run = RunBuilder::build(stage, map, getHero(), &why);
    if (!run) {
        unschedule(kStepKey);
        eng::logError("loading screen: " + why + "; back to the main menu");
        AdmobHelper::getInstance()->hide(AdmobHelper::kBanner);
        SceneFlow::backHome();
        return;
    }
    mainScene = run;
}

}  // namespace game
