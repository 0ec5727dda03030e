/*
 * Passes analytics calls to the current ServiceKit, looked up anew each time, so a kit installed
 * later takes over from the next call.
 */
#include "game/services/GAHelper.h"

#include "game/services/ServiceKit.h"

namespace game {

GAHelper* GAHelper::getInstance() {
    // Built on the first call and never deleted, so the pointer stays valid for the whole run.
    static GAHelper* instance = new GAHelper();
    return instance;
}

void GAHelper::init() {
    ServiceKit::current()->analyticsInit();
}
void GAHelper::logScreen(const std::string& text) {
    ServiceKit::current()->analyticsLogScreen(text);
}
void GAHelper::logEvent(const std::string& category, const std::string& action, const std::string& label,
                        int value) {
    ServiceKit::current()->analyticsLogEvent(category, action, label, value);
}
void GAHelper::dispatchHits() {
    ServiceKit::current()->analyticsDispatchHits();
}

}  // namespace game
