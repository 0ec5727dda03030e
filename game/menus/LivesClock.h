#pragma once
// The lives clock of the main menu. Below five lives one life comes back per
// 180 s of wall-clock time, also while the game is closed: the profile's
// "AnchorTime" is the moment the next life is due. The menu calls update()
// every frame and shows what it answers; downLife() is the price of a stage.
//
// A device clock set back would push the anchor far ahead. An anchor more
// than one interval ahead is therefore pulled back to now + 180 s: moving
// the clock back never adds a life and never holds one back for longer than
// one interval.
#include <cstdint>
#include <functional>
#include <string>

namespace game {

class RefManager;

class LivesClock {
public:
    using WallClock = std::function<int64_t()>;
    // The countdown label's text before the first frame.
    static constexpr const char* kInitialText = "5:00";

    // `now` defaults to eng::Clock::now.
    explicit LivesClock(RefManager& profile, WallClock now = {});

    struct Frame {
        // Hidden at five lives or more.
        bool countdownVisible = false;
        // "%d:%02d" of the seconds to the next life (when visible).
        std::string countdown;
        // A life came back this frame: the top bar shows a new count.
        bool livesChanged = false;
    };
    // One frame: at most one life comes back per call, so lives earned while
    // the game was closed arrive one per frame.
    Frame update();

    // Charges the life a stage costs. False with no life left (nothing
    // changes; the menu shows its notice). Leaving four starts the clock.
    bool downLife();

    int lives() const;
    // "%d:%02d" of `seconds` (minutes, then two-digit seconds).
    static std::string countdownText(int seconds);

private:
    RefManager& profile_;
    WallClock now_;
};

}  // namespace game
