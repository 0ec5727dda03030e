/*
 * Shows the title screen, preceded by a picture story when the profile has not seen it yet. init
 * picks one of the two; the story ends by button, key or timer, and all three meet in one method
 * that clears the layer and builds the title. `storyShowing` decides what keys do and lets the
 * story end once, while `leaving` lets the player go to the menu once. Sizes are shares of the
 * visible area, so the layout follows the window. Missing pictures are replaced or left out, and
 * the screen stays usable.
 */
#include "game/app/SceneIntro.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/InputRouter.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/app/SceneFlow.h"
#include "game/data/AudioManager.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/hud/CustomLayerToToast.h"
#include "game/hud/Twinkle.h"
#include "game/services/AdmobHelper.h"
#include "game/services/LeaderboardHelper.h"

namespace game {

namespace {

const std::string kDir = "UI/UI_intro/";
constexpr const char* kMusic = "sound/music/menu.mp3";
constexpr const char* kClick = "sound/btclick.mp3";
constexpr int kPressAgainNotice = 12;

// A button of two sprites of one picture, the pressed one grey; an empty
// button of `fallback` size when the picture is missing.
eng::MenuItem* pictureButton(const std::string& picture, eng::Size fallback, eng::MenuItem::Callback cb) {
    // Each state needs a sprite of its own, since only the pressed one is tinted. The second is
    // not tried when the first fails.
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = normal ? eng::Sprite::create(picture) : nullptr;
    if (normal && pressed) {
        pressed->setColor({128, 128, 128});
        return eng::MenuItemSprite::create(normal, pressed, std::move(cb));
    }
    eng::logError("title: button picture " + picture + " is missing; an empty button stands in");
    eng::MenuItem* item = eng::MenuItem::create(std::move(cb));
    item->setContentSize(fallback);
    return item;
}

}  // namespace

eng::Scene* SceneIntro::createScene() {
    eng::Scene* scene = eng::Scene::create();
    // If the layer cannot be built the scene comes back empty, not null.
    if (SceneIntro* l = create()) scene->addChild(l, 0, "intro");
    return scene;
}

SceneIntro* SceneIntro::create() {
    auto* l = new SceneIntro();
    // A failed layer has no other owner yet and is deleted here; a good one goes to the
    // autorelease pool, and adding it to a scene keeps it alive.
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool SceneIntro::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    setPosition(eng::Director::getInstance()->getVisibleOrigin());

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event*) {
        // The key may end this screen; the extra reference keeps the layer alive until onKey has
        // returned.
        eng::RefPtr<SceneIntro> keep(this);
        onKey(k);
    };
    eng::Director::getInstance()->getInputRouter()->addListener(keys, this);

    RefManager* profile = RefManager::getInstance();
    // True means the story was already shown. Otherwise it is marked as shown before it starts, so
    // quitting halfway does not bring it back.
    if (profile->getIsShowStory()) {
        initIntroScene();
    } else {
        profile->setShowedStory();
        showStory();
    }
    return true;
}

void SceneIntro::onExit() {
    eng::Layer::onExit();
    // goToMainMenuScene hides the banner as well; this covers the other ways out.
    AdmobHelper::getInstance()->hide(AdmobHelper::kBanner);
}

void SceneIntro::onKey(eng::KeyCode k) {
    const bool go = k == eng::KeyCode::ENTER || k == eng::KeyCode::SPACE;
    // While the story shows, keys can do no more than skip it, so BACK does not count towards
    // quitting.
    if (storyShowing) {
        if (go || k == eng::KeyCode::BACK) hideStoryLayerAndInitIntroScene();
        return;
    }
    if (go) {
        goToMainMenuScene(playButton);
    } else if (k == eng::KeyCode::BACK && !leaving) {
        // Quitting takes two presses of BACK: the first arms it for kQuitWindow seconds and shows
        // a notice, the second within that time ends the game. After the window the next press
        // counts as a first one again.
        if (quitArmed) {
            eng::Director::getInstance()->end();
            return;
        }
        quitArmed = true;
        scheduleOnce([this](float) { quitArmed = false; }, kQuitWindow, "quitArmed");
        if (auto* t = CustomLayerToToast::create(
                JSonHeroManager::getInstance()->getNotifyAtX(kPressAgainNotice), 1.5f)) {
            t->setAnchorPoint({0.5f, 0.5f});
            t->setPosition(visibleSize.width / 2, visibleSize.height / 4);
            addChild(t, 10);
        }
    }
}

