/*
 * Builds a progress bar around a sprite loaded from a picture, and can swap that picture later; a
 * failed load gives null from create(), or false from loadTexture() with the sprite in use left as
 * it was.
 */
#include "engine/render/LoadingBar.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace eng {

LoadingBar* LoadingBar::create(const std::string& picture, float percent) {
    Sprite* s = Sprite::create(picture);
    if (!s) {
        logError("loading bar: picture " + picture + " cannot be loaded");
        return nullptr;
    }
    auto* b = new LoadingBar();
    if (!b->initWithSprite(s, Direction::LeftToRight)) {
        delete b;
        return nullptr;
    }
    b->setPercentage(percent);
    b->autorelease();
    return b;
}

bool LoadingBar::loadTexture(const std::string& picture) {
    Sprite* s = Sprite::create(picture);
    if (!s) return false;
    setSprite(s);
    return true;
}

}  // namespace eng
