#pragma once
// What the ads service tells the screen that registered with AdmobHelper.
// Every callback arrives on the main thread between frames. A listener that
// is destroyed unregisters itself, so no notice reaches a freed screen.
#include <string>

namespace game {

class AdmobListener {
public:
    AdmobListener() = default;
    AdmobListener(const AdmobListener&) = delete;
    AdmobListener& operator=(const AdmobListener&) = delete;
    virtual ~AdmobListener();

    virtual void adViewDidReceiveAd(const std::string& name) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) {}
    virtual void adViewWillPresentScreen(const std::string& name) {}
    virtual void adViewWillDismissScreen(const std::string& name) {}
    virtual void adViewDidDismissScreen(const std::string& name) {}
    virtual void adViewWillLeaveApplication(const std::string& name) {}
    // The player watched a rewarded video to its end.
    virtual void reward(const std::string& name, const std::string& currency, double amount) {}
};

}  // namespace game
