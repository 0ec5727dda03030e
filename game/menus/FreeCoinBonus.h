#pragma once
// The free-coin bonus of the main menu: once per day (the profile's
// "FreeCoin" allowance, renewed by the daily reward) the player may watch a
// rewarded video for a random grant of gold or lives.
//
// It listens for the ads itself while its video is out, and is paid only for
// a "rewarded" video it asked for, once: a stray, repeated or late reward
// grants nothing. Destroyed before the video ends, it is simply not paid.
#include <functional>
#include <string>

#include "game/services/AdmobListener.h"

namespace game {

class RefManager;

class FreeCoinBonus : public AdmobListener {
public:
    static constexpr float kNoAllowanceToastSeconds = 3.0f;
    static constexpr float kGrantToastSeconds = 1.5f;

    struct Grant {
        int gold = 0;
        int lives = 0;
        const char* toast = "";
    };
    // The grant table. d and e are uniform in [0, 1); a profile without a
    // life always gets five.
    static Grant choose(int livesInProfile, double d, double e);

    // What the menu shows after a tap or a grant.
    struct Outcome {
        std::string toast;
        float toastSeconds = 0;
        // Zero gold and lives when nothing was granted (no allowance left).
        Grant grant;
        // Whether the free-coin badge still shows (allowance left).
        bool badgeVisible = false;
    };
    using Report = std::function<void(const Outcome&)>;

    FreeCoinBonus(RefManager& profile, Report report);

    // The bottom bar's free-coin button.
    void buttonFreeCoinHandle();
    // The ads' reward notice; only the video this object asked for pays.
    void reward(const std::string& name, const std::string& currency, double amount) override;

    bool isVideoOutstanding() const { return videoOutstanding_; }
    bool badgeVisible() const;

private:
    RefManager& profile_;
    Report report_;
    bool videoOutstanding_ = false;
};

}  // namespace game
