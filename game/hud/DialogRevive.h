#pragma once
// The revive offer after a death: revive for gold, or for a rewarded video
// unless one was already watched in this run; it lapses after five seconds.
#include "game/hud/DialogPauseGame.h"

namespace eng {
class LoadingBar;
}

namespace game {

class DialogRevive : public DialogPauseGame {
public:
    static constexpr int kVideoTag = 777;
    static constexpr int kStartCountdown = 50;  // tenths of a second
    static constexpr float kTickSeconds = 0.1f;

    // reviveCount: this offer's number in the run (1 for the first);
    // withoutVideo: the run's video was already used, so no video button.
    static DialogRevive* create(int reviveCount, bool withoutVideo);

    virtual int getCountdown() const { return countdown; }
    virtual void setCountdown(int c) { countdown = c; }
    virtual eng::LoadingBar* getTimeBar() const { return timeBar; }
    virtual void setTimeBar(eng::LoadingBar* b) { timeBar = b; }

    // Gold price of the n-th offer: 300, then doubling.
    static int calGoldRevive(int n);

    int getCost() const { return cost; }
    eng::MenuItem* getCoinButton() const { return coinButton; }
    eng::MenuItem* getVideoButton() const { return videoButton; }
    eng::MenuItem* getCloseButton() const { return closeButton; }

protected:
    DialogRevive() = default;
    bool initWithOffer(int reviveCount, bool withoutVideo);
    void tick();

    int countdown = kStartCountdown;
    eng::LoadingBar* timeBar = nullptr;

private:
    int cost = 0;
    eng::MenuItem* coinButton = nullptr;
    eng::MenuItem* videoButton = nullptr;
    eng::MenuItem* closeButton = nullptr;
};

}  // namespace game
