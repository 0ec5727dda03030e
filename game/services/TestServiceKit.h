#pragma once
// A kit for tests and scripted runs: it records every call as one line such
// as "adsShow rewarded" or "analyticsLogEvent Button|Click|Free coin|1", and
// lets the caller raise the ads' notices as the platform would.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/services/ServiceKit.h"

namespace game {

class TestServiceKit : public ServiceKit {
public:
    // Every call in order.
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls whose line starts with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
    // Runs on every call, after it was recorded.
    std::function<void(const std::string&)> onCall;
    // What adsIsAvailable answers (true unless set).
    void setAvailable(const std::string& name, bool available) { available_[name] = available; }

    // Notices, as the platform would deliver them.
    void fireReceived(const std::string& name);
    void fireFailed(const std::string& name, const std::string& message);
    void fireWillPresent(const std::string& name);
    void fireWillDismiss(const std::string& name);
    void fireDidDismiss(const std::string& name);
    void fireWillLeave(const std::string& name);
    void fireReward(const std::string& name, const std::string& currency = "coin", double amount = 1);

    void facebookInit() override;
    void facebookRequestPostPermission() override;
    void facebookSharePhoto(const std::string& imagePath, const std::string& title) override;
    void leaderboardInit() override;
    void leaderboardSignin() override;
    void leaderboardSubmitScore(const std::string& board, int score) override;
    void leaderboardShow(const std::string& board) override;
    void analyticsInit() override;
    void analyticsLogScreen(const std::string& screen) override;
    void analyticsLogEvent(const std::string& category, const std::string& action, const std::string& label,
                           int value) override;
    void analyticsDispatchHits() override;
    void adsInit() override;
    void adsCache(const std::string& name) override;
    bool adsIsAvailable(const std::string& name) override;
    void adsShow(const std::string& name) override;
    void adsHide(const std::string& name) override;
    void ratingInit() override;

private:
    void record(std::string line);
    std::vector<std::string> calls_;
    std::map<std::string, bool> available_;
};

}  // namespace game
