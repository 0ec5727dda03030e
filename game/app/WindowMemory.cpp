/*
 * Carries the window's size and full-screen flag from one run to the next through the settings
 * store.
 */
#include "game/app/WindowMemory.h"

#include "engine/platform/SettingsStore.h"
#include "game/app/CommandLine.h"

namespace game {

void WindowMemory::recall(Options& o, eng::SettingsStore& store) {
    if (!o.windowGiven) {
        // A missing key reads as 0, which fails the minimum, so the options keep the size they
        // had.
        const int w = store.getInt(kWidth, 0), h = store.getInt(kHeight, 0);
        if (w >= kMinWidth && h >= kMinHeight && w <= kMaxSide && h <= kMaxSide) {
            o.windowWidth = w;
            o.windowHeight = h;
        }
    }
    // --fullscreen only ever turns it on; F11 turns it off again.
    if (!o.fullscreen) o.fullscreen = store.getBool(kFullscreen, false);
}

void WindowMemory::remember(eng::SettingsStore& store, int width, int height, bool fullscreen) {
    // Same limits as in recall(): a 0 by 0 window leaves the stored size alone, while the
    // full-screen flag is still saved.
    if (width >= kMinWidth && height >= kMinHeight && width <= kMaxSide && height <= kMaxSide) {
        store.setInt(kWidth, width);
        store.setInt(kHeight, height);
    }
    store.setBool(kFullscreen, fullscreen);
}

}  // namespace game
