/*
 * Keeps one reference to each named animation until it is replaced, removed or cleared. Lookups
 * return the stored pointer without adding a reference, so a caller that outlives the entry must
 * retain it.
 */
#include "engine/render/AnimationCache.h"

#include "engine/render/Animation.h"

namespace eng {

AnimationCache& AnimationCache::instance() {
    static AnimationCache c;
    return c;
}

AnimationCache::~AnimationCache() {
    clear();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released: adding the same object again under its name could
    // otherwise free it first.
    animation->retain();
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        it->second->release();
        it->second = animation;
    } else {
        animations_[name] = animation;
    }
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    Animation* a = it->second;
    animations_.erase(it);
    a->release();
}

void AnimationCache::clear() {
    auto all = std::move(animations_);
    animations_.clear();
    for (auto& [n, a] : all) a->release();
}

}  // namespace eng
