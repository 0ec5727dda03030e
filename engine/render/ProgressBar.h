#pragma once
// A sprite shown in part: the first p percent of it along one direction.
#include "engine/render/SpriteProgress.h"

namespace eng {

class ProgressBar : public SpriteProgress {
public:
    enum class Direction : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Null for a null sprite. The node takes the sprite's content size.
    static ProgressBar* create(Sprite* sprite, Direction dir = Direction::LeftToRight);
    ProgressBar() = default;
    bool initWithSprite(Sprite* sprite, Direction dir);

    void setDirection(Direction d) { dir_ = d; }
    Direction getDirection() const { return dir_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Direction dir_ = Direction::LeftToRight;
};

}  // namespace eng
