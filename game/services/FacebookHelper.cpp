/*
 * Forwards photo sharing to the current ServiceKit, using the path left by the last
 * afterCaptureScreen call, which therefore has to come before dialogPhoto.
 */
#include "game/services/FacebookHelper.h"

#include <filesystem>

#include "game/services/ServiceKit.h"

namespace game {

FacebookHelper* FacebookHelper::getInstance() {
    static FacebookHelper* instance = new FacebookHelper();
    return instance;
}

void FacebookHelper::init() {
    ServiceKit::current()->facebookInit();
}
void FacebookHelper::requestPostPermission() {
    ServiceKit::current()->facebookRequestPostPermission();
}

void FacebookHelper::dialogPhoto(const std::string& title) {
    std::error_code ec;
    // The file may have been deleted since the capture, so it is looked up again; with an
    // error_code a failed lookup gives false and does not throw.
    if (capturePath_.empty() || !std::filesystem::is_regular_file(capturePath_, ec)) return;
    requestPostPermission();
    ServiceKit::current()->facebookSharePhoto(capturePath_, title);
}

void FacebookHelper::afterCaptureScreen(bool ok, const std::string& path) {
    capturePath_ = ok ? path : std::string();
}

}  // namespace game
