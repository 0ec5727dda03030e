#pragma once
// Plays an animation's frames on a Sprite. It does not put the original
// frame back at the end: callers hide or remove the sprite, or run it again.
#include "engine/sched/Action.h"

namespace eng {

class Animation;
class Sprite;

class Animate : public ActionInterval {
public:
    // Null for a null or empty animation.
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }
    // Index of the frame shown last, -1 before the first step.
    int getCurrentFrameIndex() const { return current_; }

private:
    Animate() = default;
    Animation* animation_ = nullptr;  // retained
    Sprite* sprite_ = nullptr;
    int current_ = -1;
};

}  // namespace eng
