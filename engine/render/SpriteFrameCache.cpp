#include "engine/render/SpriteFrameCache.h"

#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* tex, const Rect& rectPx, bool rotated, Vec2 offsetPx, Size originalPx) {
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

Rect SpriteFrame::getRect() const {
    float f = Director::getInstance()->getContentScaleFactor();
    return {rect_.origin / f, rect_.size / f};
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache c;
    return c;
}

namespace {

// "{a,b}" or "{{a,b},{c,d}}" -> numbers in order.
bool parseNumbers(const char* s, float* out, int n) {
    int got = 0;
    const char* p = s;
    while (*p && got < n) {
        while (*p && !(*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9'))) ++p;
        if (!*p) break;
        char* end = nullptr;
        out[got++] = std::strtof(p, &end);
        if (end == p) return false;
        p = end;
    }
    return got == n;
}

// The value node following <key>name</key> inside a <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == key) return k.next_sibling();
    return {};
}

}  // namespace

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
    pugi::xml_document doc;
    auto res = doc.load_buffer(text->data(), text->size());
    if (!res) return fail(std::string("malformed XML: ") + res.description());
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) return fail("no <plist><dict> root");
    pugi::xml_node frames = dictValue(root, "frames");
    pugi::xml_node meta = dictValue(root, "metadata");
    if (!frames || std::string(frames.name()) != "dict") return fail("no frames dictionary");
    std::string texName;
    if (meta) {
        pugi::xml_node t = dictValue(meta, "textureFileName");
        if (!t) t = dictValue(meta, "realTextureFileName");
        if (t) texName = t.text().get();
    }
    if (texName.empty()) {
        texName = std::filesystem::path(plistPath).replace_extension(".png").filename().string();
    }
    std::string texPath = (std::filesystem::path(plistPath).parent_path() / texName).generic_string();
    Texture* tex = TextureCache::instance().get(texPath);
    if (!tex) return fail("its picture " + texPath + " cannot be loaded");

    int count = 0;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        std::string name = k.text().get();
        pugi::xml_node fd = k.next_sibling();
        if (std::string(fd.name()) != "dict") return fail("frame " + name + " is not a dictionary");
        float r[4], o[2] = {0, 0}, src[2];
        pugi::xml_node frame = dictValue(fd, "frame");
        if (!frame) frame = dictValue(fd, "textureRect");
        if (!frame || !parseNumbers(frame.text().get(), r, 4)) return fail("frame " + name + " has no valid rect");
        bool rotated = false;
        pugi::xml_node rot = dictValue(fd, "rotated");
        if (!rot) rot = dictValue(fd, "textureRotated");
        if (rot) rotated = std::string(rot.name()) == "true";
        pugi::xml_node off = dictValue(fd, "offset");
        if (!off) off = dictValue(fd, "spriteOffset");
        if (off && !parseNumbers(off.text().get(), o, 2)) return fail("frame " + name + " has a bad offset");
        pugi::xml_node ss = dictValue(fd, "sourceSize");
        if (!ss) ss = dictValue(fd, "spriteSourceSize");
        if (!ss || !parseNumbers(ss.text().get(), src, 2)) {
            src[0] = r[2];
            src[1] = r[3];
        }
        float tw = rotated ? r[3] : r[2], th = rotated ? r[2] : r[3];
        if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + tw > tex->getPixelsWide() + 0.5f ||
            r[1] + th > tex->getPixelsHigh() + 0.5f)
            return fail("frame " + name + " lies outside its picture " + texPath);
        SpriteFrame* f = SpriteFrame::create(tex, Rect(r[0], r[1], r[2], r[3]), rotated, Vec2(o[0], o[1]),
                                             Size(src[0], src[1]));
        addSpriteFrame(f, name);
        ++count;
    }
    loaded_[plistPath] = true;
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        if (it->second->getTexture() != frame->getTexture()) logWarn("sprite frame " + name + " defined again; the newer one wins");
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [n, f] : frames_) f->release();
    frames_.clear();
    loaded_.clear();
}

}  // namespace eng
