#pragma once
// A sprite shown in part: the first p percent of it along one direction.
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class ProgressBar : public Node {
public:
    enum class Direction : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Null for a null sprite. The node takes the sprite's content size.
    static ProgressBar* create(Sprite* sprite, Direction dir = Direction::LeftToRight);
    ProgressBar();
    ~ProgressBar() override;
    bool initWithSprite(Sprite* sprite, Direction dir);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }
    // Clamped to [0, 100]; a NaN reads as 0.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }
    void setDirection(Direction d) { dir_ = d; }
    Direction getDirection() const { return dir_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite* sprite_ = nullptr;  // retained, not a child
    float percent_ = 0;
    Direction dir_ = Direction::LeftToRight;
};

}  // namespace eng
