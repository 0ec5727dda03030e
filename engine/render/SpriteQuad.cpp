/*
 * Captures the quad a sprite would draw by running its draw() against a renderer that only
 * records. Flips, trimming and rotation therefore come out just as on screen, and at() then
 * samples points inside the result.
 */
#include "engine/render/SpriteQuad.h"

#include <algorithm>

#include "engine/render/Sprite.h"

namespace eng {

namespace {

// Records the one quad a sprite submits instead of drawing it.
class QuadRecorder : public Renderer {
public:
    void beginFrame(Color4B) override {}
    void drawTriangles(const Texture* tex, const Vertex* v, int n, const int*, int, BlendMode) override {
        if (n != 4) return;
        quad.texture = tex;
        std::copy(v, v + 4, quad.corners);
        quad.valid = true;
    }
    void drawQuad(const Texture* tex, const Vertex q[4], BlendMode mode) override {
        drawTriangles(tex, q, 4, nullptr, 6, mode);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::string name() const override { return "recorder"; }
    SpriteQuad quad;
};

}  // namespace

SpriteQuad SpriteQuad::of(Sprite& sprite) {
    QuadRecorder rec;
    // A transparent sprite draws nothing; its shape is still wanted.
    uint8_t opacity = sprite.getOpacity();
    // Sprite::draw() returns early at zero opacity, so it is raised for the recording and put back
    // afterwards.
    if (opacity == 0) sprite.setOpacity(255);
    sprite.draw(rec, AffineTransform::identity());
    if (opacity == 0) sprite.setOpacity(0);
    SpriteQuad q = rec.quad;
    // An empty or inverted quad counts as invalid, as does a sprite that submitted nothing.
    if (q.valid && (q.corners[2].x <= q.corners[0].x || q.corners[2].y <= q.corners[0].y)) q.valid = false;
    return q;
}

Vertex SpriteQuad::at(float s, float t, Color4B color) const {
    const Vertex* c = corners;
    // Corner weights that add up to 1: s = 0.25, t = 0.5 gives 0.375, 0.125, 0.125, 0.375. Texture
    // coordinates need all four corners because in a rotated frame u changes with t and v with s.
    float w0 = (1 - s) * (1 - t), w1 = s * (1 - t), w2 = s * t, w3 = (1 - s) * t;
    Vertex v;
    v.x = c[0].x + (c[1].x - c[0].x) * s;
    v.y = c[0].y + (c[3].y - c[0].y) * t;
    v.u = w0 * c[0].u + w1 * c[1].u + w2 * c[2].u + w3 * c[3].u;
    v.v = w0 * c[0].v + w1 * c[1].v + w2 * c[2].v + w3 * c[3].v;
    v.color = color;
    return v;
}

}  // namespace eng
