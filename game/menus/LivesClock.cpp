#include "game/menus/LivesClock.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Clock.h"
#include "game/data/LifeRules.h"
#include "game/data/RefManager.h"

namespace game {

LivesClock::LivesClock(RefManager& profile, WallClock now) : profile_(profile), now_(std::move(now)) {
    if (!now_) now_ = [] { return eng::Clock::now(); };
}

int LivesClock::lives() const {
    return profile_.getNumberOfLife();
}

std::string LivesClock::countdownText(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

LivesClock::Frame LivesClock::update() {
    Frame f;
    const int lives = profile_.getNumberOfLife();
    if (lives >= LifeRules::kFullStock) return f;
    f.countdownVisible = true;
    const int64_t now = now_();
    int64_t anchor = profile_.getAnchorTime();
    if (anchor - now > LifeRules::kSecondsPerLife) {
        // The clock went back: the wait restarts, it does not grow.
        anchor = now + LifeRules::kSecondsPerLife;
        profile_.setAnchorTime(anchor);
    }
    if (anchor - now < 0) {
        profile_.setLife(lives + 1);
        anchor += LifeRules::kSecondsPerLife;
        profile_.setAnchorTime(anchor);
        f.livesChanged = true;
    }
    // Still behind after a step means more lives are owed: they come on the
    // next frames, and meanwhile the label reads 0:00.
    const int64_t remaining = std::clamp<int64_t>(anchor - now, 0, LifeRules::kSecondsPerLife);
    f.countdown = countdownText(static_cast<int>(remaining));
    return f;
}

bool LivesClock::downLife() {
    return LifeRules::spendLife(profile_, now_());
}

}  // namespace game
