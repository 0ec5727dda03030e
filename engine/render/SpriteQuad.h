#pragma once
// The quad a Sprite would draw, in the sprite's own content space, with its
// texture coordinates (corners bottom-left, bottom-right, top-right,
// top-left). Progress widgets cut their fill shapes out of it.
#include "engine/render/Renderer.h"

namespace eng {

class Sprite;

struct SpriteQuad {
    const Texture* texture = nullptr;
    Vertex corners[4]{};
    bool valid = false;

    static SpriteQuad of(Sprite& sprite);
    // Point and texture coordinate at (s, t) in [0, 1]^2 of the quad.
    Vertex at(float s, float t, Color4B color) const;
    float minX() const { return corners[0].x; }
    float minY() const { return corners[0].y; }
    float maxX() const { return corners[2].x; }
    float maxY() const { return corners[2].y; }
};

}  // namespace eng
