/*
 * Builds the pause dialog: a sheet of paper holding two switches and a menu with home and resume
 * buttons. init lays everything out on the paper and then calls effect to bring the dialog in. The
 * switches start from the stored settings, and their handlers write each change straight back, so
 * there is nothing to confirm on closing.
 */
#include "game/hud/DialogPause.h"

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/CheckBox.h"
#include "game/data/AudioManager.h"
#include "game/hud/HudStage.h"

namespace game {

DialogPause* DialogPause::create() {
    auto* d = new DialogPause();
    if (!d->init()) {
        delete d;
        return nullptr;
    }
    d->autorelease();
    return d;
}

bool DialogPause::init() {
    if (!eng::Layer::init()) return false;
    const float W = visibleSize.width, H = visibleSize.height;
    eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();

    eng::Sprite* paper = picture(std::string(kDir) + "paper_pause.png", {W / 2, H / 2});
    eng::Size ps = paper->getContentSize();
    // Only the paper is scaled; its children are placed by its unscaled size ps and scale with it.
    // At 1280 points of screen width, a paper 800 wide and a fit of 1, the factor is 0.8.
    if (ps.width > 0) paper->setScale(fitToHeight() * W / 2 / ps.width);
    paper->setPosition(origin + eng::Vec2(W / 2, H / 2));
    addChild(paper);

    // The switches sit on the paper outside the menu, so they answer while
    // the dialog is still sliding in.
    eng::SettingsStore& settings = eng::SettingsStore::instance();
    auto makeSwitch = [&](bool on, float xFraction,
                          void (DialogPause::*handler)(eng::Ref*, int)) -> eng::CheckBox* {
        eng::CheckBox* box = eng::CheckBox::create(kSwitchOff, kSwitchOn);
        if (!box) {
            eng::logError("pause dialog: a switch picture is missing; that switch is left out");
            return nullptr;
        }
        box->setSelected(on);
        box->setPosition(xFraction * ps.width, 0.7f * ps.height);
        // handler is captured by value because the listener outlives this call. The box gets its
        // state first, so setting it cannot reach the handler.
        box->addEventListener([this, handler](eng::Ref* sender, eng::CheckBox::EventType e) {
            (this->*handler)(sender, static_cast<int>(e));
        });
        paper->addChild(box);
        return box;
    };
    musicSwitch = makeSwitch(settings.getBool("isMusic", true), 0.25f, &DialogPause::selectedEventMusic);
    soundSwitch = makeSwitch(settings.getBool("isSound", true), 0.63f, &DialogPause::selectedEventSound);

    eng::MenuItem* home = button(std::string(kDir) + "btn_home.png", [this] { backHome(); });
    // The unequal anchors push the buttons apart: 70% of home lies left of its point, 60% of
    // resume right of its own.
    home->setAnchorPoint({0.7f, 0.5f});
    home->setPosition(ps.width / 3, ps.height / 3);
    eng::MenuItem* resume = button(std::string(kDir) + "btn_resume.png", [this] { resumeGame(); });
    resume->setAnchorPoint({0.4f, 0.5f});
    resume->setPosition(2 * ps.width / 3, ps.height / 3);
    addMenu(paper, {home, resume});
    effect();
    return true;
}

// Event 0 means switched on and 1 switched off; other values are ignored. Without a game layer,
// switching on only stores the setting.
void DialogPause::selectedEventMusic(eng::Ref*, int event) {
    eng::SettingsStore& settings = eng::SettingsStore::instance();
    if (event == 0) {
        settings.setBool("isMusic", true);
        if (HudStage* game = gameLayer()) game->playStageMusic();
    } else if (event == 1) {
        settings.setBool("isMusic", false);
        AudioManager::stopMusic();
    }
}

// Only the stored setting changes here; unlike the music switch, nothing is started or stopped.
void DialogPause::selectedEventSound(eng::Ref*, int event) {
    if (event == 0)
        eng::SettingsStore::instance().setBool("isSound", true);
    else if (event == 1)
        eng::SettingsStore::instance().setBool("isSound", false);
}

}  // namespace game
