#pragma once
// The first-play lessons: one picture at a time over the stopped stage
// (jump, attack, skills, eagle). A lesson can be dismissed by a touch once
// it has been up for half a second.
#include <functional>

#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

namespace game {

class TutorialLayer : public eng::Layer {
public:
    static constexpr float kTouchDelay = 0.5f;

    static TutorialLayer* create();

    virtual int getStep() const { return step; }
    virtual void setStep(int s) { step = s; }
    virtual bool getWaitingForTouch() const { return waitingForTouch; }
    virtual void setWaitingForTouch(bool w) { waitingForTouch = w; }
    virtual eng::Sprite* getImage() const { return image; }
    virtual void setImage(eng::Sprite* i) { image = i; }

    void showJump();
    void showAttack();
    void showSkills();
    void showBird();

    // Runs when a lesson starts waiting for its touch (self-playing runs
    // dismiss it there).
    void setOnWaiting(std::function<void()> fn) { onWaiting = std::move(fn); }

protected:
    TutorialLayer() = default;
    bool init() override;
    void show(int lesson);

    int step = 1;
    bool waitingForTouch = false;
    eng::Sprite* image = nullptr;

private:
    std::function<void()> onWaiting;
};

}  // namespace game
