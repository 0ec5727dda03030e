#pragma once
// Where the menus lead: the flow between screens implements it and hands it
// to the main menu when it builds one, so the menus never know which other
// screens exist.
#include "game/data/StageMaps.h"

namespace game {

class MenuExits {
public:
    virtual ~MenuExits() = default;
    // The loading screen for a run of `map` of `stage` with hero `hero`.
    virtual void playMap(int stage, int map, int hero) = 0;
    // The title screen.
    virtual void toTitle() = 0;
    // A new main menu, opened on the stage map or the hero board.
    virtual void toMenu(bool openStageMap, bool openHeroBoard) = 0;
    // A free run of a hero not yet bought: the trial map, through the
    // loading screen.
    virtual void tryHero(int hero) { playMap(StageMaps::kTrialStage, StageMaps::kTrialMap, hero); }
};

}  // namespace game
