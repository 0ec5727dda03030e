#pragma once
// The title screen: the heroes, the game's name with its sparkles, feathers
// drifting down and the play button. The very first time it is shown a
// twenty-second picture story plays before it (skip ends it at once).
//
// Keys: Enter or Space plays (or skips the story); Escape skips the story,
// and on the title asks once more before quitting.
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace eng {
class MenuItem;
}

namespace game {

class SceneIntro : public eng::Layer {
public:
    static constexpr float kStorySeconds = 20.0f;
    static constexpr int kStoryPictures = 5;
    static constexpr float kQuitWindow = 2.5f;
    static constexpr const char* kNameLayout = "UI/UI_intro/config_gamename.tmx";

    static eng::Scene* createScene();
    static SceneIntro* create();

    // The play button: on to the main menu.
    void goToMainMenuScene(eng::Ref* sender);
    // Ends the story and builds the title.
    void hideStoryLayerAndInitIntroScene();

    bool isStoryShowing() const { return storyShowing; }
    eng::MenuItem* getPlayButton() const { return playButton; }
    eng::MenuItem* getSkipButton() const { return skipButton; }
    // What was wrong with the name's layout ("" when nothing).
    const std::string& getLayoutError() const { return layoutError; }

    bool init() override;
    // The banner goes with the title.
    void onExit() override;

private:
    SceneIntro() = default;
    void showStory();
    void initIntroScene();
    void addGameName();
    void onKey(eng::KeyCode key);

    eng::Size visibleSize;
    bool storyShowing = false;
    bool leaving = false;
    bool quitArmed = false;
    eng::MenuItem* playButton = nullptr;
    eng::MenuItem* skipButton = nullptr;
    std::string layoutError;
};

}  // namespace game
