#include "engine/render/ProgressBar.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteQuad.h"

namespace eng {

ProgressBar* ProgressBar::create(Sprite* sprite, Direction dir) {
    if (!sprite) return nullptr;
    auto* b = new ProgressBar();
    if (!b->initWithSprite(sprite, dir)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

ProgressBar::ProgressBar() { anchor_ = Vec2(0.5f, 0.5f); }

ProgressBar::~ProgressBar() {
    if (sprite_) sprite_->release();
}

bool ProgressBar::initWithSprite(Sprite* sprite, Direction dir) {
    if (!Node::init() || !sprite) return false;
    dir_ = dir;
    setSprite(sprite);
    return true;
}

void ProgressBar::setSprite(Sprite* sprite) {
    if (!sprite || sprite == sprite_) return;
    sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
}

void ProgressBar::setPercentage(float p) {
    if (std::isnan(p)) p = 0;
    percent_ = clampf(p, 0, 100);
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& m) {
    if (!sprite_ || percent_ <= 0) return;
    SpriteQuad q = SpriteQuad::of(*sprite_);
    if (!q.valid) return;
    const Color3B sc = sprite_->getColor();
    Color4B c(static_cast<uint8_t>(color_.r * sc.r / 255), static_cast<uint8_t>(color_.g * sc.g / 255),
              static_cast<uint8_t>(color_.b * sc.b / 255), static_cast<uint8_t>(opacity_ * sprite_->getOpacity() / 255));
    if (c.a == 0) return;
    const float f = percent_ / 100.0f;
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    switch (dir_) {
        case Direction::LeftToRight: s1 = f; break;
        case Direction::RightToLeft: s0 = 1 - f; break;
        case Direction::BottomToTop: t1 = f; break;
        case Direction::TopToBottom: t0 = 1 - f; break;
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
