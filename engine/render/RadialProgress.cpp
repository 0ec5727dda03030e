/*
 * Draws a sprite as a pie slice by building a triangle fan in the unit square of its quad. The fan
 * starts at the centre and the top middle, takes in the corners the sweep has passed, and ends
 * where the hand meets the border. Each point goes through the quad and the node's transform
 * before the renderer gets it.
 */
#include "engine/render/RadialProgress.h"

#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteQuad.h"

namespace eng {

RadialProgress* RadialProgress::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* r = new RadialProgress();
    if (!r->initWithSprite(sprite)) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

void RadialProgress::draw(Renderer& renderer, const AffineTransform& m) {
    if (!sprite_ || percent_ <= 0) return;
    SpriteQuad q = SpriteQuad::of(*sprite_);
    if (!q.valid) return;
    const Color4B c = tint();
    if (c.a == 0) return;
    // The buffers are members so that their capacity is reused from one draw to the next.
    verts_.clear();
    indices_.clear();
    auto emit = [&](float s, float t) {
        Vertex v = q.at(s, t, c);
        Vec2 w = m.apply({v.x, v.y});
        v.x = w.x;
        v.y = w.y;
        verts_.push_back(v);
    };
    // A full turn needs no fan: the plain quad covers it in two triangles, and values above 100
    // end up here too.
    if (percent_ >= 100) {
        emit(0, 0);
        emit(1, 0);
        emit(1, 1);
        emit(0, 1);
        for (int i : {0, 1, 2, 2, 3, 0}) indices_.push_back(i);
    } else {
        // Angles run clockwise from 12 o'clock around the quad's centre, in
        // points, so the hand sweeps evenly on a non-square picture too.
        const float w = q.maxX() - q.minX(), h = q.maxY() - q.minY();
        const float sweep = percent_ / 100.0f * 2 * kPi;
        // On a 200 x 100 quad this is about 63 degrees, not 45, which puts the four corners near
        // 63, 117, 243 and 297 degrees.
        const float cornerA = std::atan2(w, h);  // angle of the top-right corner
        // Point where the ray at angle a (clockwise from up) leaves the rect.
        auto edge = [&](float a, float& s, float& t) {
            float dx = std::sin(a), dy = std::cos(a);
            // Distance along the ray to the vertical sides, and below to the horizontal ones; the
            // nearer is the exit. A ray parallel to a pair of sides gets a huge distance, which
            // avoids dividing by zero and loses the minimum.
            float kx = std::fabs(dx) > 1e-9f ? (w * 0.5f) / std::fabs(dx) : 1e30f;
            float ky = std::fabs(dy) > 1e-9f ? (h * 0.5f) / std::fabs(dy) : 1e30f;
            float k = std::min(kx, ky);
            s = 0.5f + dx * k / w;
            t = 0.5f + dy * k / h;
        };
        // Reversing mirrors s about the centre, so the clockwise geometry serves both directions.
        auto place = [&](float s, float t) { emit(reverse_ ? 1 - s : s, t); };
        place(0.5f, 0.5f);
        place(0.5f, 1.0f);
        const float corners[4] = {cornerA, kPi - cornerA, kPi + cornerA, 2 * kPi - cornerA};
        const float cs[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
        // At 25 percent of a 200 x 100 quad the sweep is 90 degrees and passes the first corner
        // alone. The points are then the centre, the top middle, (1, 1) and (1, 0.5), giving
        // triangles 0-1-2 and 0-2-3.
        for (int i = 0; i < 4; ++i)
            if (corners[i] < sweep) place(cs[i][0], cs[i][1]);
        float s, t;
        edge(sweep, s, t);
        place(s, t);
        for (int i = 1; i + 1 < static_cast<int>(verts_.size()); ++i) {
            indices_.push_back(0);
            indices_.push_back(i);
            indices_.push_back(i + 1);
        }
    }
    renderer.drawTriangles(q.texture, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                           static_cast<int>(indices_.size()), sprite_->getBlendMode());
}

}  // namespace eng
