#pragma once
// Where a run goes when it ends or is left: the flow between screens
// implements it and hands it to the run when it is built, so the run never
// knows which screens exist.
namespace game {

class RunExits {
public:
    virtual ~RunExits() = default;
    // The same stage, map and hero again, through the loading screen.
    virtual void restart(int stage, int map, int hero) = 0;
    // The main menu; `first` and `second` pick the boards it opens on
    // (first 1: the stage map), with the flow's fade when `fade`.
    virtual void toMenu(int first, int second, bool fade) = 0;
};

}  // namespace game
