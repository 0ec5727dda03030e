/*
 * Holds a reference to the sprite being shown in part, and keeps the percentage and the combined
 * colour for the widgets built on it.
 */
#include "engine/render/SpriteProgress.h"

#include <cmath>

#include "engine/render/Sprite.h"

namespace eng {

SpriteProgress::SpriteProgress() {
    anchor_ = Vec2(0.5f, 0.5f);
}

SpriteProgress::~SpriteProgress() {
    if (sprite_) sprite_->release();
}

bool SpriteProgress::initWithSprite(Sprite* sprite) {
    if (!Node::init() || !sprite) return false;
    setSprite(sprite);
    return true;
}

void SpriteProgress::setSprite(Sprite* sprite) {
    // Setting the same sprite again does nothing, so a change in its content size is not picked
    // up.
    if (!sprite || sprite == sprite_) return;
    sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
}

void SpriteProgress::setPercentage(float p) {
    if (std::isnan(p)) p = 0;
    percent_ = clampf(p, 0, 100);
}

// Needs a sprite to be set. Channels multiply as integers and round down: 128 over 128 gives 16384
// / 255 = 64.
Color4B SpriteProgress::tint() const {
    const Color3B sc = sprite_->getColor();
    return Color4B(static_cast<uint8_t>(color_.r * sc.r / 255), static_cast<uint8_t>(color_.g * sc.g / 255),
                   static_cast<uint8_t>(color_.b * sc.b / 255),
                   static_cast<uint8_t>(opacity_ * sprite_->getOpacity() / 255));
}

}  // namespace eng
