#pragma once
// The numbers of the lives economy and the one rule for spending a life on a
// run, shared by the menu's stage start and the dialogs' restart so that both
// start the clock the same way.
#include <cstdint>

namespace game {

class RefManager;

class LifeRules {
public:
    // Wall-clock seconds for one life to come back.
    static constexpr int kSecondsPerLife = 180;
    // The clock refills up to this many lives; more only come from purchases
    // and rewards.
    static constexpr int kFullStock = 5;

    // Spends one life on a run. With none left it refuses (false, nothing
    // changes). Leaving exactly kFullStock - 1 lives starts the clock: the
    // next life is due at now + kSecondsPerLife. Below that the clock is
    // already running and above it there is nothing to count, so the anchor
    // stays.
    static bool spendLife(RefManager& profile, int64_t now);
};

}  // namespace game
