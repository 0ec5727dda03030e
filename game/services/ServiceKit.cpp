/*
 * Owns the one kit in use, builds the desktop kit when none is installed, and routes start-up and
 * ad notices through the helper singletons, which in turn call back into the current kit.
 */
#include "game/services/ServiceKit.h"

#include "game/services/AdmobHelper.h"
#include "game/services/DesktopServiceKit.h"
#include "game/services/FacebookHelper.h"
#include "game/services/GAHelper.h"
#include "game/services/LeaderboardHelper.h"

namespace game {

static std::unique_ptr<ServiceKit>& kitSlot() {
    static std::unique_ptr<ServiceKit> kit;
    return kit;
}

ServiceKit* ServiceKit::current() {
    auto& kit = kitSlot();
    if (!kit) kit = std::make_unique<DesktopServiceKit>();
    return kit.get();
}

void ServiceKit::install(std::unique_ptr<ServiceKit> kit) {
    // The previous kit is destroyed here, so pointers taken from current() earlier must not be
    // used afterwards.
    kitSlot() = std::move(kit);
}

void ServiceKit::initPlugins() {
    FacebookHelper::getInstance()->init();
    LeaderboardHelper::getInstance()->init();
    GAHelper::getInstance()->init();
    AdmobHelper::getInstance()->init();
    current()->ratingInit();
}

AdmobListener& ServiceKit::adEvents() {
    return AdmobHelper::getInstance()->kitEvents();
}

}  // namespace game
