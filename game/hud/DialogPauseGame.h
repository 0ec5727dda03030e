#pragma once
// The common part of the dialogs shown over a run (pause, revive, stage
// clear, game over): the slide-in from above, the ad banner while shown, and
// the button actions that call back into the gameplay layer or leave the run.
// The gameplay layer is the sibling named "gameLayer" in the dialog's scene.
#include <functional>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"

namespace eng {
class MenuItem;
class Sprite;
}  // namespace eng

namespace game {

class HudStage;

class DialogPauseGame : public eng::Layer {
public:
    static constexpr const char* kDir = "UI/UI_Endgame/";
    static constexpr float kSlideSeconds = 0.4f;

    virtual eng::Size getVisibleSize() const { return visibleSize; }
    virtual void setVisibleSize(eng::Size s) { visibleSize = s; }
    virtual eng::Menu* getMenu() const { return menu; }
    virtual void setMenu(eng::Menu* m) { menu = m; }

    // Engine set-up, then the banner.
    bool init() override;
    // Engine exit, then the banner goes.
    void onExit() override;
    // The entrance: from above the screen down to (0, 0); the buttons answer
    // once it has ended.
    virtual void effect();

    // Button actions.
    void resumeGame();
    void backHome();
    void overGame();
    void nextStage();
    void restartGame();
    void replayGame(int cost, bool byVideo);

    // The gameplay layer this dialog belongs to, or null.
    HudStage* gameLayer() const;
    eng::Node* gameLayerNode() const;

protected:
    DialogPauseGame();

    // A picture of the dialog set (a blank node of `fallback` size stands in,
    // logged, when it cannot be loaded, so the dialog still works).
    eng::Sprite* picture(const std::string& name, eng::Size fallback) const;
    // A button of two sprites of one picture, the pressed one darkened.
    eng::MenuItem* button(const std::string& name, std::function<void()> action) const;
    // The dialogs are laid out for a 16:9 screen with sizes that follow its
    // width; on a wider one they shrink by this factor (below 1) so that they
    // keep within its height.
    float fitToHeight() const;
    // A short notice over the dialog.
    void toast(const std::string& text, float yFraction);
    // Builds `menu` from items (nulls skipped), disabled, at (0, 0) on `paper`.
    void addMenu(eng::Node* paper, const std::vector<eng::MenuItem*>& items);
    void disable();

    eng::Size visibleSize;
    eng::Menu* menu = nullptr;
};

}  // namespace game
