/*
 * Passes ad requests on to the current service kit and routes the kit's notices back to one
 * registered listener. Plain notices go to whoever is registered when they arrive. Rewards are
 * stricter: show records who asked, and the router pays out only if that asker is still the
 * current listener, then removes the record.
 */
#include "game/services/AdmobHelper.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/services/ServiceKit.h"

namespace game {

static AdmobHelper* g_admob = nullptr;

// Created on first use and kept in g_admob, which forget reads directly so that a dying listener
// doesn't create the helper.
AdmobHelper* AdmobHelper::getInstance() {
    if (!g_admob) g_admob = new AdmobHelper();
    return g_admob;
}

void AdmobHelper::forget(const AdmobListener* listener) {
    // The router is a listener too, so its own base destructor would also lead here; it is left
    // out.
    if (!g_admob || listener == &g_admob->router_) return;
    if (g_admob->listener_ == listener) g_admob->listener_ = nullptr;
    auto& out = g_admob->outstanding_;
    // One listener may have several records under different asks, so all of its entries go, not
    // just the first.
    out.erase(std::remove_if(out.begin(), out.end(), [&](const Request& r) { return r.asker == listener; }),
              out.end());
}

void AdmobHelper::init() {
    ServiceKit::current()->adsInit();
}
void AdmobHelper::cache(const std::string& name) {
    ServiceKit::current()->adsCache(name);
}
bool AdmobHelper::isAvailable(const std::string& name) {
    return ServiceKit::current()->adsIsAvailable(name);
}

void AdmobHelper::show(const std::string& name) {
    // The request is stored before the kit is called, so a reward reported during adsShow already
    // finds it. With no listener the video is still shown, but nothing is recorded and its reward
    // is dropped.
    if (name == kRewarded && listener_) {
        // One outstanding video per listener and ad: asking again replaces it.
        AdmobListener* asker = listener_;
        outstanding_.erase(
            std::remove_if(outstanding_.begin(), outstanding_.end(),
                           [&](const Request& r) { return r.asker == asker && r.name == name; }),
            outstanding_.end());
        outstanding_.push_back({name, asker});
    }
    ServiceKit::current()->adsShow(name);
}

void AdmobHelper::hide(const std::string& name) {
    ServiceKit::current()->adsHide(name);
}

// Leaves the previous listener's requests in place, unlike removeListener; they can match again if
// that listener is set back.
void AdmobHelper::setListener(AdmobListener* listener) {
    listener_ = listener;
}

void AdmobHelper::removeListener() {
    AdmobListener* gone = listener_;
    // The pointer is kept in a local because forget needs it to find the outstanding requests.
    listener_ = nullptr;
    if (gone) forget(gone);
}

bool AdmobHelper::isRewardOutstanding(const AdmobListener* listener) const {
    return std::any_of(outstanding_.begin(), outstanding_.end(),
                       [&](const Request& r) { return r.asker == listener; });
}

// --- notices from the kit ------------------------------------------------------

void AdmobHelper::Router::adViewDidReceiveAd(const std::string& name) {
    if (auto* l = getInstance()->listener_) l->adViewDidReceiveAd(name);
}

void AdmobHelper::Router::adViewDidFailToReceiveAdWithError(const std::string& name,
                                                            const std::string& message) {
    if (auto* l = getInstance()->listener_) l->adViewDidFailToReceiveAdWithError(name, message);
}

void AdmobHelper::Router::adViewWillPresentScreen(const std::string& name) {
    if (auto* l = getInstance()->listener_) l->adViewWillPresentScreen(name);
}

void AdmobHelper::Router::adViewWillDismissScreen(const std::string& name) {
    if (auto* l = getInstance()->listener_) l->adViewWillDismissScreen(name);
}

void AdmobHelper::Router::adViewDidDismissScreen(const std::string& name) {
    if (auto* l = getInstance()->listener_) l->adViewDidDismissScreen(name);
}

void AdmobHelper::Router::adViewWillLeaveApplication(const std::string& name) {
    if (auto* l = getInstance()->listener_) l->adViewWillLeaveApplication(name);
}

void AdmobHelper::Router::reward(const std::string& name, const std::string& currency, double amount) {
    AdmobHelper* self = getInstance();
    auto& out = self->outstanding_;
    // Name and asker must both match. If A asked but B listens now, the reward is dropped rather
    // than given to B.
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const Request& r) { return r.name == name && r.asker == self->listener_; });
    if (it == out.end() || !self->listener_) {
        eng::logInfo("ads: reward for \"" + name + "\" dropped: no listener asked for it");
        return;
    }
    // Erased before the callback, so a repeated notice finds no record and the callback can ask
    // for another video without its new request being removed here.
    out.erase(it);
    self->listener_->reward(name, currency, amount);
}

}  // namespace game
