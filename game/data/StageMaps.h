#pragma once
// Which maps exist: the one place that knows how many maps each stage has.
// Stage S map M is the file Map/mapS/mapM.tmx; the last map of a stage ends
// in its boss fight. Map 0 of stage 1 is the trial map, where a hero not yet
// bought is tried out; it is not part of the stage's progress.
#include <string>

namespace game {

class StageMaps {
public:
    static constexpr int kStages = 4;
    static constexpr int kTrialStage = 1, kTrialMap = 0;

    // Maps of stage 1 to 4 (numbered from 1); 0 for any other stage.
    static int mapsIn(int stage);
    // A map the game has: 1 to mapsIn(stage), or the trial map.
    static bool exists(int stage, int map);
    // "stage 1: maps 0-3, stage 2: maps 1-3, ..." for messages.
    static std::string describe();
};

}  // namespace game
