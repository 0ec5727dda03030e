#pragma once
// Named frames from sprite sheets (XML property lists). Frame names are
// global: the last sheet to load a name wins, with a warning.
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Texture;

class SpriteFrame : public Ref {
public:
    // rectPx: where the frame sits in the texture, in pixels, top-left origin,
    // unrotated size. offsetPx: centre offset of the trimmed rect (y up).
    static SpriteFrame* create(Texture* tex, const Rect& rectPx, bool rotated, Vec2 offsetPx,
                               Size originalPx);
    ~SpriteFrame() override;
    Texture* getTexture() const { return texture_; }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffsetInPixels() const { return offset_; }
    Size getOriginalSizeInPixels() const { return original_; }
    // Sizes in points (pixels divided by the content scale factor).
    Size getOriginalSize() const;
    Rect getRect() const;

private:
    Texture* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size original_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    // Loads every frame of a sheet; false (and one error line naming the
    // file and the problem) when it is missing or malformed.
    bool addSpriteFramesWithFile(const std::string& plistPath, std::string* error = nullptr);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }
    bool isSheetLoaded(const std::string& plistPath) const { return loaded_.count(plistPath) != 0; }

private:
    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::unordered_map<std::string, bool> loaded_;
};

}  // namespace eng
