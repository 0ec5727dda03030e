#pragma once
// Ads by name: "top_banner" (banner), "gameover" (interstitial) and
// "rewarded" (rewarded video). One screen at a time listens for the ads'
// notices. A reward goes only to the listener that asked for that video,
// once per showing: a stray or repeated reward notice, or one arriving after
// the asker stopped listening, is dropped.
#include <string>
#include <vector>

#include "game/services/AdmobListener.h"

namespace game {

class AdmobHelper {
public:
    static constexpr const char* kBanner = "top_banner";
    static constexpr const char* kInterstitial = "gameover";
    static constexpr const char* kRewarded = "rewarded";

    static AdmobHelper* getInstance();

    void init();
    void cache(const std::string& name);
    bool isAvailable(const std::string& name);
    // Showing the rewarded video records the current listener as its asker.
    void show(const std::string& name);
    void hide(const std::string& name);
    void setListener(AdmobListener* listener);
    void removeListener();
    AdmobListener* getListener() const { return listener_; }
    // True while `listener` waits for the reward of a video it asked for.
    bool isRewardOutstanding(const AdmobListener* listener) const;

    // The sink the kits report to.
    AdmobListener& kitEvents() { return router_; }
    // Drops every trace of a listener that is going away.
    static void forget(const AdmobListener* listener);

private:
    AdmobHelper() = default;

    class Router : public AdmobListener {
    public:
        void adViewDidReceiveAd(const std::string& name) override;
        void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) override;
        void adViewWillPresentScreen(const std::string& name) override;
        void adViewWillDismissScreen(const std::string& name) override;
        void adViewDidDismissScreen(const std::string& name) override;
        void adViewWillLeaveApplication(const std::string& name) override;
        void reward(const std::string& name, const std::string& currency, double amount) override;
    };

    struct Request {
        std::string name;
        AdmobListener* asker;
    };

    AdmobListener* listener_ = nullptr;
    std::vector<Request> outstanding_;
    Router router_;
};

}  // namespace game
