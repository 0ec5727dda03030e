#pragma once
// A textured quad: from a file or a sheet frame, with a texture rectangle,
// flips, colour and opacity.
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    // A sheet frame of that name if one is loaded, else a file. Null (with
    // one log line) when neither exists.
    static Sprite* create(const std::string& name);
    static Sprite* create();
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* tex);
    ~Sprite() override;

    // Picture from a file; the content size follows. False if it cannot load.
    bool setTexture(const std::string& file);
    void setTexture(Texture* tex);
    Texture* getTexture() const { return texture_; }
    void setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& frameName);
    // Rectangle of the texture to show, in points, origin at the top-left of
    // the texture; the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rectPoints);
    Rect getTextureRect() const;

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    bool init() override;

protected:
    void setFrameData(Texture* tex, const Rect& rectPx, bool rotated, Vec2 quadOrigin, Size quadSize,
                      Size content);

    Texture* texture_ = nullptr;  // retained
    Rect rectPx_;                 // texture pixels, top-left origin, unrotated size
    bool rotated_ = false;
    Vec2 quadOrigin_;  // points, inside the content box
    Size quadSize_;    // points
    Size frameBox_;    // points: the full box the quad sits in (flips mirror inside it)
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace eng
