/*
 * Draws a sprite cropped to a percentage of its width or height. The direction picks which edge of
 * the unit square moves, and the four cropped corners are then transformed to world points and
 * sent as one quad. Position and texture coordinates come from the same fractions, so the picture
 * is cut off rather than squeezed.
 */
#include "engine/render/ProgressBar.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteQuad.h"

namespace eng {

ProgressBar* ProgressBar::create(Sprite* sprite, Direction dir) {
    if (!sprite) return nullptr;
    auto* b = new ProgressBar();
    // On failure the node is deleted directly, as it has not been handed to autorelease yet.
    if (!b->initWithSprite(sprite, dir)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool ProgressBar::initWithSprite(Sprite* sprite, Direction dir) {
    dir_ = dir;
    return SpriteProgress::initWithSprite(sprite);
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& m) {
    if (!sprite_ || percent_ <= 0) return;
    SpriteQuad q = SpriteQuad::of(*sprite_);
    if (!q.valid) return;
    const Color4B c = tint();
    if (c.a == 0) return;
    const float f = percent_ / 100.0f;
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    // At 25 percent, LeftToRight keeps s from 0 to 0.25 and RightToLeft from 0.75 to 1. As t grows
    // upwards, TopToBottom keeps t from 0.75 to 1.
    switch (dir_) {
        case Direction::LeftToRight:
            s1 = f;
            break;
        case Direction::RightToLeft:
            s0 = 1 - f;
            break;
        case Direction::BottomToTop:
            t1 = f;
            break;
        case Direction::TopToBottom:
            t0 = 1 - f;
            break;
    }
    Vertex v[4] = {q.at(s0, t0, c), q.at(s1, t0, c), q.at(s1, t1, c), q.at(s0, t1, c)};
    for (auto& x : v) {
        Vec2 w = m.apply({x.x, x.y});
        x.x = w.x;
        x.y = w.y;
    }
    renderer.drawQuad(q.texture, v, sprite_->getBlendMode());
}

}  // namespace eng
