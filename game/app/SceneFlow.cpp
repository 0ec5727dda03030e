#include "game/app/SceneFlow.h"

#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Actions.h"
#include "game/app/RunBuilder.h"
#include "game/app/StandInScreen.h"
#include "game/data/RefManager.h"
#include "game/stage/RunExits.h"

namespace game {

namespace {

void replace(eng::Scene* s, float fade) {
    if (s) eng::Director::getInstance()->replaceScene(s, fade);
}

class FlowExits : public RunExits {
public:
    void restart(int stage, int map, int hero) override { SceneFlow::restart(stage, map, hero); }
    void toMenu(int first, int second, bool fade) override {
        if (fade)
            SceneFlow::nextStage(first, second);
        else if (first == 0 && second == 0)
            SceneFlow::backHome();
        else
            SceneFlow::menuToMenu(first, second);
    }
};

}  // namespace

eng::Scene* SceneFlow::titleScene() {
    return StandInScreen::createScene(
        "Peakrider", {{"Play", [] { titleToMenu(); }}, {"Quit", [] { eng::Director::getInstance()->end(); }}},
        [] { eng::Director::getInstance()->end(); });
}

eng::Scene* SceneFlow::menuScene(int first, int second) {
    (void)first;
    (void)second;
    return StandInScreen::createScene("Main menu",
                                      {{"Stage map", [] { replace(stageMapScene(), 0); }},
                                       {"Try a hero", [] { tryHero(0); }},
                                       {"Back to the title", [] { menuBackToTitle(); }}},
                                      [] { menuBackToTitle(); });
}

eng::Scene* SceneFlow::stageMapScene() {
    std::vector<StandInScreen::Way> ways;
    for (int stage = 1; stage <= 4; ++stage)
        ways.push_back(
            {"Stage " + std::to_string(stage) + ", map 1", [stage] { playFromStageMap(stage, 1, 0); }});
    return StandInScreen::createScene("Stage map", std::move(ways), [] { menuToMenu(0, 0); });
}

eng::Scene* SceneFlow::loadingScene(int stage, int map, int hero) {
    // Builds the run on the loading screen's first tick, as the real loading
    // screen does behind its doors.
    eng::Scene* scene = eng::Scene::create();
    auto* layer = eng::ColorLayer::create({0, 0, 0, 255});
    scene->addChild(layer);
    layer->runAction(eng::CallFunc::create([stage, map, hero] {
        eng::Scene* run = RunBuilder::build(stage, map, hero);
        if (!run) {
            backHome();
            return;
        }
        loadingDone(run);
    }));
    return scene;
}

eng::Scene* SceneFlow::damagedDataScene(const std::string& details) {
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
void SceneFlow::tryHero(int hero) {
    replace(loadingScene(1, 0, hero), kTryHero);
}
void SceneFlow::playFromStageMap(int stage, int map, int hero) {
    replace(loadingScene(stage, map, hero), 0);
}
void SceneFlow::loadingDone(eng::Scene* run) {
    replace(run, kLoadingToGame);
}
void SceneFlow::restart(int stage, int map, int hero) {
    replace(loadingScene(stage, map, hero), 0);
}
void SceneFlow::backHome() {
    replace(menuScene(0, 0), 0);
}
void SceneFlow::nextStage(int first, int second) {
    replace(menuScene(first, second), kNextStage);
}

RunExits& SceneFlow::exits() {
    static FlowExits flow;
    return flow;
}

}  // namespace game
