#pragma once
// Which screen replaces which, and with which transition. Scenes are always
// replaced, never pushed.
#include <string>

namespace eng {
class Scene;
}

namespace game {

class MenuExits;
class RunExits;

class SceneFlow {
public:
    // Fade times of the flow, seconds.
    static constexpr float kSplashToTitle = 0.3f;
    static constexpr float kTitleToMenu = 0.5f;
    static constexpr float kMenuToTitle = 1.0f;
    static constexpr float kTryHero = 0.2f;
    static constexpr float kLoadingToGame = 0.67f;
    static constexpr float kNextStage = 1.0f;

    // Builders of each screen. `first` opens the menu on the stage map (the
    // menu's back then builds a plain menu), `second` on the hero board.
    static eng::Scene* titleScene();
    static eng::Scene* menuScene(int first, int second);
    // The menu with the stage map opened over it, as its start button does.
    static eng::Scene* stageMapScene();
    // The menu opened on one of its boards ("items", "shop", "quests", "daily").
    static eng::Scene* boardScene(const std::string& board);
    static eng::Scene* loadingScene(int stage, int map, int hero);
    // Says what is wrong with the game's data and offers only to quit.
    static eng::Scene* damagedDataScene(const std::string& details);

    static void splashDone();
    static void titleToMenu();
    static void menuBackToTitle();
    static void menuToMenu(int first, int second);
    static void tryHero(int hero);
    static void playFromStageMap(int stage, int map, int hero);
    static void loadingDone(eng::Scene* run);
    // Where every run goes when it ends or is left: these screens.
    static RunExits& exits();
    // Where the menus lead: these screens.
    static MenuExits& menuExits();
    static void restart(int stage, int map, int hero);
    // From a run (or a run that could not be built) to the menu: the menu
    // is built after the run has left.
    static void backHome();
    static void nextStage(int first, int second);
    // Lets go of the fonts, skeleton data and pictures nothing holds any
    // more: between screens, before the next one loads its own.
    static void releaseUnused();
};

}  // namespace game
