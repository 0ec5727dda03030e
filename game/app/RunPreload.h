#pragma once
// Everything a run can need after its first tick, loaded before it: the
// loading screen walks this list with its bar, so no tick of the run reads
// a file or decodes a picture (a coin's sparkle, the first-play lessons,
// the revive and end dialogs).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace game {

class RunPreload {
public:
    // Pictures of a run of `stage`/`map` with `hero`, by asset path; the
    // lessons only when the player has not done the first play.
    static std::vector<std::string> picturesFor(int stage, int map, int hero, bool firstPlay);
    // Loads them and the shared pickup sparkle; `progress` gets (done, total)
    // after each step. Returns the steps that found their file.
    static size_t load(int stage, int map, int hero,
                       const std::function<void(size_t done, size_t total)>& progress = {});
};

}  // namespace game
