/*
 * Builds reference-counted frame lists through a chain of factories. A name pattern is expanded to
 * names, the names are looked up in the sprite frame cache, and the frames found go to
 * createWithSpriteFrames, which fills an autoreleased object. A caller that keeps the result must
 * retain it.
 */
#include "engine/render/Animation.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delay);
    a->setLoops(loops);
    return a;
}

Animation* Animation::createWithFrameNames(const std::vector<std::string>& names, float delay,
                                           unsigned loops) {
    // Names are resolved before an Animation exists, so a missing frame returns null with no
    // half-filled object behind it.
    std::vector<SpriteFrame*> frames;
    for (const auto& n : names) {
        SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(n);
        if (!f) {
            logError("animation: no sprite frame named " + n);
            return nullptr;
        }
        frames.push_back(f);
    }
    return createWithSpriteFrames(frames, delay, loops);
}

Animation* Animation::createWithFrameNamePattern(const std::string& pattern, int first, int last, float delay,
                                                 unsigned loops) {
    std::vector<std::string> names;
    // Both ends count: first 1 and last 3 give three names. With first above last there are no
    // names, and the result is an empty animation rather than null, which Animate::create then
    // refuses.
    for (int i = first; i <= last; ++i) {
        char buf[256];
        std::snprintf(buf, sizeof buf, pattern.c_str(), i);
        names.emplace_back(buf);
    }
    return createWithFrameNames(names, delay, loops);
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    frames_.pushBack(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture* t = TextureCache::instance().get(file);
    if (!t) return false;
    float w = static_cast<float>(t->getPixelsWide()), h = static_cast<float>(t->getPixelsHigh());
    addSpriteFrame(SpriteFrame::create(t, Rect(0, 0, w, h), false, Vec2(), Size(w, h)));
    return true;
}

}  // namespace eng
