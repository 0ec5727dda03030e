/*
 * Keeps a texture region in pixels and the box it fills in points, and turns them into one
 * textured quad per draw. The picture setters all end in setFrameData(), which swaps the retained
 * texture, stores the geometry and sets the content size. draw() then reads that state: it places
 * the corners with flips applied, works out matching texture coordinates, transforms the corners
 * to world space and hands the quad to the renderer. Pixel values from frames are divided by the
 * content scale factor on the way in, so that factor must be set before a frame is applied.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
float csf() {
    return Director::getInstance()->getContentScaleFactor();
}
}  // namespace

bool Sprite::init() {
    anchor_ = Vec2(0.5f, 0.5f);
    return true;
}

Sprite* Sprite::create() {
    return createNode<Sprite>();
}

Sprite* Sprite::create(const std::string& name) {
    // A loaded sheet frame hides a file of the same name.
    if (SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name))
        return createWithSpriteFrame(f);
    Texture* t = TextureCache::instance().get(name);
    if (!t) return nullptr;
    return createWithTexture(t);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!f) {
        logError("no sprite frame named " + frameName);
        return nullptr;
    }
    return createWithSpriteFrame(f);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* tex) {
    if (!tex) return nullptr;
    Sprite* s = create();
    s->setTexture(tex);
    return s;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

void Sprite::setFrameData(Texture* tex, const Rect& rectPx, bool rotated, Vec2 quadOrigin, Size quadSize,
                          Size content) {
    // setTextureRect() passes texture_ itself, so an unchanged texture keeps its reference count.
    if (tex != texture_) {
        if (tex) tex->retain();
        if (texture_) texture_->release();
        texture_ = tex;
    }
    rectPx_ = rectPx;
    rotated_ = rotated;
    quadOrigin_ = quadOrigin;
    quadSize_ = quadSize;
    // draw() mirrors flips inside this box, not inside the node's content size.
    frameBox_ = content;
    setContentSize(content);
}

bool Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::instance().get(file);
    if (!t) return false;
    setTexture(t);
    return true;
}

void Sprite::setTexture(Texture* tex) {
    if (!tex) return;
    Size s = tex->getContentSize();
    // The quad fills its whole box, so a flip changes only the texture coordinates and leaves the
    // corners in place.
    setFrameData(
        tex, Rect(0, 0, static_cast<float>(tex->getPixelsWide()), static_cast<float>(tex->getPixelsHigh())),
        false, Vec2(), s, s);
}

void Sprite::setSpriteFrame(SpriteFrame* f) {
    if (!f) return;
    float k = csf();
    // With k = 2, an original of 100x80 px, a trimmed rect of 60x40 px and an offset of (10, -4)
    // px give a 50x40 box, a 30x20 quad and an origin of (10 + 5, 10 - 2) = (15, 8).
    Size orig = f->getOriginalSizeInPixels() / k;
    Size q = f->getRectInPixels().size / k;
    Vec2 off = f->getOffsetInPixels() / k;
    // The trimmed rect sits centred in the original box, moved by the offset.
    Vec2 origin((orig.width - q.width) * 0.5f + off.x, (orig.height - q.height) * 0.5f + off.y);
    setFrameData(f->getTexture(), f->getRectInPixels(), f->isRotated(), origin, q, orig);
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!f) {
        logError("no sprite frame named " + frameName);
        return false;
    }
    setSpriteFrame(f);
    return true;
}

// The rectangle is measured from the whole texture, not from the current frame, and it drops that
// frame's rotation and trim offset. Without a texture the size is still stored, but a later
// setTexture() overwrites it.
void Sprite::setTextureRect(const Rect& r) {
    float k = csf();
    Rect px(r.origin * k, r.size * k);
    setFrameData(texture_, px, false, Vec2(), r.size, r.size);
}

Rect Sprite::getTextureRect() const {
    float k = csf();
    return {rectPx_.origin / k, rectPx_.size / k};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& m) {
    if (!texture_ || opacity_ == 0) return;
    float tw = static_cast<float>(texture_->getPixelsWide()),
          th = static_cast<float>(texture_->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    // A trimmed frame's picture mirrors inside its full box too, not only
    // its texture coordinates.
    const Size& box = frameBox_;
    // In a box 50 wide, a quad 30 wide at x = 15 moves to 50 - 15 - 30 = 5 when flipped, so its
    // left gap becomes its right gap.
    float x0 = flipX_ ? box.width - quadOrigin_.x - quadSize_.width : quadOrigin_.x;
    float y0 = flipY_ ? box.height - quadOrigin_.y - quadSize_.height : quadOrigin_.y;
    float x1 = x0 + quadSize_.width, y1 = y0 + quadSize_.height;
    Color4B c(color_, opacity_);
    // Texture coordinates of the bottom-left, bottom-right, top-right, top-left corners.
    float uv[4][2];
    const Rect& r = rectPx_;
    if (!rotated_) {
        float u0 = r.origin.x / tw, u1 = (r.origin.x + r.size.width) / tw;
        // Texture y runs down while the quad's y runs up, so the bottom corners take the larger v.
        float vt = r.origin.y / th, vb = (r.origin.y + r.size.height) / th;
        if (flipX_) std::swap(u0, u1);
        if (flipY_) std::swap(vt, vb);
        float t[4][2] = {{u0, vb}, {u1, vb}, {u1, vt}, {u0, vt}};
        std::copy(&t[0][0], &t[0][0] + 8, &uv[0][0]);
    } else {
        // Stored turned 90 degrees clockwise: the region is h wide and w high.
        float l = r.origin.x / tw, rr = (r.origin.x + r.size.height) / tw;
        float top = r.origin.y / th, bot = (r.origin.y + r.size.width) / th;
        // The picture's x runs along v here and its y along u: its bottom-left corner is read from
        // the region's top-left, its bottom-right from the region's bottom-left.
        float t[4][2] = {{l, top}, {l, bot}, {rr, bot}, {rr, top}};
        // Whole corners are swapped because a horizontal flip changes v, not u, in a turned
        // region.
        if (flipX_) {
            std::swap(t[0], t[1]);
            std::swap(t[2], t[3]);
        }
        if (flipY_) {
            std::swap(t[0], t[3]);
            std::swap(t[1], t[2]);
        }
        std::copy(&t[0][0], &t[0][0] + 8, &uv[0][0]);
    }
    Vec2 p[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x1, y1}), m.apply({x0, y1})};
    Vertex q[4];
    for (int i = 0; i < 4; ++i) q[i] = Vertex{p[i].x, p[i].y, c, uv[i][0], uv[i][1]};
    if (!renderer.onScreen(q, 4)) return;
    renderer.drawQuad(texture_, q, blend_);
}

}  // namespace eng
