#include "engine/render/Animate.h"

#include <cmath>

#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
    if (!animation || animation->getFrameCount() == 0) return nullptr;
    auto* a = new Animate();
    a->animation_ = animation;
    animation->retain();
    a->initDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (animation_) animation_->release();
}

Animate* Animate::clone() const {
    return create(animation_);
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(animation_->getFrames().raw().rbegin(),
                                     animation_->getFrames().raw().rend());
    return create(
        Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(), animation_->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    current_ = -1;
    // The first frame shows from the start (a loop's next cycle begins on
    // the very tick the last one ended).
    update(0);
}

void Animate::stop() {
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_) return;
    const auto& frames = animation_->getFrames();
    const int n = static_cast<int>(frames.size());
    const int total = n * static_cast<int>(animation_->getLoops());
    // Frame i shows during [i, i + 1) delays; a tiny bias keeps exact
    // boundaries on the later frame despite float time sums.
    int k = static_cast<int>(std::floor(static_cast<double>(t) * total + 1e-4));
    if (k >= total) k = total - 1;
    if (k < 0) k = 0;
    int idx = k % n;
    if (idx != current_) {
        current_ = idx;
        sprite_->setSpriteFrame(frames[static_cast<size_t>(idx)]);
    }
}

}  // namespace eng
