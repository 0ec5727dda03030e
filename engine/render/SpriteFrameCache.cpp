/*
 * Loads sprite sheets into a table of named frames that sprites look up. addSpriteFramesWithFile()
 * parses the property list, fetches the picture, checks all entries into a temporary list and only
 * then stores them through addSpriteFrame(). The cache holds one reference on each stored frame,
 * and a frame holds one on its texture, so a picture stays alive as long as one of its frames
 * does.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Plist.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace eng {

// The new frame is autoreleased: a caller that wants to keep it must retain it, as
// addSpriteFrame() does.
SpriteFrame* SpriteFrame::create(Texture* tex, const Rect& rectPx, bool rotated, Vec2 offsetPx,
                                 Size originalPx) {
    auto* f = new SpriteFrame();
    f->texture_ = tex;
    if (tex) tex->retain();
    f->rect_ = rectPx;
    f->rotated_ = rotated;
    f->offset_ = offsetPx;
    f->original_ = originalPx;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

Size SpriteFrame::getOriginalSize() const {
    return original_ / Director::getInstance()->getContentScaleFactor();
}

// For a rotated frame the size is still the upright one, not the area it covers in the texture.
Rect SpriteFrame::getRect() const {
    float f = Director::getInstance()->getContentScaleFactor();
    return {rect_.origin / f, rect_.size / f};
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache c;
    return c;
}

// loaded_ is not consulted, so calling this again for the same sheet reads it again and replaces
// its frames.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, std::string* error) {
    auto fail = [&](const std::string& why) {
        std::string msg = "sprite sheet " + plistPath + ": " + why;
        logError(msg);
        if (error) *error = msg;
        return false;
    };
    std::string readErr;
    auto text = Files::instance().readAsset(plistPath, &readErr);
    if (!text) return fail(readErr);
    std::string why;
    auto root = Plist::parse(text->data(), text->size(), why);
    if (!root) return fail(why);
    if (!root->isDict()) return fail("the top level is not a dictionary");
    const PlistValue* frames = root->find("frames");
    const PlistValue* meta = root->find("metadata");
    if (!frames || !frames->isDict()) return fail("no frames dictionary");
    // Gives an empty string for a missing dictionary, a missing key or a value of another type, so
    // a sheet without metadata falls through to the next choice of picture name.
    auto str = [](const PlistValue* d, const char* key) -> std::string {
        const PlistValue* v = d && d->isDict() ? d->find(key) : nullptr;
        return v && v->isString() ? v->text() : std::string();
    };
    std::string texName = str(meta, "textureFileName");
    if (texName.empty()) texName = str(meta, "realTextureFileName");
    if (texName.empty()) {
        // For sheets/hero.plist this gives hero.png, which the next step looks for beside the
        // sheet as sheets/hero.png.
        texName = std::filesystem::path(plistPath).replace_extension(".png").filename().string();
    }
    std::string texPath = (std::filesystem::path(plistPath).parent_path() / texName).generic_string();
    Texture* tex = TextureCache::instance().get(texPath);
    if (!tex) return fail("its picture " + texPath + " cannot be loaded");

    // Check every frame before adding any, so a bad sheet adds nothing.
    struct Parsed {
        std::string name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size source;
    };
    std::vector<Parsed> parsed;
    for (const auto& entry : frames->entries()) {
        const std::string& name = entry.first;
        const PlistValue& fd = entry.second;
        if (!fd.isDict()) return fail("frame " + name + " is not a dictionary");
        // Entries may use either of two key spellings. The second is tried only when the first is
        // absent, not when its value is malformed.
        auto first = [&](const char* a, const char* b) {
            const PlistValue* v = fd.find(a);
            return v ? v : fd.find(b);
        };
        float r[4], o[2] = {0, 0}, src[2];
        const PlistValue* frame = first("frame", "textureRect");
        if (!frame || !frame->isString() || !Plist::parseNumbers(frame->text(), r, 4))
            return fail("frame " + name + " has no valid rect");
        const PlistValue* rot = first("rotated", "textureRotated");
        bool rotated = rot && rot->type() == PlistValue::Type::Bool && rot->boolean();
        const PlistValue* off = first("offset", "spriteOffset");
        // A missing offset means zero, but one that is present and unreadable rejects the sheet.
        if (off && (!off->isString() || !Plist::parseNumbers(off->text(), o, 2)))
            return fail("frame " + name + " has a bad offset");
        const PlistValue* ss = first("sourceSize", "spriteSourceSize");
        // Without a readable source size the frame counts as untrimmed, and its box is the rect
        // itself.
        if (!ss || !ss->isString() || !Plist::parseNumbers(ss->text(), src, 2)) {
            src[0] = r[2];
            src[1] = r[3];
        }
        // The rect holds the upright size, so a rotated 30x20 frame covers 20x30 pixels of the
        // picture. The bounds test must use the covered size, and it allows half a pixel of
        // overhang.
        float tw = rotated ? r[3] : r[2], th = rotated ? r[2] : r[3];
        if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + tw > tex->getPixelsWide() + 0.5f ||
            r[1] + th > tex->getPixelsHigh() + 0.5f)
            return fail("frame " + name + " lies outside its picture " + texPath);
        parsed.push_back(
            {name, Rect(r[0], r[1], r[2], r[3]), rotated, Vec2(o[0], o[1]), Size(src[0], src[1])});
    }
    for (const auto& p : parsed)
        addSpriteFrame(SpriteFrame::create(tex, p.rect, p.rotated, p.offset, p.source), p.name);
    loaded_[plistPath] = true;
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the same frame again under its name
    // cannot destroy it in between.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        // Frames on the same texture are replaced silently, which keeps a reload of one sheet from
        // warning for each name.
        if (it->second->getTexture() != frame->getTexture())
            logWarn("sprite frame " + name + " defined again; the newer one wins");
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

// The caller gets no reference of its own: the cache may drop the frame when its name is replaced
// or the cache is emptied.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

// Sprites already showing a frame keep their picture, since they copied its geometry and retain
// the texture themselves.
void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [n, f] : frames_) f->release();
    frames_.clear();
    loaded_.clear();
}

}  // namespace eng
