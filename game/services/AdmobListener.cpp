/*
 * Ties a listener's lifetime to the ads helper: destruction removes its registration and its
 * requests.
 */
#include "game/services/AdmobListener.h"

#include "game/services/AdmobHelper.h"

namespace game {

AdmobListener::~AdmobListener() {
    AdmobHelper::forget(this);
}

}  // namespace game
