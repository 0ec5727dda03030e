#pragma once
// What the stage map asks of the screen that holds it (the main menu): the
// life a run costs, quiet while a run is being started, and the run itself.
namespace game {

class StageMapHost {
public:
    virtual ~StageMapHost() = default;
    // Charges the life a run costs; false (nothing charged, the host says
    // why) when none is left.
    virtual bool downLife() = 0;
    // The host's own buttons and back key stop answering.
    virtual void disableListener() = 0;
    // Leaves for the loading screen of that run.
    virtual void startRun(int stage, int map, int hero) = 0;
};

}  // namespace game
