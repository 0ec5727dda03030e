#pragma once
// The loading screen between the stage map (a restart, a hero's trial) and
// a run: closed doors, the chosen hero, a tip and a progress bar. The bar
// runs to 40 % in steps of 0.01 s, the run is built (RunBuilder) in one
// frame, the bar runs on to 100 % in steps of 0.022 s and the run fades in.
// A run that cannot be built leads back to the main menu.
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"

namespace eng {
class LoadingBar;
}

namespace game {

class Hud;

class LoadingLayer : public eng::Layer {
public:
    static constexpr int kBuildAt = 40;
    static constexpr float kFirstStep = 0.01f;
    static constexpr float kSecondStep = 0.022f;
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

private:
    LoadingLayer(int s, int m, int h) : stage(s), map(m), hero(static_cast<float>(h)) {}
    void firstStep();
    void secondStep();
    void buildRun();

    eng::Size visibleSize;
    int stage = 1, map = 1;
    float hero = 0;
    float progress = 0;
    int tipNumber = 1;
    eng::RefPtr<eng::Scene> mainScene;
    eng::LoadingBar* loading = nullptr;
};

}  // namespace game
