#pragma once
// Drives the whole flow by itself for a soak (--soak): from the main menu it
// opens the stage map, taps the next map, lets the loading screen and the
// self-playing player do the run, taps the result dialog's back button and
// is back at the menu; then the next map and hero, through every map of
// every stage with every hero, round and round. It presses only what a
// player presses (touches through the input router), so the soak goes
// through the same code a player does.
//
// One line per finished cycle on stdout:
//   soak: cycle N stage S map M hero H won|lost ticks T peak_rss_kb K [heap_kb L]
// (heap_kb, the live heap, only in AddressSanitizer builds.)
// After the given seconds it stops at the next return to the menu and ends
// the program. A cycle that does not come back within kStuckTicks is a
// failure: one "soak: stuck ..." line on stderr, and the program ends.
//
// The driver is not part of any scene (scenes come and go): it is entered
// by hand so its per-tick update runs for the whole program.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/scene/Node.h"

namespace eng {
class Scene;
}

namespace game {

class GameScene;
class MenuLayer;

class SoakDriver : public eng::Node {
public:
    // Ticks a screen is left to settle before the driver touches it, and
    // between two tries of the same touch.
    static constexpr int kSettleTicks = 30;
    static constexpr int kRetryTicks = 60;
    // A cycle longer than this (20 minutes of play) is stuck.
    static constexpr uint64_t kStuckTicks = 20ull * 60 * 60;

    // A driver that stops after `seconds` of wall-clock time; it sets the
    // profile up for its first cycle at once (every map open, lives).
    static SoakDriver* create(double seconds);

    // The map and hero of cycle `n` (from 0): every map of every stage in
    // order, the hero changing after each round of maps.
    struct Pick {
        int stage = 1, map = 1, hero = 0;
    };
    static Pick pickFor(int n);

    void update(float dt) override;
    int getCycles() const { return cycles; }
    bool hasFailed() const { return failed; }

private:
    SoakDriver() = default;
    bool init(double seconds);
    // Opens every map, refills the lives and picks the hero of `p`.
    static void prepareProfile(const Pick& p);
    void onMenu(MenuLayer* menu);
    void onRun(GameScene* run);
    void finishCycle();
    void fail(const std::string& why);
    void tapNode(const eng::Node* n);
    // Whether a touch may be tried now: the screen has settled and the last
    // try was long enough ago.
    bool mayTouch();

    std::chrono::steady_clock::time_point started;
    double limitSeconds = 0;
    eng::Scene* lastScene = nullptr;
    uint64_t sceneTicks = 0, cycleTicks = 0, lastTouch = 0;
    int cycles = 0;
    bool ranThisCycle = false, won = false, prepared = false;
    bool failed = false, stopping = false;
};

}  // namespace game
