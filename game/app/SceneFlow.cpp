/*
 * Carries out the changes of screen: a builder makes the next scene, and a transition hands it to
 * the director with the fade of that step. Most transitions build the next scene first and then
 * replace the current one; the way from a run to the menu passes a builder function instead, so
 * that memory is released in between. Runs and menus can leave through two small exit objects that
 * forward to the static methods here.
 */
#include "game/app/SceneFlow.h"

#include <string>

#include "engine/render/BMFont.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/LoadingLayer.h"
#include "game/app/SceneIntro.h"
#include "game/app/StandInScreen.h"
#include "game/data/SkeletonManager.h"
#include "game/data/StageMaps.h"
#include "game/menus/MenuExits.h"
#include "game/menus/MenuLayer.h"
#include "game/stage/RunExits.h"

namespace game {

namespace {

// A null scene leaves the current screen standing.
void replace(eng::Scene* s, float fade) {
    if (s) eng::Director::getInstance()->replaceScene(s, fade);
}

// A menu after a run is built once the run has gone and its pictures are let
// go: the two together would hold both screens' pictures at once.
void menuAfterRun(int first, int second, float fade) {
    // The numbers are captured by value because the builder runs after this function has returned.
    eng::Director::getInstance()->replaceScene(
        [first, second] {
            SceneFlow::releaseUnused();
            return SceneFlow::menuScene(first, second);
        },
        fade);
}

// Forwards a run's exits to the flow; it holds no state, so one object serves every run.
class FlowExits : public RunExits {
public:
    void restart(int stage, int map, int hero) override { SceneFlow::restart(stage, map, hero); }
    void toMenu(int first, int second, bool fade) override {
        // With `fade` the menu comes in over kNextStage, 1 second; without it the cut is
        // immediate.
        menuAfterRun(first, second, fade ? SceneFlow::kNextStage : 0);
    }
};

class FlowMenuExits : public MenuExits {
public:
    void playMap(int stage, int map, int hero) override { SceneFlow::playFromStageMap(stage, map, hero); }
    void toTitle() override { SceneFlow::menuBackToTitle(); }
    void toMenu(bool openStageMap, bool openHeroBoard) override {
        SceneFlow::menuToMenu(openStageMap ? 1 : 0, openHeroBoard ? 1 : 0);
    }
    void tryHero(int hero) override { SceneFlow::tryHero(hero); }
};

}  // namespace

eng::Scene* SceneFlow::titleScene() {
    return SceneIntro::createScene();
}

// Does not return null for a menu that fails: the damaged-data screen takes its place, so callers
// that look for the menu must allow for its absence.
eng::Scene* SceneFlow::menuScene(int first, int second) {
    // The menu asks for its pictures one by one; they decode side by side.
    eng::TextureCache::Deferred decodeTogether;
    eng::Scene* scene = eng::Scene::create();
    MenuLayer* menu = MenuLayer::create(first != 0, second != 0);
    if (!menu) return damagedDataScene("the main menu cannot be built (the log says why)");
    menu->setExits(&menuExits());
    // The tag is how boardScene and stageMapScene find the menu again.
    scene->addChild(menu, 0, MenuLayer::kTag);
    return scene;
}

eng::Scene* SceneFlow::boardScene(const std::string& board) {
    // Held here as well, so that it also covers the pictures the board asks for after menuScene
    // has returned.
    eng::TextureCache::Deferred decodeTogether;
    eng::Scene* scene = menuScene(0, 0);
    // On the damaged-data screen the cast gives null and that screen is returned as it is.
    if (auto* menu = dynamic_cast<MenuLayer*>(scene->getChildByTag(MenuLayer::kTag))) menu->openBoard(board);
    return scene;
}

eng::Scene* SceneFlow::stageMapScene() {
    // The menu with its stage map opened as the start button opens it.
    eng::TextureCache::Deferred decodeTogether;
    eng::Scene* scene = menuScene(0, 0);
    // Calls the start button's own handler, so this way in cannot drift from a real press.
    if (auto* menu = dynamic_cast<MenuLayer*>(scene->getChildByTag(MenuLayer::kTag)))
        menu->buttonStartHandle();
    return scene;
}

eng::Scene* SceneFlow::loadingScene(int stage, int map, int hero) {
    return LoadingLayer::createScene(stage, map, hero);
}

eng::Scene* SceneFlow::damagedDataScene(const std::string& details) {
    // Both callbacks end the director: there is no screen to go back to.
    eng::Scene* scene = StandInScreen::createScene("The game's data is damaged",
                                                   {{"Quit", [] { eng::Director::getInstance()->end(); }}},
                                                   [] { eng::Director::getInstance()->end(); });
    if (auto* s = dynamic_cast<StandInScreen*>(scene->getChildByName("standIn"))) s->setDetail(details);
    return scene;
}

void SceneFlow::splashDone() {
    replace(titleScene(), kSplashToTitle);
}
void SceneFlow::titleToMenu() {
    replace(menuScene(0, 0), kTitleToMenu);
}
void SceneFlow::menuBackToTitle() {
    replace(titleScene(), kMenuToTitle);
}
void SceneFlow::menuToMenu(int first, int second) {
    replace(menuScene(first, second), 0);
}
// A trial is an ordinary load of the fixed trial stage and map, with the chosen hero.
void SceneFlow::tryHero(int hero) {
    replace(loadingScene(StageMaps::kTrialStage, StageMaps::kTrialMap, hero), kTryHero);
}
void SceneFlow::playFromStageMap(int stage, int map, int hero) {
    replace(loadingScene(stage, map, hero), 0);
}
void SceneFlow::loadingDone(eng::Scene* run) {
    replace(run, kLoadingToGame);
}
// A restart goes through the loading screen again, with no fade.
void SceneFlow::restart(int stage, int map, int hero) {
    replace(loadingScene(stage, map, hero), 0);
}
void SceneFlow::backHome() {
    menuAfterRun(0, 0, 0);
}
void SceneFlow::nextStage(int first, int second) {
    menuAfterRun(first, second, kNextStage);
}

void SceneFlow::releaseUnused() {
    // Fonts and skeleton data hold pictures: they go first.
    eng::BMFont::removeUnused();
    // Pictures come last: one still held by a font or a skeleton would count as used and stay in
    // memory.
    SkeletonManager::getInstance()->removeUnused();
    eng::TextureCache::instance().removeUnused();
}

// Built on first use and kept until the program ends, so a run may hold the pointer it is given.
RunExits& SceneFlow::exits() {
    static FlowExits flow;
    return flow;
}

MenuExits& SceneFlow::menuExits() {
    static FlowMenuExits flow;
    return flow;
}

}  // namespace game
