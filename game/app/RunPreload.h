#pragma once
// Everything a run can need after its first tick, loaded before it: the
// loading screen walks this list a share per frame with its bar, so no tick
// of the run reads a file or decodes a picture (a coin's sparkle, the
// first-play lessons, the revive and end dialogs, a skill's burst).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace game {

class RunPreload {
public:
    RunPreload(int stage, int map, int hero);

    // Pictures of a run of `stage`/`map` with `hero`, by asset path; the
    // lessons only when the player has not done the first play.
    static std::vector<std::string> picturesFor(int stage, int map, int hero, bool firstPlay);
    // Sprite sheets only this hero draws from (QuachTinh's effects).
    static std::vector<std::string> sheetsFor(int hero);
    // Particle files a run can burst mid-run (a skill, the stage-clear fireworks).
    static const std::vector<std::string>& particleFiles();

    // Steps of the whole load: one a picture, then one for each sheet, particle
    // file, skeleton and font a run shows later.
    size_t total() const { return pictures_.size() + others_.size(); }
    size_t done() const { return done_; }
    bool finished() const { return done_ >= total(); }
    // Loads up to `pictures` pictures at once (decoded side by side), or the
    // next other step once the pictures are in; `progress` gets (done, total)
    // after each step. Returns the steps taken.
    size_t step(size_t pictures, const std::function<void(size_t done, size_t total)>& progress = {});
    // Steps that found their file so far.
    size_t found() const { return found_; }

    // The whole load at once; returns the steps that found their file.
    static size_t load(int stage, int map, int hero,
                       const std::function<void(size_t done, size_t total)>& progress = {});

private:
    void finishOne(bool ok, const std::function<void(size_t, size_t)>& progress);

    std::vector<std::string> pictures_;
    std::vector<std::function<bool()>> others_;  // each true when its file was found
    size_t done_ = 0, found_ = 0;
};

}  // namespace game