// The pictures pile up over a black ground, each fading in above the one before, so none has to
// fade out.
void SceneIntro::showStory() {
    const float W = visibleSize.width, H = visibleSize.height;
    storyShowing = true;
    addChild(eng::ColorLayer::create({0, 0, 0, 255}), 0);
    for (int i = 0; i < kStoryPictures; ++i) {
        char file[96];
        std::snprintf(file, sizeof file, "UI/UI_intro/intro_story/scene_%d.png", i + 1);
        eng::Sprite* s = eng::Sprite::create(file);
        if (!s) continue;  // logged; the story goes on without it
        const eng::Size c = s->getContentSize();
        // Width and height are scaled apart, so the picture fills the screen even if its
        // proportions change. The test avoids a division by zero.
        if (c.width > 0 && c.height > 0) s->setScale(W / c.width, H / c.height);
        s->setPosition(W / 2, H / 2);
        s->setOpacity(0);
        // Picture i waits 2 * i seconds and takes 2 more to appear: the third (i = 2) starts at 4
        // s and is full at 6 s.
        s->runAction(eng::Sequence::create(eng::DelayTime::create(2.0f * i),
                                           eng::EaseIn::create(eng::FadeIn::create(2.0f), 5)));
        addChild(s, 1 + i);
    }
    skipButton = pictureButton(kDir + "intro_story/btn_skip.png", {0.2f * W, 0.1f * H},
                               [this](eng::Ref*) { hideStoryLayerAndInitIntroScene(); });
    const float h = skipButton->getContentSize().height;
    // Scales the button to a tenth of the screen height: at H = 720 a picture 144 high gets 0.5.
    if (h > 0) skipButton->setScale(0.1f * H / h);
    skipButton->setAnchorPoint({1, 0});
    skipButton->setPosition(W, 0);
    eng::Menu* menu = eng::Menu::create(skipButton);
    menu->setPosition(0, 0);
    // Must stay above the pictures, which take z from 1 upwards; a tenth picture would reach this
    // z.
    addChild(menu, 10);
    // The timer runs on the layer itself, so stopAllActions cancels it when the story is skipped.
    runAction(eng::Sequence::create(eng::DelayTime::create(kStorySeconds),
                                    eng::CallFunc::create([this] { hideStoryLayerAndInitIntroScene(); })));
}

void SceneIntro::hideStoryLayerAndInitIntroScene() {
    // A skip and the timer can both arrive here; the second would otherwise clear the finished
    // title and build it again.
    if (!storyShowing) return;
    storyShowing = false;
    stopAllActions();
    removeAllChildrenWithCleanup(true);
    // The button went with the children, so the plain pointer must not outlive it.
    skipButton = nullptr;
    initIntroScene();
}

