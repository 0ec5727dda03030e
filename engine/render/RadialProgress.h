#pragma once
// A sprite shown as a pie slice around its centre: at p percent the slice
// covers p/100 of a full turn starting at 12 o'clock. It grows clockwise,
// or counter-clockwise when reversed, so a reversed timer running down from
// 100 % empties clockwise.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteProgress.h"

namespace eng {

class RadialProgress : public SpriteProgress {
public:
    // Null for a null sprite. The node takes the sprite's content size.
    static RadialProgress* create(Sprite* sprite);
    RadialProgress() = default;
    using SpriteProgress::initWithSprite;

    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    bool reverse_ = false;
    std::vector<Vertex> verts_;
    std::vector<int> indices_;
};

}  // namespace eng
