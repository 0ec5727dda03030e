/*
 * Answers every question about map numbers from one table, so exists() and describe() follow when
 * a count in it changes.
 */
#include "game/data/StageMaps.h"

namespace game {

namespace {
constexpr int kMapsPerStage[StageMaps::kStages] = {3, 3, 2, 4};
}

int StageMaps::mapsIn(int stage) {
    return stage >= 1 && stage <= kStages ? kMapsPerStage[stage - 1] : 0;
}

bool StageMaps::exists(int stage, int map) {
    // The trial map needs its own test, as its number 0 lies below the range checked next.
    if (stage == kTrialStage && map == kTrialMap) return true;
    return map >= 1 && map <= mapsIn(stage);
}

std::string StageMaps::describe() {
    std::string out;
    for (int s = 1; s <= kStages; ++s) {
        if (!out.empty()) out += ", ";
        int first = s == kTrialStage ? kTrialMap : 1;
        out += "stage " + std::to_string(s) + ": maps " + std::to_string(first) + "-" +
               std::to_string(mapsIn(s));
    }
    return out;
}

}  // namespace game
