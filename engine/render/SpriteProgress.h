#pragma once
// What the progress widgets share: a sprite they show in part, and the
// percentage of it that shows.
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class SpriteProgress : public Node {
public:
    ~SpriteProgress() override;

    // The node takes the sprite's content size.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }
    // Clamped to [0, 100]; a NaN reads as 0.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }

protected:
    SpriteProgress();
    bool initWithSprite(Sprite* sprite);
    // The node's colour and opacity over the sprite's own.
    Color4B tint() const;

    Sprite* sprite_ = nullptr;  // retained, not a child
    float percent_ = 0;
};

}  // namespace eng