void SceneIntro::initIntroScene() {
    const float W = visibleSize.width, H = visibleSize.height;
    LeaderboardHelper::getInstance()->signin();
    AdmobHelper::getInstance()->show(AdmobHelper::kBanner);
    AudioManager::playMusic(kMusic);

    if (eng::Sprite* bg = eng::Sprite::create(kDir + "background.jpg")) {
        const eng::Size c = bg->getContentSize();
        // The larger ratio covers the whole screen and lets the rest run over the edge: for 1280 x
        // 720 and a 1000 x 720 picture, max(1.28, 1) = 1.28.
        if (c.width > 0 && c.height > 0) bg->setScale(std::max(W / c.width, H / c.height));
        bg->setPosition(W / 2, H / 2);
        addChild(bg, 0);
    } else {
        addChild(eng::ColorLayer::create({30, 40, 70, 255}), 0);
    }
    if (eng::Sprite* heroes = eng::Sprite::create(kDir + "character_startmenu.png")) {
        const eng::Size c = heroes->getContentSize();
        // Here the smaller ratio makes the picture fit inside its share. Anchored by its right
        // edge at the middle, it stays in the left half.
        if (c.width > 0 && c.height > 0) heroes->setScale(std::min(0.45f * W / c.width, 0.9f * H / c.height));
        heroes->setAnchorPoint({1, 0.5f});
        heroes->setPosition(W / 2, H / 2);
        addChild(heroes, 1);
    }
    addGameName();

    for (const char* f : {"feather1.plist", "feather2.plist"}) {
        std::string error;
        if (eng::Particles* p = eng::Particles::create(kDir + f, &error)) {
            // The feathers start at the top centre, drawn over the name but under the play button.
            p->setPosition(W / 2, H);
            addChild(p, 3);
        } else {
            eng::logError("title: " + error);
        }
    }

    playButton = pictureButton(kDir + "btn_play.png", {0.3f * W, 0.1f * W},
                               [this](eng::Ref* sender) { goToMainMenuScene(sender); });
    const float w = playButton->getContentSize().width;
    if (w > 0) playButton->setScale(0.3f * W / w);
    playButton->setAnchorPoint({0.5f, 0});
    playButton->setPosition(0.75f * W, 0.15f * H);
    // The pulse is relative to the fitted scale: it grows to 1.1 * s and returns to s, 3 seconds a
    // round. Plain 1.1 and 1 would lose the fit.
    const float s = playButton->getScaleX();
    playButton->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(1.5f, 1.1f * s), eng::ScaleTo::create(1.5f, s))));
    eng::Menu* menu = eng::Menu::create(playButton);
    menu->setPosition(0, 0);
    addChild(menu, 4);
}

void SceneIntro::addGameName() {
    const float W = visibleSize.width, H = visibleSize.height;
    std::string error;
    eng::TiledMap* name = eng::TiledMap::create(kNameLayout, &error);
    const eng::Size c = name ? name->getContentSize() : eng::Size();
    // A map without a size counts as a failure, because the scale below divides by it. The reason
    // is kept in layoutError as well as logged.
    if (!name || c.width <= 0 || c.height <= 0) {
        layoutError = name ? std::string(kNameLayout) + ": the map has no size" : error;
        eng::logError("title: " + layoutError + "; the name is written instead");
        if (auto* t = eng::TextLabel::create("PEAKRIDER", "fonts/arial.ttf", 0.12f * H)) {
            t->setAnchorPoint({0.5f, 1});
            t->setPosition(0.75f * W, 0.85f * H);
            t->setTextColor({255, 220, 120, 255});
            addChild(t, 2);
        }
        return;
    }
    name->setScale(std::min(0.45f * W / c.width, 0.45f * H / c.height));
    name->setAnchorPoint({0.5f, 1});
    name->setPosition(0.75f * W, 0.85f * H);
    addChild(name, 2);
    const eng::TiledObjectGroup* sparkles = name->getObjectGroup("Twinkle");
    if (!sparkles) {
        layoutError = std::string(kNameLayout) + ": no object group \"Twinkle\"";
        eng::logError("title: " + layoutError + "; the name shows without sparkles");
        return;
    }
    for (const eng::Props& o : sparkles->getObjects())
        if (Twinkle* t = Twinkle::create()) {
            const float th = t->getContentSize().height;
            // Sparkles are children of the name, so size and position are in map units and shrink
            // with it: on a map 500 high, a sparkle 100 high gets scale 2.
            if (th > 0) t->setScale(0.4f * c.height / th);
            t->setPosition(o.getFloat("x"), o.getFloat("y"));
            name->addChild(t);
        }
}

void SceneIntro::goToMainMenuScene(eng::Ref*) {
    // A click and a key can both ask to leave; `leaving` is set before anything else happens, so
    // the scene is replaced once. It also stops BACK from quitting during the fade.
    if (leaving || storyShowing) return;
    leaving = true;
    AdmobHelper::getInstance()->hide(AdmobHelper::kBanner);
    AudioManager::playSound(kClick);
    SceneFlow::titleToMenu();
}

}  // namespace game
