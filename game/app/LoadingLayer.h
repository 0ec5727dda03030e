#pragma once
// The loading screen between the stage map (a restart, a hero's trial) and
// a run: closed doors, the chosen hero, a tip and a progress bar. Each frame
// loads the next share of what the run needs (RunPreload) and the bar shows
// how much is in, up to kBuildAt %; then the run is built (RunBuilder) in one
// frame, the bar shows 100 % and the run fades in on the next.
// A run that cannot be built leads back to the main menu.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "game/app/RunPreload.h"

namespace eng {
class LoadingBar;
}

namespace game {

class Hud;

class LoadingLayer : public eng::Layer {
public:
    static constexpr int kBuildAt = 90;
    static constexpr const char* kTipFont = "fontsKRX/UTM_BRUSHSCI.ttf";

    // A scene holding a loading layer named "loading".
    static eng::Scene* createScene(int stage, int map, int hero);
    static LoadingLayer* create(int stage, int map, int hero);
    ~LoadingLayer() override;

    // The run being built, held until it is on screen.
    virtual eng::Scene* getMainScene() const { return mainScene.get(); }
    virtual void setMainScene(eng::Scene* s) { mainScene = s; }
    // Its heads-up display.
    virtual Hud* getHUD() const;
    virtual eng::LoadingBar* getLoading() const { return loading; }
    virtual void setLoading(eng::LoadingBar* bar) { loading = bar; }

    float getProgress() const { return progress; }
    int getTipNumber() const { return tipNumber; }
    int getStage() const { return stage; }
    int getMap() const { return map; }
    int getHero() const { return static_cast<int>(hero); }

    bool init() override;
    // Leaving, it lets go of its own pictures: the run does not draw them.
    void onExit() override;
    // Pictures decoded side by side in one frame: enough for every core,
    // few enough that the bar moves.
    static size_t picturesPerFrame();

private:
    LoadingLayer(int s, int m, int h) : stage(s), map(m), hero(static_cast<float>(h)) {}
    void advance();
    void buildRun();

    eng::Size visibleSize;
    std::string figurePath;  // the hero's picture on the right
    int stage = 1, map = 1;
    float hero = 0;
    float progress = 0;
    int tipNumber = 1;
    eng::RefPtr<eng::Scene> mainScene;
    eng::LoadingBar* loading = nullptr;
    std::unique_ptr<RunPreload> preload;
};

}  // namespace game
