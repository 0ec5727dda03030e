#pragma once
// What the HUD and the dialogs over a run ask of that run. The stage
// implements it; the HUD is given it with setGameLayer, the dialogs find it
// as their scene's child named "gameLayer".
#include <string>

namespace game {

class HudStage {
public:
    virtual ~HudStage() = default;
    virtual void pauseGame() = 0;
    virtual void resumeGame() = 0;
    // The eagle button was pressed.
    virtual void callingBird() = 0;
    // The revive offer was taken.
    virtual void reviveHero() = 0;
    // The revive offer was declined: the run is over.
    virtual void overGame() = 0;
    // The same map with the same hero again.
    virtual void restartGame() = 0;
    // Leave the run for the main menu; `first` and `second` pick the boards
    // it opens on (first 1: the stage map).
    virtual void leaveRun(int first, int second, bool fade) = 0;
    // The run's music, started again when the player turns music back on.
    virtual void playStageMusic() = 0;
};

}  // namespace game
